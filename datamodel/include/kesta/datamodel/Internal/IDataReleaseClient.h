// Client of tag 1: told when its data object goes.
#pragma once

#include <kesta/datamodel/Internal/IData.h>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IDataReleaseClient {
    virtual ~IDataReleaseClient();
    virtual void OnDataReleased(StrongRef<IData> const& data, StrongRef<IContext> const& context) = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
