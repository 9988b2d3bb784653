// Shared references: StrongRef owns, SoftRef observes. Same semantics as the
// standard shared and weak pointers (atomic use and weak counts), plus the
// last-reference rule: before the last strong reference to an object goes,
// the object's hook runs while the object is still whole.
//
// The hook is a member of the pointee, found on T (so through its base for
// any derived T): PreDestroy() for identifier implementations,
// OnLastReferenceReleased() for contexts and data objects. Types with
// neither have no hook.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace kesta {
namespace datamodel {

template <class T>
struct StrongRef;
template <class T>
struct SoftRef;
template <class T>
class LentRef;

// The deleter that every factory attaches to a new control block: destroys
// the object through its virtual destructor, then clears the pointer. Each
// shared kind names it as its own nested Destroyer.
template <class T>
struct DefaultDestroyer {
    void operator()(T*& object) const
    {
        if (object != nullptr) {
            delete object;
            object = nullptr;
        }
    }
};

namespace RefDetail {

template <class T, class = void>
struct HasPreDestroy : std::false_type {};
template <class T>
struct HasPreDestroy<T, std::void_t<decltype(std::declval<T&>().PreDestroy())>> : std::true_type {};

template <class T, class = void>
struct HasOnLastReferenceReleased : std::false_type {};
template <class T>
struct HasOnLastReferenceReleased<T, std::void_t<decltype(std::declval<T&>().OnLastReferenceReleased())>>
    : std::true_type {};

template <class T>
struct HasLastReferenceHook
    : std::bool_constant<HasPreDestroy<std::remove_cv_t<T>>::value ||
                         HasOnLastReferenceReleased<std::remove_cv_t<T>>::value> {};

// On an incomplete type the hook traits find no hook and the hook would be
// skipped silently: every release path checks completeness first.
template <class T>
constexpr void RequireComplete() noexcept
{
    static_assert(sizeof(T) > 0, "the pointee must be complete where a reference is released");
}

template <class T>
void RunLastReferenceHook(T* object)
{
    using Pointee = std::remove_cv_t<T>;
    static_assert(!(HasPreDestroy<Pointee>::value && HasOnLastReferenceReleased<Pointee>::value),
                  "a pointee has one last-reference hook");
    Pointee* target = const_cast<Pointee*>(object);
    if constexpr (HasPreDestroy<Pointee>::value) {
        target->PreDestroy();
    } else if constexpr (HasOnLastReferenceReleased<Pointee>::value) {
        target->OnLastReferenceReleased();
    }
}

// Shared by every reference to one object. The strong references together
// hold one weak count, given back when the object is destroyed.
struct ControlBlock {
    std::atomic<std::uint32_t> m_useCount{1};
    std::atomic<std::uint32_t> m_weakCount{1};

    ControlBlock() = default;
    ControlBlock(ControlBlock const&) = delete;
    ControlBlock& operator=(ControlBlock const&) = delete;

    void AddUse() noexcept { m_useCount.fetch_add(1, std::memory_order_relaxed); }
    void AddWeak() noexcept { m_weakCount.fetch_add(1, std::memory_order_relaxed); }
    // A count of 1 is the caller's own reference, the last one: no other
    // holder is left to copy a new one from, so the block goes without a
    // read-modify-write. The acquire load orders every earlier release by
    // another holder before the deletion.
    void ReleaseWeak() noexcept
    {
        if (m_weakCount.load(std::memory_order_acquire) == 1 ||
            m_weakCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }
    // Takes a strong reference unless the object is gone.
    bool TryAddUse() noexcept
    {
        std::uint32_t count = m_useCount.load(std::memory_order_relaxed);
        while (count != 0) {
            if (m_useCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel,
                                                 std::memory_order_relaxed)) {
                return true;
            }
        }
        return false;
    }
    // Called once the use count has reached 0.
    void DestroyObject() noexcept
    {
        Destroy();
        ReleaseWeak();
    }

protected:
    virtual ~ControlBlock() = default;

private:
    virtual void Destroy() noexcept = 0;
};

// Storage for small blocks, kept in per-thread free lists by size: objects
// made and dropped in quick succession skip the global allocator.
void* AllocateBlock(std::size_t size);
void FreeBlock(void* block, std::size_t size) noexcept;

// The same storage for the standard containers and shared pointers.
template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() noexcept = default;
    template <class U>
    BlockAllocator(BlockAllocator<U> const&) noexcept  // NOLINT: rebinding
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateBlock(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { FreeBlock(block, n * sizeof(T)); }
    template <class U>
    bool operator==(BlockAllocator<U> const&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(BlockAllocator<U> const&) const noexcept
    {
        return false;
    }
};

// An object and its counts in one allocation: the object is destroyed when
// the last strong reference goes, the storage when the last weak one goes.
template <class T>
struct BlockWithObject final : ControlBlock {
    static void* operator new(std::size_t size) { return AllocateBlock(size); }
    static void operator delete(void* block, std::size_t size) noexcept { FreeBlock(block, size); }

    template <class... Args>
    explicit BlockWithObject(Args&&... args)
    {
        ::new (static_cast<void*>(&m_storage)) T(std::forward<Args>(args)...);
    }
    T* Object() noexcept { return std::launder(reinterpret_cast<T*>(&m_storage)); }
    void Destroy() noexcept override { Object()->~T(); }

    std::aligned_storage_t<sizeof(T), alignof(T)> m_storage;
};

template <class U, class D>
struct BlockWithDeleter final : ControlBlock {
    BlockWithDeleter(U* object, D deleter) : m_object(object), m_deleter(std::move(deleter)) {}
    // Deleters may take the pointer by reference and null it.
    void Destroy() noexcept override { m_deleter(m_object); }

    U* m_object;
    D m_deleter;
};

// Drops one strong reference. Whenever this drop would take the count from 1
// to 0, the hook runs first; a hook that took a new reference makes the swap
// fail and the count merely goes down. So two threads dropping the last two
// references never both skip the hook. hookDone: the caller has just run it.
// A hook's exception is swallowed here: the reference is released regardless.
template <class T>
void DropStrong(T* object, ControlBlock* block, bool hookDone) noexcept
{
    RequireComplete<T>();
    if constexpr (!HasLastReferenceHook<T>::value) {
        if (block->m_useCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            block->DestroyObject();
        }
        return;
    } else {
        std::uint32_t count = block->m_useCount.load(std::memory_order_acquire);
        for (;;) {
            if (count == 1) {
                if (object != nullptr && !hookDone) {
                    try {
                        RunLastReferenceHook(object);
                    } catch (...) {
                    }
                }
                hookDone = false;  // if the count comes back to 1, the hook is due again
                if (block->m_useCount.compare_exchange_strong(count, 0, std::memory_order_acq_rel,
                                                              std::memory_order_acquire)) {
                    block->DestroyObject();
                    return;
                }
            } else if (block->m_useCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel,
                                                               std::memory_order_acquire)) {
                return;
            }
        }
    }
}

struct AdoptTag {};

}  // namespace RefDetail

template <class U, class T>
StrongRef<U> DynamicCast(StrongRef<T> const& ref) noexcept;
template <class U, class T>
StrongRef<U> StaticCast(StrongRef<T> const& ref) noexcept;
template <class T, class... Args>
StrongRef<T> MakeStrong(Args&&... args);

template <class T>
struct StrongRef {
    using element_type = T;

    StrongRef() noexcept = default;
    StrongRef(std::nullptr_t) noexcept {}  // NOLINT: an empty reference

    // Factories: the control block carries the deleter, called with a U*
    // lvalue when the last strong reference goes (also for a null object).
    template <class U, class D, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    StrongRef(U* object, D deleter) : m_ptr(object)
    {
        try {
            m_block = new RefDetail::BlockWithDeleter<U, D>(object, deleter);
        } catch (...) {
            deleter(object);
            throw;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    explicit StrongRef(U* object) : StrongRef(object, std::default_delete<U>())
    {
    }

    StrongRef(StrongRef const& other) noexcept : m_ptr(other.m_ptr), m_block(other.m_block) { AddUse(); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    StrongRef(StrongRef<U> const& other) noexcept : m_ptr(other.m_ptr), m_block(other.m_block)  // NOLINT
    {
        AddUse();
    }
    StrongRef(StrongRef&& other) noexcept : m_ptr(other.m_ptr), m_block(other.m_block) { other.Forget(); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    StrongRef(StrongRef<U>&& other) noexcept : m_ptr(other.m_ptr), m_block(other.m_block)  // NOLINT
    {
        other.Forget();
    }

    ~StrongRef()
    {
        if (m_block != nullptr) {
            RefDetail::DropStrong(m_ptr, m_block, false);
        }
    }

    // Assignment and reset run the old object's hook before the new reference
    // is stored. A hook that throws leaves this reference as it was and the
    // exception passes on.
    StrongRef& operator=(StrongRef const& other)
    {
        AssignCopy(other.m_ptr, other.m_block);
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    StrongRef& operator=(StrongRef<U> const& other)
    {
        AssignCopy(other.m_ptr, other.m_block);
        return *this;
    }
    StrongRef& operator=(StrongRef&& other)
    {
        if (&other != this) {
            AssignMove(other);
        }
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    StrongRef& operator=(StrongRef<U>&& other)
    {
        AssignMove(other);
        return *this;
    }
    StrongRef& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }
    void reset() { AssignCopy(nullptr, nullptr); }

    void swap(StrongRef& other) noexcept
    {
        std::swap(m_ptr, other.m_ptr);
        std::swap(m_block, other.m_block);
    }

    T* get() const noexcept { return m_ptr; }
    T* operator->() const noexcept { return m_ptr; }
    T& operator*() const noexcept { return *m_ptr; }
    explicit operator bool() const noexcept { return m_ptr != nullptr; }
    std::uint32_t use_count() const noexcept
    {
        return m_block != nullptr ? m_block->m_useCount.load(std::memory_order_relaxed) : 0;
    }

private:
    template <class U>
    friend struct StrongRef;
    template <class U>
    friend struct SoftRef;
    template <class U>
    friend class LentRef;
    template <class U, class V>
    friend StrongRef<U> DynamicCast(StrongRef<V> const& ref) noexcept;
    template <class U, class V>
    friend StrongRef<U> StaticCast(StrongRef<V> const& ref) noexcept;
    template <class U, class... Args>
    friend StrongRef<U> MakeStrong(Args&&... args);

    // Takes over a strong reference already counted.
    StrongRef(T* object, RefDetail::ControlBlock* block, RefDetail::AdoptTag) noexcept
        : m_ptr(object), m_block(block)
    {
    }

    void AddUse() const noexcept
    {
        if (m_block != nullptr) {
            m_block->AddUse();
        }
    }
    void Forget() noexcept
    {
        m_ptr = nullptr;
        m_block = nullptr;
    }

    // Runs the held object's hook when this is its last strong reference and
    // it is not the object coming in. True when the hook ran.
    bool RunHookIfLast(T const* incoming)
    {
        RefDetail::RequireComplete<T>();
        if constexpr (!RefDetail::HasLastReferenceHook<T>::value) {
            return false;
        } else {
            if (m_block == nullptr || m_ptr == nullptr || m_ptr == incoming ||
                m_block->m_useCount.load(std::memory_order_acquire) != 1) {
                return false;
            }
            RefDetail::RunLastReferenceHook(m_ptr);
            return true;
        }
    }

    // The new reference is taken before the hook, so a hook that drops the
    // last other reference to the incoming object cannot destroy it.
    void AssignCopy(T* object, RefDetail::ControlBlock* block)
    {
        if (object == m_ptr && block == m_block) {
            return;
        }
        if (block != nullptr) {
            block->AddUse();
        }
        bool hookDone = false;
        try {
            hookDone = RunHookIfLast(object);
        } catch (...) {
            if (block != nullptr) {
                RefDetail::DropStrong(object, block, false);
            }
            throw;
        }
        Replace(object, block, hookDone);
    }

    template <class U>
    void AssignMove(StrongRef<U>& other)
    {
        T* object = other.m_ptr;
        bool const hookDone = RunHookIfLast(object);  // other still holds the incoming reference
        RefDetail::ControlBlock* block = other.m_block;
        other.Forget();
        Replace(object, block, hookDone);
    }

    void Replace(T* object, RefDetail::ControlBlock* block, bool hookDone) noexcept
    {
        T* oldObject = m_ptr;
        RefDetail::ControlBlock* oldBlock = m_block;
        m_ptr = object;
        m_block = block;
        if (oldBlock != nullptr) {
            RefDetail::DropStrong(oldObject, oldBlock, hookDone);
        }
    }

    T* m_ptr = nullptr;
    RefDetail::ControlBlock* m_block = nullptr;
};

// A reference of a derived class sharing the same block, or empty when the
// object is not a U.
template <class U, class T>
StrongRef<U> DynamicCast(StrongRef<T> const& ref) noexcept
{
    U* object = dynamic_cast<U*>(ref.m_ptr);
    if (object == nullptr) {
        return StrongRef<U>();
    }
    ref.m_block->AddUse();
    return StrongRef<U>(object, ref.m_block, RefDetail::AdoptTag());
}

// A new T made from args, with its counts in the same allocation: the only
// strong reference to it. The storage outlives the object while weak
// references remain. A class whose constructor is not public befriends
// RefDetail::BlockWithObject<T>.
template <class T, class... Args>
StrongRef<T> MakeStrong(Args&&... args)
{
    auto* const block = new RefDetail::BlockWithObject<T>(std::forward<Args>(args)...);
    return StrongRef<T>(block->Object(), block, RefDetail::AdoptTag());
}

// A reference of a derived class sharing the same block, for an object the
// caller knows to be a U.
template <class U, class T>
StrongRef<U> StaticCast(StrongRef<T> const& ref) noexcept
{
    if (ref.m_ptr == nullptr) {
        return StrongRef<U>();
    }
    ref.m_block->AddUse();
    return StrongRef<U>(static_cast<U*>(ref.m_ptr), ref.m_block, RefDetail::AdoptTag());
}

template <class T, class U>
bool operator==(StrongRef<T> const& a, StrongRef<U> const& b) noexcept
{
    return a.get() == b.get();
}
template <class T, class U>
bool operator!=(StrongRef<T> const& a, StrongRef<U> const& b) noexcept
{
    return a.get() != b.get();
}
template <class T>
bool operator==(StrongRef<T> const& a, std::nullptr_t) noexcept
{
    return a.get() == nullptr;
}
template <class T>
bool operator!=(StrongRef<T> const& a, std::nullptr_t) noexcept
{
    return a.get() != nullptr;
}
template <class T>
bool operator<(StrongRef<T> const& a, StrongRef<T> const& b) noexcept
{
    return std::less<T*>()(a.get(), b.get());
}

template <class T>
struct SoftRef {
    using element_type = T;

    SoftRef() noexcept = default;
    SoftRef(SoftRef const& other) noexcept : m_ptr(other.m_ptr), m_block(other.m_block) { AddWeak(); }
    // Conversions to a base adjust the pointer without reading the object,
    // which holds for the non-virtual bases used here.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SoftRef(SoftRef<U> const& other) noexcept : m_ptr(other.m_ptr), m_block(other.m_block)  // NOLINT
    {
        AddWeak();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SoftRef(StrongRef<U> const& other) noexcept : m_ptr(other.m_ptr), m_block(other.m_block)  // NOLINT
    {
        AddWeak();
    }
    SoftRef(SoftRef&& other) noexcept : m_ptr(other.m_ptr), m_block(other.m_block)
    {
        other.m_ptr = nullptr;
        other.m_block = nullptr;
    }
    ~SoftRef()
    {
        if (m_block != nullptr) {
            m_block->ReleaseWeak();
        }
    }

    // The new block's weak count goes up before the old one's goes down, so
    // self-assignment is harmless.
    SoftRef& operator=(SoftRef const& other) noexcept
    {
        Assign(other.m_ptr, other.m_block);
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SoftRef& operator=(SoftRef<U> const& other) noexcept
    {
        Assign(other.m_ptr, other.m_block);
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SoftRef& operator=(StrongRef<U> const& other) noexcept
    {
        Assign(other.m_ptr, other.m_block);
        return *this;
    }
    SoftRef& operator=(SoftRef&& other) noexcept
    {
        if (&other != this) {
            RefDetail::ControlBlock* oldBlock = m_block;
            m_ptr = other.m_ptr;
            m_block = other.m_block;
            other.m_ptr = nullptr;
            other.m_block = nullptr;
            if (oldBlock != nullptr) {
                oldBlock->ReleaseWeak();
            }
        }
        return *this;
    }
    void reset() noexcept { Assign(nullptr, nullptr); }

    // Assignment from the reference to an object made a moment ago, which no
    // other thread can reach yet (its self reference, set by its factory):
    // the weak count goes up without an atomic read-modify-write.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    void AssignFresh(StrongRef<U> const& fresh) noexcept
    {
        if (fresh.m_block == nullptr || m_block != nullptr) {
            *this = fresh;
            return;
        }
        std::atomic<std::uint32_t>& weak = fresh.m_block->m_weakCount;
        weak.store(weak.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        m_ptr = fresh.m_ptr;
        m_block = fresh.m_block;
    }

    // The object, or an empty reference once it is gone. Allocates nothing.
    StrongRef<T> Lock() const noexcept
    {
        if (m_block == nullptr || !m_block->TryAddUse()) {
            return StrongRef<T>();
        }
        return StrongRef<T>(m_ptr, m_block, RefDetail::AdoptTag());
    }
    bool IsExpired() const noexcept
    {
        return m_block == nullptr || m_block->m_useCount.load(std::memory_order_acquire) == 0;
    }
    bool IsValid() const noexcept { return !IsExpired(); }
    // The strong references to the object (as std::weak_ptr::use_count).
    std::uint32_t use_count() const noexcept
    {
        return m_block != nullptr ? m_block->m_useCount.load(std::memory_order_relaxed) : 0;
    }
    // Asks the processor to fetch the counts ahead of a Lock or an IsExpired
    // soon to come; changes nothing.
    void Prefetch() const noexcept { __builtin_prefetch(m_block); }
    // Whether both designate the same object (or are both empty), read from
    // the blocks alone: a live other makes this one live too.
    template <class U>
    bool SharesBlockWith(StrongRef<U> const& other) const noexcept
    {
        return m_block == other.m_block;
    }

    // Two expired references are equal; live ones are equal when they
    // designate the same object.
    bool operator==(SoftRef const& other) const
    {
        bool const expired = IsExpired();
        if (expired != other.IsExpired()) {
            return false;
        }
        if (expired) {
            return true;
        }
        StrongRef<T> const mine = Lock();
        StrongRef<T> const theirs = other.Lock();
        return mine.get() == theirs.get();
    }
    bool operator!=(SoftRef const& other) const { return !(*this == other); }

private:
    template <class U>
    friend struct SoftRef;
    template <class U>
    friend class LentRef;

    void AddWeak() const noexcept
    {
        if (m_block != nullptr) {
            m_block->AddWeak();
        }
    }
    void Assign(T* object, RefDetail::ControlBlock* block) noexcept
    {
        if (block != nullptr) {
            block->AddWeak();
        }
        RefDetail::ControlBlock* oldBlock = m_block;
        m_ptr = object;
        m_block = block;
        if (oldBlock != nullptr) {
            oldBlock->ReleaseWeak();
        }
    }

    T* m_ptr = nullptr;
    RefDetail::ControlBlock* m_block = nullptr;
};

// Inside an object's own last-reference hook: the strong reference that the
// releasing caller still holds, lent to the hook for its span. The count
// stays at the caller's 1 and nothing is released here. That is sound only
// there: the hook runs while its caller's reference is counted and cannot be
// dropped before the hook returns; a copy taken meanwhile is counted as
// usual, and one kept past the hook keeps the object (the caller's swap to 0
// then fails, as for any hook that takes a reference).
template <class T>
class LentRef {
public:
    // self is the object's reference to itself (also as a derived class).
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    explicit LentRef(SoftRef<U> const& self) noexcept : m_ref(self.m_ptr, self.m_block, RefDetail::AdoptTag())
    {
    }
    LentRef(LentRef const&) = delete;
    LentRef& operator=(LentRef const&) = delete;
    ~LentRef() { m_ref.Forget(); }

    StrongRef<T> const& Get() const noexcept { return m_ref; }

private:
    StrongRef<T> m_ref;
};

}  // namespace datamodel
}  // namespace kesta
