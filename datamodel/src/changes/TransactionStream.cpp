#include <kesta/datamodel/Internal/TransactionStream.h>

#include "core/ItemIDLookup.h"

#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemLibraryDictionary.h>

#include <boost/endian/conversion.hpp>

#include <cstring>
#include <limits>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace kesta {
namespace datamodel {
namespace Internal {

namespace {

// What the writer of identifiers builds in place.
constexpr std::size_t kInPlaceText = 256;
// What the writers gather on the stack for one write: an identifier's counts,
// its implementation name and a text built in place.
constexpr std::size_t kGathered = kInPlaceText + 128;

// A view's bytes followed by a zero byte, for the interfaces that take C
// strings: in place when short, as most names and identifier texts are.
class Terminated {
public:
    explicit Terminated(std::string_view text)
    {
        if (text.size() < sizeof m_inPlace) {
            if (!text.empty()) {
                std::memcpy(m_inPlace, text.data(), text.size());
            }
            m_inPlace[text.size()] = '\0';
            m_text = m_inPlace;
        } else {
            m_long.assign(text.data(), text.size());
            m_text = m_long.c_str();
        }
    }
    Terminated(Terminated const&) = delete;
    Terminated& operator=(Terminated const&) = delete;
    char const* c_str() const { return m_text; }

private:
    char m_inPlace[128];
    std::string m_long;
    char const* m_text;
};

}  // namespace

// --- input stream ---------------------------------------------------------

CTransactionInputStream::CTransactionInputStream(std::vector<unsigned char> const& bytes)
    : m_bytes(&bytes), m_offset(0)
{
}

CTransactionInputStream::CTransactionInputStream(std::vector<unsigned char> const& bytes,
                                                 ItemLibraryAccessor const& library)
    : m_bytes(&bytes), m_offset(0), m_library(library)
{
}

std::size_t CTransactionInputStream::Left() const
{
    std::size_t const size = m_bytes->size();
    return m_offset < size ? size - m_offset : 0;
}

std::uint32_t CTransactionInputStream::GetBytesLeft() const
{
    std::size_t const left = Left();
    std::size_t const most = std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(left < most ? left : most);
}

unsigned char const* CTransactionInputStream::Take(std::size_t n)
{
    if (n > Left()) {
        return nullptr;
    }
    unsigned char const* const first = m_bytes->data() + m_offset;
    m_offset += n;
    return first;
}

ITransactionSupport::~ITransactionSupport() = default;

// --- writers --------------------------------------------------------------

int WriteStreamBytes(TransactionOutputStream& stream, unsigned char const* first, unsigned char const* end)
{
    try {
        stream.Write(first, end);
        return 0;
    } catch (...) {
        return -1;
    }
}

int WriteStreamUInt32(TransactionOutputStream& stream, std::uint32_t value)
{
    unsigned char bytes[4];
    boost::endian::store_big_u32(bytes, value);
    return WriteStreamBytes(stream, bytes, bytes + sizeof bytes);
}

int WriteStreamUInt64(TransactionOutputStream& stream, std::uint64_t value)
{
    unsigned char bytes[8];
    boost::endian::store_big_u64(bytes, value);
    return WriteStreamBytes(stream, bytes, bytes + sizeof bytes);
}

int WriteStreamBool(TransactionOutputStream& stream, bool value)
{
    return WriteStreamUInt8(stream, value ? 1 : 0);
}

int WriteStreamUInt8(TransactionOutputStream& stream, std::uint8_t value)
{
    unsigned char const byte = value;
    return WriteStreamBytes(stream, &byte, &byte + 1);
}

int WriteStreamString(TransactionOutputStream& stream, std::string const& text)
{
    return WriteStreamText(stream, text);
}

namespace {

// A text after its count, in two writes.
int WriteCountThenText(TransactionOutputStream& stream, std::string_view text)
{
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        return -1;
    }
    if (WriteStreamUInt32(stream, static_cast<std::uint32_t>(text.size())) != 0) {
        return -1;
    }
    unsigned char const* const first = reinterpret_cast<unsigned char const*>(text.data());
    return WriteStreamBytes(stream, first, first + text.size());
}

// Each text after its count, part by part, so that a failed part leaves
// every part before it.
template <std::size_t N>
int WritePartByPart(TransactionOutputStream& stream, std::string_view const (&texts)[N])
{
    for (std::string_view const text : texts) {
        if (WriteCountThenText(stream, text) != 0) {
            return -1;
        }
    }
    return 0;
}

// The same in one write when the texts fit together on the stack: a failed
// write appends nothing, and the parts then go one by one as longer ones do.
template <std::size_t N>
int WriteCountedTexts(TransactionOutputStream& stream, std::string_view const (&texts)[N])
{
    unsigned char gathered[kGathered];
    std::size_t size = 0;
    for (std::string_view const text : texts) {
        if (sizeof gathered - size < 4 || text.size() > sizeof gathered - size - 4) {
            return WritePartByPart(stream, texts);
        }
        boost::endian::store_big_u32(gathered + size, static_cast<std::uint32_t>(text.size()));
        if (!text.empty()) {
            std::memcpy(gathered + size + 4, text.data(), text.size());
        }
        size += 4 + text.size();
    }
    if (WriteStreamBytes(stream, gathered, gathered + size) == 0) {
        return 0;
    }
    return WritePartByPart(stream, texts);
}

}  // namespace

int WriteStreamText(TransactionOutputStream& stream, std::string_view text)
{
    return WriteCountedTexts(stream, {text});
}

int WriteStreamItemID(TransactionOutputStream& stream, ItemID const& id)
{
    char const* name = nullptr;
    std::string text;
    // A persistent identity's text is short: it is built in place.
    char inPlace[kInPlaceText];
    std::string_view built;
    try {
        if (IBaseItemIDImpl* const impl = id.GetImpl().get()) {
            name = impl->GetImplType();
            if (name != nullptr && name[0] != '\0') {
                std::size_t size = kInPlaceText + 1;
                if (typeid(*impl) == typeid(ItemIDImpl)) {
                    size = static_cast<ItemIDImpl*>(impl)->SerializeTo(inPlace, sizeof inPlace);
                }
                if (size <= sizeof inPlace) {
                    built = std::string_view(inPlace, size);
                } else {
                    text = impl->Serialize();
                    built = text;
                }
            }
        }
    } catch (...) {
        return -1;
    }
    // The name goes straight from its static text; only the text is built.
    std::string_view const nameText = name != nullptr ? std::string_view(name) : std::string_view();
    if (nameText.empty()) {
        return WriteCountedTexts(stream, {nameText});
    }
    return WriteCountedTexts(stream, {nameText, built});
}

int WriteStreamItemIDVector(TransactionOutputStream& stream, std::vector<ItemID> const& ids)
{
    if (ids.size() > std::numeric_limits<std::uint32_t>::max()) {
        return -1;
    }
    if (WriteStreamUInt32(stream, static_cast<std::uint32_t>(ids.size())) != 0) {
        return -1;
    }
    for (ItemID const& id : ids) {
        if (WriteStreamItemID(stream, id) != 0) {
            return -1;
        }
    }
    return 0;
}

// --- readers --------------------------------------------------------------

int ReadStreamBytes(CTransactionInputStream& stream, unsigned char* first, unsigned char* end)
{
    if (first == end) {
        return 0;
    }
    if (first == nullptr || end == nullptr || end < first) {
        return -1;
    }
    std::size_t const count = static_cast<std::size_t>(end - first);
    unsigned char const* const source = stream.Take(count);
    if (source == nullptr) {
        return -1;
    }
    std::memcpy(first, source, count);
    return 0;
}

int ReadStreamUInt32(CTransactionInputStream& stream, std::uint32_t& value)
{
    unsigned char bytes[4];
    if (ReadStreamBytes(stream, bytes, bytes + sizeof bytes) != 0) {
        return -1;
    }
    value = boost::endian::load_big_u32(bytes);
    return 0;
}

int ReadStreamUInt64(CTransactionInputStream& stream, std::uint64_t& value)
{
    unsigned char bytes[8];
    if (ReadStreamBytes(stream, bytes, bytes + sizeof bytes) != 0) {
        return -1;
    }
    value = boost::endian::load_big_u64(bytes);
    return 0;
}

int ReadStreamBool(CTransactionInputStream& stream, bool& value)
{
    std::uint8_t byte = 0;
    if (ReadStreamUInt8(stream, byte) != 0) {
        return -1;
    }
    value = byte != 0;
    return 0;
}

int ReadStreamUInt8(CTransactionInputStream& stream, std::uint8_t& value)
{
    unsigned char byte = 0;
    if (ReadStreamBytes(stream, &byte, &byte + 1) != 0) {
        return -1;
    }
    value = byte;
    return 0;
}

int ReadStreamStringView(CTransactionInputStream& stream, std::string_view& text)
{
    std::uint32_t count = 0;
    if (ReadStreamUInt32(stream, count) != 0) {
        return -1;
    }
    // The count is checked against the bytes left before anything is
    // read, so the string can never be larger than the input.
    if (count > stream.Left()) {
        return -1;
    }
    text = std::string_view(reinterpret_cast<char const*>(stream.m_bytes->data() + stream.m_offset), count);
    stream.Take(count);
    return 0;
}

int ReadStreamString(CTransactionInputStream& stream, std::string& text)
{
    std::string_view view;
    if (ReadStreamStringView(stream, view) != 0) {
        return -1;
    }
    try {
        text.assign(view.data(), view.size());
    } catch (...) {
        return -1;
    }
    return 0;
}

int ReadStreamItemID(CTransactionInputStream& stream, ItemID& id)
{
    try {
        id.ClearImpl();
        std::string_view name;
        if (ReadStreamStringView(stream, name) != 0) {
            return -1;
        }
        if (name.empty()) {
            return 0;
        }
        std::string_view text;
        if (ReadStreamStringView(stream, text) != 0) {
            return -1;
        }
        // A name with a zero byte in it names nothing.
        ItemIDImplFactory* const factory = FindItemIDFactoryFromName(name);
        if (factory == nullptr) {
            return -1;
        }
        StrongRef<IBaseItemIDImpl> impl = factory->CreateImpl();
        if (impl.get() == nullptr) {
            return -1;
        }
        // The new implementation is filled before the identifier holds it, so
        // a text the implementation refuses leaves the identifier empty. A
        // persistent identity reads its text where it lies in the stream.
        IBaseItemIDImpl* const made = impl.get();
        if (typeid(*made) == typeid(ItemIDImpl)) {
            static_cast<ItemIDImpl*>(made)->UnSerializeFrom(text);
        } else {
            made->UnSerialize(Terminated(text).c_str());
        }
        id = ItemID(std::move(impl));
        return 0;
    } catch (...) {
        try {
            id.ClearImpl();
        } catch (...) {
        }
        return -1;
    }
}

int ReadStreamItemIDVector(CTransactionInputStream& stream, std::vector<ItemID>& ids)
{
    std::uint32_t count = 0;
    if (ReadStreamUInt32(stream, count) != 0) {
        return -1;
    }
    // Even an empty identifier takes four bytes: a larger count cannot be
    // honest, and sizing the list from it would allocate at the input's word.
    if (count > stream.GetBytesLeft() / 4) {
        ids.clear();
        return -1;
    }
    try {
        ids.clear();
        ids.resize(count);
    } catch (...) {
        return -1;
    }
    for (ItemID& id : ids) {
        if (ReadStreamItemID(stream, id) != 0) {
            return -1;
        }
    }
    return 0;
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
