// Typed binary buffers: descriptors of value layouts, a database that numbers
// them, and values read from caller-owned bytes through a descriptor.
//
// Layout: native byte order, fields packed in order without padding, a static
// array packs its elements, a dynamic array is a 4-byte element count followed
// by the packed elements. Every read is bounded by the buffer it is given:
// what lies past the end reads as absent, never from outside.
#pragma once

#include <Lumenkast/ptr.h>
#include <Lumenkast/refcount.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace buffers {

// A value inside caller-owned memory, by its address and size.
struct ValuePointer {
    ValuePointer() : m_data(nullptr), m_size(0) {}
    ValuePointer(void const* data, std::size_t size) : m_data(data), m_size(size) {}

    void const* GetData() const { return m_data; }
    std::size_t GetSize() const { return m_size; }

    // Both words zero is the empty state; a value pointer is set when both are
    // non-zero. Two value pointers designate the same value when their
    // addresses are equal.
    void const* m_data;
    std::size_t m_size;
};

// A view of the bytes of one value; owns nothing.
class ValueBuffer {
public:
    ValueBuffer() = default;
    explicit ValueBuffer(ValuePointer const& pointer) { Set(pointer); }

    void Set(ValuePointer const& pointer)
    {
        m_data = static_cast<unsigned char const*>(pointer.GetData());
        m_size = pointer.GetSize();
    }
    // No bytes to read: no address or no size.
    bool IsNull() const { return m_data == nullptr || m_size == 0; }
    unsigned char const* GetData() const { return m_data; }
    std::size_t GetSize() const { return m_size; }

private:
    unsigned char const* m_data = nullptr;
    std::size_t m_size = 0;
};

// Type ids of the base types. 30 and 31 are further 8-byte unsigned kinds
// (sizes and addresses); ids missing here (11, a character) are base types
// too, with no simple reading.
constexpr std::uint64_t kTypeBool = 10;
constexpr std::uint64_t kTypeChar = 11;
constexpr std::uint64_t kTypeInt8 = 13;
constexpr std::uint64_t kTypeInt16 = 14;
constexpr std::uint64_t kTypeInt32 = 15;
constexpr std::uint64_t kTypeInt64 = 16;
constexpr std::uint64_t kTypeUInt8 = 17;
constexpr std::uint64_t kTypeUInt16 = 18;
constexpr std::uint64_t kTypeUInt32 = 19;
constexpr std::uint64_t kTypeUInt64 = 20;
constexpr std::uint64_t kTypeFloat = 23;
constexpr std::uint64_t kTypeDouble = 24;
constexpr std::uint64_t kTypeSize = 30;
constexpr std::uint64_t kTypeAddress = 31;
// Complex and array types are numbered from here (Descriptor::NextTypeID).
constexpr std::uint64_t kFirstComposedTypeID = 1000;

class Descriptor;

// One field of a complex layout, or the element of an array layout.
class Field {
public:
    Field(char const* name, Lumenkast::Ptr<Descriptor> const& descriptor, std::size_t offset);

    // Null when the field has no name.
    char const* GetName() const { return m_hasName ? m_name.c_str() : nullptr; }
    // The type id of the field's descriptor.
    std::uint64_t GetTypeID() const;
    Lumenkast::Ptr<Descriptor> GetDescriptor() const { return m_descriptor; }
    // The fixed parts of the fields before it added up: where the field
    // starts when they are all of fixed size (Descriptor::IsFixedSize). Past
    // a dynamic array the bytes decide, and Value::GetFieldValue finds the
    // place. An array's element field: 0.
    std::size_t GetOffset() const { return m_offset; }

private:
    std::string m_name;
    bool m_hasName;
    Lumenkast::Ptr<Descriptor> m_descriptor;
    std::size_t m_offset;
};

// The layout of a value: a base type, a complex type (named fields), a static
// array (a fixed number of elements) or a dynamic array (a stored count).
// Built from descriptors that exist already, so layouts never nest in a cycle.
class Descriptor : public Lumenkast::RefCountNTSImpl {
public:
    enum Kind { kBase, kComplex, kStaticArray, kDynamicArray };

    struct FieldSpec {
        char const* name;  // may be null: a field without a name
        Lumenkast::Ptr<Descriptor> descriptor;
    };

    // Each answers null when a part is missing (a null element or field
    // descriptor).
    static Lumenkast::Ptr<Descriptor> MakeBase(std::uint64_t typeId, std::string const& name, std::size_t size);
    static Lumenkast::Ptr<Descriptor> MakeComplex(std::uint64_t typeId, std::string const& name,
                                                  std::vector<FieldSpec> const& fields);
    // The element field is named elementName ("item" unless given; null for
    // none) and answers for every index.
    static Lumenkast::Ptr<Descriptor> MakeStaticArray(std::uint64_t typeId, std::string const& name,
                                                      Lumenkast::Ptr<Descriptor> const& element,
                                                      std::uint32_t count, char const* elementName = "item");
    static Lumenkast::Ptr<Descriptor> MakeDynamicArray(std::uint64_t typeId, std::string const& name,
                                                       Lumenkast::Ptr<Descriptor> const& element,
                                                       char const* elementName = "item");
    // A new process-wide id for a complex or array type, from 1000.
    static std::uint64_t NextTypeID();

    Kind GetKind() const { return m_kind; }
    std::uint64_t GetTypeID() const { return m_typeId; }
    std::string const& GetName() const { return m_name; }
    bool IsBaseType() const { return m_kind == kBase; }
    bool IsComplexType() const { return m_kind == kComplex; }
    bool IsStaticArray() const { return m_kind == kStaticArray; }
    bool IsDynamicArray() const { return m_kind == kDynamicArray; }
    bool IsArray() const { return IsStaticArray() || IsDynamicArray(); }

    // Complex: its fields; static array: its element count; otherwise 0.
    std::uint32_t GetFieldCount() const;
    // Complex: the field at index, null past the end; array: the element
    // field at every index; base: null.
    Field const* GetField(std::uint32_t index) const;
    // The static array's element count (0 for other kinds).
    std::uint32_t GetArrayCount() const { return m_count; }
    // The fixed part of a value's size: all of it for a fixed-size layout, 4
    // for a dynamic array's count (saturating at the largest size).
    std::size_t GetByteSize() const { return m_byteSize; }
    // Whether every value of the layout has GetByteSize bytes: no dynamic
    // array anywhere inside.
    bool IsFixedSize() const { return m_fixedSize; }

private:
    Descriptor(Kind kind, std::uint64_t typeId, std::string const& name);
    ~Descriptor() override;

    Kind m_kind;
    std::uint64_t m_typeId;
    std::string m_name;
    std::vector<Field> m_fields;  // complex: the fields; arrays: the element
    std::uint32_t m_count = 0;
    std::size_t m_byteSize = 0;
    bool m_fixedSize = true;
};

// Numbers descriptors from 1 and finds them by id and by type id. One
// descriptor per type id: adding a known type id answers its id.
class Database {
public:
    Database();
    ~Database();
    Database(Database const&) = delete;
    Database& operator=(Database const&) = delete;

    // The two overloads differ only in width: pass exactly std::uint32_t (a
    // descriptor id) or std::uint64_t (a type id).
    bool HasDescriptor(std::uint32_t id) const;
    bool HasDescriptor(std::uint64_t typeId) const;
    // 0 when the type id is unknown.
    std::uint32_t GetDescriptorID(std::uint64_t typeId) const;
    // The descriptor's id (a known type id keeps its first descriptor); 0 for
    // a null descriptor.
    std::uint32_t Add(Lumenkast::Ptr<Descriptor> const& descriptor);
    // Null for an unknown id.
    Lumenkast::Ptr<Descriptor> GetDescriptor(std::uint32_t id) const;
    std::uint32_t GetDescriptorCount() const { return static_cast<std::uint32_t>(m_descriptors.size()); }

private:
    std::vector<Lumenkast::Ptr<Descriptor>> m_descriptors;  // id - 1
    std::map<std::uint64_t, std::uint32_t> m_ids;
};

// A value read through a descriptor from a buffer: its bytes are the part of
// the buffer that the layout covers, cut at the buffer's end.
class Value {
public:
    Value() = default;
    Value(ValueBuffer const& buffer, Lumenkast::Ptr<Descriptor> const& descriptor);

    // No bytes or no descriptor.
    bool IsNull() const { return m_data == nullptr || m_size == 0 || !m_descriptor; }
    void const* GetData() const { return m_data; }
    // The layout's size for these bytes, clipped to the buffer.
    std::size_t GetSize() const { return m_size; }
    Lumenkast::Ptr<Descriptor> const& GetDescriptor() const { return m_descriptor; }

    // Complex: its fields; static array: its count; dynamic array: the stored
    // count, less the elements that do not fit whole in the buffer; base or
    // null: 0.
    std::uint32_t GetElementCount() const;
    // The field or element at index, read through child (normally the
    // field's own descriptor) from the bytes of that field; null past the
    // element count, and without bytes when the field lies past the buffer.
    Value GetFieldValue(std::uint32_t index, Lumenkast::Ptr<Descriptor> const& child) const;

    // Copies size bytes from offset when the value holds them all; false,
    // and nothing written, otherwise.
    bool Read(std::size_t offset, void* target, std::size_t size) const;
    template <class T>
    bool Read(T& target) const
    {
        return Read(0, &target, sizeof target);
    }

private:
    unsigned char const* m_data = nullptr;
    std::size_t m_size = 0;
    Lumenkast::Ptr<Descriptor> m_descriptor;
};

}  // namespace buffers
