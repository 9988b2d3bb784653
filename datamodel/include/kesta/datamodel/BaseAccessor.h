// Accessors: the client's handle on one data object, or on one row of it,
// seen through a context. An accessor is registered with its context by
// address, so it is never moved memberwise: copies attach themselves anew.
#pragma once

#include <kesta/datamodel/ContainerAwareData.h>
#include <kesta/datamodel/IUnspecified.h>
#include <kesta/datamodel/Internal/IContext.h>
#include <kesta/datamodel/StrongRef.h>

#include <cstdint>
#include <utility>

namespace kesta {
namespace datamodel {
namespace Internal {

class Context;

// A position: a context and a row index in it (-1 for the data object
// itself). Holding it keeps the context alive.
//
// A holder that a context records (IContext::AttachContextID) is detached
// from it when it is destroyed or given another context, so the context never
// keeps the address of a holder that is gone. Copies are not recorded.
struct ContextID {
    ContextID();
    ContextID(StrongRef<IContext> const& context, std::uint32_t index);
    ContextID(ContextID const& other);
    virtual ~ContextID();
    ContextID& operator=(ContextID const& other);

    bool operator==(ContextID const& other) const;
    bool operator!=(ContextID const& other) const { return !(*this == other); }
    // Context address, then index as a signed value (-1 first).
    bool operator<(ContextID const& other) const;
    bool HasContext() const { return m_context.get() != nullptr; }

    StrongRef<IContext> m_context;
    std::uint32_t m_index;
    // Recorded by m_context; set and cleared by the context only.
    bool m_attached;
};

StrongRef<IContext> GetAccessorContext(ContextID const& position);

}  // namespace Internal

class BaseAccessor;

namespace Internal {
StrongRef<IContext> GetAccessorContext(BaseAccessor const& accessor);
}

class BaseAccessor : private Internal::ContextID, public ContainerAwareData {
public:
    ~BaseAccessor() override;

    // Rebinds to the position and fetches the interface of this kind.
    void InitializeFromContext(Internal::ContextID const& position);
    // The same rebinding from an accessor or a position; the interface is
    // fetched only when the source has a context.
    template <class Source>
    void AttachTo(Source const& source)
    {
        AttachToPosition(PositionOf(source));
    }
    // Unbinds; the index stays.
    void Clear();

    bool IsValid() const { return HasContext() && m_interface != nullptr; }
    bool IsValidContext() const { return HasContext(); }
    bool IsDataEquivalent(BaseAccessor const&) const { return false; }
    std::uint32_t GetIndex() const { return m_index; }

    bool operator==(BaseAccessor const& other) const;
    bool operator!=(BaseAccessor const& other) const { return !(*this == other); }
    bool operator<(BaseAccessor const& other) const;
    // Compare the bound data object and index, whatever the context.
    bool Equals_NoContext(BaseAccessor const& other) const;
    bool Lesser_NoContext(BaseAccessor const& other) const;
    bool HasSameDataOrContainer(BaseAccessor const& other) const;

    // Stored per context and index: accessors on the same context and index
    // share them. Keys and values are never dereferenced.
    void SetUserData(void* value, void* key) const;
    void* GetUserData(void* key) const;
    void* TryGetUserData(void* key, bool* found) const;
    bool HasUserData(void* key) const;
    void RemoveUserData(void* key) const;

    // The cached interface as the face of this kind.
    template <class Face>
    Face* GetTypedInterface() const
    {
        return static_cast<Face*>(m_interface);
    }

protected:
    BaseAccessor();
    BaseAccessor& operator=(BaseAccessor const& other);

    // Attaches to the other's position without asking the data object; takes
    // its interface when both are of one kind, else fetches this kind's.
    void CopyFromOtherBaseAccessor(BaseAccessor const& other);
    void ResetContext(StrongRef<Internal::IContext> const& context, int index);
    void RefreshInterfacePointer();
    bool IsItemAccessor() const { return m_index != Internal::kNoIndex; }

    virtual eInterfaceID GetAccessorInterfaceID() const = 0;

    // Typed operations forward to the cached face; without one they answer
    // the empty value of their result (or the given fallback).
    template <class Face, class R, class... Params, class... Args>
    R CallInterface(R (Face::*operation)(Params...), Args&&... args) const
    {
        Face* const face = GetTypedInterface<Face>();
        if (face == nullptr) {
            return R();
        }
        return (face->*operation)(std::forward<Args>(args)...);
    }
    template <class Face, class R, class... Params, class... Args>
    R CallInterface(R (Face::*operation)(Params...) const, Args&&... args) const
    {
        Face const* const face = GetTypedInterface<Face>();
        if (face == nullptr) {
            return R();
        }
        return (face->*operation)(std::forward<Args>(args)...);
    }
    template <class Face, class R, class Fallback, class... Params, class... Args>
    R CallInterfaceOr(Fallback&& fallback, R (Face::*operation)(Params...), Args&&... args) const
    {
        Face* const face = GetTypedInterface<Face>();
        if (face == nullptr) {
            return std::forward<Fallback>(fallback);
        }
        return (face->*operation)(std::forward<Args>(args)...);
    }

private:
    BaseAccessor(BaseAccessor const& other) = delete;  // every kind has its own

    static Internal::ContextID const& PositionOf(BaseAccessor const& accessor) { return accessor; }
    static Internal::ContextID const& PositionOf(Internal::ContextID const& position) { return position; }
    void AttachToPosition(Internal::ContextID const& position);
    void Rebind(StrongRef<Internal::IContext> const& context, std::uint32_t index, bool sameKindInterface,
                IUnspecified* interfacePointer);
    Internal::IData* GetDataIdentity() const;

    IUnspecified* m_interface;

    friend class Internal::Context;
    friend StrongRef<Internal::IContext> Internal::GetAccessorContext(BaseAccessor const& accessor);
};

}  // namespace datamodel
}  // namespace kesta
