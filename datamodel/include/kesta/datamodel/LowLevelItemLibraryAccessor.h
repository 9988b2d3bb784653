// Accessor on the low-level face of an item library (interface id 0x22, face
// Internal::ILowLevelItemLibrary). GetDataModelMgr comes with that face.
#pragma once

#include <kesta/datamodel/ItemLibraryAccessor.h>

namespace kesta {
namespace datamodel {

class LowLevelItemLibraryAccessor : public ItemLibraryAccessor {
public:
    LowLevelItemLibraryAccessor();
    LowLevelItemLibraryAccessor(LowLevelItemLibraryAccessor const& other);
    LowLevelItemLibraryAccessor& operator=(LowLevelItemLibraryAccessor const& other);
    ~LowLevelItemLibraryAccessor() override;

protected:
    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace datamodel
}  // namespace kesta
