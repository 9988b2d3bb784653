#include <kesta/datamodel/ValueCommandFactories.h>

#include <kesta/datamodel/FYNUtils.h>
#include <kesta/datamodel/IntrusiveRef.h>

#include "changes/ValueCommands.h"

#include <zan/fwk/command.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace kesta {
namespace datamodel {
namespace Internal {

using fyn4::FYNPtr;
using zan::fwk::ICommand;

// Only the simple-value overload calls it; kept out of the module's exports.
__attribute__((visibility("hidden"))) ICommand* CreateSetUserDataCommand(char const* assetId, char const* path,
                                                                          fyn4::IDataModelMgr* mgr, char const* key,
                                                                          fyn4::IValue* value);

namespace {

// A macro of one sub-command per entry. Until it is handed out, the macro and
// every sub-command already made are owned here, so a sub-command whose
// construction throws leaves nothing behind.
template <class Entries, class Make>
ICommand* MakeMacro(char const* name, Entries const& entries, Make make)
{
    IntrusiveRef<zan::fwk::CBaseCommand> macro = MakeIntrusive<zan::fwk::CBaseCommand>(name);
    for (auto const& entry : entries) {
        IntrusiveRef<ICommand> sub = IntrusiveRef<ICommand>::Adopt(make(entry));
        macro->AddCommand(sub.get(), false);
        static_cast<void>(sub.release());  // the macro holds it now
    }
    return macro.release();
}

}  // namespace

// --- Commands

ICommand* CreateAddUserDataCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr, char const* key,
                                   fyn4::IValue* value)
{
    return new CAddUserDataCommand(assetId, path, mgr, key, value);
}

ICommand* CreateAddValueToMapCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                     CSimpleValue const& key, fyn4::IValue* value)
{
    // The command holds its own reference to the key; ours goes at return,
    // or when the constructor throws.
    FYNPtr<fyn4::IValue> const converted = CreateValueFromSimpleValue(key, mgr);
    return new CAddValueToMapCommand(assetId, path, mgr, converted.GetPointee(), value);
}

ICommand* CreateAddValueToMapCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                     fyn4::IValue* key, fyn4::IValue* value)
{
    return new CAddValueToMapCommand(assetId, path, mgr, key, value);
}

ICommand* CreateCopyValueCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                 CSimpleValue const& value)
{
    FYNPtr<fyn4::IValue> const converted = CreateValueFromSimpleValue(value, mgr);
    return CreateCopyValueCommand(assetId, path, mgr, converted.GetPointee());
}

ICommand* CreateCopyValueCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                 fyn4::IValue* value)
{
    return new CCopyValueCommand(assetId, path, mgr, value);
}

ICommand* CreateInsertValueInArrayCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                          std::uint64_t index, fyn4::IValue* value)
{
    return new CInsertValueInArrayCommand(assetId, path, mgr, index, value);
}

ICommand* CreateRemoveItemMetadataCommand(char const* assetId, fyn4::IDataModelMgr* mgr, char const* key)
{
    return new CRemoveItemMetadataCommand(assetId, mgr, key);
}

ICommand* CreateRemoveUserDataCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                      char const* key)
{
    return new CRemoveUserDataCommand(assetId, path, mgr, key);
}

ICommand* CreateRemoveValueFromArrayCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                            char const* elementId)
{
    return new CRemoveUIDFromArrayCommand(assetId, path, mgr, elementId);
}

ICommand* CreateRemoveValueFromArrayCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                            std::uint64_t index)
{
    return new CRemoveValueFromArrayCommand(assetId, path, mgr, index);
}

ICommand* CreateRemoveValueFromMapCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                          CSimpleValue const& key)
{
    FYNPtr<fyn4::IValue> const converted = CreateValueFromSimpleValue(key, mgr);
    return new CRemoveValueFromMapCommand(assetId, path, mgr, converted.GetPointee());
}

ICommand* CreateRemoveValueFromMapCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                          fyn4::IValue* key)
{
    return new CRemoveValueFromMapCommand(assetId, path, mgr, key);
}

ICommand* CreateRemoveValuesFromArrayCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                             std::vector<FYNPtr<fyn4::IValue>> values)
{
    return MakeMacro("remove cloned values from array", values, [&](FYNPtr<fyn4::IValue> const& value) {
        return new CRemoveCloneValueFromArrayCommand(assetId, path, mgr, value);
    });
}

ICommand* CreateRemoveValuesFromArrayCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                             std::vector<std::string> elementIds)
{
    return MakeMacro("remove UIDs from array", elementIds, [&](std::string const& elementId) {
        return new CRemoveUIDFromArrayCommand(assetId, path, mgr, elementId.c_str());
    });
}

ICommand* CreateRemoveValuesFromArrayCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                             std::vector<std::uint64_t> indices)
{
    // Every sub-command remembers its element before any runs; run greatest
    // index first, each finds that element still at its index.
    std::sort(indices.begin(), indices.end(), std::greater<std::uint64_t>());
    return MakeMacro("remove values from array", indices, [&](std::uint64_t index) {
        return new CRemoveValueFromArrayCommand(assetId, path, mgr, index);
    });
}

ICommand* CreateSetAssetNameCommand(char const* assetId, fyn4::IDataModelMgr* mgr, char const* newName)
{
    return new CSetAssetNameCommand(assetId, mgr, newName);
}

ICommand* CreateSetItemMetadataCommand(char const* assetId, fyn4::IDataModelMgr* mgr, char const* key,
                                       fyn4::IValue* value)
{
    return new CSetItemMetadataCommand(assetId, mgr, key, value);
}

ICommand* CreateSetUserDataCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr, char const* key,
                                   CSimpleValue const& value)
{
    FYNPtr<fyn4::IValue> const converted = CreateValueFromSimpleValue(value, mgr);
    return CreateSetUserDataCommand(assetId, path, mgr, key, converted.GetPointee());
}

ICommand* CreateSetUserDataCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr, char const* key,
                                   fyn4::IValue* value)
{
    return new CSetUserDataCommand(assetId, path, mgr, key, value);
}

// --- Helpers

fyn4::IValue* ResolveValue(fyn4::IDataModelMgr* mgr, char const* assetId, char const* path)
{
    // The value is owned by its container in the database, so the raw
    // pointer outlives our reference.
    return GetValueAtPath(mgr, assetId, path).GetPointee();
}

fyn4::IValue* FindUserData(fyn4::IDataModelMgr* mgr, char const* assetId, char const* path, char const* key)
{
    FYNPtr<fyn4::IClassVal> const classValue(ResolveValue(mgr, assetId, path));
    if (classValue.IsNull() || key == nullptr) {
        return nullptr;
    }
    return classValue->GetUserData(std::string(key)).GetPointee();
}

void GetMapElements(fyn4::IValue* value, std::vector<sMapElement>& elements)
{
    elements.clear();
    FYNPtr<fyn4::IClassVal> const classValue(value);
    if (classValue.IsNull()) {
        return;
    }
    for (auto it = classValue->GetUserDataIterator(); !it.AtEnd(); it.Next()) {
        elements.push_back(sMapElement{it.Value(), std::string(it.Key().c_str())});
    }
}

std::string GetNewDBItemID()
{
    return std::string(fyn4::DbObjectId(fyn4::DbObjectId::CreateUID).GetStr().c_str());
}

fyn4::IDataSource* GetDataSourceForAsset(fyn4::IDataModelMgr* mgr, char const* assetId)
{
    // An id that names no asset answers null rather than asking an empty
    // handle, whose answer would be the database's affair.
    if (mgr == nullptr) {
        return nullptr;
    }
    fyn4::FYNHandle<fyn4::IValueAsset> const asset = mgr->GetValueAsset(fyn4::DbObjectId(assetId));
    if (!asset.IsValid()) {
        return nullptr;
    }
    // The instance keeps its sources.
    return asset.GetDataSource().GetPointee();
}

FYNPtr<fyn4::IValue> CreateFYNValueOfType(fyn4::IDataModelMgr* mgr, fyn4::DbObjectId const& typeId)
{
    FYNPtr<fyn4::ITypeAsset> const type = mgr != nullptr ? *mgr->GetTypeAsset(typeId) : FYNPtr<fyn4::ITypeAsset>();
    return type->NewValue();
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
