/*
 * Implements the identifiers behind ItemID: ItemIDImpl holds an item type with a UID and a path
 * and can be written as text, while the two volatile kinds hold a memory position and write
 * nothing. Kinds and item types are told apart by the address of their name, so comparisons and
 * orders hold only within one run of the program. ItemIDTexts stores both texts in one block,
 * inline or on the heap, with a hash that is dropped when the texts change. The factories create
 * an object and then hand it its own reference; cloning goes through them and copies the fields
 * afterwards.
 */
#include <kesta/datamodel/ItemIDImpl.h>

#include "core/ItemIDLookup.h"

#include <boost/endian/conversion.hpp>

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <functional>
#include <typeinfo>

namespace kesta {
namespace datamodel {

namespace {
char const kBaseImplText[] = "BaseItemIDImpl";
char const kTypeImplText[] = "TypeItemIDImpl";
char const kVolatilePointerImplText[] = "VolatilePointerItemIDImpl";
char const kVolatileBinaryBufferImplText[] = "VolatileBinaryBufferItemIDImpl";

// The implementation as an X, or null. The exact class is the usual case and
// is told apart without a search of the hierarchy: identifiers are compared
// in every map look-up and read on every model's road.
template <class X>
X* AsKind(IBaseItemIDImpl* impl)
{
    // typeid on a dereferenced null pointer throws std::bad_typeid, so null has to leave first.
    if (impl == nullptr) {
        return nullptr;
    }
    if (typeid(*impl) == typeid(X)) {
        return static_cast<X*>(impl);
    }
    return dynamic_cast<X*>(impl);
}

template <class X>
StrongRef<X> CastImpl(StrongRef<IBaseItemIDImpl> const& impl)
{
    return AsKind<X>(impl.get()) != nullptr ? StaticCast<X>(impl) : StrongRef<X>();
}

// An empty view may have no data at all: nothing is copied from it then.
void CopyText(char* to, std::string_view from)
{
    if (!from.empty()) {
        std::memcpy(to, from.data(), from.size());
    }
}

template <class T>
bool LowerAddress(T const* a, T const* b)
{
    // The built-in < on pointers into unrelated objects has no specified result; std::less
    // guarantees a total order, which sorted containers need.
    return std::less<T const*>()(a, b);
}

// A value pointer is set when both its words are non-zero; its first word
// tells which value it designates.
bool IsSet(buffers::ValuePointer const& value)
{
    return value.GetData() != nullptr && value.GetSize() != 0;
}

std::uintptr_t FirstWord(buffers::ValuePointer const& value)
{
    return reinterpret_cast<std::uintptr_t>(value.GetData());
}

// Where the first space or zero byte of text lies, or its size. Eight bytes
// at a time: a byte b of a word w is zero where (w - 0x01..) & ~w has b's
// high bit set, first in the lowest such byte (a borrow only marks bytes
// above a zero one); w ^ 0x20.. turns spaces into zeros.
std::size_t FindSpaceOrZero(std::string_view text)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    constexpr std::uint64_t kSpaces = kOnes * static_cast<unsigned char>(' ');
    unsigned char const* const bytes = reinterpret_cast<unsigned char const*>(text.data());
    std::size_t at = 0;
    // Only whole words are loaded here, so nothing past the view's end is read; the last zero to
    // seven bytes go through the loop below.
    for (; at + 8 <= text.size(); at += 8) {
        // Little-endian loading puts the first byte of the text into the lowest bits on every
        // machine, so the lowest mark is the earliest match.
        std::uint64_t const word = boost::endian::load_little_u64(bytes + at);
        std::uint64_t const spaced = word ^ kSpaces;
        std::uint64_t const found = (((word - kOnes) & ~word) | ((spaced - kOnes) & ~spaced)) & kHighBits;
        if (found != 0) {
            // For "type uid" the space is byte 4, whose high bit is bit 39; 39 trailing zeros
            // divided by 8 give 4 again.
            return at + static_cast<std::size_t>(__builtin_ctzll(found)) / 8;
        }
    }
    for (; at < text.size(); ++at) {
        if (text[at] == ' ' || text[at] == '\0') {
            break;
        }
    }
    return at;
}

// The text up to the next space in rest; rest moves past the space. A zero
// byte ends the text as it ends a C string.
std::string_view ReadField(std::string_view& rest, char const* what)
{
    std::size_t const end = FindSpaceOrZero(rest);
    // A field must be closed by a space, the last one too: "u1 " gives "u1", while "u1" alone
    // throws.
    if (end == rest.size() || rest[end] != ' ') {
        throw ItemIDTextError(what);
    }
    std::string_view const field = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return field;
}
}  // namespace

// ItemIDTexts -----------------------------------------------------------------

ItemIDTexts::ItemIDTexts() noexcept : m_hash(0), m_uidLength(0), m_pathLength(0), m_inline{} {}

// A copy keeps the hash, when it was made.
ItemIDTexts::ItemIDTexts(ItemIDTexts const& other) : ItemIDTexts()
{
    // The delegated constructor has already made a valid empty object, which Store relies on when
    // it looks at the old lengths and storage.
    Set(other.UID(), other.Path());
    // Has to follow Set, which resets the hash to 0.
    m_hash.store(other.m_hash.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

ItemIDTexts& ItemIDTexts::operator=(ItemIDTexts const& other)
{
    if (this != &other) {
        Set(other.UID(), other.Path());
        m_hash.store(other.m_hash.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    return *this;
}

ItemIDTexts::~ItemIDTexts()
{
    // The block goes back with the size it was asked for, worked out from the lengths; these must
    // therefore match the block at all times.
    if (OnHeap()) {
        RefDetail::FreeBlock(m_heap, m_uidLength + m_pathLength + 2);
    }
}

void ItemIDTexts::Set(std::string_view uid, std::string_view path)
{
    // Store comes first: if it throws, the old texts remain together with the hash that belongs to
    // them.
    Store(uid, path);
    m_hash.store(0, std::memory_order_relaxed);
}

// Both texts are copied out before the old storage goes when either may be
// a view of it.
void ItemIDTexts::Store(std::string_view uid, std::string_view path)
{
    // Layout is UID, zero, path, zero: UID "ab" and path "c" take 2 + 1 + 2 = 5 bytes.
    std::size_t const size = uid.size() + path.size() + 2;
    // Both lengths are kept in 32 bits; the limit also keeps their sum plus 2, as used for block
    // sizes elsewhere, from wrapping.
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("identifier texts too long");
    }
    char const* const begin = Data();
    char const* const end = begin + m_uidLength + m_pathLength + 2;
    // UnSerializeFrom passes the object's own UID or path back in when the text does not announce
    // one, so such views do occur. An empty text has no bytes to lose and counts as outside.
    auto const inside = [begin, end](std::string_view text) {
        return !text.empty() && std::less_equal<char const*>()(begin, text.data()) &&
               std::less<char const*>()(text.data(), end);
    };
    if (size <= kInline && !inside(uid) && !inside(path)) {
        // Freed before the new lengths are written, because the size to free comes from the old
        // ones.
        if (OnHeap()) {
            RefDetail::FreeBlock(m_heap, m_uidLength + m_pathLength + 2);
        }
        CopyText(m_inline, uid);
        m_inline[uid.size()] = '\0';
        CopyText(m_inline + uid.size() + 1, path);
        m_inline[size - 1] = '\0';
        m_uidLength = static_cast<std::uint32_t>(uid.size());
        m_pathLength = static_cast<std::uint32_t>(path.size());
        return;
    }
    // Reached by texts too long for the inline array and by short ones that may view the old
    // storage; the latter take a detour through this buffer.
    char buffer[kInline];
    // Longer texts in a block of the module's free lists.
    char* const target = size > kInline ? static_cast<char*>(RefDetail::AllocateBlock(size)) : buffer;
    // Allocation and copying are finished before the old block is released, so an exception from
    // the allocation leaves the object as it was.
    CopyText(target, uid);
    target[uid.size()] = '\0';
    CopyText(target + uid.size() + 1, path);
    target[size - 1] = '\0';
    if (OnHeap()) {
        RefDetail::FreeBlock(m_heap, m_uidLength + m_pathLength + 2);
    }
    m_uidLength = static_cast<std::uint32_t>(uid.size());
    m_pathLength = static_cast<std::uint32_t>(path.size());
    if (size > kInline) {
        m_heap = target;
    } else {
        std::memcpy(m_inline, buffer, size);
    }
}

bool ItemIDTexts::operator==(ItemIDTexts const& other) const noexcept
{
    std::uint64_t const mine = m_hash.load(std::memory_order_relaxed);
    std::uint64_t const theirs = other.m_hash.load(std::memory_order_relaxed);
    // Different hashes prove different texts; equal ones prove nothing and 0 means not made, so
    // both of these cases go on to the bytes.
    if (mine != 0 && theirs != 0 && mine != theirs) {
        return false;
    }
    // Both texts and their terminators lie in one block.
    return m_uidLength == other.m_uidLength && m_pathLength == other.m_pathLength &&
           std::memcmp(Data(), other.Data(), m_uidLength + m_pathLength + 2) == 0;
}

bool ItemIDTexts::operator<(ItemIDTexts const& other) const noexcept
{
    // The UID decides first: ("a", "z") comes before ("b", "a"). The path counts only between
    // equal UIDs.
    int const byUID = UID().compare(other.UID());  // byte-wise, as unsigned
    if (byUID != 0) {
        return byUID < 0;
    }
    return Path().compare(other.Path()) < 0;
}

std::uint64_t ItemIDTexts::KeepHash() const noexcept
{
    std::uint64_t const made = ComputeHash();
    // Written from a const method without a lock: threads that meet here compute the same value
    // from the same texts, so relaxed order is enough.
    m_hash.store(made, std::memory_order_relaxed);
    return made;
}

std::uint64_t ItemIDTexts::ComputeHash() const noexcept
{
    // Eight bytes at a time through a multiply and a shift: both texts and
    // their terminators lie in one block.
    char const* const data = Data();
    std::size_t const size = m_uidLength + m_pathLength + 2;
    // The size goes into the start value because the tail is padded with zeros, which alone would
    // not show how many bytes were real.
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ size;
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + at, 8);
        h = (h ^ word) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    }
    std::uint64_t tail = 0;
    // A size of 21 leaves 5 bytes after two words. A multiple of eight leaves none, and the mixing
    // below runs with a zero tail.
    std::memcpy(&tail, data + at, size - at);
    h = (h ^ tail) * 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 32;
    return h != 0 ? h : 1;  // 0 stands for a hash not made yet
}

// ItemIDImpl ------------------------------------------------------------------

char const* const ItemIDImpl::g_ImplType = kBaseImplText;

StrongRef<IBaseItemIDImpl> ItemIDImpl::ImplFactory::CreateImpl()
{
    StrongRef<ItemIDImpl> impl = MakeStrong<ItemIDImpl>();
    // The object needs its own reference, and that exists only after MakeStrong returns, so the
    // factory sets it and not the constructor.
    impl->m_self.AssignFresh(impl);
    return impl;
}

ItemIDImpl::ItemIDImpl() : m_itemType(nullptr) {}
ItemIDImpl::~ItemIDImpl() = default;

char const* ItemIDImpl::GetImplType() { return g_ImplType; }
bool ItemIDImpl::IsA(char const* implType) { return implType == g_ImplType; }
char const* ItemIDImpl::GetItemType() { return m_itemType; }
// The texts do not count: an identifier with a UID whose type name was not found is invalid.
bool ItemIDImpl::IsValid() { return m_itemType != nullptr; }
bool ItemIDImpl::IsVolatile() const { return false; }
void ItemIDImpl::SerializeLibRef(LibRef&) {}
void ItemIDImpl::UnserializeLibRef(LibRef&) {}
// Converts nothing; it tells whether the item already has the type asked for.
bool ItemIDImpl::ConvertToType(char const* itemType) { return itemType == m_itemType; }
void ItemIDImpl::SetItemType(char const* itemType) { m_itemType = itemType; }
void ItemIDImpl::PreDestroy() {}

// The other as an ItemIDImpl of the same kind as this one, or null. An object
// of this very class is one without asking for its kind.
ItemIDImpl* ItemIDImpl::SameKind(IBaseItemIDImpl* other)
{
    if (typeid(*other) == typeid(*this)) {
        return static_cast<ItemIDImpl*>(other);
    }
    // A plain ItemIDImpl and a TypeItemIDImpl name different kinds, so such a pair gives null here
    // even when type and texts agree.
    return other->GetImplType() == GetImplType() ? AsKind<ItemIDImpl>(other) : nullptr;
}

bool ItemIDImpl::IsEqual(StrongRef<IBaseItemIDImpl> const& other)
{
    IBaseItemIDImpl* o = other.get();
    if (o == nullptr) {
        return false;
    }
    ItemIDImpl* x = SameKind(o);
    return x != nullptr && m_itemType == x->m_itemType && m_texts == x->m_texts;
}

bool ItemIDImpl::IsLesser(StrongRef<IBaseItemIDImpl> const& other)
{
    IBaseItemIDImpl* o = other.get();
    // An implementation is never less than none, which agrees with ItemID placing empty
    // identifiers first.
    if (o == nullptr) {
        return false;
    }
    ItemIDImpl* const x = SameKind(o);
    if (x == nullptr) {
        // Kinds are ordered by their names' addresses; another class of the
        // same kind is not ordered against this one.
        char const* const mine = GetImplType();
        char const* const theirs = o->GetImplType();
        // The volatile kinds apply the same address rule from their side, so a pair of different
        // kinds gets one order whichever is asked.
        return mine != theirs && LowerAddress(mine, theirs);
    }
    if (m_itemType != x->m_itemType) {
        return LowerAddress(m_itemType, x->m_itemType);
    }
    return m_texts < x->m_texts;
}

std::size_t ItemIDImpl::SerializeTo(char* out, std::size_t room) const
{
    std::string_view const uid = m_texts.UID();
    std::string_view const path = m_texts.Path();
    std::string_view const type = m_itemType != nullptr ? std::string_view(m_itemType) : std::string_view();
    // Type "Node", UID "u1" and no path: 1 + 4 + 1 + 3 + 0 = 9 bytes, written as "2Node u1 ".
    std::size_t const size =
        1 + type.size() + 1 + (uid.empty() ? 0 : uid.size() + 1) + (path.empty() ? 0 : path.size() + 1);
    // Too little room writes nothing and returns the size needed, which Serialize uses to size its
    // string. No terminating zero is written or counted.
    if (size > room) {
        return size;
    }
    char* at = out;
    *at++ = static_cast<char>('0' + (uid.empty() ? 0 : 2) + (path.empty() ? 0 : 1));
    auto const put = [&at](std::string_view field) {
        CopyText(at, field);
        at += field.size();
        *at++ = ' ';
    };
    put(type);
    if (!uid.empty()) {
        put(uid);
    }
    if (!path.empty()) {
        put(path);
    }
    return size;
}

std::string ItemIDImpl::Serialize() const
{
    // The size is at least 2, so room 0 never lets the null target be written to.
    std::string text(SerializeTo(nullptr, 0), '\0');
    SerializeTo(text.data(), text.size());
    return text;
}

void ItemIDImpl::UnSerialize(char const* text)
{
    // Null becomes an empty view, which UnSerializeFrom rejects with an exception.
    UnSerializeFrom(text != nullptr ? std::string_view(text) : std::string_view());
}

void ItemIDImpl::UnSerializeFrom(std::string_view text)
{
    // Everything is read first, so that malformed text changes nothing.
    if (text.empty() || text[0] == '\0') {
        throw ItemIDTextError("identifier text without flag");
    }
    // The flag is a digit: 2 stands for a UID, 1 for a path, 3 for both, 0 for the type alone.
    unsigned const flag = static_cast<unsigned char>(text[0]) - static_cast<unsigned>('0');
    bool const hasUID = (flag & 2u) != 0;
    bool const hasPath = (flag & 1u) != 0;
    std::string_view rest = text.substr(1);
    // The fields are views into text and come in the order SerializeTo wrote them: type, UID,
    // path.
    std::string_view const typeText = ReadField(rest, "identifier text without space after the item type");
    std::string_view uid;
    std::string_view path;
    if (hasUID) {
        uid = ReadField(rest, "identifier text without space after the UID");
    }
    if (hasPath) {
        path = ReadField(rest, "identifier text without space after the path");
    }

    // A field the flag does not announce keeps its value.
    m_texts.Set(hasUID ? uid : m_texts.UID(), hasPath ? path : m_texts.Path());
    m_itemType = nullptr;
    // A type name without UID and path is ignored: "0Node " read into an empty object leaves it
    // without a type, hence invalid.
    if (!typeText.empty() && (!m_texts.UID().empty() || !m_texts.Path().empty())) {
        // The name in the text has an address of its own, so the dictionary has to supply the
        // pointer that comparisons work with; null from it leaves the texts in place but the
        // identifier invalid.
        m_itemType = Internal::FindTypeFromName(typeText);
    }
}

void ItemIDImpl::CopyFields(ItemIDImpl const& source)
{
    // m_self is not copied, since it must keep referring to the object that holds it.
    m_itemType = source.m_itemType;
    m_texts = source.m_texts;
}

void ItemIDImpl::CloneFrom(StrongRef<IBaseItemIDImpl> const& source)
{
    IBaseItemIDImpl* s = source.get();
    // A TypeItemIDImpl passes this test too, as its IsA also answers to the base name; null and
    // volatile sources change nothing.
    if (s == nullptr || !s->IsA(g_ImplType)) {
        return;
    }
    if (ItemIDImpl* x = GetSafeImpl(s)) {
        CopyFields(*x);
    }
}

// Copies from this object itself rather than through its self reference, so
// that an implementation made outside a factory still clones whole.
StrongRef<IBaseItemIDImpl> ItemIDImpl::CloneImpl()
{
    ImplFactory factory;
    StrongRef<IBaseItemIDImpl> copy = factory.CreateImpl();
    static_cast<ItemIDImpl*>(copy.get())->CopyFields(*this);
    return copy;
}

void ItemIDImpl::Set(char const* itemType, char const* uid, char const* path)
{
    // Only the pointer is kept, so the name must live as long as the object and be the address
    // used elsewhere for this type. Null texts count as empty.
    m_itemType = itemType;
    m_texts.Set(uid != nullptr ? uid : "", path != nullptr ? path : "");
}

StrongRef<ItemIDImpl> ItemIDImpl::GetSafeImpl(StrongRef<IBaseItemIDImpl> const& impl)
{
    return CastImpl<ItemIDImpl>(impl);
}

ItemIDImpl* ItemIDImpl::GetSafeImpl(IBaseItemIDImpl* impl)
{
    return AsKind<ItemIDImpl>(impl);
}

std::uint64_t ItemIDImpl::HashIdentity() const noexcept
{
    // Covers type and texts, the same parts as IsEqual, so equal identifiers hash alike. The
    // address in it makes the value meaningless outside this run.
    return m_texts.Hash() ^ (reinterpret_cast<std::uintptr_t>(m_itemType) * 0x9e3779b97f4a7c15ull);
}

// Unlike IsEqual this leaves the item type out: two items with the same UID and path match even if
// their types differ. Two nulls match as well.
bool ItemIDImpl::IsEqualObject(ItemIDImpl* a, ItemIDImpl* b)
{
    if (a == b) {
        return true;
    }
    if (a == nullptr || b == nullptr) {
        return false;
    }
    return a->m_texts == b->m_texts;
}

bool ItemIDImpl::IsEqualObject(ItemIDImpl* a, char const* uid)
{
    if (a == nullptr || uid == nullptr) {
        return false;
    }
    return a->m_texts.UID() == uid;
}

bool ItemIDImpl::IsLesserObject(ItemIDImpl* a, ItemIDImpl* b)
{
    if (a == b) {
        return false;
    }
    // Null sorts before every object; two nulls have already left above as equal.
    if (a == nullptr) {
        return true;
    }
    if (b == nullptr) {
        return false;
    }
    return a->m_texts < b->m_texts;
}

// TypeItemIDImpl --------------------------------------------------------------

char const* const TypeItemIDImpl::g_TypeImplType = kTypeImplText;

TypeItemIDImpl::TypeItemIDImpl() = default;
TypeItemIDImpl::~TypeItemIDImpl() = default;

char const* TypeItemIDImpl::GetImplType() { return g_TypeImplType; }

bool TypeItemIDImpl::IsA(char const* implType)
{
    return implType == g_TypeImplType || implType == ItemIDImpl::g_ImplType;
}

StrongRef<TypeItemIDImpl> TypeItemIDImpl::GetSafeImpl(StrongRef<IBaseItemIDImpl> const& impl)
{
    return CastImpl<TypeItemIDImpl>(impl);
}

TypeItemIDImpl* TypeItemIDImpl::GetSafeImpl(IBaseItemIDImpl* impl)
{
    return AsKind<TypeItemIDImpl>(impl);
}

// VolatilePointerItemIDImpl ---------------------------------------------------

char const* const VolatilePointerItemIDImpl::g_ImplType = kVolatilePointerImplText;

StrongRef<IBaseItemIDImpl> VolatilePointerItemIDImpl::ImplFactory::CreateImpl()
{
    StrongRef<VolatilePointerItemIDImpl> impl = MakeStrong<VolatilePointerItemIDImpl>();
    impl->m_self.AssignFresh(impl);
    return impl;
}

VolatilePointerItemIDImpl::VolatilePointerItemIDImpl() : m_pointer(nullptr), m_itemType(nullptr) {}
VolatilePointerItemIDImpl::~VolatilePointerItemIDImpl() = default;

char const* VolatilePointerItemIDImpl::GetImplType() { return g_ImplType; }
bool VolatilePointerItemIDImpl::IsA(char const* implType) { return implType == g_ImplType; }
char const* VolatilePointerItemIDImpl::GetItemType() { return m_itemType; }
// The pointer alone decides; unlike in ItemIDImpl, a missing item type does not make the
// identifier invalid.
bool VolatilePointerItemIDImpl::IsValid() { return m_pointer != nullptr; }
bool VolatilePointerItemIDImpl::IsVolatile() const { return true; }
void VolatilePointerItemIDImpl::SerializeLibRef(LibRef&) {}
void VolatilePointerItemIDImpl::UnserializeLibRef(LibRef&) {}
// An address means nothing to another process, so the body stays empty; ItemID::Serialize still
// writes "VolatilePointerItemIDImpl ID[]ID" around it.
std::string VolatilePointerItemIDImpl::Serialize() const { return std::string(); }
void VolatilePointerItemIDImpl::UnSerialize(char const*) {}
// Refuses even the type it already has, where ItemIDImpl would agree.
bool VolatilePointerItemIDImpl::ConvertToType(char const*) { return false; }
void VolatilePointerItemIDImpl::SetItemType(char const* itemType) { m_itemType = itemType; }
void VolatilePointerItemIDImpl::PreDestroy() {}

bool VolatilePointerItemIDImpl::IsEqual(StrongRef<IBaseItemIDImpl> const& other)
{
    IBaseItemIDImpl* o = other.get();
    if (o == nullptr || o->GetImplType() != g_ImplType) {
        return false;
    }
    VolatilePointerItemIDImpl* x = AsKind<VolatilePointerItemIDImpl>(o);
    // The item type plays no part: one address under two types is one identifier.
    return x != nullptr && m_pointer == x->m_pointer;
}

bool VolatilePointerItemIDImpl::IsLesser(StrongRef<IBaseItemIDImpl> const& other)
{
    IBaseItemIDImpl* o = other.get();
    if (o == nullptr) {
        return false;
    }
    char const* theirs = o->GetImplType();
    if (theirs != g_ImplType) {
        return LowerAddress(g_ImplType, theirs);
    }
    VolatilePointerItemIDImpl* x = AsKind<VolatilePointerItemIDImpl>(o);
    return x != nullptr && LowerAddress(m_pointer, x->m_pointer);
}

void VolatilePointerItemIDImpl::CloneFrom(StrongRef<IBaseItemIDImpl> const& source)
{
    IBaseItemIDImpl* s = source.get();
    if (s == nullptr || !s->IsA(g_ImplType)) {
        return;
    }
    if (VolatilePointerItemIDImpl* x = GetSafeImpl(s)) {
        m_pointer = x->m_pointer;
        m_itemType = x->m_itemType;
    }
}

StrongRef<IBaseItemIDImpl> VolatilePointerItemIDImpl::CloneImpl()
{
    ImplFactory factory;
    StrongRef<IBaseItemIDImpl> copy = factory.CreateImpl();
    auto* x = static_cast<VolatilePointerItemIDImpl*>(copy.get());
    // Only the address is copied; original and clone designate the same object, which neither
    // owns.
    x->m_pointer = m_pointer;
    x->m_itemType = m_itemType;
    return copy;
}

StrongRef<VolatilePointerItemIDImpl> VolatilePointerItemIDImpl::GetSafeImpl(StrongRef<IBaseItemIDImpl> const& impl)
{
    return CastImpl<VolatilePointerItemIDImpl>(impl);
}

VolatilePointerItemIDImpl* VolatilePointerItemIDImpl::GetSafeImpl(IBaseItemIDImpl* impl)
{
    return AsKind<VolatilePointerItemIDImpl>(impl);
}

// VolatileBinaryBufferItemIDImpl ----------------------------------------------

char const* const VolatileBinaryBufferItemIDImpl::g_ImplType = kVolatileBinaryBufferImplText;

StrongRef<IBaseItemIDImpl> VolatileBinaryBufferItemIDImpl::ImplFactory::CreateImpl()
{
    StrongRef<VolatileBinaryBufferItemIDImpl> impl = MakeStrong<VolatileBinaryBufferItemIDImpl>();
    impl->m_self.AssignFresh(impl);
    return impl;
}

// m_valuePointer gets its object here and is dereferenced by the other methods without a null
// test, so it must never be left empty.
VolatileBinaryBufferItemIDImpl::VolatileBinaryBufferItemIDImpl()
    : m_itemType(nullptr), m_db(nullptr), m_valuePointer(new buffers::ValuePointer()), m_descID(0)
{
}
VolatileBinaryBufferItemIDImpl::~VolatileBinaryBufferItemIDImpl() = default;

char const* VolatileBinaryBufferItemIDImpl::GetImplType() { return g_ImplType; }
bool VolatileBinaryBufferItemIDImpl::IsA(char const* implType) { return implType == g_ImplType; }
char const* VolatileBinaryBufferItemIDImpl::GetItemType() { return m_itemType; }
// Either part is enough: a set value pointer, or a non-zero descriptor id when the value is not
// set.
bool VolatileBinaryBufferItemIDImpl::IsValid() { return IsSet(*m_valuePointer) || m_descID != 0; }
bool VolatileBinaryBufferItemIDImpl::IsVolatile() const { return true; }
void VolatileBinaryBufferItemIDImpl::SerializeLibRef(LibRef&) {}
void VolatileBinaryBufferItemIDImpl::UnserializeLibRef(LibRef&) {}
std::string VolatileBinaryBufferItemIDImpl::Serialize() const { return std::string(); }
void VolatileBinaryBufferItemIDImpl::UnSerialize(char const*) {}
bool VolatileBinaryBufferItemIDImpl::ConvertToType(char const*) { return false; }
void VolatileBinaryBufferItemIDImpl::SetItemType(char const* itemType) { m_itemType = itemType; }
void VolatileBinaryBufferItemIDImpl::PreDestroy() {}

// The identity is (set, value address) for a set value pointer and (unset,
// descriptor id) otherwise; equality and order both follow it, so the order
// stays a strict weak order when set and unset identifiers meet.
bool VolatileBinaryBufferItemIDImpl::IsEqual(StrongRef<IBaseItemIDImpl> const& other)
{
    IBaseItemIDImpl* o = other.get();
    if (o == nullptr || o->GetImplType() != g_ImplType) {
        return false;
    }
    VolatileBinaryBufferItemIDImpl* x = AsKind<VolatileBinaryBufferItemIDImpl>(o);
    if (x == nullptr) {
        return false;
    }
    bool const mine = IsSet(*m_valuePointer);
    if (mine != IsSet(*x->m_valuePointer)) {
        return false;
    }
    // Once both are set, the descriptor ids are ignored: the same address with ids 3 and 5 is
    // equal, while without values 3 and 5 differ.
    return mine ? FirstWord(*m_valuePointer) == FirstWord(*x->m_valuePointer) : m_descID == x->m_descID;
}

bool VolatileBinaryBufferItemIDImpl::IsLesser(StrongRef<IBaseItemIDImpl> const& other)
{
    IBaseItemIDImpl* o = other.get();
    if (o == nullptr) {
        return false;
    }
    char const* theirs = o->GetImplType();
    if (theirs != g_ImplType) {
        return LowerAddress(g_ImplType, theirs);
    }
    VolatileBinaryBufferItemIDImpl* x = AsKind<VolatileBinaryBufferItemIDImpl>(o);
    if (x == nullptr) {
        return false;
    }
    bool const mine = IsSet(*m_valuePointer);
    if (mine != IsSet(*x->m_valuePointer)) {
        // Exactly one is set here, and the unset one comes first; the reversed call then returns
        // false.
        return !mine;
    }
    return mine ? FirstWord(*m_valuePointer) < FirstWord(*x->m_valuePointer) : m_descID < x->m_descID;
}

void VolatileBinaryBufferItemIDImpl::CopyFields(VolatileBinaryBufferItemIDImpl const& source)
{
    // The database pointer is shared, while the value pointer is copied by content on the next
    // line, so that each identifier keeps its own and a later SetPosition does not reach the
    // other.
    m_db = source.m_db;
    *m_valuePointer = *source.m_valuePointer;
    m_descID = source.m_descID;
    m_itemType = source.m_itemType;
}

void VolatileBinaryBufferItemIDImpl::CloneFrom(StrongRef<IBaseItemIDImpl> const& source)
{
    IBaseItemIDImpl* s = source.get();
    if (s == nullptr || !s->IsA(g_ImplType)) {
        return;
    }
    if (VolatileBinaryBufferItemIDImpl* x = GetSafeImpl(s)) {
        CopyFields(*x);
    }
}

StrongRef<IBaseItemIDImpl> VolatileBinaryBufferItemIDImpl::CloneImpl()
{
    ImplFactory factory;
    StrongRef<IBaseItemIDImpl> copy = factory.CreateImpl();
    static_cast<VolatileBinaryBufferItemIDImpl*>(copy.get())->CopyFields(*this);
    return copy;
}

void VolatileBinaryBufferItemIDImpl::SetPosition(buffers::Database* db, buffers::ValuePointer const& value,
                                                 unsigned int descID)
{
    // The item type is untouched, so SetItemType is a separate step. With a set value, descID is
    // stored but takes no part in comparisons.
    m_db = db;
    *m_valuePointer = value;
    m_descID = descID;
}

StrongRef<VolatileBinaryBufferItemIDImpl> VolatileBinaryBufferItemIDImpl::GetSafeImpl(
    StrongRef<IBaseItemIDImpl> const& impl)
{
    return CastImpl<VolatileBinaryBufferItemIDImpl>(impl);
}

VolatileBinaryBufferItemIDImpl* VolatileBinaryBufferItemIDImpl::GetSafeImpl(IBaseItemIDImpl* impl)
{
    return AsKind<VolatileBinaryBufferItemIDImpl>(impl);
}

}  // namespace datamodel
}  // namespace kesta
