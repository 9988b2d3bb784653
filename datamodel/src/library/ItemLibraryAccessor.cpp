// The library operations of the item-library accessors.
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemLibraryAccessor.h>
#include <kesta/datamodel/SlaveItemLibraryAccessor.h>

#include "core/faces/IItemLibrary.h"

namespace kesta {
namespace datamodel {

ItemID const& ItemLibraryAccessor::GetLibraryItem() const
{
    return CallInterfaceOr<Internal::IItemLibrary, ItemID const&>(ItemID::kInvalidItemID,
                                                                  &Internal::IItemLibrary::GetLibraryItem);
}

UnspecifiedAccessor ItemLibraryAccessor::GetModel(ItemID const& item, std::string* error) const
{
    return CallInterface(&Internal::IItemLibrary::GetModel, item, error);
}

LibRef ItemLibraryAccessor::GetLibRefFromAccessor(UnspecifiedAccessor from, UnspecifiedAccessor top,
                                                  bool withItem) const
{
    return CallInterface(&Internal::IItemLibrary::GetLibRefFromAccessor, from, top, withItem);
}

UnspecifiedAccessor ItemLibraryAccessor::GetAccessorFromLibRef(LibRef const& reference,
                                                               UnspecifiedAccessor parent) const
{
    return CallInterface(&Internal::IItemLibrary::GetAccessorFromLibRef, reference, parent);
}

namespace {
char const kOutOfSynchText[] = "Database was committed by the MasterItemLibrary; SlaveItemLibrary must be reset";
}

SlaveItemLibraryAccessor::OutOfSynchException::OutOfSynchException() = default;

SlaveItemLibraryAccessor::OutOfSynchException::OutOfSynchException(char const*) {}

char const* SlaveItemLibraryAccessor::OutOfSynchException::what() const noexcept
{
    return kOutOfSynchText;
}

}  // namespace datamodel
}  // namespace kesta
