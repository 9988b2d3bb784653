// Item identifiers: a small value type holding one shared implementation.
// The implementation's kind (its implementation type name, compared by
// address) decides what the identity is made of.
#pragma once

#include <kesta/datamodel/StrongRef.h>

#include <stdexcept>
#include <string>

namespace kesta {
namespace datamodel {

class LibRef;
struct ItemIDUnlock;

// Base of every identifier implementation. Implementations are made by an
// ItemIDImplFactory, filled once, then shared read-only by the identifiers
// that hold them.
struct IBaseItemIDImpl {
    IBaseItemIDImpl() = default;
    IBaseItemIDImpl(IBaseItemIDImpl const&) = default;
    IBaseItemIDImpl& operator=(IBaseItemIDImpl const&) { return *this; }

    virtual ~IBaseItemIDImpl();
    virtual char const* GetImplType() = 0;
    virtual bool IsA(char const* implType) = 0;
    virtual char const* GetItemType() = 0;
    virtual bool IsEqual(StrongRef<IBaseItemIDImpl> const& other) = 0;
    virtual bool IsLesser(StrongRef<IBaseItemIDImpl> const& other) = 0;
    virtual bool IsValid() = 0;
    virtual bool IsVolatile() const = 0;
    virtual void SerializeLibRef(LibRef& ref) = 0;
    virtual void UnserializeLibRef(LibRef& ref) = 0;
    virtual std::string Serialize() const = 0;
    // May throw ItemIDTextError on malformed text; nothing is changed then.
    virtual void UnSerialize(char const* text) = 0;
    virtual void CloneFrom(StrongRef<IBaseItemIDImpl> const& source) = 0;
    virtual StrongRef<IBaseItemIDImpl> CloneImpl() = 0;
    virtual bool ConvertToType(char const* itemType) = 0;

protected:
    virtual void SetItemType(char const* itemType) = 0;

public:
    // Last-reference hook, run before the last strong reference goes.
    virtual void PreDestroy() = 0;

    friend struct ItemIDUnlock;
};

// Makes implementations of one kind; registered in the item-type dictionary
// by implementation name and by item type.
struct ItemIDImplFactory {
    virtual ~ItemIDImplFactory();
    virtual StrongRef<IBaseItemIDImpl> CreateImpl() = 0;
};

// Raised by an implementation reader on malformed text. ItemID::UnSerialize
// catches it and leaves the identifier empty; stream readers may turn it into
// their own failure.
class ItemIDTextError : public std::runtime_error {
public:
    explicit ItemIDTextError(char const* what) : std::runtime_error(what) {}
};

class ItemID {
public:
    static ItemID const kInvalidItemID;

    ItemID();
    ItemID(ItemID const& other);
    ItemID(StrongRef<IBaseItemIDImpl> const& impl);  // NOLINT: shares the implementation
    ItemID(StrongRef<IBaseItemIDImpl>&& impl) noexcept;  // NOLINT: takes the reference over
    ItemID(SoftRef<IBaseItemIDImpl> const& impl);    // NOLINT: empty when it is gone
    // The reference's own destructor applies the last-reference rule and
    // keeps a throwing hook from leaving the destructor. Inline: most
    // identifiers that go were moved from.
    ~ItemID() = default;

    ItemID const& operator=(ItemID const& other);
    // Moves take the implementation over: the source is left empty.
    ItemID(ItemID&& other) noexcept;
    ItemID const& operator=(ItemID&& other);
    void ClearImpl();

    // Empty identifiers are equal to one another and order before every
    // non-empty one.
    bool operator==(ItemID const& other) const;
    bool operator!=(ItemID const& other) const;
    bool operator<(ItemID const& other) const;

    ItemID Clone() const;
    char const* GetType() const;
    bool IsValid() const;
    bool IsVolatile() const;
    bool ConvertToType(char const* itemType);
    bool IsEmpty() const { return m_impl.get() == nullptr; }

    // Text form: implementation type name, " ID[", implementation text, "]ID".
    std::string Serialize() const;
    // Malformed or unknown text leaves the identifier empty.
    void UnSerialize(char const* text);

    // Defined with the library references.
    void SerializeLibRef(LibRef& ref);
    void UnserializeLibRef(LibRef& ref);

    StrongRef<IBaseItemIDImpl> const& GetImpl() const { return m_impl; }

private:
    StrongRef<IBaseItemIDImpl> m_impl;

    friend struct ItemIDUnlock;
};

// Item type names. Types are compared by the address of these strings.
struct LibType {
    static char const* const gType;
    static char const* const gItemLibrary;
    static char const* const gVolatileDataPointerWrapper;
    static char const* const gVolatileTypePointerWrapper;
    static char const* const gBinaryBufferDataWrapper;
    static char const* const gBinaryBufferTypeWrapper;
    static char const* const gData;
};

}  // namespace datamodel
}  // namespace kesta
