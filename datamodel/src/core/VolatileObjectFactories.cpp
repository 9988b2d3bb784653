#include "VolatileObjectFactories.h"

#include "DataDescriptor.h"
#include "DataTypeDescriptor.h"

#include <typeinfo>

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

namespace {

StrongRef<IData> CreateTiedDataDescriptor(ModelTie const& tie)
{
    return MakeInitializedModel<CDataDescriptor>(tie);
}

StrongRef<IData> CreateTiedDataTypeDescriptor(ModelTie const& tie)
{
    return MakeInitializedModel<CDataTypeDescriptor>(tie);
}

}  // namespace

VolatileDataObjectFactory::VolatileDataObjectFactory()
    : TransientObjectFactory(&CreateDataDescriptor, &CreateTiedDataDescriptor)
{
}

VolatileTypeObjectFactory::VolatileTypeObjectFactory()
    : TransientObjectFactory(&CreateDataTypeDescriptor, &CreateTiedDataTypeDescriptor)
{
}

TransientObjectFactory* AsTiedTransientFactory(DataModelObjectFactory* factory)
{
    if (factory == nullptr) {
        return nullptr;
    }
    std::type_info const& type = typeid(*factory);
    if (type != typeid(VolatileDataObjectFactory) && type != typeid(VolatileTypeObjectFactory)) {
        return nullptr;
    }
    return static_cast<TransientObjectFactory*>(factory);
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
