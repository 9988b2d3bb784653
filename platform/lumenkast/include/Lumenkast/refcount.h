// An intrusive reference count for objects of one thread ("NTS": not thread
// safe). The count starts at 0; the first holder adds the first reference and
// the last Release deletes the object.
#pragma once

namespace Lumenkast {

class RefCountNTSImpl {
public:
    void AddRef() const { ++m_refCount; }
    void Release() const
    {
        if (--m_refCount == 0) {
            delete this;
        }
    }
    unsigned GetRefCount() const { return m_refCount; }

protected:
    RefCountNTSImpl() : m_refCount(0) {}
    // A copy is a new object: it starts without references, and assignment
    // leaves the target's count alone.
    RefCountNTSImpl(RefCountNTSImpl const&) : m_refCount(0) {}
    RefCountNTSImpl& operator=(RefCountNTSImpl const&) { return *this; }
    virtual ~RefCountNTSImpl() = default;

private:
    mutable unsigned m_refCount;
};

}  // namespace Lumenkast
