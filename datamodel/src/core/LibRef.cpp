#include <kesta/datamodel/LibRef.h>

#include <kesta/datamodel/Internal/ILibRefSupport.h>
#include <kesta/datamodel/IntrusiveRef.h>
#include <kesta/datamodel/ItemIDUnlock.h>

#include "core/ItemIDLookup.h"

#include <cctype>
#include <cstring>
#include <istream>
#include <ostream>

namespace kesta {
namespace datamodel {

namespace {

// Arrays, so that each kind has an address of its own.
char const kItemIDBlockTag[] = "IIDLIRBK";
char const kContainerBlockTag[] = "CNTLIRBK";

using BlockRef = IntrusiveRef<ILibItemRefBlock>;

// Numbers go out without the stream's locale, so that no grouping mark can
// enter the text.
bool WriteText(std::ostream& out, std::string const& text)
{
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return !out.fail();
}

// Exactly length bytes, or false. What is kept grows only with the bytes the
// stream really gives, whatever length the text claimed.
bool ReadBytes(std::istream& in, std::uint64_t length, std::string& out)
{
    out.clear();
    char chunk[4096];
    while (length > 0) {
        std::size_t const want = length < sizeof chunk ? static_cast<std::size_t>(length) : sizeof chunk;
        in.read(chunk, static_cast<std::streamsize>(want));
        if (static_cast<std::size_t>(in.gcount()) != want) {
            return false;
        }
        out.append(chunk, want);
        length -= want;
    }
    return true;
}

// The text reader splits words at white space: such a type cannot come back.
bool ReadsBackAsOneWord(std::string const& text)
{
    if (text.empty()) {
        return false;
    }
    for (char const c : text) {
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            return false;
        }
    }
    return true;
}

// The block class of a tag read from text; null for an unknown tag.
ILibItemRefBlock* MakeBlockForTag(std::string const& tag)
{
    if (tag == kItemIDBlockTag) {
        return new ItemIDLibItemRefBlock(ItemID());
    }
    if (tag == kContainerBlockTag) {
        return new ContainerLibItemRefBlock(nullptr, -1);
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Blocks

ILibItemRefBlock::~ILibItemRefBlock() = default;

LibItemRefBlockBase::LibItemRefBlockBase() : m_refCount(1), m_implData() {}

LibItemRefBlockBase::LibItemRefBlockBase(LibItemRefBlockBase const& other)
    : ILibItemRefBlock(), m_refCount(1), m_implData(other.m_implData)
{
}

LibItemRefBlockBase& LibItemRefBlockBase::operator=(LibItemRefBlockBase const& other)
{
    m_implData = other.m_implData;
    return *this;
}

LibItemRefBlockBase::~LibItemRefBlockBase() = default;

std::int32_t LibItemRefBlockBase::AddRef()
{
    return ++m_refCount;
}

std::int32_t LibItemRefBlockBase::Release()
{
    std::int32_t const count = --m_refCount;
    if (count == 0) {
        delete this;
    }
    return count;
}

std::string LibItemRefBlockBase::GetImplData(std::string const& key) const
{
    auto const found = m_implData.find(key);
    return found != m_implData.end() ? found->second : std::string();
}

int LibItemRefBlockBase::Compare(ILibItemRefBlock const& other) const
{
    auto const* const base = dynamic_cast<LibItemRefBlockBase const*>(&other);
    if (base == nullptr) {
        return -1;
    }
    ImplData const& theirs = base->m_implData;
    if (m_implData.size() != theirs.size()) {
        return m_implData.size() < theirs.size() ? -1 : 1;
    }
    for (auto mine = m_implData.begin(), their = theirs.begin(); mine != m_implData.end(); ++mine, ++their) {
        if (mine->first != their->first) {
            return mine->first < their->first ? -1 : 1;
        }
        if (mine->second != their->second) {
            return mine->second < their->second ? -1 : 1;
        }
    }
    return 0;
}

char const* const ItemIDLibItemRefBlock::kBlockType = kItemIDBlockTag;

ItemIDLibItemRefBlock::ItemIDLibItemRefBlock(ItemID const& item) : LibItemRefBlockBase(), m_itemID(item.Clone()) {}

ItemIDLibItemRefBlock::ItemIDLibItemRefBlock(ItemIDLibItemRefBlock const& other)
    : LibItemRefBlockBase(other), m_itemID(other.m_itemID)
{
}

ItemIDLibItemRefBlock& ItemIDLibItemRefBlock::operator=(ItemIDLibItemRefBlock const& other)
{
    LibItemRefBlockBase::operator=(other);
    m_itemID = other.m_itemID;
    return *this;
}

ItemIDLibItemRefBlock::~ItemIDLibItemRefBlock() = default;

char const* ItemIDLibItemRefBlock::GetBlockType() const
{
    return kBlockType;
}

int ItemIDLibItemRefBlock::Compare(ILibItemRefBlock const& other) const
{
    auto const* const block = dynamic_cast<ItemIDLibItemRefBlock const*>(&other);
    if (block != nullptr && m_itemID != block->m_itemID) {
        return m_itemID < block->m_itemID ? -1 : 1;
    }
    return LibItemRefBlockBase::Compare(other);
}

bool ItemIDLibItemRefBlock::Serialize(std::ostream& out) const
{
    std::string const text = m_itemID.Serialize();
    return WriteText(out, std::to_string(text.size())) && WriteText(out, text);
}

bool ItemIDLibItemRefBlock::UnSerialize(std::istream& in)
{
    m_itemID.ClearImpl();
    std::uint64_t length = 0;
    if (!(in >> length)) {
        return false;
    }
    std::string text;
    if (!ReadBytes(in, length, text)) {
        return false;
    }
    m_itemID.UnSerialize(text.c_str());
    return true;
}

char const* const ContainerLibItemRefBlock::kBlockType = kContainerBlockTag;

ContainerLibItemRefBlock::ContainerLibItemRefBlock(char const* containerType, std::int64_t itemKey)
    : LibItemRefBlockBase(), m_containerType(containerType != nullptr ? containerType : ""), m_itemKey(itemKey)
{
}

ContainerLibItemRefBlock::ContainerLibItemRefBlock(ContainerLibItemRefBlock const& other)
    : LibItemRefBlockBase(other), m_containerType(other.m_containerType), m_itemKey(other.m_itemKey)
{
}

ContainerLibItemRefBlock& ContainerLibItemRefBlock::operator=(ContainerLibItemRefBlock const& other)
{
    LibItemRefBlockBase::operator=(other);
    m_containerType = other.m_containerType;
    m_itemKey = other.m_itemKey;
    return *this;
}

ContainerLibItemRefBlock::~ContainerLibItemRefBlock() = default;

char const* ContainerLibItemRefBlock::GetBlockType() const
{
    return kBlockType;
}

int ContainerLibItemRefBlock::Compare(ILibItemRefBlock const& other) const
{
    auto const* const block = dynamic_cast<ContainerLibItemRefBlock const*>(&other);
    if (block != nullptr) {
        int const byType = m_containerType.compare(block->m_containerType);
        if (byType != 0) {
            return byType;
        }
        if (m_itemKey != block->m_itemKey) {
            return m_itemKey < block->m_itemKey ? -1 : 1;
        }
    }
    return LibItemRefBlockBase::Compare(other);
}

bool ContainerLibItemRefBlock::Serialize(std::ostream& out) const
{
    if (!ReadsBackAsOneWord(m_containerType)) {
        return false;
    }
    return WriteText(out, m_containerType + ' ' + std::to_string(m_itemKey));
}

bool ContainerLibItemRefBlock::UnSerialize(std::istream& in)
{
    return static_cast<bool>(in >> m_containerType >> m_itemKey);
}

// ---------------------------------------------------------------------------
// References

int const LibRef::g_serializationVersion = 2;

LibRef::LibRef() : m_item(), m_contextID(), m_blocks(), m_readPosition(0) {}

LibRef::LibRef(LibRef const& other)
    : m_item(other.m_item), m_contextID(other.m_contextID), m_blocks(), m_readPosition(0)
{
    AddRefBlocks(other.m_blocks);
}

LibRef& LibRef::operator=(LibRef const& other)
{
    if (this == &other) {
        return *this;
    }
    m_item = other.m_item;
    m_contextID = other.m_contextID;
    ClearBlocks();
    AddRefBlocks(other.m_blocks);
    m_readPosition = 0;
    return *this;
}

LibRef::~LibRef()
{
    ClearBlocks();
}

void LibRef::AddRefBlocks(Blocks const& blocks)
{
    m_blocks.reserve(m_blocks.size() + blocks.size());
    for (ILibItemRefBlock* const block : blocks) {
        block->AddRef();
        m_blocks.push_back(block);  // room reserved: does not throw
    }
}

void LibRef::AppendBlock(ILibItemRefBlock* block)
{
    BlockRef held = BlockRef::Adopt(block);  // the caller's count, released if the list cannot grow
    m_blocks.push_back(block);
    static_cast<void>(held.release());
}

void LibRef::ClearBlocks()
{
    Blocks blocks;
    blocks.swap(m_blocks);
    for (ILibItemRefBlock* const block : blocks) {
        block->Release();
    }
}

void LibRef::Reset()
{
    m_item.ClearImpl();
    m_contextID = Internal::ContextID();
    ClearBlocks();
}

int LibRef::Compare(LibRef const& other) const
{
    if (m_item.IsValid() && other.m_item.IsValid()) {
        IBaseItemIDImpl* const mine = m_item.GetImpl().get();
        if (mine->IsLesser(other.m_item.GetImpl())) {
            return -1;
        }
        return mine->IsEqual(other.m_item.GetImpl()) ? 0 : 1;
    }
    if (m_blocks.size() != other.m_blocks.size()) {
        return m_blocks.size() < other.m_blocks.size() ? -1 : 1;
    }
    if (m_blocks.empty()) {
        return 0;
    }
    int const first = m_blocks[0]->Compare(*other.m_blocks[0]);
    if (first != 0) {
        return first;
    }
    for (std::size_t i = m_blocks.size() - 1; i > 0; --i) {
        int const result = m_blocks[i]->Compare(*other.m_blocks[i]);
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

LibRef LibRef::operator+(LibRef const& other) const
{
    LibRef sum(*this);
    if (!other.m_blocks.empty() && other.m_blocks.front()->GetBlockType() == ItemIDLibItemRefBlock::kBlockType) {
        return sum;
    }
    sum.AddRefBlocks(other.m_blocks);
    return sum;
}

bool LibRef::Serialize(std::ostream& out) const
{
    if (!WriteText(out, std::to_string(g_serializationVersion) + ' ' + std::to_string(m_blocks.size()))) {
        return false;
    }
    for (ILibItemRefBlock const* const block : m_blocks) {
        if (!WriteText(out, std::string(1, ' ') + block->GetBlockType() + ' ')) {
            return false;
        }
        if (!block->Serialize(out) || out.fail()) {
            return false;
        }
    }
    return !out.fail();
}

bool LibRef::UnSerialize(std::istream& in)
{
    Reset();
    int version = 0;
    if (!(in >> version) || version != g_serializationVersion) {
        return false;
    }
    // The count only bounds the loop: every entry consumes at least one word,
    // and the first word the stream cannot give ends the read.
    std::uint64_t count = 0;
    if (!(in >> count)) {
        return false;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string tag;
        if (!(in >> tag)) {
            return false;
        }
        BlockRef block = BlockRef::Adopt(MakeBlockForTag(tag));
        if (block.get() == nullptr) {
            continue;
        }
        if (!block.get()->UnSerialize(in)) {
            return false;
        }
        AppendBlock(block.release());
    }
    return !in.fail();
}

Internal::ILibRefSupport::~ILibRefSupport() = default;

// ---------------------------------------------------------------------------
// Identifiers in references

void ItemID::SerializeLibRef(LibRef& ref)
{
    ref.ClearBlocks();
    ref.AppendBlock(new ItemIDLibItemRefBlock(*this));
    if (m_impl.get() != nullptr) {
        m_impl->SerializeLibRef(ref);
    }
}

void ItemID::UnserializeLibRef(LibRef& ref)
{
    ref.m_readPosition = 0;
    if (ref.m_blocks.empty()) {
        return;
    }
    auto const* const block = dynamic_cast<ItemIDLibItemRefBlock const*>(ref.m_blocks.front());
    if (block == nullptr) {
        return;
    }
    // A copy: the block may share its identifier with this one.
    ItemID const source = block->GetItemID();
    char const* const type = Internal::FindTypeFromName(source.GetType());
    ItemIDUnlock::Set(*this, type, ItemIDUnlock::GetItemIDUID(source), ItemIDUnlock::GetItemIDPath(source));
    if (m_impl.get() != nullptr) {
        m_impl->UnserializeLibRef(ref);
    }
}

}  // namespace datamodel
}  // namespace kesta
