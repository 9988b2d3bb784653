#include <kesta/datamodel/DataModelObjectFactory.h>

namespace kesta {
namespace datamodel {
namespace Internal {

std::int32_t DataModelObjectFactory::g_lCount = 0;

DataModelObjectFactory::DataModelObjectFactory()
{
    ++g_lCount;
}

DataModelObjectFactory::DataModelObjectFactory(DataModelObjectFactory const&)
{
    ++g_lCount;
}

DataModelObjectFactory::~DataModelObjectFactory()
{
    --g_lCount;
}

IContentInfo::~IContentInfo() = default;

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
