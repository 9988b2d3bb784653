// Accessor on a type (interface id 0x13, face Internal::IDataTypeDescriptor). Its type operations come
// with the descriptors.
#pragma once

#include <kesta/datamodel/UnspecifiedAccessor.h>

namespace kesta {
namespace datamodel {

class TypeAccessor : public UnspecifiedAccessor {
public:
    TypeAccessor();
    TypeAccessor(TypeAccessor const& other);
    TypeAccessor& operator=(TypeAccessor const& other);
    ~TypeAccessor() override;

    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace datamodel
}  // namespace kesta
