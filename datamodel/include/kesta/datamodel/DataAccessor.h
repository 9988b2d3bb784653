// Accessor on a value (interface id 0x12, face Internal::IDataDescriptor). Its value operations come
// with the descriptors.
#pragma once

#include <kesta/datamodel/UnspecifiedAccessor.h>

namespace kesta {
namespace datamodel {

class DataAccessor : public UnspecifiedAccessor {
public:
    DataAccessor();
    DataAccessor(DataAccessor const& other);
    DataAccessor& operator=(DataAccessor const& other);
    ~DataAccessor() override;

    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace datamodel
}  // namespace kesta
