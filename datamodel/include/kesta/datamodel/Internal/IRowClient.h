// Client of tag 3: told when its data object goes and when rows change.
// The source is whatever the caller of the list operation passed.
#pragma once

#include <kesta/datamodel/Internal/IData.h>

#include <cstdint>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IRowClient {
    virtual ~IRowClient();
    virtual void OnDataReleased(StrongRef<IData> const& data, StrongRef<IContext> const& context) = 0;
    virtual void OnForwarded(void* source, std::uint32_t value, StrongRef<IContext> const& context) = 0;
    virtual void OnRowCleared(void* source, std::uint32_t row, StrongRef<IContext> const& context) = 0;
    virtual void OnRowMoved(void* source, std::uint32_t from, std::uint32_t to,
                            StrongRef<IContext> const& context) = 0;
    virtual void OnRowsResized(void* source, std::uint32_t count, StrongRef<IContext> const& context) = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
