// Face IItemLibraryInternal (interface id 0x21), fetched by Internal::ItemLibraryInternalAccessor:
// the library operations that item models, factories and the library's own
// parts call. Declared ahead of its implementation so that accessors and
// callers can reach it; operations in slot order, after IItemLibrary's.
#pragma once

#include "IItemLibrary.h"

#include <kesta/datamodel/Internal/IData.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/SimpleValue.h>
#include <kesta/datamodel/StrongRef.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <fyn4/fyn4.h>

#include <cstdint>
#include <string>

namespace kesta {
namespace datamodel {
namespace Internal {

struct INamedObject;
struct INotificationDispatch;

struct IItemLibraryInternal : IItemLibrary {
    // The model of the item at index, bound to a client context (the entry's
    // own accessor when it keeps one); empty on failure.
    virtual UnspecifiedAccessor GetModelFromIndex(std::uint64_t index, std::string* error) = 0;
    // The item's model, made on first request. A transient item gets a new
    // model on every call and no index (index is then not written).
    virtual StrongRef<IData> GetItemModel(ItemID const& item, std::uint64_t* index, std::string* error) = 0;
    // Empty, with error untouched, for an index that names no entry.
    virtual StrongRef<IData> GetItemModelAt(std::uint64_t index, std::string* error) = 0;
    // The item's index, given on first request; all bits set for an empty
    // identifier.
    virtual std::uint64_t GetItemIndex(ItemID const& item) = 0;
    virtual ItemID BuildItemIDFromValue(char const* objectId, char const* valuePath, bool* found) = 0;
    // Run by a model's handle when the model is released from its library
    // or destroyed: the entry at index forgets a model that is still alive.
    virtual void ReleaseItemModel(std::uint64_t index) = 0;
    // Borrowed; null when unset.
    virtual fyn4::IDataModelMgr* GetDataModelMgr() = 0;
    virtual fyn4::IDataSource* GetLowLevelDataSource() = 0;
    virtual fyn4::ICppService* GetCppService() = 0;
    // Null handle or pointer when the item names nothing of that kind. The
    // value pointer is borrowed.
    virtual fyn4::FYNHandle<fyn4::ITypeAsset> ResolveFYNType(ItemID const& item) = 0;
    virtual fyn4::FYNHandle<fyn4::IValueAsset> ResolveFYNAsset(ItemID const& item) = 0;
    virtual fyn4::IValue* ResolveFYNValue(ItemID const& item) = 0;
    // The item's metadata under key; a default value when there is none.
    virtual CSimpleValue GetItemMetaData(ItemID const& item, char const* key) = 0;
    virtual bool HasItemMetaData(ItemID const& item, char const* key) = 0;
    virtual INamedObject* FindNamedObject(char const* name) = 0;
    // The library owns the object from then on.
    virtual void RegisterNamedObject(INamedObject* object) = 0;
    virtual INotificationDispatch* GetNotificationDispatch() = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
