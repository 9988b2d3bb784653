// Accessor on a master item library (interface id 0x2C, face Internal::IMasterItemLibrary). Its master
// operations come with the master and slave libraries.
#pragma once

#include <kesta/datamodel/ItemLibraryAccessor.h>

namespace kesta {
namespace datamodel {

class MasterItemLibraryAccessor : public ItemLibraryAccessor {
public:
    MasterItemLibraryAccessor();
    MasterItemLibraryAccessor(MasterItemLibraryAccessor const& other);
    MasterItemLibraryAccessor& operator=(MasterItemLibraryAccessor const& other);
    ~MasterItemLibraryAccessor() override;

protected:
    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace datamodel
}  // namespace kesta
