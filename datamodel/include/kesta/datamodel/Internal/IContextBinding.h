// The per-context object (interface id 2) through which a data object gives
// the rows of a context their meaning. Data objects of the host's modules
// may provide one; the context keeps a plain pointer and never deletes it.
#pragma once

#include <kesta/datamodel/Internal/IContext.h>

#include <cstdint>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IContextBinding : IUnspecified {
    // The face of a row, or null.
    virtual IUnspecified* GetInterfaceAt(std::uint32_t row, eInterfaceID id, StrongRef<IContext> const& context) = 0;
    // Sizes the context's row tables on their first use.
    virtual std::uint32_t GetRowCount(StrongRef<IContext> const& context) = 0;
    // True: row attachments go to AttachAccessor instead of the context.
    virtual bool ForwardsAttachments() = 0;
    virtual void AttachAccessor(StrongRef<IContext> const& context, std::uint32_t row, BaseAccessor* accessor) = 0;
    // The row index given to a ContextID attached to the context.
    virtual std::uint32_t GetContextIndex(StrongRef<IContext> const& context) = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
