#include "changes/ValueCommands.h"

#include "core/ElementValue.h"

namespace kesta {
namespace datamodel {
namespace Internal {

namespace {

using fyn4::FYNPtr;

// Texts are copied up to their first zero byte; a null text reads as empty
// rather than crashing the caller.
std::string CopyText(char const* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

// Invalid without a manager, as for an id that names no asset.
fyn4::FYNHandle<fyn4::IValueAsset> FindAsset(fyn4::IDataModelMgr* mgr, std::string const& assetId)
{
    if (mgr == nullptr) {
        return fyn4::FYNHandle<fyn4::IValueAsset>();
    }
    return mgr->GetValueAsset(fyn4::DbObjectId(assetId.c_str()));
}

// What a command does when the value at its path is missing or of another
// kind: answer false, or raise the pointer layer's null-pointer error, which
// passes through the command manager to its caller.
enum class IfMissing { kAnswerFalse, kRaise };

// The value at the path seen as interface I. With kAnswerFalse a missing
// target comes back empty for the caller to answer false; with kRaise it
// raises fyn4::ExBase::NullPtr here.
template <class I>
FYNPtr<I> TargetAs(fyn4::IDataModelMgr* mgr, std::string const& assetId, std::string const& path,
                   IfMissing ifMissing)
{
    FYNPtr<I> const target(GetValueAtPath(mgr, assetId.c_str(), path.c_str()));
    if (ifMissing == IfMissing::kRaise) {
        static_cast<void>(target.GetPointeeNotNull());
    }
    return target;
}

// An independent copy; an empty value raises the null-pointer exception.
FYNPtr<fyn4::IValue> CloneOf(FYNPtr<fyn4::IValue> const& value)
{
    return value->Clone();
}

// A copy of the value of the asset's metadata under key; empty when there is
// none.
FYNPtr<fyn4::IValue> MetaDataValueCopy(fyn4::FYNHandle<fyn4::IValueAsset> const& asset, std::string const& key)
{
    fyn4::FYNHandle<fyn4::IMetaData> const metadata = (*asset)->GetMetaData(key);
    return metadata.IsValid() ? CloneOf((*metadata)->GetValue()) : FYNPtr<fyn4::IValue>();
}

// Adds the user data entry under key with value's type, then assigns value;
// false when the target refuses the entry.
bool AddUserDataValue(FYNPtr<fyn4::IClassVal> const& target, std::string const& key,
                      FYNPtr<fyn4::IValue> const& value)
{
    FYNPtr<fyn4::IValue> const added = target->AddUserData(key, value->GetType());
    if (added.IsNull()) {
        return false;
    }
    added->Assign(value.GetPointee());
    return true;
}

// Adds the metadata under key with value's type, places it in the asset's
// own data source (new metadata lives only once placed), then assigns value.
void AddMetaDataValue(fyn4::IDataModelMgr* mgr, fyn4::FYNHandle<fyn4::IValueAsset> const& asset,
                      std::string const& key, FYNPtr<fyn4::IValue> const& value)
{
    fyn4::FYNHandle<fyn4::IMetaData> const metadata = (*asset)->AddMetaData(key, value->GetType());
    FYNPtr<fyn4::IDataSource> const source = asset.GetDataSource();
    mgr->PlaceNewObject(fyn4::HandleCast<fyn4::IDbObject>(metadata), source.GetPointee());
    (*metadata)->GetValue()->Assign(value.GetPointee());
}

// Inserts a new element at index and assigns value to it.
void InsertCopy(FYNPtr<fyn4::IDynArrayVal> const& array, std::uint32_t index, FYNPtr<fyn4::IValue> const& value)
{
    array->Insert(index)->Assign(value.GetPointee());
}

// Puts value back at position (a negative position appends).
void InsertAt(FYNPtr<fyn4::IDynArrayVal> const& array, std::int32_t position, FYNPtr<fyn4::IValue> const& value)
{
    InsertCopy(array, static_cast<std::uint32_t>(position < 0 ? array->GetCount() : position), value);
}

}  // namespace

FYNPtr<fyn4::IValue> GetValueAtPath(fyn4::IDataModelMgr* mgr, char const* assetId, char const* path)
{
    if (mgr == nullptr) {
        return FYNPtr<fyn4::IValue>();
    }
    fyn4::FYNHandle<fyn4::IValueAsset> const handle = mgr->GetValueAsset(fyn4::DbObjectId(assetId));
    if (!handle.IsValid()) {
        return FYNPtr<fyn4::IValue>();
    }
    FYNPtr<fyn4::IValueAsset> const asset = *handle;
    FYNPtr<fyn4::IValue> const root = asset->GetRootValue();
    if (path == nullptr) {
        return root;
    }
    return ElementValue(root->GetElement(path));
}

// --- CAddUserDataCommand

CAddUserDataCommand::CAddUserDataCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                         char const* key, fyn4::IValue* value)
    : zan::fwk::CBaseCommand("Add user data"),
      m_assetId(CopyText(assetId)),
      m_path(CopyText(path)),
      m_key(CopyText(key)),
      m_value(CloneOf(FYNPtr<fyn4::IValue>(value))),
      m_mgr(mgr)
{
}

CAddUserDataCommand::~CAddUserDataCommand() = default;

bool CAddUserDataCommand::DoAction()
{
    FYNPtr<fyn4::IClassVal> const target =
        TargetAs<fyn4::IClassVal>(m_mgr, m_assetId, m_path, IfMissing::kAnswerFalse);
    return target.IsValid() && AddUserDataValue(target, m_key, m_value);
}

bool CAddUserDataCommand::UndoAction()
{
    FYNPtr<fyn4::IClassVal> const target =
        TargetAs<fyn4::IClassVal>(m_mgr, m_assetId, m_path, IfMissing::kAnswerFalse);
    if (target.IsNull()) {
        return false;
    }
    target->RemoveUserData(m_key);
    return true;
}

// --- CAddValueToMapCommand

CAddValueToMapCommand::CAddValueToMapCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                             fyn4::IValue* key, fyn4::IValue* value)
    : zan::fwk::CBaseCommand("Add to map"),
      m_assetId(CopyText(assetId)),
      m_path(CopyText(path)),
      m_key(key),
      m_value(CloneOf(FYNPtr<fyn4::IValue>(value))),
      m_mgr(mgr)
{
}

CAddValueToMapCommand::~CAddValueToMapCommand() = default;

bool CAddValueToMapCommand::DoAction()
{
    FYNPtr<fyn4::IMapVal> const map = TargetAs<fyn4::IMapVal>(m_mgr, m_assetId, m_path, IfMissing::kAnswerFalse);
    if (map.IsNull()) {
        return false;
    }
    FYNPtr<fyn4::IValue> entry = map->GetValue(m_key.GetPointee());
    if (entry.IsNull()) {
        entry = map->AddEntry(m_key.GetPointee());
    } else if (m_oldValue.IsNull()) {
        // A redo keeps what the first run found.
        m_oldValue = CloneOf(entry);
    }
    entry->Assign(m_value.GetPointee());
    return true;
}

bool CAddValueToMapCommand::UndoAction()
{
    FYNPtr<fyn4::IMapVal> const map = TargetAs<fyn4::IMapVal>(m_mgr, m_assetId, m_path, IfMissing::kRaise);
    if (m_oldValue.IsNull()) {
        map->RemoveEntry(m_key.GetPointee());
    } else {
        map->GetValue(m_key.GetPointee())->Assign(m_oldValue.GetPointee());
    }
    return true;
}

// --- CCopyValueCommand

CCopyValueCommand::CCopyValueCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                     fyn4::IValue* newValue)
    : zan::fwk::CBaseCommand("Set Value"),
      m_assetId(CopyText(assetId)),
      m_path(CopyText(path)),
      m_newValue(newValue),
      m_mgr(mgr)
{
    FYNPtr<fyn4::IValue> const target = TargetAs<fyn4::IValue>(m_mgr, m_assetId, m_path, IfMissing::kAnswerFalse);
    if (target.IsValid()) {
        m_oldValue = CloneOf(target);
    }
}

CCopyValueCommand::~CCopyValueCommand() = default;

bool CCopyValueCommand::DoAction()
{
    FYNPtr<fyn4::IValue> const target = TargetAs<fyn4::IValue>(m_mgr, m_assetId, m_path, IfMissing::kAnswerFalse);
    if (target.IsNull()) {
        return false;
    }
    if (m_oldValue.IsNull()) {
        m_oldValue = CloneOf(target);
    }
    target->Assign(m_newValue.GetPointee());
    return true;
}

bool CCopyValueCommand::UndoAction()
{
    FYNPtr<fyn4::IValue> const target = TargetAs<fyn4::IValue>(m_mgr, m_assetId, m_path, IfMissing::kAnswerFalse);
    if (target.IsNull()) {
        return false;
    }
    target->Assign(m_oldValue.GetPointee());
    return true;
}

// --- CInsertValueInArrayCommand

CInsertValueInArrayCommand::CInsertValueInArrayCommand(char const* assetId, char const* path,
                                                       fyn4::IDataModelMgr* mgr, std::uint64_t index,
                                                       fyn4::IValue* value)
    : zan::fwk::CBaseCommand("Add to array"),
      m_assetId(CopyText(assetId)),
      m_path(CopyText(path)),
      m_mgr(mgr),
      m_index(index),
      m_value(CloneOf(FYNPtr<fyn4::IValue>(value)))
{
}

CInsertValueInArrayCommand::~CInsertValueInArrayCommand() = default;

bool CInsertValueInArrayCommand::DoAction()
{
    FYNPtr<fyn4::IDynArrayVal> const array =
        TargetAs<fyn4::IDynArrayVal>(m_mgr, m_assetId, m_path, IfMissing::kAnswerFalse);
    if (array.IsNull()) {
        return false;
    }
    InsertCopy(array, static_cast<std::uint32_t>(m_index), m_value);
    return true;
}

bool CInsertValueInArrayCommand::UndoAction()
{
    FYNPtr<fyn4::IDynArrayVal> const array =
        TargetAs<fyn4::IDynArrayVal>(m_mgr, m_assetId, m_path, IfMissing::kRaise);
    array->Remove(static_cast<std::uint32_t>(m_index));
    return true;
}

// --- CRemoveCloneValueFromArrayCommand

CRemoveCloneValueFromArrayCommand::CRemoveCloneValueFromArrayCommand(char const* assetId, char const* path,
                                                                     fyn4::IDataModelMgr* mgr,
                                                                     FYNPtr<fyn4::IValue> value)
    : zan::fwk::CBaseCommand("Remove UID from array"), m_mgr(nullptr), m_removed(false), m_position(-1)
{
    std::string const id = CopyText(assetId);
    std::string const valuePath = CopyText(path);
    if (TargetAs<fyn4::IDynArrayVal>(mgr, id, valuePath, IfMissing::kAnswerFalse).IsNull()) {
        return;
    }
    m_assetId = id;
    m_path = valuePath;
    m_mgr = mgr;
    m_value = CloneOf(value);
}

CRemoveCloneValueFromArrayCommand::~CRemoveCloneValueFromArrayCommand() = default;

bool CRemoveCloneValueFromArrayCommand::DoAction()
{
    if (m_mgr == nullptr) {
        return false;
    }
    FYNPtr<fyn4::IDynArrayVal> const array =
        TargetAs<fyn4::IDynArrayVal>(m_mgr, m_assetId, m_path, IfMissing::kAnswerFalse);
    if (array.IsNull()) {
        return false;
    }
    // Decided afresh on every run, so that an undo after a redo that found
    // nothing puts nothing back.
    m_removed = false;
    for (std::int32_t i = 0; i < array->GetCount(); ++i) {
        FYNPtr<fyn4::IValue> const element = array->GetElementAt(static_cast<std::uint32_t>(i));
        if (element.IsValid() && element->Compare(m_value.GetPointee()) == 0) {
            m_removed = true;
            m_position = i;
            array->Remove(static_cast<std::uint32_t>(i));
            return true;
        }
    }
    return false;
}

bool CRemoveCloneValueFromArrayCommand::UndoAction()
{
    if (m_mgr == nullptr || m_value.IsNull()) {
        return false;
    }
    FYNPtr<fyn4::IDynArrayVal> const array =
        TargetAs<fyn4::IDynArrayVal>(m_mgr, m_assetId, m_path, IfMissing::kAnswerFalse);
    if (array.IsNull()) {
        return false;
    }
    if (m_removed) {
        InsertAt(array, m_position, m_value);
    }
    return true;
}

// --- CRemoveItemMetadataCommand

CRemoveItemMetadataCommand::CRemoveItemMetadataCommand(char const* assetId, fyn4::IDataModelMgr* mgr,
                                                       char const* key)
    : zan::fwk::CBaseCommand("Remove Item Metadata"), m_mgr(nullptr)
{
    std::string const id = CopyText(assetId);
    fyn4::FYNHandle<fyn4::IValueAsset> const asset = FindAsset(mgr, id);
    if (!asset.IsValid()) {
        return;
    }
    m_assetId = id;
    m_key = CopyText(key);
    m_mgr = mgr;
    m_oldValue = MetaDataValueCopy(asset, m_key);
}

CRemoveItemMetadataCommand::~CRemoveItemMetadataCommand() = default;

bool CRemoveItemMetadataCommand::DoAction()
{
    fyn4::FYNHandle<fyn4::IValueAsset> const asset = FindAsset(m_mgr, m_assetId);
    if (!asset.IsValid()) {
        return false;
    }
    if (m_oldValue.IsValid()) {
        (*asset)->RemoveMetaData(m_key);
    }
    return true;
}

bool CRemoveItemMetadataCommand::UndoAction()
{
    fyn4::FYNHandle<fyn4::IValueAsset> const asset = FindAsset(m_mgr, m_assetId);
    if (!asset.IsValid()) {
        return false;
    }
    if (m_oldValue.IsValid()) {
        AddMetaDataValue(m_mgr, asset, m_key, m_oldValue);
    }
    return true;
}

// --- CRemoveUIDFromArrayCommand

CRemoveUIDFromArrayCommand::CRemoveUIDFromArrayCommand(char const* assetId, char const* path,
                                                       fyn4::IDataModelMgr* mgr, char const* elementId)
    : zan::fwk::CBaseCommand("Remove UID from array"), m_mgr(nullptr), m_removed(false), m_position(-1)
{
    std::string const id = CopyText(assetId);
    std::string const valuePath = CopyText(path);
    std::string const element = CopyText(elementId);
    FYNPtr<fyn4::IDynArrayVal> const array =
        TargetAs<fyn4::IDynArrayVal>(mgr, id, valuePath, IfMissing::kAnswerFalse);
    if (array.IsNull()) {
        return;
    }
    std::int32_t const position = GetArrayIndexOfUID(array, element.c_str());
    if (position < 0) {
        return;
    }
    m_assetId = id;
    m_path = valuePath;
    m_elementId = element;
    m_mgr = mgr;
    m_removedElement = CloneOf(array->GetElementAt(static_cast<std::uint32_t>(position)));
}

CRemoveUIDFromArrayCommand::~CRemoveUIDFromArrayCommand() = default;

std::int32_t CRemoveUIDFromArrayCommand::GetArrayIndexOfUID(FYNPtr<fyn4::IDynArrayVal> array,
                                                            char const* elementId)
{
    fyn4::DbObjectId const id(elementId);
    for (std::int32_t i = 0; i < array->GetCount(); ++i) {
        FYNPtr<fyn4::ISharedRefVal> const ref(array->GetElementAt(static_cast<std::uint32_t>(i)));
        if (ref.IsValid() && ref->GetTargetId().GetUID() == id.GetUID()) {
            return i;
        }
    }
    return -1;
}

bool CRemoveUIDFromArrayCommand::DoAction()
{
    if (m_mgr == nullptr) {
        return false;
    }
    FYNPtr<fyn4::IDynArrayVal> const array =
        TargetAs<fyn4::IDynArrayVal>(m_mgr, m_assetId, m_path, IfMissing::kRaise);
    std::int32_t const position = GetArrayIndexOfUID(array, m_elementId.c_str());
    // Decided afresh on every run: a redo that finds nothing leaves the undo
    // nothing to put back, and one that finds the element puts back what it
    // removed this time.
    m_removed = position >= 0;
    if (m_removed) {
        m_position = position;
        m_removedElement = CloneOf(array->GetElementAt(static_cast<std::uint32_t>(position)));
        array->Remove(static_cast<std::uint32_t>(position));
    }
    return true;
}

bool CRemoveUIDFromArrayCommand::UndoAction()
{
    if (m_mgr == nullptr || m_removedElement.IsNull()) {
        return false;
    }
    if (m_removed) {
        InsertAt(TargetAs<fyn4::IDynArrayVal>(m_mgr, m_assetId, m_path, IfMissing::kRaise), m_position,
                 m_removedElement);
    }
    return true;
}

// --- CRemoveUserDataCommand

CRemoveUserDataCommand::CRemoveUserDataCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                               char const* key)
    : zan::fwk::CBaseCommand("Remove user data"), m_mgr(nullptr)
{
    std::string const id = CopyText(assetId);
    std::string const valuePath = CopyText(path);
    std::string const userKey = CopyText(key);
    FYNPtr<fyn4::IClassVal> const target = TargetAs<fyn4::IClassVal>(mgr, id, valuePath, IfMissing::kAnswerFalse);
    if (target.IsNull()) {
        return;
    }
    FYNPtr<fyn4::IValue> const value = target->GetUserData(userKey);
    if (value.IsNull()) {
        return;
    }
    m_assetId = id;
    m_path = valuePath;
    m_key = userKey;
    m_mgr = mgr;
    m_oldValue = CloneOf(value);
}

CRemoveUserDataCommand::~CRemoveUserDataCommand() = default;

bool CRemoveUserDataCommand::DoAction()
{
    if (m_mgr == nullptr) {
        return false;
    }
    TargetAs<fyn4::IClassVal>(m_mgr, m_assetId, m_path, IfMissing::kRaise)->RemoveUserData(m_key);
    return true;
}

bool CRemoveUserDataCommand::UndoAction()
{
    if (m_mgr == nullptr) {
        return false;
    }
    return AddUserDataValue(TargetAs<fyn4::IClassVal>(m_mgr, m_assetId, m_path, IfMissing::kRaise), m_key,
                            m_oldValue);
}

// --- CRemoveValueFromArrayCommand

CRemoveValueFromArrayCommand::CRemoveValueFromArrayCommand(char const* assetId, char const* path,
                                                           fyn4::IDataModelMgr* mgr, std::uint64_t index)
    : zan::fwk::CBaseCommand("Remove from array"), m_index(0), m_mgr(nullptr)
{
    std::string const id = CopyText(assetId);
    std::string const valuePath = CopyText(path);
    FYNPtr<fyn4::IDynArrayVal> const array =
        TargetAs<fyn4::IDynArrayVal>(mgr, id, valuePath, IfMissing::kAnswerFalse);
    if (array.IsNull()) {
        return;
    }
    std::int32_t const count = array->GetCount();
    if (count < 0 || index >= static_cast<std::uint64_t>(count)) {
        return;
    }
    FYNPtr<fyn4::IValue> const element = array->GetElementAt(static_cast<std::uint32_t>(index));
    if (element.IsNull()) {
        return;
    }
    m_assetId = id;
    m_path = valuePath;
    m_index = index;
    m_mgr = mgr;
    m_oldElement = CloneOf(element);
}

CRemoveValueFromArrayCommand::~CRemoveValueFromArrayCommand() = default;

bool CRemoveValueFromArrayCommand::DoAction()
{
    if (m_mgr == nullptr) {
        return false;
    }
    FYNPtr<fyn4::IDynArrayVal> const array =
        TargetAs<fyn4::IDynArrayVal>(m_mgr, m_assetId, m_path, IfMissing::kRaise);
    std::uint32_t const index = static_cast<std::uint32_t>(m_index);
    // Remember what stands at the index now: an earlier removal at the same
    // index (e.g. in one macro) has moved another element there.
    FYNPtr<fyn4::IValue> const element = array->GetElementAt(index);
    if (element.IsNull()) {
        m_oldElement.reset(nullptr);
        return false;
    }
    m_oldElement = CloneOf(element);
    array->Remove(index);
    return true;
}

bool CRemoveValueFromArrayCommand::UndoAction()
{
    if (m_mgr == nullptr || m_oldElement.IsNull()) {
        return false;
    }
    InsertCopy(TargetAs<fyn4::IDynArrayVal>(m_mgr, m_assetId, m_path, IfMissing::kRaise),
               static_cast<std::uint32_t>(m_index), m_oldElement);
    return true;
}

// --- CRemoveValueFromMapCommand

CRemoveValueFromMapCommand::CRemoveValueFromMapCommand(char const* assetId, char const* path,
                                                       fyn4::IDataModelMgr* mgr, fyn4::IValue* key)
    : zan::fwk::CBaseCommand("Remove from map"), m_mgr(nullptr)
{
    std::string const id = CopyText(assetId);
    std::string const valuePath = CopyText(path);
    FYNPtr<fyn4::IMapVal> const map = TargetAs<fyn4::IMapVal>(mgr, id, valuePath, IfMissing::kAnswerFalse);
    if (map.IsNull()) {
        return;
    }
    FYNPtr<fyn4::IValue> const value = map->GetValue(key);
    if (value.IsNull()) {
        return;
    }
    m_assetId = id;
    m_path = valuePath;
    m_key = key;
    m_mgr = mgr;
    m_oldValue = CloneOf(value);
}

CRemoveValueFromMapCommand::~CRemoveValueFromMapCommand() = default;

bool CRemoveValueFromMapCommand::DoAction()
{
    if (m_mgr == nullptr) {
        return false;
    }
    TargetAs<fyn4::IMapVal>(m_mgr, m_assetId, m_path, IfMissing::kRaise)->RemoveEntry(m_key.GetPointee());
    return true;
}

bool CRemoveValueFromMapCommand::UndoAction()
{
    if (m_mgr == nullptr || m_oldValue.IsNull()) {
        return false;
    }
    FYNPtr<fyn4::IMapVal> const map = TargetAs<fyn4::IMapVal>(m_mgr, m_assetId, m_path, IfMissing::kRaise);
    map->AddEntry(m_key.GetPointee())->Assign(m_oldValue.GetPointee());
    return true;
}

// --- CSetAssetNameCommand

CSetAssetNameCommand::CSetAssetNameCommand(char const* assetId, fyn4::IDataModelMgr* mgr, char const* newName)
    : zan::fwk::CBaseCommand("Set Asset Name"), m_mgr(nullptr)
{
    std::string const id = CopyText(assetId);
    fyn4::FYNHandle<fyn4::IValueAsset> const asset = FindAsset(mgr, id);
    if (!asset.IsValid()) {
        return;
    }
    m_assetId = id;
    m_newName = CopyText(newName);
    m_oldName = asset.GetName();
    m_mgr = mgr;
}

CSetAssetNameCommand::~CSetAssetNameCommand() = default;

bool CSetAssetNameCommand::DoAction()
{
    if (m_mgr == nullptr) {
        return false;
    }
    (*FindAsset(m_mgr, m_assetId))->Rename(m_newName);
    return true;
}

bool CSetAssetNameCommand::UndoAction()
{
    if (m_mgr == nullptr) {
        return false;
    }
    (*FindAsset(m_mgr, m_assetId))->Rename(m_oldName);
    return true;
}

// --- CSetItemMetadataCommand

CSetItemMetadataCommand::CSetItemMetadataCommand(char const* assetId, fyn4::IDataModelMgr* mgr, char const* key,
                                                 fyn4::IValue* newValue)
    : zan::fwk::CBaseCommand("Set Item Metadata"), m_mgr(nullptr)
{
    std::string const id = CopyText(assetId);
    fyn4::FYNHandle<fyn4::IValueAsset> const asset = FindAsset(mgr, id);
    if (!asset.IsValid()) {
        return;
    }
    m_assetId = id;
    m_key = CopyText(key);
    m_mgr = mgr;
    m_newValue = newValue;
    m_oldValue = MetaDataValueCopy(asset, m_key);
}

CSetItemMetadataCommand::~CSetItemMetadataCommand() = default;

bool CSetItemMetadataCommand::DoAction()
{
    fyn4::FYNHandle<fyn4::IValueAsset> const asset = FindAsset(m_mgr, m_assetId);
    if (!asset.IsValid()) {
        return false;
    }
    fyn4::FYNHandle<fyn4::IMetaData> const metadata = (*asset)->GetMetaData(m_key);
    if (metadata.IsValid()) {
        (*metadata)->GetValue()->Assign(m_newValue.GetPointee());
    } else {
        AddMetaDataValue(m_mgr, asset, m_key, m_newValue);
    }
    return true;
}

bool CSetItemMetadataCommand::UndoAction()
{
    fyn4::FYNHandle<fyn4::IValueAsset> const asset = FindAsset(m_mgr, m_assetId);
    if (!asset.IsValid()) {
        return false;
    }
    fyn4::FYNHandle<fyn4::IMetaData> const metadata = (*asset)->GetMetaData(m_key);
    if (!metadata.IsValid()) {
        return false;
    }
    if (m_oldValue.IsValid()) {
        (*metadata)->GetValue()->Assign(m_oldValue.GetPointee());
    } else {
        (*asset)->RemoveMetaData(m_key);
    }
    return true;
}

// --- CSetUserDataCommand

CSetUserDataCommand::CSetUserDataCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                         char const* key, fyn4::IValue* newValue)
    : zan::fwk::CBaseCommand("Set User Data"), m_mgr(nullptr)
{
    std::string const id = CopyText(assetId);
    std::string const valuePath = CopyText(path);
    FYNPtr<fyn4::IClassVal> const target = TargetAs<fyn4::IClassVal>(mgr, id, valuePath, IfMissing::kAnswerFalse);
    if (target.IsNull()) {
        return;
    }
    m_assetId = id;
    m_path = valuePath;
    m_key = CopyText(key);
    m_newValue = newValue;
    m_mgr = mgr;
    FYNPtr<fyn4::IValue> const value = target->GetUserData(m_key);
    if (value.IsValid()) {
        m_oldValue = CloneOf(value);
    }
}

CSetUserDataCommand::~CSetUserDataCommand() = default;

bool CSetUserDataCommand::DoAction()
{
    if (m_mgr == nullptr) {
        return false;
    }
    FYNPtr<fyn4::IClassVal> const target = TargetAs<fyn4::IClassVal>(m_mgr, m_assetId, m_path, IfMissing::kRaise);
    target->GetUserData(m_key)->Assign(m_newValue.GetPointee());
    return true;
}

bool CSetUserDataCommand::UndoAction()
{
    if (m_mgr == nullptr) {
        return false;
    }
    FYNPtr<fyn4::IClassVal> const target = TargetAs<fyn4::IClassVal>(m_mgr, m_assetId, m_path, IfMissing::kRaise);
    target->GetUserData(m_key)->Assign(m_oldValue.GetPointee());
    return true;
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
