// Accessor on the data object itself (interface id 0): the form in which the library hands out models;
// bind a typed kind to its position to use it.
#pragma once

#include <kesta/datamodel/BaseAccessor.h>

namespace kesta {
namespace datamodel {

class UnspecifiedAccessor : public BaseAccessor {
public:
    UnspecifiedAccessor();
    UnspecifiedAccessor(UnspecifiedAccessor const& other);
    UnspecifiedAccessor& operator=(UnspecifiedAccessor const& other);
    ~UnspecifiedAccessor() override;

    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace datamodel
}  // namespace kesta
