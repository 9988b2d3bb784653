#include "VolatileObjectFactories.h"

#include "DataDescriptor.h"
#include "DataTypeDescriptor.h"

namespace kesta {
namespace datamodel {
namespace Internal {

StrongRef<IData> CreateDataDescriptor(ModelHandle const& handle, std::string&)
{
    return MakeInitializedModel<CDataDescriptor>(handle);
}

StrongRef<IData> CreateDataTypeDescriptor(ModelHandle const& handle, std::string&)
{
    return MakeInitializedModel<CDataTypeDescriptor>(handle);
}

VolatileDataObjectFactory::VolatileDataObjectFactory() : TransientObjectFactory(&CreateDataDescriptor) {}

VolatileTypeObjectFactory::VolatileTypeObjectFactory() : TransientObjectFactory(&CreateDataTypeDescriptor) {}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
