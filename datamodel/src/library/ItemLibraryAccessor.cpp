// The library operations of the item-library accessors.
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemLibraryAccessor.h>
#include <kesta/datamodel/ItemLibraryModifierAccessor.h>
#include <kesta/datamodel/Internal/ItemLibraryModifierInternalAccessor.h>
#include <kesta/datamodel/LowLevelItemLibraryAccessor.h>
#include <kesta/datamodel/MasterItemLibraryAccessor.h>
#include <kesta/datamodel/SlaveItemLibraryAccessor.h>

#include "core/faces/IItemLibrary.h"
#include "core/faces/ILowLevelItemLibrary.h"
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

std::string ItemLibraryAccessor::GetItemName(ItemID const& item, bool name, char const* text) const
{
    return CallInterface(&Internal::IItemLibrary::GetItemName, item, name, text);
}

std::string ItemLibraryAccessor::GetItemURI(ItemID const& item) const
{
    return CallInterface(&Internal::IItemLibrary::GetItemURI, item);
}

std::string ItemLibraryAccessor::GetItemTags(ItemID const& item, char const* key) const
{
    return CallInterface(&Internal::IItemLibrary::GetItemTags, item, key);
}

ItemLibraryAccessor::Permission ItemLibraryAccessor::GetItemPermission(ItemID const& item) const
{
    return CallInterfaceOr(Permission(3), &Internal::IItemLibrary::GetItemPermission, item);
}

bool ItemLibraryAccessor::ItemIsReadOnly(ItemID const& item) const
{
    return CallInterface(&Internal::IItemLibrary::ItemIsReadOnly, item);
}

bool ItemLibraryAccessor::ItemIsDirty(ItemID const& item) const
{
    return CallInterface(&Internal::IItemLibrary::ItemIsDirty, item);
}

bool ItemLibraryAccessor::ItemIsFactory(ItemID const& item) const
{
    return CallInterface(&Internal::IItemLibrary::ItemIsFactory, item);
}

ItemID ItemLibraryAccessor::BuildItemID(char const* objectId, char const* valuePath) const
{
    return CallInterface(&Internal::IItemLibrary::BuildItemID, objectId, valuePath);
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

void ItemLibraryAccessor::Terminate()
{
    CallInterface(&Internal::IItemLibrary::Terminate);
}

void ItemLibraryAccessor::GetCppIncludePaths(std::set<std::string>& paths) const
{
    CallInterface(&Internal::IItemLibrary::GetCppIncludePaths, paths);
}

void ItemLibraryAccessor::GetCppIncludeFiles(ItemID const& item, std::set<std::string>& files) const
{
    CallInterface(&Internal::IItemLibrary::GetCppIncludeFiles, item, files);
}

void ItemLibraryAccessor::SetLowLevelDataSource(fyn4::IDataSource* source)
{
    CallInterface(&Internal::IItemLibrary::SetLowLevelDataSource, source);
}

fyn4::IDataModelMgr* LowLevelItemLibraryAccessor::GetDataModelMgr() const
{
    return CallInterface(&Internal::ILowLevelItemLibrary::GetDataModelMgr);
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
