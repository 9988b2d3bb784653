// The library operations of the item-library accessors.
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemLibraryAccessor.h>
#include <kesta/datamodel/ItemLibraryModifierAccessor.h>
#include <kesta/datamodel/Internal/ItemLibraryModifierInternalAccessor.h>
#include <kesta/datamodel/MasterItemLibraryAccessor.h>
#include <kesta/datamodel/SlaveItemLibraryAccessor.h>

#include "core/faces/IItemLibrary.h"
#include "library/faces/IItemLibraryModifyInternal.h"
#include "library/faces/IMasterItemLibrary.h"
#include "library/faces/ISlaveItemLibrary.h"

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

std::uint64_t ItemLibraryAccessor::GetCurrentVersion() const
{
    return CallInterface(&Internal::IItemLibrary::GetCurrentVersion);
}

std::uint64_t MasterItemLibraryAccessor::GetCurrentLoadVersion() const
{
    return CallInterface(&Internal::IMasterItemLibrary::GetCurrentLoadVersion);
}

SlaveItemLibraryAccessor MasterItemLibraryAccessor::CreateSlave() const
{
    return CallInterface(&Internal::IMasterItemLibrary::CreateSlave);
}

std::unique_ptr<ITransactionBlock> MasterItemLibraryAccessor::GetTransactionBlock(std::uint64_t from,
                                                                                  std::uint64_t to) const
{
    return std::unique_ptr<ITransactionBlock>(
        CallInterface(&Internal::IMasterItemLibrary::GetTransactionBlock, from, to));
}

std::uint64_t SlaveItemLibraryAccessor::GetCurrentLoadVersion() const
{
    return CallInterface(&Internal::ISlaveItemLibrary::GetCurrentLoadVersion);
}

bool SlaveItemLibraryAccessor::ApplyTransactionBlock(ITransactionBlock* block) const
{
    return CallInterface(&Internal::ISlaveItemLibrary::ApplyTransactionBlock, block);
}

void SlaveItemLibraryAccessor::ResetSlave() const
{
    CallInterface(&Internal::ISlaveItemLibrary::ResetSlave);
}

bool ItemLibraryModifierAccessor::BeginChanges(bool strict, zan::fwk::ICommandManager* manager) const
{
    return CallInterface(&Internal::IItemLibraryModifyInternal::BeginChanges, strict, manager);
}

void ItemLibraryModifierAccessor::EndChanges(zan::fwk::ICommandManager* manager) const
{
    CallInterface(&Internal::IItemLibraryModifyInternal::EndChanges, manager);
}

void ItemLibraryModifierAccessor::Backcomp(bool start, ItemID const& item, zan::fwk::ICommandManager* manager) const
{
    CallInterface(&Internal::IItemLibraryModifyInternal::Backcomp, start, item, manager);
}

bool ItemLibraryModifierAccessor::CommitToDisk(bool& vetoed, std::list<std::string>* errors, bool flag,
                                               QelUID const& commitId) const
{
    vetoed = false;
    return CallInterface(&Internal::IItemLibraryModifyInternal::CommitToDisk, vetoed, errors, flag, commitId);
}

bool ItemLibraryModifierAccessor::SetItemTags(ItemID const& item, char const* key, char const* tags,
                                              zan::fwk::ICommandManager* manager) const
{
    return CallInterface(&Internal::IItemLibraryModifyInternal::SetItemTags, item, key, tags, manager);
}

namespace Internal {

CNotificationMarker* ItemLibraryModifierInternalAccessor::CreateItemAdded(ItemID const& item) const
{
    return CallInterface(&IItemLibraryModifyInternal::CreateItemAdded, item);
}

CNotificationMarker* ItemLibraryModifierInternalAccessor::CreateItemToBeRemoved(ItemID const& item) const
{
    return CallInterface(&IItemLibraryModifyInternal::CreateItemToBeRemoved, item);
}

CNotificationMarker* ItemLibraryModifierInternalAccessor::CreateDBSourceItemToBeRemoved(char const* objectId) const
{
    return CallInterface(&IItemLibraryModifyInternal::CreateDBSourceItemToBeRemoved, objectId);
}

}  // namespace Internal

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
