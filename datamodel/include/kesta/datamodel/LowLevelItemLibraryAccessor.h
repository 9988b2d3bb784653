// Accessor on the low-level face of an item library (interface id 0x22, face
// Internal::ILowLevelItemLibrary). GetDataModelMgr comes with that face.
#pragma once

#include <kesta/datamodel/ItemLibraryAccessor.h>

namespace fyn4 {
class IDataModelMgr;
}  // namespace fyn4

namespace kesta {
namespace datamodel {

class LowLevelItemLibraryAccessor : public ItemLibraryAccessor {
public:
    LowLevelItemLibraryAccessor();
    LowLevelItemLibraryAccessor(LowLevelItemLibraryAccessor const& other);
    LowLevelItemLibraryAccessor& operator=(LowLevelItemLibraryAccessor const& other);
    ~LowLevelItemLibraryAccessor() override;

    // The library's data-model manager, borrowed; null without one.
    fyn4::IDataModelMgr* GetDataModelMgr() const;

protected:
    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace datamodel
}  // namespace kesta
