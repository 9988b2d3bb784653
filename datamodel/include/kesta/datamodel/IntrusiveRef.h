// The holder of one reference on an object that counts its own references
// (AddRef and Release: commands, notification payloads, transaction
// factories, library-reference blocks). It releases what it holds on every
// path, an exception included, and hands the reference on explicitly to a
// call that takes it over. Objects of the object database are held by
// fyn4::FYNPtr instead.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace kesta {
namespace datamodel {

template <class T>
class IntrusiveRef {
public:
    IntrusiveRef() noexcept = default;

    // Takes over a reference the caller owns, such as a new object's first.
    static IntrusiveRef Adopt(T* object) noexcept { return IntrusiveRef(object); }
    // Takes a reference of its own; the caller keeps theirs.
    static IntrusiveRef Share(T* object) noexcept
    {
        if (object != nullptr) {
            object->AddRef();
        }
        return IntrusiveRef(object);
    }

    IntrusiveRef(IntrusiveRef const& other) noexcept : IntrusiveRef(Share(other.m_object).release()) {}
    IntrusiveRef(IntrusiveRef&& other) noexcept : m_object(other.release()) {}
    template <class U, class = std::enable_if_t<!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>>>
    IntrusiveRef(IntrusiveRef<U> other) noexcept : m_object(other.release())
    {
    }
    ~IntrusiveRef() { reset(); }

    // Copy and swap: the new reference is taken before the old one goes,
    // so assigning an object to a holder of itself keeps it alive.
    IntrusiveRef& operator=(IntrusiveRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    T* get() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    T* operator->() const noexcept { return m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

    // Gives the reference up to the caller, who now owns it.
    [[nodiscard]] T* release() noexcept
    {
        T* const object = m_object;
        m_object = nullptr;
        return object;
    }
    void reset() noexcept
    {
        if (T* const object = release()) {
            object->Release();
        }
    }

private:
    explicit IntrusiveRef(T* object) noexcept : m_object(object) {}

    T* m_object = nullptr;
};

template <class T, class U>
bool operator==(IntrusiveRef<T> const& a, IntrusiveRef<U> const& b) noexcept
{
    return a.get() == b.get();
}
template <class T, class U>
bool operator!=(IntrusiveRef<T> const& a, IntrusiveRef<U> const& b) noexcept
{
    return a.get() != b.get();
}
template <class T>
bool operator==(IntrusiveRef<T> const& a, std::nullptr_t) noexcept
{
    return a.get() == nullptr;
}
template <class T>
bool operator!=(IntrusiveRef<T> const& a, std::nullptr_t) noexcept
{
    return a.get() != nullptr;
}
template <class T>
bool operator==(std::nullptr_t, IntrusiveRef<T> const& a) noexcept
{
    return a.get() == nullptr;
}
template <class T>
bool operator!=(std::nullptr_t, IntrusiveRef<T> const& a) noexcept
{
    return a.get() != nullptr;
}

// IntrusiveRef<T>::Adopt with T taken from the pointer.
template <class T>
IntrusiveRef<T> AdoptRef(T* object) noexcept
{
    return IntrusiveRef<T>::Adopt(object);
}

// A new object under its first reference.
template <class T, class... Args>
IntrusiveRef<T> MakeIntrusive(Args&&... args)
{
    return IntrusiveRef<T>::Adopt(new T(std::forward<Args>(args)...));
}

}  // namespace datamodel
}  // namespace kesta
