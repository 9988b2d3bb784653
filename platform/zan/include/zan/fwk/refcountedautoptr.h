#pragma once

#include <zan/fwk/command.h>

namespace zan {
namespace fwk {

// Holds one reference, released at destruction.
template <class T = ICommand>
class RefCountedAutoPtr {
public:
    explicit RefCountedAutoPtr(T* object = nullptr) : m_object(object) {}
    ~RefCountedAutoPtr()
    {
        if (m_object)
            m_object->Release();
    }
    RefCountedAutoPtr(RefCountedAutoPtr const&) = delete;
    RefCountedAutoPtr& operator=(RefCountedAutoPtr const&) = delete;

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    // Stand-in's own: gives the reference up to the caller.
    T* Release()
    {
        T* object = m_object;
        m_object = nullptr;
        return object;
    }

private:
    T* m_object;
};

}  // namespace fwk
}  // namespace zan
