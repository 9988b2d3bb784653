// The transaction stream: the binary form in which a master library's changes
// are logged and replayed on its slaves. Big-endian, no header, no padding;
// strings and lists carry their own 32-bit count.
//
// Every codec answers 0 on success and -1 on failure and never throws.
// Readers check the bytes left before each read and never read past the end.
#pragma once

#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemLibraryAccessor.h>

#include <Qel/Qim/OutputStream.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

typedef Qel::Qim::COutputStream<std::vector<unsigned char>> TransactionOutputStream;

// Reads one byte vector from its first byte on, and carries the library that
// the transactions read are replayed into.
class CTransactionInputStream {
public:
    // The vector is not copied: it must outlive the stream.
    explicit CTransactionInputStream(std::vector<unsigned char> const& bytes);
    CTransactionInputStream(std::vector<unsigned char> const& bytes, ItemLibraryAccessor const& library);
    CTransactionInputStream(std::vector<unsigned char> const&& bytes) = delete;
    CTransactionInputStream(std::vector<unsigned char> const&& bytes, ItemLibraryAccessor const& library) = delete;

    ItemLibraryAccessor GetLibraryAccessor() const { return m_library; }

    // Bytes between the read position and the end, as a 32-bit count
    // (saturated, never wrapped, for a vector beyond 4 GiB).
    std::uint32_t GetBytesLeft() const;
    // Distance of the read position from the first byte.
    std::size_t GetReadOffset() const { return m_offset; }

private:
    // The next n bytes, consumed; null without moving when fewer are left.
    unsigned char const* Take(std::size_t n);
    std::size_t Left() const;

    std::vector<unsigned char> const* m_bytes;
    // An offset rather than a pointer, so that the position stays meaningful
    // should the vector reallocate.
    std::size_t m_offset;
    ItemLibraryAccessor m_library;

    friend int ReadStreamBytes(CTransactionInputStream&, unsigned char*, unsigned char*);
    friend int ReadStreamStringView(CTransactionInputStream&, std::string_view&);
};

// Every object written to and read from the stream. ReadFrom and WriteTo
// handle the payload only; the transaction dictionary writes the type name.
struct ITransactionSupport {
    virtual ~ITransactionSupport();
    // A class-static pointer: the name the class's factory is registered under.
    virtual char const* GetTransactionID() = 0;
    virtual bool ReadFrom(CTransactionInputStream& stream) = 0;
    virtual bool WriteTo(TransactionOutputStream& stream) = 0;
};

// Writers append; a composite writer stops at its first failed part and
// leaves what it appended before.
int WriteStreamBytes(TransactionOutputStream& stream, unsigned char const* first, unsigned char const* end);
int WriteStreamUInt32(TransactionOutputStream& stream, std::uint32_t value);
int WriteStreamUInt64(TransactionOutputStream& stream, std::uint64_t value);
int WriteStreamBool(TransactionOutputStream& stream, bool value);
int WriteStreamUInt8(TransactionOutputStream& stream, std::uint8_t value);
// A string longer than a 32-bit count can say is refused before any byte.
int WriteStreamString(TransactionOutputStream& stream, std::string const& text);
int WriteStreamText(TransactionOutputStream& stream, std::string_view text);
// Implementation type name, then (for a non-empty name) implementation text.
int WriteStreamItemID(TransactionOutputStream& stream, ItemID const& id);
int WriteStreamItemIDVector(TransactionOutputStream& stream, std::vector<ItemID> const& ids);

// Readers leave the position where it was when the value itself does not fit.
int ReadStreamUInt32(CTransactionInputStream& stream, std::uint32_t& value);
int ReadStreamUInt64(CTransactionInputStream& stream, std::uint64_t& value);
// Any non-zero byte is true.
int ReadStreamBool(CTransactionInputStream& stream, bool& value);
int ReadStreamUInt8(CTransactionInputStream& stream, std::uint8_t& value);
// Fills [first, end) exactly, or fails without moving.
int ReadStreamBytes(CTransactionInputStream& stream, unsigned char* first, unsigned char* end);
// A count that announces more bytes than are left fails after the count; the
// target is then not usable.
int ReadStreamString(CTransactionInputStream& stream, std::string& text);
// ReadStreamString without the copy: a view of the string's bytes in the
// stream's vector, valid while the vector stays as it is.
int ReadStreamStringView(CTransactionInputStream& stream, std::string_view& text);
// The identifier is emptied first and stays empty on every failure: a cut
// name or text, an unknown implementation name, or a text its implementation
// refuses.
int ReadStreamItemID(CTransactionInputStream& stream, ItemID& id);
// A count that the bytes left cannot hold (each identifier takes at least
// four) fails after the count, with the list emptied and nothing allocated.
int ReadStreamItemIDVector(CTransactionInputStream& stream, std::vector<ItemID>& ids);

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
