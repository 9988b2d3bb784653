// Accessor on a slave item library (interface id 0x2D, face Internal::ISlaveItemLibrary). Its slave
// operations come with the master and slave libraries.
#pragma once

#include <kesta/datamodel/ItemLibraryAccessor.h>

namespace kesta {
namespace datamodel {

class SlaveItemLibraryAccessor : public ItemLibraryAccessor {
public:
    SlaveItemLibraryAccessor();
    SlaveItemLibraryAccessor(SlaveItemLibraryAccessor const& other);
    SlaveItemLibraryAccessor& operator=(SlaveItemLibraryAccessor const& other);
    ~SlaveItemLibraryAccessor() override;

protected:
    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace datamodel
}  // namespace kesta
