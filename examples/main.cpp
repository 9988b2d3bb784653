// Example host: builds a small object database, registers the item types it
// needs with the item-type dictionary, opens a master item library over the
// database and reads an asset's model through accessors, and a typed buffer's
// value through the same accessors; then edits the asset through undoable
// commands run by a command manager, undoes and redoes them, takes a library
// reference to one value and resolves it back from its text, runs an
// execution command of its own and undoes it, shows the change side (clients,
// a change block of tags, undo and redo, a slave catching up, commits with the
// clients' consent and a reload), and commits the database to a directory.
#include "changes/ValueCommands.h"
#include "core/DataDescriptor.h"
#include "core/faces/IItemLibrary.h"
#include "core/faces/ILowLevelItemLibrary.h"
#include "ModuleTypes.h"

#include <kesta/datamodel/BaseExecutionCommand.h>
#include <kesta/datamodel/CommandParams.h>
#include <kesta/datamodel/DataAccessor.h>
#include <kesta/datamodel/IntrusiveRef.h>
#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/FYNUtils.h>
#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/Internal/IItemLibraryClient.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemLibrary.h>
#include <kesta/datamodel/ItemLibraryModifierAccessor.h>
#include <kesta/datamodel/LibRef.h>
#include <kesta/datamodel/LowLevelItemLibraryAccessor.h>
#include <kesta/datamodel/SimpleItemID.h>
#include <kesta/datamodel/TransactionSupport.h>
#include <kesta/datamodel/TypeAccessor.h>
#include <kesta/datamodel/ValueCommandFactories.h>

#include <buffers/buffers.h>
#include <buffers/standin/testkit.h>
#include <fyn4/fyn4.h>
#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>
#include <zan/fwk/undomanager.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace dm = kesta::datamodel;
namespace Internal = kesta::datamodel::Internal;
using fyn4::standin::Database;

namespace {

// What plug-in initialisation registers, plus the host's asset item type.
void RegisterItemTypes()
{
    ItemLibraryDictionary* const types = dm::testsupport::SetUpModuleTypes().itemTypes;
    if (types != nullptr) {
        dm::testsupport::RegisterAssetItemType(*types);
    }
}

char const* KindName(dm::DataAccessor::eType kind)
{
    switch (kind) {
    case dm::DataAccessor::eBaseValue: return "value";
    case dm::DataAccessor::eComplexValue: return "class";
    case dm::DataAccessor::eStaticArray: return "array";
    case dm::DataAccessor::eDynamicArray: return "dynamic array";
    default: return "none";
    }
}

char const* ContentName(dm::TypeAccessor::eType kind)
{
    switch (kind) {
    case dm::TypeAccessor::eEnumType: return "enum";
    case dm::TypeAccessor::eTypedefType: return "typedef";
    case dm::TypeAccessor::eComplexType: return "class";
    case dm::TypeAccessor::eStaticArrayType: return "array";
    case dm::TypeAccessor::eDynamicArrayType: return "dynamic array";
    default: return "base";
    }
}

// One line per value: display name, kind, type (name, id text, content type)
// and, for plain values, the value.
void PrintTree(dm::DataAccessor data, int depth)
{
    dm::TypeAccessor type = data.GetDataType();
    std::string const name = depth == 0 ? std::string("(root)") : data.GetDisplayName();
    std::printf("  %*s%-10s %-13s type %s [%s, %s]", depth * 2, "", name.c_str(), KindName(data.GetType()),
                type.GetTypeAsString(true).c_str(), type.GetTypeAsString(false).c_str(),
                ContentName(type.GetContentType()));
    std::uint64_t const members = data.GetNbMembers();
    if (data.GetType() == dm::DataAccessor::eBaseValue) {
        std::printf(" = %s", data.GetValue().GetStringRepresentation(-1).c_str());
    }
    std::printf("\n");
    for (std::uint64_t i = 0; i < members; ++i) {
        PrintTree(data.GetMemberAt(i), depth + 1);
    }
}

void PrintModel(char const* title, dm::MasterItemLibraryAccessor& library,
                fyn4::FYNHandle<fyn4::IValueAsset> const& asset)
{
    std::string error;
    dm::UnspecifiedAccessor const model =
        library.GetModel(dm::CSimpleItemID(asset.GetDbObjectId(), dm::LibType::gData, nullptr), &error);
    dm::DataAccessor root;
    root.AttachTo(model);
    std::printf("%s\n", title);
    if (!root.IsValid()) {
        std::printf("  no model: %s\n", error.c_str());
        return;
    }
    PrintTree(root, 0);
}

// A value in a typed buffer, read through the same accessors and printer as
// the asset. The host registers the typed-buffer item types itself, as a
// host module that uses typed buffers does; the buffer's bytes and database
// outlive the models read from them.
void PrintBuffer(dm::MasterItemLibraryAccessor& library)
{
    Internal::RegisterBinaryBufferItemTypes(*Internal::GetService<ItemLibraryDictionary>("ItemLibraryDictionary"));
    namespace kit = buffers::standin;
    auto const i16 = kit::Base(buffers::kTypeInt16, "Int16", 2);
    auto const i32 = kit::Base(buffers::kTypeInt32, "Int32", 4);
    auto const dbl = kit::Base(buffers::kTypeDouble, "Double", 8);
    auto const reading = kit::Complex("Reading", {{"id", i32},
                                                  {"position", kit::StaticArray("Position", dbl, 3, "axis")},
                                                  {"samples", kit::DynamicArray("Samples", i16)}});
    kit::ByteWriter bytes;
    bytes.Int32(7).Double(1.0).Double(2.5).Double(-4.0).Count(2).Int16(-3).Int16(12);
    buffers::Database db;
    std::uint32_t const id = db.Add(reading);

    std::string error;
    dm::DataAccessor root;
    root.AttachTo(library.GetModel(dm::CSimpleItemID(db, bytes.Pointer(), id), &error));
    std::printf("typed buffer of %zu bytes, read through accessors:\n", bytes.Bytes().size());
    if (!root.IsValid()) {
        std::printf("  no model: %s\n", error.c_str());
        return;
    }
    PrintTree(root, 0);
}

void PrintAsset(char const* step, Database& db, fyn4::FYNHandle<fyn4::IValueAsset> const& asset)
{
    std::string note = "-";
    fyn4::FYNHandle<fyn4::IMetaData> meta = asset->GetMetaData("Note");
    if (meta.IsValid()) {
        note = db.Text(meta->GetValue());
    }
    std::printf("%-28s name=%s\n%28s value=%s\n%28s Note=%s\n", step, asset.GetName().c_str(), "",
                db.Text(asset).c_str(), "", note.c_str());
}

// A library reference to one value of the asset (object id and value path),
// taken from the value's accessor, written as text, read back and resolved
// to an accessor that reads the value again. False when any step fails.
bool ShowLibraryReference(dm::ItemLibraryAccessor const& library, std::string const& assetId, char const* path)
{
    dm::DataAccessor value;
    value.AttachTo(library.GetModel(dm::CSimpleItemID(assetId.c_str(), dm::LibType::gData, path)));
    dm::LibRef const ref = library.GetLibRefFromAccessor(value, dm::UnspecifiedAccessor(), false);
    std::ostringstream text;
    if (!value.IsValid() || !ref.Serialize(text)) {
        std::printf("library reference to %s: FAILED to take or write it\n", path);
        return false;
    }
    std::istringstream in(text.str());
    dm::LibRef read;
    dm::DataAccessor resolved;
    if (read.UnSerialize(in)) {
        resolved.AttachTo(library.GetAccessorFromLibRef(read, dm::UnspecifiedAccessor()));
    }
    bool const same = resolved.IsValid() && read == ref &&
                      resolved.GetValue().GetStringRepresentation(-1) == value.GetValue().GetStringRepresentation(-1);
    std::printf("library reference to %s: %s\n  resolved from its text: %s = %s (%s)\n", path, text.str().c_str(), path,
                resolved.IsValid() ? resolved.GetValue().GetStringRepresentation(-1).c_str() : "-",
                same ? "the same value" : "FAILED");
    return same;
}

// The text of one value of the asset, read through its model.
std::string ValueText(dm::ItemLibraryAccessor const& library, std::string const& assetId, char const* path)
{
    dm::DataAccessor value;
    value.AttachTo(library.GetModel(dm::CSimpleItemID(assetId.c_str(), dm::LibType::gData, path)));
    return value.IsValid() ? value.GetValue().GetStringRepresentation(-1) : std::string("-");
}

// An execution command of the host's own: sets an Int32 value of an asset
// through the value-editing factories. What it sets is in its parameters
// ("asset", "path", "value"); it leaves whether the edit ran as its result.
class SetIntValueCommand : public dm::modify::CBaseExecutionCommand {
public:
    SetIntValueCommand(dm::ItemLibraryAccessor const& library, std::string const& assetId, char const* path, int value)
        : CBaseExecutionCommand(library, "Set Int32 value")
    {
        AddParam("asset", new dm::modify::StringParam(assetId.c_str()));
        AddParam("path", new dm::modify::StringParam(path));
        AddParam("value", new dm::modify::IntParam(value));
    }

protected:
    bool Execute(zan::fwk::ICommandManager* manager) override
    {
        auto const* asset = dynamic_cast<dm::modify::StringParam*>(GetParam("asset"));
        auto const* path = dynamic_cast<dm::modify::StringParam*>(GetParam("path"));
        auto const* value = dynamic_cast<dm::modify::IntParam*>(GetParam("value"));
        dm::LowLevelItemLibraryAccessor lowLevel;
        lowLevel.AttachTo(GetLibrary());
        auto* const face = lowLevel.GetTypedInterface<Internal::ILowLevelItemLibrary>();
        if (asset == nullptr || path == nullptr || value == nullptr || face == nullptr) {
            return false;
        }
        dm::IntrusiveRef<zan::fwk::ICommand> const edit = dm::AdoptRef(Internal::CreateCopyValueCommand(
            asset->m_value.c_str(), path->m_value.c_str(), face->GetDataModelMgr(),
            dm::CSimpleValue().SetInt32Value(value->m_value)));
        bool const ok = manager->ExecuteCommand(edit.get(), true);
        SetReturnValue(new dm::modify::BoolParam(ok));
        return ok;
    }
};

// Runs one SetIntValueCommand through the manager and undoes it. False when
// either step fails.
bool ShowExecutionCommand(dm::ItemLibraryAccessor const& library, zan::fwk::CBaseUndoManager& manager,
                          std::string const& assetId, char const* path, int value)
{
    std::string const before = ValueText(library, assetId, path);
    dm::IntrusiveRef<SetIntValueCommand> const command =
        dm::MakeIntrusive<SetIntValueCommand>(library, assetId, path, value);
    command->SetCommandManager(&manager);
    bool const done = manager.ExecuteCommand(command.get(), true);
    std::string children;
    for (zan::fwk::ICommand* child : command->GetCommands()) {
        children += std::string(children.empty() ? "" : ", ") + child->GetName();
    }
    std::printf("execution command \"%s\" (%s = %d): %s, %s -> %s; its commands: %s\n", command->GetName(), path,
                value, done ? "done" : "FAILED", before.c_str(), ValueText(library, assetId, path).c_str(),
                children.c_str());
    bool const undone = manager.Undo();
    std::printf("  undone: %s, %s = %s\n", undone ? "yes" : "FAILED", path, ValueText(library, assetId, path).c_str());
    return done && undone && ValueText(library, assetId, path) == before;
}

// A library client and a content client of the host's own: they print what
// they hear, and consent to every commit.
class PrintingClient : public Internal::IItemLibraryClient, public Internal::IItemLibraryContentClient {
public:
    explicit PrintingClient(std::string const& assetId) : m_assetId(assetId) {}

    void OnBeginChanges(dm::ItemLibraryAccessor&) override { Print("library client", "begin changes"); }
    void OnEndChanges(dm::ItemLibraryAccessor&) override { Print("library client", "end changes"); }
    void OnLibraryTerminated(dm::ItemLibraryAccessor&) override { Print("library client", "library terminated"); }
    void OnItemNameChanged(dm::ItemLibraryAccessor&, dm::ItemID const&) override
    {
        Print("library client", "item renamed");
    }
    void OnItemTagsChanged(dm::ItemLibraryAccessor& library, dm::ItemID const&, char const* key) override
    {
        Print("library client", ("tags \"" + std::string(key) + "\" now " + Tags(library, m_assetId, key)).c_str());
    }
    void OnItemAccessStateChanged(dm::ItemLibraryAccessor&, dm::ItemID const&, long) override
    {
        Print("library client", "access state changed");
    }
    void OnBeforeCommit(dm::ItemLibraryAccessor&, bool& veto) override
    {
        veto = false;
        Print("library client", "commit? yes");
    }
    void OnAfterCommit(dm::ItemLibraryAccessor&) override { Print("library client", "committed"); }

    void OnBeginChanges() override { Print("content client", "begin changes"); }
    void OnEndChanges() override { Print("content client", "end changes"); }
    void OnItemAdded(dm::ItemID const&) override { Print("content client", "item added"); }
    void OnItemToBeRemoved(dm::ItemID const&) override { Print("content client", "item to be removed"); }

    // The tags of the asset under key in the library's database, "-" for none.
    static std::string Tags(dm::ItemLibraryAccessor const& library, std::string const& assetId, char const* key)
    {
        dm::LowLevelItemLibraryAccessor lowLevel;
        lowLevel.AttachTo(library);
        auto* const face = lowLevel.GetTypedInterface<Internal::ILowLevelItemLibrary>();
        if (face == nullptr) {
            return "-";
        }
        return Internal::GetItemMetaData(face->GetDataModelMgr(), assetId.c_str(), key).GetStringValueWithDefault("-");
    }

private:
    static void Print(char const* who, char const* what) { std::printf("    %s: %s\n", who, what); }

    std::string m_assetId;
};

// The change side: with a library and a content client registered on the
// master and transaction recording on the manager, the host commits, makes a
// slave over the commit, changes the asset's tags in a change block, undoes
// and redoes it; the slave catches up and reads the same tags; a commit that
// the database refuses prints its reason; the host commits again and reloads
// the committed folder. False when a step fails.
bool ShowChangeSide(dm::MasterItemLibraryAccessor const& library, zan::fwk::CBaseUndoManager& manager, Database& db,
                    std::string const& assetId, std::string const& dir)
{
    char const* const key = "tags";
    PrintingClient client(assetId);
    kesta::datamodel::StrongRef<Internal::IContext> const context = Internal::GetAccessorContext(library);
    context->RegisterClient(static_cast<Internal::IItemLibraryClient*>(&client), dm::kItemLibraryClientTag,
                            Internal::kNoIndex);
    context->RegisterClient(static_cast<Internal::IItemLibraryContentClient*>(&client),
                            dm::kItemLibraryContentClientTag, Internal::kNoIndex);
    dm::InstallTransactionSupportOnCommandManager(&manager);
    dm::ItemLibraryModifierAccessor modifier;
    modifier.AttachTo(library);
    auto const commit = [&modifier](char const* why) {
        std::printf("commit to disk (%s):\n", why);
        bool vetoed = false;
        std::list<std::string> errors;
        bool const ok = modifier.CommitToDisk(vetoed, &errors, false, QelUID());
        std::printf("  %s\n", ok ? "committed" : vetoed ? "vetoed" : "FAILED");
        for (std::string const& error : errors) {
            std::printf("  reason: %s\n", error.c_str());
        }
        return ok;
    };

    bool ok = commit("for the slave to start from");
    dm::SlaveItemLibraryAccessor const slave = library.CreateSlave();
    dm::ItemID const item = dm::CSimpleItemID(assetId.c_str(), dm::LibType::gData, nullptr);

    std::printf("tags in a change block (master's tags: %s):\n", PrintingClient::Tags(library, assetId, key).c_str());
    manager.BeginComplex("Retag", nullptr);
    ok = modifier.BeginChanges(true, &manager) && ok;
    ok = modifier.SetItemTags(item, key, "blue", &manager) && ok;
    ok = modifier.SetItemTags(item, key, "blue green", &manager) && ok;
    modifier.EndChanges(&manager);
    manager.CloseComplex();
    std::printf("undo:\n");
    ok = manager.Undo() && ok;
    std::printf("redo:\n");
    ok = manager.Redo() && ok;

    std::unique_ptr<dm::ITransactionBlock> const block =
        library.GetTransactionBlock(slave.GetCurrentVersion(), library.GetCurrentVersion());
    bool const caughtUp = slave.ApplyTransactionBlock(block.get());
    std::string const masterTags = PrintingClient::Tags(library, assetId, key);
    std::string const slaveTags = PrintingClient::Tags(slave, assetId, key);
    std::printf("slave caught up to version %ju: %s, its tags: %s (master: %s)\n",
                static_cast<std::uintmax_t>(slave.GetCurrentVersion()), caughtUp ? "yes" : "FAILED", slaveTags.c_str(),
                masterTags.c_str());
    ok = caughtUp && slaveTags == masterTags && ok;

    // A commit that fails (the stand-in told to) names its reason.
    db.SetCommitResult(fyn4::FYN_E_IO);
    ok = !commit("refused by the database") && ok;
    db.ClearCommitResult();
    ok = commit("the retagged asset") && ok;
    dm::UninstallTransactionSupportFromCommandManager();
    context->UnregisterClient(static_cast<Internal::IItemLibraryClient*>(&client), dm::kItemLibraryClientTag,
                              Internal::kNoIndex);
    context->UnregisterClient(static_cast<Internal::IItemLibraryContentClient*>(&client),
                              dm::kItemLibraryContentClientTag, Internal::kNoIndex);

    // A fresh database over the committed folder.
    Database reloaded(dir);
    bool const loaded = fyn4::IMultiFileDataSource::Create(dir, 0, fyn4::IDataSource::kReadWrite, true,
                                                           reloaded.mgr()) == fyn4::FYN_OK;
    std::string const reloadedTags =
        Internal::GetItemMetaData(reloaded.mgr(), assetId.c_str(), key).GetStringValueWithDefault("-");
    std::printf("reload of %s: %s, tags: %s\n", dir.c_str(), loaded ? "ok" : "FAILED", reloadedTags.c_str());
    return ok && loaded && reloadedTags == masterTags;
}

}  // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<fyn4::standin::TempDir> tmp;
    std::string dir;
    if (argc > 1) {
        dir = argv[1];
    } else {
        tmp = std::make_unique<fyn4::standin::TempDir>();
        dir = tmp->Sub("model");
    }

    Database db(dir);
    auto i32 = db.Builtin(fyn4::UID_Int32Type());
    auto str = db.Builtin(fyn4::UID_StringType());
    auto numbers = db.ArrayType("Numbers", i32, 0);
    auto tags = db.MapType("Tags", str, i32);
    auto widgetType = db.ClassType("Widget", {{"label", str}, {"count", i32}, {"numbers", numbers}, {"tags", tags}});
    auto widget = db.ValueAsset("widget", widgetType);
    db.SetScalar(widget, "label", std::string("first"));
    std::string const id = widget.GetDbObjectId().GetStr();
    fyn4::IDataModelMgr* mgr = db.mgr();

    // The read road: the asset's model through the master library.
    RegisterItemTypes();
    dm::MasterItemLibraryAccessor library = dm::InitializeMasterLibrary(mgr, db.source());
    PrintModel("model of the asset, read through accessors:", library, widget);
    PrintBuffer(library);

    PrintAsset("start", db, widget);

    // Each command is made right before it runs: constructors look their
    // target up and remember what undo needs.
    using Make = std::function<zan::fwk::ICommand*()>;
    char const* const asset = id.c_str();
    std::vector<std::pair<char const*, Make>> const steps = {
        {"set count to 42", [&] { return new Internal::CCopyValueCommand(asset, "count", mgr, db.Int32(42).GetPointee()); }},
        {"insert 7 at numbers[0]",
         [&] { return new Internal::CInsertValueInArrayCommand(asset, "numbers", mgr, 0, db.Int32(7).GetPointee()); }},
        {"insert 9 at numbers[1]",
         [&] { return new Internal::CInsertValueInArrayCommand(asset, "numbers", mgr, 1, db.Int32(9).GetPointee()); }},
        {"add tags[\"red\"] = 1",
         [&] {
             return new Internal::CAddValueToMapCommand(asset, "tags", mgr, db.String("red").GetPointee(),
                                                        db.Int32(1).GetPointee());
         }},
        {"remove numbers[0]", [&] { return new Internal::CRemoveValueFromArrayCommand(asset, "numbers", mgr, 0); }},
        {"rename to gadget", [&] { return new Internal::CSetAssetNameCommand(asset, mgr, "gadget"); }},
        {"set metadata Note",
         [&] { return new Internal::CSetItemMetadataCommand(asset, mgr, "Note", db.String("checked").GetPointee()); }},
    };

    zan::fwk::CBaseUndoManager manager;
    std::vector<char const*> done;
    for (auto const& step : steps) {
        // Ours goes at the end of the step; the manager keeps its own reference.
        dm::IntrusiveRef<zan::fwk::ICommand> const command = dm::AdoptRef(step.second());
        bool const ok = manager.ExecuteCommand(command.get(), true);
        if (ok) {
            done.push_back(step.first);
        }
        PrintAsset((std::string(ok ? "do: " : "FAILED: ") + step.first).c_str(), db, widget);
    }
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        bool const ok = manager.Undo();
        PrintAsset((std::string(ok ? "undo: " : "FAILED undo: ") + *it).c_str(), db, widget);
    }
    for (char const* name : done) {
        bool const ok = manager.Redo();
        PrintAsset((std::string(ok ? "redo: " : "FAILED redo: ") + name).c_str(), db, widget);
    }

    PrintModel("model of the asset after the edits:", library, widget);
    bool const referenced = ShowLibraryReference(library, id, "count");
    bool const executed = ShowExecutionCommand(library, manager, id, "count", 7);
    bool const changed = ShowChangeSide(library, manager, db, id, dir);
    library.GetTypedInterface<Internal::IItemLibrary>()->Terminate();

    fyn4::FYNRESULT const committed = db.Commit();
    std::printf("commit to %s: %s\n", dir.c_str(), committed == fyn4::FYN_OK ? "ok" : "failed");
    if (committed == fyn4::FYN_OK) {
        for (auto const& entry : std::filesystem::directory_iterator(dir)) {
            std::printf("  %s (%ju bytes)\n", entry.path().filename().c_str(),
                        static_cast<std::uintmax_t>(entry.file_size()));
        }
    }
    return committed == fyn4::FYN_OK && referenced && executed && changed ? 0 : 1;
}
