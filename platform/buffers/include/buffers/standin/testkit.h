// Test support for the typed-buffer stand-in: descriptors and buffer bytes in
// a few lines. Not for hosts.
//
//   auto const i16 = standin::Base(kTypeInt16, "Int16", 2);
//   auto const pair = standin::Complex("Pair", {{"x", i16}, {"list", standin::DynamicArray("List", i16)}});
//   standin::ByteWriter bytes;
//   bytes.Int16(1).Count(2).Int16(7).Int16(8);
//   Database db;
//   std::uint32_t const id = db.Add(pair);
//   ... CSimpleItemID(db, bytes.Pointer(), id) ...
#pragma once

#include <buffers/buffers.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace buffers {
namespace standin {

inline Lumenkast::Ptr<Descriptor> Base(std::uint64_t typeId, std::string const& name, std::size_t size)
{
    return Descriptor::MakeBase(typeId, name, size);
}

// Complex and array layouts get a new type id each.
inline Lumenkast::Ptr<Descriptor> Complex(std::string const& name, std::vector<Descriptor::FieldSpec> const& fields)
{
    return Descriptor::MakeComplex(Descriptor::NextTypeID(), name, fields);
}

inline Lumenkast::Ptr<Descriptor> StaticArray(std::string const& name, Lumenkast::Ptr<Descriptor> const& element,
                                              std::uint32_t count, char const* elementName = "item")
{
    return Descriptor::MakeStaticArray(Descriptor::NextTypeID(), name, element, count, elementName);
}

inline Lumenkast::Ptr<Descriptor> DynamicArray(std::string const& name, Lumenkast::Ptr<Descriptor> const& element,
                                               char const* elementName = "item")
{
    return Descriptor::MakeDynamicArray(Descriptor::NextTypeID(), name, element, elementName);
}

// Appends values in the buffers' layout (native byte order, packed).
class ByteWriter {
public:
    ByteWriter& Int8(std::int8_t v) { return Put(v); }
    ByteWriter& UInt8(std::uint8_t v) { return Put(v); }
    ByteWriter& Int16(std::int16_t v) { return Put(v); }
    ByteWriter& UInt16(std::uint16_t v) { return Put(v); }
    ByteWriter& Int32(std::int32_t v) { return Put(v); }
    ByteWriter& UInt32(std::uint32_t v) { return Put(v); }
    ByteWriter& Int64(std::int64_t v) { return Put(v); }
    ByteWriter& UInt64(std::uint64_t v) { return Put(v); }
    ByteWriter& Float(float v) { return Put(v); }
    ByteWriter& Double(double v) { return Put(v); }
    // A dynamic array's element count.
    ByteWriter& Count(std::uint32_t n) { return Put(n); }
    ByteWriter& Raw(std::vector<unsigned char> const& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }

    std::vector<unsigned char> const& Bytes() const { return m_bytes; }
    // Points into this writer: valid while it lives and is not written to.
    ValuePointer Pointer() const { return ValuePointer(m_bytes.data(), m_bytes.size()); }

private:
    template <class T>
    ByteWriter& Put(T v)
    {
        unsigned char raw[sizeof v];
        std::memcpy(raw, &v, sizeof v);
        m_bytes.insert(m_bytes.end(), raw, raw + sizeof v);
        return *this;
    }

    std::vector<unsigned char> m_bytes;
};

}  // namespace standin
}  // namespace buffers
