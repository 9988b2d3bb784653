// Entry points of value editing: factories of the undoable commands that
// change one value of a value asset, macros that remove several array
// elements at once, and helpers that find what such commands work on.
//
// Every factory returns a new command holding one reference, which the caller
// owns: it hands the command to a command manager or releases it. A command
// whose target was not found is returned all the same and answers false when
// run. A factory that throws (the database's null-pointer exception) has
// released whatever it had built.
//
// Texts are non-null and zero-terminated; the manager is the one of the
// database that holds the asset. Helpers that return a raw fyn4 pointer return
// it borrowed: no reference is added for the caller, and the object lives as
// long as the database keeps it.
#pragma once

#include <kesta/datamodel/SimpleValue.h>

#include <fyn4/fyn4.h>
#include <zan/fwk/command.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

// --- Commands

zan::fwk::ICommand* CreateAddUserDataCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                             char const* key, fyn4::IValue* value);

// The simple value is converted to a database value of its built-in type.
zan::fwk::ICommand* CreateAddValueToMapCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                               CSimpleValue const& key, fyn4::IValue* value);
zan::fwk::ICommand* CreateAddValueToMapCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                               fyn4::IValue* key, fyn4::IValue* value);

// An invalid simple value makes a command whose new value is empty.
zan::fwk::ICommand* CreateCopyValueCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                           CSimpleValue const& value);
zan::fwk::ICommand* CreateCopyValueCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                           fyn4::IValue* value);

zan::fwk::ICommand* CreateInsertValueInArrayCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                                    std::uint64_t index, fyn4::IValue* value);

zan::fwk::ICommand* CreateRemoveItemMetadataCommand(char const* assetId, fyn4::IDataModelMgr* mgr, char const* key);

zan::fwk::ICommand* CreateRemoveUserDataCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                                char const* key);

// Removes the first shared reference to the object with the given id.
zan::fwk::ICommand* CreateRemoveValueFromArrayCommand(char const* assetId, char const* path,
                                                      fyn4::IDataModelMgr* mgr, char const* elementId);
zan::fwk::ICommand* CreateRemoveValueFromArrayCommand(char const* assetId, char const* path,
                                                      fyn4::IDataModelMgr* mgr, std::uint64_t index);

zan::fwk::ICommand* CreateRemoveValueFromMapCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                                    CSimpleValue const& key);
zan::fwk::ICommand* CreateRemoveValueFromMapCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                                    fyn4::IValue* key);

// Macro "remove cloned values from array": one sub-command per value, in the
// given order, each removing the first element equal to its value. An empty
// value throws when the array exists.
zan::fwk::ICommand* CreateRemoveValuesFromArrayCommand(char const* assetId, char const* path,
                                                       fyn4::IDataModelMgr* mgr,
                                                       std::vector<fyn4::FYNPtr<fyn4::IValue>> values);
// Macro "remove UIDs from array": one sub-command per element id, in the given
// order.
zan::fwk::ICommand* CreateRemoveValuesFromArrayCommand(char const* assetId, char const* path,
                                                       fyn4::IDataModelMgr* mgr, std::vector<std::string> elementIds);
// Macro "remove values from array": one sub-command per index, greatest index
// first (repeated indices stay), so that each removes the element that stood
// at its index when the macro was made.
zan::fwk::ICommand* CreateRemoveValuesFromArrayCommand(char const* assetId, char const* path,
                                                       fyn4::IDataModelMgr* mgr, std::vector<std::uint64_t> indices);

zan::fwk::ICommand* CreateSetAssetNameCommand(char const* assetId, fyn4::IDataModelMgr* mgr, char const* newName);

zan::fwk::ICommand* CreateSetItemMetadataCommand(char const* assetId, fyn4::IDataModelMgr* mgr, char const* key,
                                                 fyn4::IValue* value);

zan::fwk::ICommand* CreateSetUserDataCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                             char const* key, CSimpleValue const& value);

// --- Helpers

// One user-data entry of a class value.
struct sMapElement {
    fyn4::FYNPtr<fyn4::IValue> value;
    std::string key;
};

// The value at path in the asset (a map entry or attribute found there stands
// for its value); the root value for a null path. Null when the asset or the
// element is missing. An asset without root value throws when a path is
// given. Borrowed.
fyn4::IValue* ResolveValue(fyn4::IDataModelMgr* mgr, char const* assetId, char const* path);

// The user data under key of the class value at path; null when the value is
// missing, not a class value or has no such entry. Borrowed.
fyn4::IValue* FindUserData(fyn4::IDataModelMgr* mgr, char const* assetId, char const* path, char const* key);

// Refills elements with the user data of a class value, in the database's
// order; empty for a null value or one that is not a class value.
void GetMapElements(fyn4::IValue* value, std::vector<sMapElement>& elements);

// The text of a new unique object id; nothing is created in the database.
std::string GetNewDBItemID();

// The data source of the asset; null when no asset has that id. Borrowed.
fyn4::IDataSource* GetDataSourceForAsset(fyn4::IDataModelMgr* mgr, char const* assetId);

// A new value of the type; an absent type throws fyn4::ExBase::NullPtr.
fyn4::FYNPtr<fyn4::IValue> CreateFYNValueOfType(fyn4::IDataModelMgr* mgr, fyn4::DbObjectId const& typeId);

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
