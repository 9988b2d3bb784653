// The holder of one reference to a counted object (any type with AddRef and
// Release, such as RefCountNTSImpl's descendants).
#pragma once

#include <utility>

namespace Lumenkast {

template <class T>
class Ptr {
public:
    Ptr() : m_object(nullptr) {}
    // Adds a reference: a fresh object (count 0) is then owned by this holder.
    Ptr(T* object) : m_object(object)  // NOLINT: a counted pointer is its object
    {
        if (m_object != nullptr) {
            m_object->AddRef();
        }
    }
    Ptr(Ptr const& other) : Ptr(other.m_object) {}
    Ptr(Ptr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U>
    Ptr(Ptr<U> const& other) : Ptr(other.get())  // NOLINT: derived to base
    {
    }
    ~Ptr() { reset(); }

    // Copy and swap: the new reference is taken before the old one goes, so
    // assigning a holder to itself, or a holder of an object that the old
    // one owns, is safe.
    Ptr& operator=(Ptr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    void reset()
    {
        if (T* const object = std::exchange(m_object, nullptr)) {
            object->Release();
        }
    }

    friend bool operator==(Ptr const& a, Ptr const& b) { return a.m_object == b.m_object; }
    friend bool operator!=(Ptr const& a, Ptr const& b) { return a.m_object != b.m_object; }

private:
    T* m_object;
};

}  // namespace Lumenkast
