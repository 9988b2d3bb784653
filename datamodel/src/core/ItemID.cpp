/*
 * Gives callers a value-like identifier whose behaviour lives in a shared implementation object
 * reached through m_impl. Questions are forwarded to that object, and an identifier without one is
 * a normal state that is answered here, before the call. Serialize puts the implementation's name
 * and its body between two marks; UnSerialize takes such text apart, asks the item-type dictionary
 * for the factory of that name and lets a new implementation read the body. The addresses of the
 * library type names are defined here as well.
 */
#include <kesta/datamodel/ItemID.h>

#include "core/ItemIDLookup.h"

#include <cstring>
#include <exception>
#include <utility>

namespace kesta {
namespace datamodel {

namespace {
// Arrays, so that every name has an address of its own.
char const kTypeText[] = "Kesta_type";
char const kItemLibraryText[] = "Kesta_item_library";
char const kVolatileDataPointerText[] = "Volatile_FYN_Pointer_wrapper";
char const kVolatileTypePointerText[] = "Volatile_FYN_TypePointer_wrapper";
char const kBinaryBufferDataText[] = "BinaryBuffer_Data_wrapper";
char const kBinaryBufferTypeText[] = "BinaryBuffer_Type_wrapper";
char const kDataText[] = "Generic_FYN_wrapper";

char const kOpenMark[] = " ID[";
char const kCloseMark[] = "]ID";
}  // namespace

// Item types are compared by address in ItemIDImpl, so callers must pass these pointers; another
// array spelled the same is a different type.
char const* const LibType::gType = kTypeText;
char const* const LibType::gItemLibrary = kItemLibraryText;
char const* const LibType::gVolatileDataPointerWrapper = kVolatileDataPointerText;
char const* const LibType::gVolatileTypePointerWrapper = kVolatileTypePointerText;
char const* const LibType::gBinaryBufferDataWrapper = kBinaryBufferDataText;
char const* const LibType::gBinaryBufferTypeWrapper = kBinaryBufferTypeText;
char const* const LibType::gData = kDataText;

IBaseItemIDImpl::~IBaseItemIDImpl() = default;
ItemIDImplFactory::~ItemIDImplFactory() = default;

// Equals identifiers without an implementation, but not those whose implementation reports itself
// invalid; IsValid covers both.
ItemID const ItemID::kInvalidItemID;

ItemID::ItemID() = default;
// Copies share one implementation, so a change made through one shows in the other; Clone gives a
// separate object.
ItemID::ItemID(ItemID const& other) : m_impl(other.m_impl) {}
ItemID::ItemID(StrongRef<IBaseItemIDImpl> const& impl) : m_impl(impl) {}
ItemID::ItemID(StrongRef<IBaseItemIDImpl>&& impl) noexcept : m_impl(std::move(impl)) {}
ItemID::ItemID(SoftRef<IBaseItemIDImpl> const& impl) : m_impl(impl.Lock()) {}

ItemID const& ItemID::operator=(ItemID const& other)
{
    if (this != &other) {
        m_impl = other.m_impl;
    }
    return *this;
}

ItemID::ItemID(ItemID&& other) noexcept : m_impl(std::move(other.m_impl)) {}

ItemID const& ItemID::operator=(ItemID&& other)
{
    if (this != &other) {
        m_impl = std::move(other.m_impl);
    }
    return *this;
}

void ItemID::ClearImpl()
{
    m_impl.reset();
}

bool ItemID::operator==(ItemID const& other) const
{
    if (m_impl.get() == nullptr) {
        return other.m_impl.get() == nullptr;
    }
    return m_impl->IsEqual(other.m_impl);
}

bool ItemID::operator!=(ItemID const& other) const
{
    return !(*this == other);
}

bool ItemID::operator<(ItemID const& other) const
{
    // Empty sorts before non-empty, and two empty identifiers are not less than each other, which
    // keeps the order strict.
    if (m_impl.get() == nullptr) {
        return other.m_impl.get() != nullptr;
    }
    return m_impl->IsLesser(other.m_impl);
}

ItemID ItemID::Clone() const
{
    if (m_impl.get() == nullptr) {
        return ItemID();
    }
    return ItemID(m_impl->CloneImpl());
}

char const* ItemID::GetType() const
{
    return m_impl.get() != nullptr ? m_impl->GetItemType() : nullptr;
}

bool ItemID::IsValid() const
{
    return m_impl.get() != nullptr && m_impl->IsValid();
}

bool ItemID::IsVolatile() const
{
    return m_impl.get() != nullptr && m_impl->IsVolatile();
}

bool ItemID::ConvertToType(char const* itemType)
{
    return m_impl.get() != nullptr && m_impl->ConvertToType(itemType);
}

std::string ItemID::Serialize() const
{
    if (m_impl.get() == nullptr) {
        return std::string();
    }
    char const* implType = m_impl->GetImplType();
    std::string text = implType != nullptr ? implType : "";
    if (text.empty()) {
        return text;
    }
    // With type Node and UID u1, an ItemIDImpl gives "BaseItemIDImpl ID[2Node u1 ]ID".
    text += kOpenMark;
    text += m_impl->Serialize();
    text += kCloseMark;
    return text;
}

void ItemID::UnSerialize(char const* text)
{
    // Cleared first, so each early return below leaves the identifier empty; null text simply
    // clears it.
    ClearImpl();
    if (text == nullptr) {
        return;
    }
    char const* open = std::strstr(text, kOpenMark);
    if (open == nullptr) {
        return;
    }
    // sizeof counts the terminating zero, hence the minus one: with the mark found at offset 14,
    // the body starts at 14 + 4 = 18.
    char const* body = open + (sizeof kOpenMark - 1);
    char const* close = std::strstr(body, kCloseMark);
    if (close == nullptr) {
        return;  // unterminated: nothing of it is trusted
    }
    std::string const name(text, open);
    std::string const bodyText(body, close);

    ItemIDImplFactory* factory = Internal::FindItemIDFactoryFromName(name.c_str());
    if (factory == nullptr) {
        return;
    }
    StrongRef<IBaseItemIDImpl> impl = factory->CreateImpl();
    if (impl.get() == nullptr) {
        return;
    }
    // Read before the identifier takes it, so that a malformed body leaves the
    // identifier empty.
    try {
        impl->UnSerialize(bodyText.c_str());
    } catch (std::exception const&) {
        return;
    }
    m_impl = impl;
}

}  // namespace datamodel
}  // namespace kesta
