#include "BaseModel.h"

#include "faces/IItemLibraryInternal.h"

#include <kesta/datamodel/IBaseClassificationItemNotification.h>
#include <kesta/datamodel/ItemAccessor.h>
#include <kesta/datamodel/Internal/ContextFunctions.h>
#include <kesta/datamodel/Internal/NotificationInfo.h>

namespace kesta {
namespace datamodel {
namespace Internal {

// ---------------------------------------------------------------------------
// ModelMainHandle

namespace {

IItemLibraryInternal* LibraryOf(ItemLibraryInternalAccessor const& library)
{
    return library.IsValid() ? library.GetTypedInterface<IItemLibraryInternal>() : nullptr;
}

}  // namespace

ModelMainHandle::ModelMainHandle() = default;

ModelMainHandle& ModelMainHandle::operator=(ModelHandle const& handle)
{
    ModelHandle::operator=(handle);
    return *this;
}

ModelMainHandle::~ModelMainHandle()
{
    try {
        ReleaseFromLibrary();
    } catch (...) {
        // The library's own failure must not escape a model's destruction.
    }
}

ItemID const& ModelMainHandle::GetItemID()
{
    return m_item;
}

ItemLibraryAccessor ModelMainHandle::GetItemLibraryAccessor()
{
    // Same context and row as the handle's accessor; unbound without one.
    return ItemLibraryAccessor(static_cast<ItemLibraryAccessor const&>(m_library));
}

CSimpleValue ModelMainHandle::GetItemMetaData(BaseAccessor const&, char const* key)
{
    IItemLibraryInternal* const library = LibraryOf(m_library);
    return library != nullptr ? library->GetItemMetaData(m_item, key) : CSimpleValue();
}

bool ModelMainHandle::HasItemMetaData(BaseAccessor const&, char const* key)
{
    IItemLibraryInternal* const library = LibraryOf(m_library);
    return library != nullptr && library->HasItemMetaData(m_item, key);
}

ItemLibraryInternalAccessor ModelMainHandle::GetItemLibraryInternalAccessor()
{
    return m_library;
}

std::uint64_t ModelMainHandle::GetItemIndex()
{
    return m_itemIndex;
}

fyn4::IValue* ModelMainHandle::GetItemValue()
{
    return GetFYNValue();
}

IUnspecified* ModelMainHandle::GetInterface(eInterfaceID id, StrongRef<IContext> const&)
{
    if (id == kItemInterfaceID || id == kItemInternalInterfaceID) {
        return static_cast<IItemInternal*>(this);
    }
    return nullptr;
}

void ModelMainHandle::ReleaseFromLibrary()
{
    if (m_itemIndex == kNoItemIndex) {
        return;
    }
    IItemLibraryInternal* const library = LibraryOf(m_library);
    if (library == nullptr) {
        return;
    }
    // Untied before the call, so that nothing the library does can make it
    // release the index twice.
    std::uint64_t const index = m_itemIndex;
    m_itemIndex = kNoItemIndex;
    library->ReleaseItemModel(index);
}

// ---------------------------------------------------------------------------
// BaseModel

BaseModel::BaseModel() = default;

BaseModel::~BaseModel() = default;

IUnspecified* BaseModel::GetInterface(eInterfaceID id, StrongRef<IContext> const& context)
{
    if (id == kNotifyHandlerInterfaceID) {
        return static_cast<INotifyHandler*>(this);
    }
    if (IUnspecified* const face = m_handle.GetInterface(id, context)) {
        return face;
    }
    if (id == kUnspecifiedInterfaceID) {
        return static_cast<IData*>(this);
    }
    return nullptr;
}

void BaseModel::HandleNotification(IBaseNotificationInfo* info)
{
    // A client may drop the last other reference to this model.
    StrongRef<IData> const keep = GetSelf();
    std::shared_ptr<INotifyClients> const list = GetNotifyClientsShared();
    if (!list || info == nullptr) {
        return;
    }
    // Classifications are told apart by address: equal text elsewhere is
    // another classification.
    using Operation = void (IBaseClassificationItemNotification::*)(ItemAccessor&);
    char const* const classification = info->GetNotificationClassification();
    Operation operation = nullptr;
    if (classification == IBaseNotificationInfo::kClassificationTopoChange) {
        operation = &IBaseClassificationItemNotification::OnTopoChange;
    } else if (classification == IBaseNotificationInfo::kClassificationValueChange) {
        operation = &IBaseClassificationItemNotification::OnValueChange;
    } else if (classification == IBaseNotificationInfo::kClassificationUIChange) {
        operation = &IBaseClassificationItemNotification::OnUIChange;
    }
    if (operation == nullptr) {
        return;
    }
    ForEachItemChangeClient(list.get(), [operation](IBaseClassificationItemNotification* client, ItemAccessor& item) {
        (client->*operation)(item);
    });
}

void BaseModel::ReleaseFromLibrary()
{
    // The list's clients may drop the last other reference to this model.
    StrongRef<IData> const keep = GetSelf();
    m_handle.ReleaseFromLibrary();
    BaseData::OnLastReferenceReleased();
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
