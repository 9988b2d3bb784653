#include <kesta/datamodel/Internal/ModelHandle.h>

#include "Context.h"
#include "faces/IItemLibraryInternal.h"

#include <utility>

namespace kesta {
namespace datamodel {
namespace Internal {

namespace {

// The library face of a bound handle; null without one.
IItemLibraryInternal* LibraryOf(ItemLibraryInternalAccessor const& library)
{
    return library.IsValid() ? library.GetTypedInterface<IItemLibraryInternal>() : nullptr;
}

}  // namespace

ModelHandle::ModelHandle() : m_library(), m_itemIndex(kNoItemIndex), m_item() {}

ModelHandle::ModelHandle(ItemLibraryInternalAccessor const& library, std::uint64_t itemIndex, ItemID const& item)
    : m_library(library), m_itemIndex(itemIndex), m_item(item)
{
}

ModelHandle::ModelHandle(ModelHandle const& other)
    : m_library(other.m_library), m_itemIndex(other.m_itemIndex), m_item(other.m_item)
{
}

ModelHandle& ModelHandle::operator=(ModelHandle const& other)
{
    if (this == &other) {
        return *this;
    }
    m_item = other.m_item;
    m_itemIndex = other.m_itemIndex;
    // Last: moving the registration may end the source.
    m_library = other.m_library;
    return *this;
}

ModelHandle::~ModelHandle()
{
    m_item.ClearImpl();
}

void ModelHandle::Tie(ModelTie const& tie)
{
    m_itemIndex = tie.itemIndex;
    if (Context* const context = AsContext(tie.library.get())) {
        context->AttachAccessorWithInterface(&m_library, tie.face, std::move(tie.library));
    } else if (tie.library) {
        tie.library->AttachAccessor(&m_library, kNoIndex, true);
    }
    // Last: a caller's identifier is taken over only once nothing can fail.
    if (tie.ownItem != nullptr) {
        m_item = std::move(*tie.ownItem);
    } else {
        m_item = tie.item;
    }
}

fyn4::IValue* ModelHandle::GetFYNValue() const
{
    IItemLibraryInternal* const library = LibraryOf(m_library);
    return library != nullptr ? library->ResolveFYNValue(m_item) : nullptr;
}

fyn4::FYNHandle<fyn4::IValueAsset> ModelHandle::GetFYNAsset() const
{
    IItemLibraryInternal* const library = LibraryOf(m_library);
    return library != nullptr ? library->ResolveFYNAsset(m_item) : fyn4::FYNHandle<fyn4::IValueAsset>();
}

fyn4::FYNHandle<fyn4::ITypeAsset> ModelHandle::GetFYNType() const
{
    IItemLibraryInternal* const library = LibraryOf(m_library);
    return library != nullptr ? library->ResolveFYNType(m_item) : fyn4::FYNHandle<fyn4::ITypeAsset>();
}

std::string ModelHandle::GetNameForErrorReport() const
{
    IItemLibraryInternal* const library = LibraryOf(m_library);
    if (library == nullptr) {
        return std::string();
    }
    std::string const name = library->GetItemName(m_item, true, nullptr);
    if (name.find("not found: ") != std::string::npos) {
        return name;
    }
    std::string const text = library->GetItemName(m_item, false, "compound_specialization");
    return name + " ( " + text + " )";
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
