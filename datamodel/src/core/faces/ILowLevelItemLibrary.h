// Face ILowLevelItemLibrary (interface id 0x22), fetched by LowLevelItemLibraryAccessor.
// Declared ahead of its implementation so that accessors and callers can
// reach it. Only the operations that data-object factories call are declared
// so far; the face's others follow them, in its slot order.
#pragma once

#include "IItemLibrary.h"

#include <fyn4/fyn4.h>

namespace kesta {
namespace datamodel {
namespace Internal {

struct ILowLevelItemLibrary : IItemLibrary {
    // The library's data-model manager, borrowed; null when unset.
    virtual fyn4::IDataModelMgr* GetDataModelMgr() = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
