// Out-of-line members of the interfaces that contexts, data objects and
// accessors share.
#include <kesta/datamodel/IBaseClassificationItemNotification.h>
#include <kesta/datamodel/IModifier.h>
#include <kesta/datamodel/IUnspecified.h>
#include <kesta/datamodel/Internal/IContext.h>
#include <kesta/datamodel/Internal/IContextBinding.h>
#include <kesta/datamodel/Internal/IData.h>
#include <kesta/datamodel/Internal/IDataReleaseClient.h>
#include <kesta/datamodel/Internal/IRowClient.h>

namespace kesta {
namespace datamodel {

IUnspecified::~IUnspecified() = default;

// The fallback for a class that doesn't override this: it answers as having no interface ID of its
// own.
eInterfaceID IUnspecified::GetInterfaceID() const
{
    return kNoInterfaceID;
}

IModifier::IModifier() = default;
IModifier::IModifier(IModifier const&) = default;
IModifier& IModifier::operator=(IModifier const&) = default;
IModifier::~IModifier() = default;

IBaseClassificationItemNotification::~IBaseClassificationItemNotification() = default;

namespace Internal {

IContext::~IContext() = default;

// With an index the question goes to the row through the binding, with kNoIndex to the data object
// itself. Without a binding or a live data object the answer is null.
IUnspecified* IContext::GetInterfaceAt(eInterfaceID id, std::uint32_t index)
{
    // Held until return, so that the context can't go while the binding or data object is still
    // answering with it.
    StrongRef<IContext> const self = GetSelf();
    if (index != kNoIndex) {
        IContextBinding* const binding = GetBinding();
        return binding != nullptr ? binding->GetInterfaceAt(index, id, self) : nullptr;
    }
    StrongRef<IData> const data = GetData();
    return data ? data->GetInterface(id, self) : nullptr;
}

IData::~IData() = default;

// Does nothing by default, so a data object overrides it just when it keeps something per context.
void IData::OnContextFinalize(StrongRef<IContext> const&) {}

IContextBinding* IData::GetContextData(StrongRef<IContext> const& context)
{
    // The cast is right only if GetInterface answers this ID with an IContextBinding face; null
    // stays null.
    return static_cast<IContextBinding*>(GetInterface(kContextBindingInterfaceID, context));
}

IDataReleaseClient::~IDataReleaseClient() = default;
IRowClient::~IRowClient() = default;

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
