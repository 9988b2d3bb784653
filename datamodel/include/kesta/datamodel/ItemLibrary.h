// Opening a master item library over a data model.
#pragma once

#include <kesta/datamodel/MasterItemLibraryAccessor.h>

namespace fyn4 {
class IDataModelMgr;
class IDataSource;
}  // namespace fyn4

namespace kesta {
namespace datamodel {

// A new master library over the manager and data source, and its first
// accessor. The returned accessor and its copies (with every other accessor
// on the library's contexts) keep the library alive; call Terminate on it
// before dropping the last one. A null manager throws fyn4::ExBase::NullPtr.
MasterItemLibraryAccessor InitializeMasterLibrary(fyn4::IDataModelMgr* manager, fyn4::IDataSource* source);

}  // namespace datamodel
}  // namespace kesta
