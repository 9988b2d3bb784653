// The interface of every data object: what a context binds accessors to.
// Data objects live under shared ownership (StrongRef/SoftRef); the notify
// list is created by the first context that binds to the object and shared
// with the contexts, the list holding the object back only weakly.
#pragma once

#include <kesta/datamodel/IUnspecified.h>
#include <kesta/datamodel/StrongRef.h>

#include <memory>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IContext;
struct IContextBinding;
struct INotifyClients;

struct IData : IUnspecified {
    ~IData() override;

    virtual StrongRef<IData> GetSelf() = 0;
    // The face that answers id (as that face's IUnspecified), or null.
    virtual IUnspecified* GetInterface(eInterfaceID id, StrongRef<IContext> const& context) = 0;
    virtual void SetNotifyClients(std::shared_ptr<INotifyClients> list) = 0;
    virtual INotifyClients* GetNotifyClients() = 0;
    virtual std::shared_ptr<INotifyClients> GetNotifyClientsShared() = 0;
    // A bound context finalizes (or is rebound elsewhere). Does nothing here.
    virtual void OnContextFinalize(StrongRef<IContext> const& context);
    // The context's binding: GetInterface with id 2, null when none.
    virtual IContextBinding* GetContextData(StrongRef<IContext> const& context);
    // Runs before the last strong reference goes, the object still whole.
    virtual void OnLastReferenceReleased() = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
