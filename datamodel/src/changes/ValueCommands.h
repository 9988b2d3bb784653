// Undoable commands that change one value of a value asset: user data of a
// class value, a map entry, a dynamic-array element, a whole value, an
// asset's name or an item metadata entry.
//
// A command never keeps a pointer to what it changes: it keeps the asset's
// object-id text, the value path and what it must write or restore, and finds
// the target again on every DoAction and UndoAction. The manager is borrowed.
// A constructor that does not find what it looks up leaves the command without
// its manager (and the texts set with it empty); such a command answers false
// and changes nothing.
#pragma once

#include <fyn4/fyn4.h>
#include <zan/fwk/command.h>

#include <cstdint>
#include <string>

namespace kesta {
namespace datamodel {
namespace Internal {

// The value at path in the asset (a map entry or attribute found there
// stands for its value); a null path gives the root value. Empty when the
// asset or the element is missing. The path goes whole to the database.
fyn4::FYNPtr<fyn4::IValue> GetValueAtPath(fyn4::IDataModelMgr* mgr, char const* assetId, char const* path);

class CAddUserDataCommand : public zan::fwk::CBaseCommand {
public:
    CAddUserDataCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr, char const* key,
                        fyn4::IValue* value);
    ~CAddUserDataCommand() override;
    CAddUserDataCommand(CAddUserDataCommand const&) = delete;
    CAddUserDataCommand& operator=(CAddUserDataCommand const&) = delete;

    bool DoAction() override;
    bool UndoAction() override;

private:
    std::string m_assetId;
    std::string m_path;
    std::string m_key;
    fyn4::FYNPtr<fyn4::IValue> m_value;
    fyn4::IDataModelMgr* m_mgr;
};

class CAddValueToMapCommand : public zan::fwk::CBaseCommand {
public:
    CAddValueToMapCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr, fyn4::IValue* key,
                          fyn4::IValue* value);
    ~CAddValueToMapCommand() override;
    CAddValueToMapCommand(CAddValueToMapCommand const&) = delete;
    CAddValueToMapCommand& operator=(CAddValueToMapCommand const&) = delete;

    bool DoAction() override;
    bool UndoAction() override;

private:
    std::string m_assetId;
    std::string m_path;
    fyn4::FYNPtr<fyn4::IValue> m_key;
    fyn4::FYNPtr<fyn4::IValue> m_value;
    fyn4::FYNPtr<fyn4::IValue> m_oldValue;  // the entry's value before the first run that found one
    fyn4::IDataModelMgr* m_mgr;
};

class CCopyValueCommand : public zan::fwk::CBaseCommand {
public:
    CCopyValueCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr, fyn4::IValue* newValue);
    ~CCopyValueCommand() override;
    CCopyValueCommand(CCopyValueCommand const&) = delete;
    CCopyValueCommand& operator=(CCopyValueCommand const&) = delete;

    bool DoAction() override;
    bool UndoAction() override;

private:
    std::string m_assetId;
    std::string m_path;
    fyn4::FYNPtr<fyn4::IValue> m_newValue;
    fyn4::FYNPtr<fyn4::IValue> m_oldValue;
    fyn4::IDataModelMgr* m_mgr;
};

class CInsertValueInArrayCommand : public zan::fwk::CBaseCommand {
public:
    CInsertValueInArrayCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                               std::uint64_t index, fyn4::IValue* value);
    ~CInsertValueInArrayCommand() override;
    CInsertValueInArrayCommand(CInsertValueInArrayCommand const&) = delete;
    CInsertValueInArrayCommand& operator=(CInsertValueInArrayCommand const&) = delete;

    bool DoAction() override;
    bool UndoAction() override;

private:
    std::string m_assetId;
    std::string m_path;
    fyn4::IDataModelMgr* m_mgr;
    std::uint64_t m_index;
    fyn4::FYNPtr<fyn4::IValue> m_value;
};

// Removes the first element that compares equal to a clone of the value.
class CRemoveCloneValueFromArrayCommand : public zan::fwk::CBaseCommand {
public:
    CRemoveCloneValueFromArrayCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                      fyn4::FYNPtr<fyn4::IValue> value);
    ~CRemoveCloneValueFromArrayCommand() override;
    CRemoveCloneValueFromArrayCommand(CRemoveCloneValueFromArrayCommand const&) = delete;
    CRemoveCloneValueFromArrayCommand& operator=(CRemoveCloneValueFromArrayCommand const&) = delete;

    bool DoAction() override;
    bool UndoAction() override;

private:
    std::string m_assetId;
    std::string m_path;
    fyn4::FYNPtr<fyn4::IValue> m_value;
    fyn4::IDataModelMgr* m_mgr;
    bool m_removed;            // whether the last DoAction removed an element
    std::int32_t m_position;   // where it stood
};

class CRemoveItemMetadataCommand : public zan::fwk::CBaseCommand {
public:
    CRemoveItemMetadataCommand(char const* assetId, fyn4::IDataModelMgr* mgr, char const* key);
    ~CRemoveItemMetadataCommand() override;
    CRemoveItemMetadataCommand(CRemoveItemMetadataCommand const&) = delete;
    CRemoveItemMetadataCommand& operator=(CRemoveItemMetadataCommand const&) = delete;

    bool DoAction() override;
    bool UndoAction() override;

private:
    std::string m_assetId;
    std::string m_key;
    fyn4::FYNPtr<fyn4::IValue> m_oldValue;
    fyn4::IDataModelMgr* m_mgr;
};

// Removes the first shared reference to the object with the given id.
class CRemoveUIDFromArrayCommand : public zan::fwk::CBaseCommand {
public:
    CRemoveUIDFromArrayCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                               char const* elementId);
    ~CRemoveUIDFromArrayCommand() override;
    CRemoveUIDFromArrayCommand(CRemoveUIDFromArrayCommand const&) = delete;
    CRemoveUIDFromArrayCommand& operator=(CRemoveUIDFromArrayCommand const&) = delete;

    bool DoAction() override;
    bool UndoAction() override;

    // Position of the first element that is a shared reference to elementId,
    // or -1. The array must not be empty.
    static std::int32_t GetArrayIndexOfUID(fyn4::FYNPtr<fyn4::IDynArrayVal> array, char const* elementId);

private:
    std::string m_assetId;
    std::string m_path;
    std::string m_elementId;
    fyn4::FYNPtr<fyn4::IValue> m_removedElement;
    fyn4::IDataModelMgr* m_mgr;
    bool m_removed;            // whether the last DoAction removed an element
    std::int32_t m_position;   // where it stood
};

class CRemoveUserDataCommand : public zan::fwk::CBaseCommand {
public:
    CRemoveUserDataCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr, char const* key);
    ~CRemoveUserDataCommand() override;
    CRemoveUserDataCommand(CRemoveUserDataCommand const&) = delete;
    CRemoveUserDataCommand& operator=(CRemoveUserDataCommand const&) = delete;

    bool DoAction() override;
    bool UndoAction() override;

private:
    std::string m_assetId;
    std::string m_path;
    std::string m_key;
    fyn4::FYNPtr<fyn4::IValue> m_oldValue;
    fyn4::IDataModelMgr* m_mgr;
};

class CRemoveValueFromArrayCommand : public zan::fwk::CBaseCommand {
public:
    CRemoveValueFromArrayCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr,
                                 std::uint64_t index);
    ~CRemoveValueFromArrayCommand() override;
    CRemoveValueFromArrayCommand(CRemoveValueFromArrayCommand const&) = delete;
    CRemoveValueFromArrayCommand& operator=(CRemoveValueFromArrayCommand const&) = delete;

    bool DoAction() override;
    bool UndoAction() override;

private:
    std::string m_assetId;
    std::string m_path;
    std::uint64_t m_index;
    fyn4::FYNPtr<fyn4::IValue> m_oldElement;  // what the last DoAction removed
    fyn4::IDataModelMgr* m_mgr;
};

class CRemoveValueFromMapCommand : public zan::fwk::CBaseCommand {
public:
    CRemoveValueFromMapCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr, fyn4::IValue* key);
    ~CRemoveValueFromMapCommand() override;
    CRemoveValueFromMapCommand(CRemoveValueFromMapCommand const&) = delete;
    CRemoveValueFromMapCommand& operator=(CRemoveValueFromMapCommand const&) = delete;

    bool DoAction() override;
    bool UndoAction() override;

private:
    std::string m_assetId;
    std::string m_path;
    fyn4::FYNPtr<fyn4::IValue> m_key;
    fyn4::FYNPtr<fyn4::IValue> m_oldValue;
    fyn4::IDataModelMgr* m_mgr;
};

class CSetAssetNameCommand : public zan::fwk::CBaseCommand {
public:
    CSetAssetNameCommand(char const* assetId, fyn4::IDataModelMgr* mgr, char const* newName);
    ~CSetAssetNameCommand() override;
    CSetAssetNameCommand(CSetAssetNameCommand const&) = delete;
    CSetAssetNameCommand& operator=(CSetAssetNameCommand const&) = delete;

    bool DoAction() override;
    bool UndoAction() override;

private:
    std::string m_assetId;
    std::string m_newName;
    std::string m_oldName;
    fyn4::IDataModelMgr* m_mgr;
};

class CSetItemMetadataCommand : public zan::fwk::CBaseCommand {
public:
    CSetItemMetadataCommand(char const* assetId, fyn4::IDataModelMgr* mgr, char const* key,
                            fyn4::IValue* newValue);
    ~CSetItemMetadataCommand() override;
    CSetItemMetadataCommand(CSetItemMetadataCommand const&) = delete;
    CSetItemMetadataCommand& operator=(CSetItemMetadataCommand const&) = delete;

    bool DoAction() override;
    bool UndoAction() override;

private:
    std::string m_assetId;
    std::string m_key;
    fyn4::FYNPtr<fyn4::IValue> m_newValue;
    fyn4::FYNPtr<fyn4::IValue> m_oldValue;
    fyn4::IDataModelMgr* m_mgr;
};

class CSetUserDataCommand : public zan::fwk::CBaseCommand {
public:
    CSetUserDataCommand(char const* assetId, char const* path, fyn4::IDataModelMgr* mgr, char const* key,
                        fyn4::IValue* newValue);
    ~CSetUserDataCommand() override;
    CSetUserDataCommand(CSetUserDataCommand const&) = delete;
    CSetUserDataCommand& operator=(CSetUserDataCommand const&) = delete;

    bool DoAction() override;
    bool UndoAction() override;

private:
    std::string m_assetId;
    std::string m_path;
    std::string m_key;
    fyn4::FYNPtr<fyn4::IValue> m_newValue;
    fyn4::FYNPtr<fyn4::IValue> m_oldValue;
    fyn4::IDataModelMgr* m_mgr;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
