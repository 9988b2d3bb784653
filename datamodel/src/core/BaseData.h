// The common part of every data object, and the one way data objects are
// made: MakeDataObject puts a new object under shared ownership, gives it its
// self reference, then runs its creation hook.
#pragma once

#include <kesta/datamodel/Internal/IData.h>
#include <kesta/datamodel/Internal/INotifyClients.h>
#include <kesta/datamodel/StrongRef.h>

#include <memory>
#include <type_traits>
#include <typeinfo>

namespace kesta {
namespace datamodel {
namespace Internal {

class BaseData;
class Context;

template <class T>
StrongRef<T> MakeDataObject();

// The data object as a BaseData, or null. The classes made by
// MakeDataObject are told by their class alone: contexts bind to data objects
// of the same few classes over and over.
BaseData* AsBaseData(IData* data);
void NoteBaseDataClass(std::type_info const& type);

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
    // Also forgets a sole context: it was in the list replaced.
    void SetNotifyClients(std::shared_ptr<INotifyClients> list) override;
    // Both make the list first when a sole context is bound.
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

    // For contexts only. While one context alone is bound and nobody has
    // asked for the list, the object keeps a weak reference to that context
    // instead of a list of one, which is made when a second context binds or
    // the list is asked for. Bind takes the context when no context is bound;
    // Unbind forgets it when it is the sole one; both answer whether they did.
    bool BindSoleContext(SoftRef<Context> const& context);
    bool UnbindSoleContext(StrongRef<Context> const& context);
    // The list as it stands, without making one.
    INotifyClients* PeekNotifyClients() const { return m_notifyClients.get(); }

private:
    template <class T>
    friend StrongRef<T> MakeDataObject();

    void MakeListForSoleContext();

    SoftRef<IData> m_self;
    std::shared_ptr<INotifyClients> m_notifyClients;
    SoftRef<Context> m_soleContext;
};

// A new T under shared ownership. A throwing constructor leaves nothing
// allocated; a throwing creation hook releases the new object (its
// last-reference hook runs) and the exception passes on.
template <class T>
StrongRef<T> MakeDataObject()
{
    static_assert(std::is_base_of_v<BaseData, T>, "data objects derive from BaseData");
    static bool const noted = (NoteBaseDataClass(typeid(T)), true);
    (void)noted;
    StrongRef<T> object = MakeStrong<T>();
    BaseData& base = *object;
    base.m_self.AssignFresh(object);
    base.OnCreated();
    return object;
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
