// The common part of every data object, and the one way data objects are
// made: MakeDataObject puts a new object under shared ownership, gives it its
// self reference, then runs its creation hook.
#pragma once

#include <kesta/datamodel/Internal/IData.h>
#include <kesta/datamodel/Internal/INotifyClients.h>
#include <kesta/datamodel/StrongRef.h>

#include <memory>
#include <type_traits>

namespace kesta {
namespace datamodel {
namespace Internal {

class BaseData;

template <class T>
StrongRef<T> MakeDataObject();

class BaseData : public IData {
public:
    // The deleter of every data object's shared ownership.
    template <class T>
    using Destroyer = DefaultDestroyer<T>;

    BaseData();
    BaseData(BaseData const&) = delete;
    BaseData& operator=(BaseData const&) = delete;
    // The list forgets its owner; then the list and the self reference go.
    ~BaseData() override;

    StrongRef<IData> GetSelf() override;
    // Id 0: the object itself; nothing else.
    IUnspecified* GetInterface(eInterfaceID id, StrongRef<IContext> const& context) override;
    void SetNotifyClients(std::shared_ptr<INotifyClients> list) override;
    INotifyClients* GetNotifyClients() override;
    std::shared_ptr<INotifyClients> GetNotifyClientsShared() override;
    // Tells the list (when there is one) that the object goes, while it is
    // still whole.
    void OnLastReferenceReleased() override;

    // Makes this object the owner of its list and rebinds the list's contexts.
    virtual void RebindNotifyClients();
    virtual void ResetNotifyClients();
    // Runs once, right after the self reference is set.
    virtual void OnCreated();

private:
    template <class T>
    friend StrongRef<T> MakeDataObject();

    SoftRef<IData> m_self;
    std::shared_ptr<INotifyClients> m_notifyClients;
};

// A new T under shared ownership. A throwing constructor leaves nothing
// allocated; a throwing creation hook releases the new object (its
// last-reference hook runs) and the exception passes on.
template <class T>
StrongRef<T> MakeDataObject()
{
    static_assert(std::is_base_of_v<BaseData, T>, "data objects derive from BaseData");
    StrongRef<T> object = MakeStrong<T>();
    BaseData& base = *object;
    base.m_self = object;
    base.OnCreated();
    return object;
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
