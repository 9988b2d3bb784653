// The identifier implementations of the data model, each with the factory
// that makes it and the deleter its references carry.
#pragma once

#include <kesta/datamodel/ItemID.h>

#include <buffers/buffers.h>
#include <fyn4/base.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kesta {
namespace datamodel {

class CSimpleItemID;
namespace Internal {
class ItemLibraryInternalAccessor;
}

// The UID and the path of a persistent identity, held together as two C
// strings: inside the object when both fit (a UID's usual 36 characters with
// a short path), in one heap block otherwise. Index entries hold one
// identity each, for as long as the library lives.
class ItemIDTexts {
public:
    ItemIDTexts() noexcept;
    ItemIDTexts(ItemIDTexts const& other);
    ItemIDTexts& operator=(ItemIDTexts const& other);
    ~ItemIDTexts();

    std::string_view UID() const noexcept { return std::string_view(Data(), m_uidLength); }
    std::string_view Path() const noexcept { return std::string_view(Data() + m_uidLength + 1, m_pathLength); }
    char const* UIDText() const noexcept { return Data(); }
    char const* PathText() const noexcept { return Data() + m_uidLength + 1; }

    void Set(std::string_view uid, std::string_view path);
    // A hash of both texts (equal texts, equal hashes), never 0. Made on
    // first use and kept until the texts change: most identifiers are never
    // hashed, and those that are, many times.
    std::uint64_t Hash() const noexcept
    {
        std::uint64_t const known = m_hash.load(std::memory_order_relaxed);
        return known != 0 ? known : KeepHash();
    }
    // Both texts equal; unequal hashes answer without reading them.
    bool operator==(ItemIDTexts const& other) const noexcept;
    // By UID, then by path.
    bool operator<(ItemIDTexts const& other) const noexcept;
    void SetUID(std::string_view uid) { Set(uid, Path()); }
    void SetPath(std::string_view path) { Set(UID(), path); }

private:
    static constexpr std::size_t kInline = 40;

    bool OnHeap() const noexcept { return m_uidLength + m_pathLength + 2 > kInline; }
    char const* Data() const noexcept { return OnHeap() ? m_heap : m_inline; }
    void Store(std::string_view uid, std::string_view path);
    std::uint64_t ComputeHash() const noexcept;
    std::uint64_t KeepHash() const noexcept;

    // 0 until made. Readers on several threads may each make it: they store
    // the same value.
    mutable std::atomic<std::uint64_t> m_hash;
    std::uint32_t m_uidLength;
    std::uint32_t m_pathLength;
    union {
        char m_inline[kInline];
        char* m_heap;
    };
};

// Persistent identity: an item type, an object-id text (the UID) and a path.
class ItemIDImpl : public IBaseItemIDImpl {
public:
    static char const* const g_ImplType;

    struct ImplFactory : ItemIDImplFactory {
        StrongRef<IBaseItemIDImpl> CreateImpl() override;
    };
    template <class T>
    using Destroyer = DefaultDestroyer<T>;

    ~ItemIDImpl() override;
    ItemIDImpl(ItemIDImpl const&) = delete;
    ItemIDImpl& operator=(ItemIDImpl const&) = delete;

    char const* GetImplType() override;
    bool IsA(char const* implType) override;
    char const* GetItemType() override;
    bool IsEqual(StrongRef<IBaseItemIDImpl> const& other) override;
    bool IsLesser(StrongRef<IBaseItemIDImpl> const& other) override;
    bool IsValid() override;
    bool IsVolatile() const override;
    void SerializeLibRef(LibRef& ref) override;
    void UnserializeLibRef(LibRef& ref) override;
    std::string Serialize() const override;
    void UnSerialize(char const* text) override;
    void CloneFrom(StrongRef<IBaseItemIDImpl> const& source) override;
    StrongRef<IBaseItemIDImpl> CloneImpl() override;
    bool ConvertToType(char const* itemType) override;
    void PreDestroy() override;

    static StrongRef<ItemIDImpl> GetSafeImpl(StrongRef<IBaseItemIDImpl> const& impl);
    static ItemIDImpl* GetSafeImpl(IBaseItemIDImpl* impl);

    // A hash of what IsEqual compares (item type, UID and path; the kind is
    // the caller's to mix in).
    std::uint64_t HashIdentity() const noexcept;
    // Serialize's text written to out when it fits in room bytes (no
    // terminator); the text's size in every case.
    std::size_t SerializeTo(char* out, std::size_t room) const;
    // UnSerialize of a text that ends at the view's end or at its first zero
    // byte, whichever comes first: a stream's bytes are read where they lie.
    void UnSerializeFrom(std::string_view text);

    // Same object: same UID and path; item type and kind are not compared.
    static bool IsEqualObject(ItemIDImpl* a, ItemIDImpl* b);
    static bool IsEqualObject(ItemIDImpl* a, char const* uid);
    static bool IsLesserObject(ItemIDImpl* a, ItemIDImpl* b);

protected:
    friend struct RefDetail::BlockWithObject<ItemIDImpl>;
    ItemIDImpl();

    void SetItemType(char const* itemType) override;
    // Null texts give empty texts.
    void Set(char const* itemType, char const* uid, char const* path);
    char const* GetUID() const { return m_texts.UIDText(); }
    char const* GetPath() const { return m_texts.PathText(); }
    void CopyFields(ItemIDImpl const& source);
    ItemIDImpl* SameKind(IBaseItemIDImpl* other);

    char const* m_itemType;
    ItemIDTexts m_texts;
    SoftRef<IBaseItemIDImpl> m_self;

    friend struct ItemIDUnlock;
};

// Identity of a type. Abstract: the module that registers a factory for
// "TypeItemIDImpl" gives the four type operations; each writes its result
// into the identifier given first.
class TypeItemIDImpl : public ItemIDImpl {
public:
    static char const* const g_TypeImplType;
    typedef std::vector<std::pair<std::string, ItemID>> ArgumentList;

    TypeItemIDImpl();
    ~TypeItemIDImpl() override;

    char const* GetImplType() override;
    bool IsA(char const* implType) override;

    static StrongRef<TypeItemIDImpl> GetSafeImpl(StrongRef<IBaseItemIDImpl> const& impl);
    static TypeItemIDImpl* GetSafeImpl(IBaseItemIDImpl* impl);

    virtual void DeriveType(ItemID& result, Internal::ItemLibraryInternalAccessor const& library,
                            std::uint64_t argument) = 0;
    virtual void ResolveType(ItemID& result, Internal::ItemLibraryInternalAccessor const& library) = 0;
    virtual void SpecializeType(ItemID& result, Internal::ItemLibraryInternalAccessor const& library,
                                ArgumentList const& arguments) = 0;
    virtual void BuildSpecializedType(ItemID& result, Internal::ItemLibraryInternalAccessor const& library,
                                      std::string const& name, ArgumentList const& arguments) = 0;
};

// Transient identity of an object-database value or type, by its address.
// The pointee is neither owned nor counted.
class VolatilePointerItemIDImpl : public IBaseItemIDImpl {
public:
    static char const* const g_ImplType;

    struct ImplFactory : ItemIDImplFactory {
        StrongRef<IBaseItemIDImpl> CreateImpl() override;
    };
    template <class T>
    using Destroyer = DefaultDestroyer<T>;

    ~VolatilePointerItemIDImpl() override;
    VolatilePointerItemIDImpl(VolatilePointerItemIDImpl const&) = delete;
    VolatilePointerItemIDImpl& operator=(VolatilePointerItemIDImpl const&) = delete;

    char const* GetImplType() override;
    bool IsA(char const* implType) override;
    char const* GetItemType() override;
    bool IsEqual(StrongRef<IBaseItemIDImpl> const& other) override;
    bool IsLesser(StrongRef<IBaseItemIDImpl> const& other) override;
    bool IsValid() override;
    bool IsVolatile() const override;
    void SerializeLibRef(LibRef& ref) override;
    void UnserializeLibRef(LibRef& ref) override;
    std::string Serialize() const override;
    void UnSerialize(char const* text) override;
    void CloneFrom(StrongRef<IBaseItemIDImpl> const& source) override;
    StrongRef<IBaseItemIDImpl> CloneImpl() override;
    bool ConvertToType(char const* itemType) override;
    void PreDestroy() override;

    static StrongRef<VolatilePointerItemIDImpl> GetSafeImpl(StrongRef<IBaseItemIDImpl> const& impl);
    static VolatilePointerItemIDImpl* GetSafeImpl(IBaseItemIDImpl* impl);

    fyn4::IPathElement* GetPointer() const { return m_pointer; }

protected:
    friend struct RefDetail::BlockWithObject<VolatilePointerItemIDImpl>;
    VolatilePointerItemIDImpl();

    void SetItemType(char const* itemType) override;
    void SetPointer(fyn4::IPathElement* pointer) { m_pointer = pointer; }

    fyn4::IPathElement* m_pointer;
    char const* m_itemType;
    SoftRef<IBaseItemIDImpl> m_self;

    friend class CSimpleItemID;
};

// Transient identity of a value or type in a typed binary buffer. The
// database is not owned; the value pointer is.
class VolatileBinaryBufferItemIDImpl : public IBaseItemIDImpl {
public:
    static char const* const g_ImplType;

    struct ImplFactory : ItemIDImplFactory {
        StrongRef<IBaseItemIDImpl> CreateImpl() override;
    };
    template <class T>
    using Destroyer = DefaultDestroyer<T>;

    ~VolatileBinaryBufferItemIDImpl() override;
    VolatileBinaryBufferItemIDImpl(VolatileBinaryBufferItemIDImpl const&) = delete;
    VolatileBinaryBufferItemIDImpl& operator=(VolatileBinaryBufferItemIDImpl const&) = delete;

    char const* GetImplType() override;
    bool IsA(char const* implType) override;
    char const* GetItemType() override;
    // A set value pointer identifies by the value's address, an unset one by
    // the descriptor id; an unset one orders before every set one.
    bool IsEqual(StrongRef<IBaseItemIDImpl> const& other) override;
    bool IsLesser(StrongRef<IBaseItemIDImpl> const& other) override;
    bool IsValid() override;
    bool IsVolatile() const override;
    void SerializeLibRef(LibRef& ref) override;
    void UnserializeLibRef(LibRef& ref) override;
    std::string Serialize() const override;
    void UnSerialize(char const* text) override;
    void CloneFrom(StrongRef<IBaseItemIDImpl> const& source) override;
    StrongRef<IBaseItemIDImpl> CloneImpl() override;
    bool ConvertToType(char const* itemType) override;
    void PreDestroy() override;

    static StrongRef<VolatileBinaryBufferItemIDImpl> GetSafeImpl(StrongRef<IBaseItemIDImpl> const& impl);
    static VolatileBinaryBufferItemIDImpl* GetSafeImpl(IBaseItemIDImpl* impl);

    buffers::Database* GetDB() const { return m_db; }
    buffers::ValuePointer* GetPtr() const { return m_valuePointer.get(); }
    unsigned int GetDescID() const { return m_descID; }

protected:
    friend struct RefDetail::BlockWithObject<VolatileBinaryBufferItemIDImpl>;
    VolatileBinaryBufferItemIDImpl();

    void SetItemType(char const* itemType) override;
    void SetPosition(buffers::Database* db, buffers::ValuePointer const& value, unsigned int descID);
    void CopyFields(VolatileBinaryBufferItemIDImpl const& source);

    char const* m_itemType;
    buffers::Database* m_db;
    std::unique_ptr<buffers::ValuePointer> m_valuePointer;
    std::uint32_t m_descID;
    SoftRef<IBaseItemIDImpl> m_self;

    friend class CSimpleItemID;
};

}  // namespace datamodel
}  // namespace kesta
