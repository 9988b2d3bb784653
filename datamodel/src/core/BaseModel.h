// Item models: data objects tied to one item of an item library. The tie
// is the embedded ModelMainHandle, which also answers the item faces; the
// model itself answers the notify handler through which the library passes
// classified changes on to the model's item-change clients.
#pragma once

#include "BaseData.h"
#include "faces/IItemInternal.h"
#include "faces/INotifyHandler.h"

#include <kesta/datamodel/Internal/ModelHandle.h>

namespace kesta {
namespace datamodel {
namespace Internal {

class ModelMainHandle : public IItemInternal, private ModelHandle {
public:
    ModelMainHandle();
    ModelMainHandle(ModelMainHandle const&) = delete;
    ModelMainHandle& operator=(ModelMainHandle const&) = delete;
    // Takes over the handle's tie (ModelHandle assignment).
    ModelMainHandle& operator=(ModelHandle const& handle);
    // A model still tied to a library index makes the library release it.
    ~ModelMainHandle() override;

    ItemID const& GetItemID() override;
    ItemLibraryAccessor GetItemLibraryAccessor() override;
    CSimpleValue GetItemMetaData(BaseAccessor const& asking, char const* key) override;
    bool HasItemMetaData(BaseAccessor const& asking, char const* key) override;
    ItemLibraryInternalAccessor GetItemLibraryInternalAccessor() override;
    std::uint64_t GetItemIndex() override;
    fyn4::IValue* GetItemValue() override;

    // Ids 36 and 37: this handle; nothing else.
    virtual IUnspecified* GetInterface(eInterfaceID id, StrongRef<IContext> const& context);

    // Unties the model from its library index, telling the library once.
    void ReleaseFromLibrary();

    ModelHandle const& GetModelHandle() const { return *this; }
    using ModelHandle::GetFYNAsset;
    using ModelHandle::Tie;
    using ModelHandle::GetFYNType;
    using ModelHandle::GetFYNValue;
    using ModelHandle::GetNameForErrorReport;
};

class BaseModel : public BaseData, public INotifyHandler {
public:
    BaseModel();
    ~BaseModel() override;

    // 23: the notify handler; then the handle's item faces; then 0: the model.
    IUnspecified* GetInterface(eInterfaceID id, StrongRef<IContext> const& context) override;

    // Calls the item-change clients (tag 52) registered for the model itself
    // with the operation of the info's classification, matched by address.
    void HandleNotification(IBaseNotificationInfo* info) override;
    // The handle's release from the library, then the list's clients hear
    // that the model is released.
    void ReleaseFromLibrary() override;

    // The item this model is tied to.
    ItemID const& GetItemID() { return m_handle.GetItemID(); }

protected:
    // The tie given by the library (what a descriptor's initialisation does).
    void SetModelHandle(ModelHandle const& handle) { m_handle = handle; }
    void SetModelHandle(ModelTie const& tie) { m_handle.Tie(tie); }

    ModelMainHandle m_handle;
};

// A new model of kind T tied to the item of a handle (or of a tie) by
// T::Initialize: the creation step of every descriptor's factory. A throw
// from the initialisation releases the new model on its way out.
template <class T, class Tie>
StrongRef<IData> MakeInitializedModel(Tie const& tie)
{
    StrongRef<T> model = MakeDataObject<T>();
    model->Initialize(tie);
    return model;  // moved into the result
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
