// Crossings between the library's values and the object database: simple
// values to database values and back, their text form, names and keys,
// item metadata, and resolution of assets, types and values by object id.
#pragma once

#include <kesta/datamodel/SimpleValue.h>

#include <fyn4/fyn4.h>

#include <string>

namespace kesta {
namespace datamodel {
namespace Internal {

// A new database value of the kind's built-in type, or a clone of the held
// value for kind 0; empty for an invalid value or a null manager. A built-in
// type the manager lacks throws fyn4::ExBase::NullPtr.
fyn4::FYNPtr<fyn4::IValue> CreateValueFromSimpleValue(CSimpleValue const& value, fyn4::IDataModelMgr* mgr);

// Strings first, then enumerations (as Int32), then the numeric kinds; any
// other value (an empty one too) is held as kind 0.
void SetSimpleValueFromIValue(fyn4::FYNPtr<fyn4::IValue> const& value, CSimpleValue& target);

// The database's text form of the value; "" for an invalid value or a null
// manager. Without a text service: fyn4::ExBase::NullPtr.
std::string CreateStringBufferFromSimpleValue(CSimpleValue const& value, fyn4::IDataModelMgr* mgr);
// The first value the text describes, made in the manager's data source;
// empty when the text describes none. The text ends at its first zero byte.
fyn4::FYNPtr<fyn4::IValue> CreateValueFromStringBuffer(std::string const& text, fyn4::IDataModelMgr* mgr);
CSimpleValue CreateSimpleValueFromStringBuffer(std::string const& text, fyn4::IDataModelMgr* mgr);

std::string GetAssetName(fyn4::IValueAsset* asset);
std::string GetDisplayNameForType(fyn4::ITypeAsset* type);
std::string GetKeyForType(fyn4::ITypeAsset* type);  // the type's object-id text

// A default value (false) when the item has no entry under the key. Database
// errors of the lookup reach the caller.
CSimpleValue GetItemMetaData(fyn4::IDataModelMgr* mgr, char const* item, char const* key);
bool HasItemMetaData(fyn4::IDataModelMgr* mgr, char const* item, char const* key);

// The resolvers turn every error of reading the id and looking the object up
// into a null result; what comes after the lookup is not guarded.
//
// itemType: the registered item type of the asset, null when none or when the
// asset is not found.
fyn4::FYNHandle<fyn4::IValueAsset> ResolveFYNAsset(fyn4::IDataModelMgr* mgr, char const* id, char const*& itemType);
fyn4::FYNHandle<fyn4::IValueAsset> ResolveDeletedFYNAsset(fyn4::IDataModelMgr* mgr, char const* id,
                                                          char const*& itemType);
// The third argument is not read.
fyn4::FYNHandle<fyn4::ITypeAsset> ResolveFYNType(fyn4::IDataModelMgr* mgr, char const* id, char const* unused);
fyn4::FYNHandle<fyn4::ITypeAsset> ResolveDeletedFYNType(fyn4::IDataModelMgr* mgr, char const* id,
                                                        char const* unused);
// The value at path in the asset (its root value for a null path), borrowed:
// the asset keeps it alive. itemType: "" when the asset is not found, null when
// the path leads nowhere, else the registered item type of the value (or null).
fyn4::IValue* ResolveFYNValue(fyn4::IDataModelMgr* mgr, char const* id, char const* path, char const*& itemType);
fyn4::IValue* ResolveDeletedFYNValue(fyn4::IDataModelMgr* mgr, char const* id, char const* path,
                                     char const*& itemType);

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
