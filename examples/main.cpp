// Example host: loads the data-model module through the plug-in platform, as
// a host does, and walks the main road through the module's public headers
// and exported classes only. It opens a master item library over an object
// database (new, or reloaded from the folder it was committed to), reads an
// asset's model and a typed buffer's value through accessors, edits the asset
// through undoable commands in one change block heard by a library client and
// a content client, undoes and redoes the block, resolves a library reference
// from its text, runs an execution command of its own, lets a slave catch up,
// commits with the clients' consent and terminates the library.
#include <kesta/datamodel/BaseExecutionCommand.h>
#include <kesta/datamodel/CommandParams.h>
#include <kesta/datamodel/DataAccessor.h>
#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/FYNUtils.h>
#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/Internal/ContextFunctions.h>
#include <kesta/datamodel/Internal/IContext.h>
#include <kesta/datamodel/Internal/IData.h>
#include <kesta/datamodel/Internal/IItemLibraryClient.h>
#include <kesta/datamodel/IntrusiveRef.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemLibrary.h>
#include <kesta/datamodel/ItemLibraryDictionary.h>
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
#include <ruv/platform.h>
#include <zan/fwk/undomanager.h>

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace dm = kesta::datamodel;
namespace Internal = kesta::datamodel::Internal;
using fyn4::standin::Database;

namespace {

// The widget asset keeps its object id across runs, so that a reloaded
// database is found again.
char const kWidgetId[] = "9E1D0F6A-5C3B-4A7E-8D21-0B6C4F7E2A10";
char const kTagsKey[] = "tags";

char const kUsage[] =
    "usage: datamodel_example [--keep] [folder]\n"
    "\n"
    "Loads the data-model module and walks its main road over an object database in folder: a database\n"
    "committed there before is reloaded, otherwise a new one is made and committed there; a folder\n"
    "whose files do not load is left as it is. Without a folder the database lives in a new temporary\n"
    "folder, removed at exit unless --keep is given.\n"
    "Exits with 0 when every step ran, 1 with the reason of the first failure, 2 on a usage error.\n";

// The first failure of the road, kept for the closing line; every step
// still runs so that the output shows how far things went.
class Outcome {
public:
    bool Check(bool ok, std::string const& what)
    {
        if (!ok && m_failure.empty()) {
            m_failure = what;
        }
        return ok;
    }
    bool Failed() const { return !m_failure.empty(); }
    std::string const& Failure() const { return m_failure; }

private:
    std::string m_failure;
};

// One line per step of the road.
void Line(char const* step, bool ok, std::string const& detail = std::string())
{
    std::printf("  %-34s %s%s%s\n", step, ok ? "ok" : "FAILED", detail.empty() ? "" : ", ", detail.c_str());
}

// --- Item types of the host's own modules ---------------------------------

// Items that are whole value assets: the model is the module's value
// descriptor of the asset's root value (or of the value at the item's path).
struct AssetFactory : Internal::BaseAssetDataModelObjectFactory {
    dm::StrongRef<Internal::IData> Create(Internal::ModelHandle const& handle, std::string& error) override
    {
        return Internal::CreateDataDescriptor(handle, error);
    }
    bool AcceptsValue(fyn4::IValue*) override { return false; }
    bool AcceptsTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const&) override { return false; }
    bool AcceptsValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const&) override { return true; }
};

bool RegisterHostItemTypes()
{
    ItemLibraryDictionary* const types = Internal::GetService<ItemLibraryDictionary>("ItemLibraryDictionary");
    if (types == nullptr) {
        return false;
    }
    types->RegisterType(dm::LibType::gData, nullptr, new AssetFactory(), new dm::ItemIDImpl::ImplFactory());
    // Typed buffers: the module's descriptors behind transient factories.
    types->RegisterType(dm::LibType::gBinaryBufferDataWrapper, nullptr,
                        new Internal::TransientObjectFactory(&Internal::CreateBinaryBufferDataDescriptor),
                        new dm::VolatileBinaryBufferItemIDImpl::ImplFactory());
    types->RegisterType(dm::LibType::gBinaryBufferTypeWrapper, nullptr,
                        new Internal::TransientObjectFactory(&Internal::CreateBinaryBufferTypeDescriptor),
                        new dm::VolatileBinaryBufferItemIDImpl::ImplFactory());
    types->RegisterItemIDFactory(dm::VolatileBinaryBufferItemIDImpl::g_ImplType,
                                 new dm::VolatileBinaryBufferItemIDImpl::ImplFactory());
    return true;
}

// --- Printing values --------------------------------------------------------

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

std::string SimpleText(fyn4::FYNPtr<fyn4::IValue> const& value)
{
    dm::CSimpleValue simple;
    Internal::SetSimpleValueFromIValue(value, simple);
    return simple.GetStringRepresentation(-1);
}

// A plain value's text; an array lists its elements, and a map, which has
// no members, its entries.
std::string ValueText(dm::DataAccessor& data)
{
    if (data.GetType() == dm::DataAccessor::eStaticArray || data.GetType() == dm::DataAccessor::eDynamicArray) {
        std::string text = "[";
        for (std::uint64_t i = 0; i < data.GetNbMembers(); ++i) {
            dm::DataAccessor element = data.GetMemberAt(i);
            text += (i == 0 ? "" : ", ") + ValueText(element);
        }
        return text + "]";
    }
    dm::CSimpleValue const value = data.GetValue();
    fyn4::FYNPtr<fyn4::IMapVal> const map(value.GetType() == dm::CSimpleValue::eFYNValue ? value.GetInternalValue()
                                                                                          : nullptr);
    if (map.IsNull()) {
        return value.GetStringRepresentation(-1);
    }
    std::string text = "{";
    for (std::int32_t i = 0; i < map->GetCount(); ++i) {
        fyn4::FYNPtr<fyn4::IMapEntry> const entry = map->GetEntryAt(i);
        if (!entry.IsNull()) {
            text += (i == 0 ? "" : ", ") + SimpleText(entry->GetKey()) + " -> " + SimpleText(entry->GetValue());
        }
    }
    return text + "}";
}

// One line per value: name, kind, type name and, for plain values, the value.
void PrintTree(dm::DataAccessor data, int depth)
{
    dm::TypeAccessor type = data.GetDataType();
    std::string const name = depth == 0 ? std::string("(root)") : data.GetDisplayName();
    std::printf("    %*s%-10s %-13s %-10s", depth * 2, "", name.c_str(), KindName(data.GetType()),
                type.GetTypeAsString(true).c_str());
    if (data.GetType() == dm::DataAccessor::eBaseValue) {
        std::printf(" = %s", ValueText(data).c_str());
    }
    std::printf("\n");
    std::uint64_t const members = data.GetNbMembers();
    for (std::uint64_t i = 0; i < members; ++i) {
        PrintTree(data.GetMemberAt(i), depth + 1);
    }
}

dm::ItemID WidgetItem(char const* path = nullptr)
{
    return dm::CSimpleItemID(kWidgetId, dm::LibType::gData, path);
}

bool PrintModel(char const* title, dm::ItemLibraryAccessor const& library)
{
    std::string error;
    dm::DataAccessor root;
    root.AttachTo(library.GetModel(WidgetItem(), &error));
    std::printf("%s\n", title);
    if (!root.IsValid()) {
        std::printf("    no model: %s\n", error.c_str());
        return false;
    }
    PrintTree(root, 0);
    return true;
}

// The text of one value of the widget, read through its model.
std::string ValueAt(dm::ItemLibraryAccessor const& library, char const* path)
{
    dm::DataAccessor value;
    value.AttachTo(library.GetModel(WidgetItem(path)));
    return value.IsValid() ? ValueText(value) : std::string("-");
}

// A value in a typed buffer, read through the same accessors and printer as
// the asset; the buffer's bytes and layouts outlive the models read from them.
bool PrintBuffer(dm::ItemLibraryAccessor const& library)
{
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
    std::printf("typed buffer of %zu bytes, read through the same accessors:\n", bytes.Bytes().size());
    if (!root.IsValid()) {
        std::printf("    no model: %s\n", error.c_str());
        return false;
    }
    PrintTree(root, 0);
    return true;
}

// --- Clients and commands of the host's own --------------------------------

// A library client and a content client: they print what they hear and
// consent to every commit.
class PrintingClient : public Internal::IItemLibraryClient, public Internal::IItemLibraryContentClient {
public:
    void OnBeginChanges(dm::ItemLibraryAccessor&) override { Print("library client", "begin changes"); }
    void OnEndChanges(dm::ItemLibraryAccessor&) override { Print("library client", "end changes"); }
    void OnLibraryTerminated(dm::ItemLibraryAccessor&) override { Print("library client", "library terminated"); }
    void OnItemNameChanged(dm::ItemLibraryAccessor& library, dm::ItemID const& item) override
    {
        Print("library client", ("renamed " + library.GetItemName(item, true)).c_str());
    }
    void OnItemTagsChanged(dm::ItemLibraryAccessor& library, dm::ItemID const& item, char const* key) override
    {
        Print("library client", ("tags \"" + std::string(key) + "\" of " + library.GetItemName(item, true) +
                                 " now \"" + library.GetItemTags(item, key) + "\"")
                                    .c_str());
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

private:
    static void Print(char const* who, char const* what) { std::printf("      %s: %s\n", who, what); }
};

// Both faces of the client registered on the library's own context for as
// long as this lives.
class ClientRegistration {
public:
    ClientRegistration(dm::ItemLibraryAccessor const& library, PrintingClient& client)
        : m_context(Internal::GetAccessorContext(library)), m_client(client)
    {
        if (m_context) {
            m_context->RegisterClient(Library(), dm::kItemLibraryClientTag, Internal::kNoIndex);
            m_context->RegisterClient(Content(), dm::kItemLibraryContentClientTag, Internal::kNoIndex);
        }
    }
    ~ClientRegistration()
    {
        if (m_context) {
            m_context->UnregisterClient(Library(), dm::kItemLibraryClientTag, Internal::kNoIndex);
            m_context->UnregisterClient(Content(), dm::kItemLibraryContentClientTag, Internal::kNoIndex);
        }
    }
    ClientRegistration(ClientRegistration const&) = delete;
    ClientRegistration& operator=(ClientRegistration const&) = delete;

    bool IsRegistered() const { return static_cast<bool>(m_context); }

private:
    void* Library() const { return static_cast<Internal::IItemLibraryClient*>(&m_client); }
    void* Content() const { return static_cast<Internal::IItemLibraryContentClient*>(&m_client); }

    dm::StrongRef<Internal::IContext> const m_context;
    PrintingClient& m_client;
};

// An execution command of the host's own: sets an Int32 value of an asset
// through the value-editing factories. What it sets is in its parameters
// ("asset", "path", "value"); it leaves whether the edit ran as its result.
class SetIntValueCommand : public dm::modify::CBaseExecutionCommand {
public:
    SetIntValueCommand(dm::ItemLibraryAccessor const& library, char const* assetId, char const* path, int value)
        : CBaseExecutionCommand(library, "Set Int32 value")
    {
        AddParam("asset", new dm::modify::StringParam(assetId));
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
        if (asset == nullptr || path == nullptr || value == nullptr || lowLevel.GetDataModelMgr() == nullptr) {
            return false;
        }
        dm::IntrusiveRef<zan::fwk::ICommand> const edit = dm::AdoptRef(Internal::CreateCopyValueCommand(
            asset->m_value.c_str(), path->m_value.c_str(), lowLevel.GetDataModelMgr(),
            dm::CSimpleValue().SetInt32Value(value->m_value)));
        bool const ok = manager->ExecuteCommand(edit.get(), true);
        SetReturnValue(new dm::modify::BoolParam(ok));
        return ok;
    }
};

// --- The road's steps --------------------------------------------------------

// A command of the change block, with the value path whose text shows what
// it did.
struct Edit {
    char const* name;
    char const* shows;
    std::function<zan::fwk::ICommand*()> make;
};

// The widget's edits, each an undoable command run in the manager, and its
// tags, all in one change block inside one complex command.
bool EditInAChangeBlock(dm::MasterItemLibraryAccessor const& library, zan::fwk::CBaseUndoManager& manager,
                        Database& db)
{
    fyn4::IDataModelMgr* const mgr = db.mgr();
    // Each command is made right before it runs: constructors look their
    // target up and remember what undo needs.
    std::vector<Edit> const edits = {
        {"set count to 42", "count", [&] { return Internal::CreateCopyValueCommand(kWidgetId, "count", mgr, db.Int32(42).GetPointee()); }},
        {"insert 7 at numbers[0]", "numbers",
         [&] { return Internal::CreateInsertValueInArrayCommand(kWidgetId, "numbers", mgr, 0, db.Int32(7).GetPointee()); }},
        {"insert 9 at numbers[1]", "numbers",
         [&] { return Internal::CreateInsertValueInArrayCommand(kWidgetId, "numbers", mgr, 1, db.Int32(9).GetPointee()); }},
        {"remove numbers[0]", "numbers",
         [&] { return Internal::CreateRemoveValueFromArrayCommand(kWidgetId, "numbers", mgr, std::uint64_t(0)); }},
        {"add tags[\"red\"] = 1", "tags",
         [&] {
             return Internal::CreateAddValueToMapCommand(kWidgetId, "tags", mgr, db.String("red").GetPointee(),
                                                         db.Int32(1).GetPointee());
         }},
        {"set label to second", "label",
         [&] { return Internal::CreateCopyValueCommand(kWidgetId, "label", mgr, dm::CSimpleValue("second")); }},
    };

    dm::ItemLibraryModifierAccessor modifier;
    modifier.AttachTo(library);
    std::printf("edits in one change block:\n");
    manager.BeginComplex("Edit the widget", nullptr);
    bool ok = modifier.BeginChanges(true, &manager);
    Line("begin changes", ok);
    for (Edit const& edit : edits) {
        // Ours goes at the end of the step; the manager keeps its own.
        dm::IntrusiveRef<zan::fwk::ICommand> const command = dm::AdoptRef(edit.make());
        bool const done = command && manager.ExecuteCommand(command.get(), true);
        Line(edit.name, done, std::string(edit.shows) + " = " + ValueAt(library, edit.shows));
        ok = done && ok;
    }
    bool const tagged = modifier.SetItemTags(WidgetItem(), kTagsKey, "blue green", &manager);
    Line("set tags to \"blue green\"", tagged, "tags = \"" + library.GetItemTags(WidgetItem(), kTagsKey) + "\"");
    modifier.EndChanges(&manager);
    manager.CloseComplex();
    Line("end changes", true);

    auto const state = [&library] {
        return "count = " + ValueAt(library, "count") + ", numbers = " + ValueAt(library, "numbers") +
               ", label = " + ValueAt(library, "label") + ", tags = \"" +
               library.GetItemTags(WidgetItem(), kTagsKey) + "\"";
    };
    std::string const after = state();
    bool const undone = manager.Undo();
    Line("undo the block", undone, state());
    bool const redone = manager.Redo();
    Line("redo the block", redone, state());
    return ok && tagged && undone && redone && state() == after;
}

// A library reference to one value of the widget, taken from the value's
// accessor, written as text, read back and resolved to an accessor that
// reads the value again.
bool ShowLibraryReference(dm::ItemLibraryAccessor const& library, char const* path)
{
    dm::DataAccessor value;
    value.AttachTo(library.GetModel(WidgetItem(path)));
    dm::LibRef const ref = library.GetLibRefFromAccessor(value, dm::UnspecifiedAccessor(), false);
    std::ostringstream text;
    if (!value.IsValid() || !ref.Serialize(text)) {
        Line("library reference", false, std::string("cannot take or write one to ") + path);
        return false;
    }
    std::istringstream in(text.str());
    dm::LibRef read;
    dm::DataAccessor resolved;
    if (read.UnSerialize(in)) {
        resolved.AttachTo(library.GetAccessorFromLibRef(read, dm::UnspecifiedAccessor()));
    }
    bool const same = resolved.IsValid() && read == ref && ValueText(resolved) == ValueText(value);
    Line("library reference", same,
         std::string(path) + " resolved from \"" + text.str() + "\" = " + (resolved.IsValid() ? ValueText(resolved) : "-"));
    return same;
}

// Runs one SetIntValueCommand through the manager and undoes it.
bool ShowExecutionCommand(dm::ItemLibraryAccessor const& library, zan::fwk::CBaseUndoManager& manager,
                          char const* path, int value)
{
    std::string const before = ValueAt(library, path);
    dm::IntrusiveRef<SetIntValueCommand> const command =
        dm::MakeIntrusive<SetIntValueCommand>(library, kWidgetId, path, value);
    command->SetCommandManager(&manager);
    bool const done = manager.ExecuteCommand(command.get(), true);
    std::string children;
    for (zan::fwk::ICommand* child : command->GetCommands()) {
        children += std::string(children.empty() ? "" : ", ") + child->GetName();
    }
    std::string const during = ValueAt(library, path);
    bool const undone = manager.Undo();
    bool const ok = done && undone && ValueAt(library, path) == before;
    Line("execution command, then undo", ok,
         std::string(path) + " " + before + " -> " + during + " -> " + ValueAt(library, path) + " (its commands: " +
             children + ")");
    return ok;
}

// Commits through the library: its clients are asked first. The reasons of
// a failed commit go into reason.
bool CommitThroughLibrary(dm::MasterItemLibraryAccessor const& library, std::string& reason)
{
    dm::ItemLibraryModifierAccessor modifier;
    modifier.AttachTo(library);
    bool vetoed = false;
    std::list<std::string> errors;
    bool const ok = modifier.CommitToDisk(vetoed, &errors, false, QelUID());
    reason = vetoed ? std::string("a client vetoed it") : std::string();
    for (std::string const& error : errors) {
        reason += (reason.empty() ? "" : "; ") + error;
    }
    if (!ok && reason.empty()) {
        reason = "the library refused it";
    }
    return ok;
}

// The files of the committed folder, on one line.
std::string FilesIn(std::string const& dir)
{
    std::string files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        std::error_code sizeError;
        std::uintmax_t const size = it->file_size(sizeError);
        files += (files.empty() ? "" : ", ") + it->path().filename().string() +
                 (sizeError ? std::string() : " (" + std::to_string(size) + " bytes)");
    }
    return files.empty() ? std::string("no files") : files;
}

// --- Setting up ---------------------------------------------------------------

struct Options {
    bool help = false;
    bool keep = false;
    std::string folder;
    std::string error;
};

Options ParseArguments(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string const argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--keep") {
            options.keep = true;
        } else if (!argument.empty() && argument[0] == '-') {
            options.error = "unknown option " + argument;
        } else if (options.folder.empty()) {
            options.folder = argument;
        } else {
            options.error = "more than one folder given";
        }
    }
    if (options.error.empty() && options.keep && !options.folder.empty()) {
        options.error = "--keep is for the temporary folder; a folder given is always kept";
    }
    return options;
}

// A new folder under the system's temporary folder; empty when none can be
// made.
std::string MakeTemporaryFolder()
{
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "datamodel-example-XXXXXX").string();
    if (error || mkdtemp(pattern.data()) == nullptr) {
        return std::string();
    }
    return pattern;
}

// The widget's types and the widget itself, in a new database.
void MakeWidget(Database& db)
{
    auto const i32 = db.Builtin(fyn4::UID_Int32Type());
    auto const str = db.Builtin(fyn4::UID_StringType());
    auto const numbers = db.ArrayType("Numbers", i32, 0);
    auto const tags = db.MapType("Tags", str, i32);
    auto const widgetType =
        db.ClassType("Widget", {{"label", str}, {"count", i32}, {"numbers", numbers}, {"tags", tags}});
    auto const widget = db.ValueAsset("widget", widgetType, fyn4::DbObjectId(kWidgetId));
    db.SetScalar(widget, "label", std::string("first"));
}

int Fail(std::string const& reason)
{
    std::printf("example host FAILED: %s\n", reason.c_str());
    return 1;
}

enum FolderKind { kGiven, kTemporary, kTemporaryKept };

// The road, from an opened database to a terminated library.
int Run(Database& db, std::string const& dir)
{
    Outcome outcome;
    if (!RegisterHostItemTypes()) {
        return Fail("the module registered no item-type dictionary");
    }
    dm::MasterItemLibraryAccessor library = dm::InitializeMasterLibrary(db.mgr(), db.source());
    if (!library.IsValid()) {
        return Fail("no master library over the database");
    }
    PrintingClient client;
    zan::fwk::CBaseUndoManager manager;
    {
        ClientRegistration const registration(library, client);
        outcome.Check(registration.IsRegistered(), "the clients could not register");
        dm::InstallTransactionSupportOnCommandManager(&manager);

        outcome.Check(PrintModel("model of the widget, read through accessors:", library), "no model of the widget");
        outcome.Check(PrintBuffer(library), "no model of the typed buffer");

        std::printf("a slave over the last commit:\n");
        std::string reason;
        bool const started = CommitThroughLibrary(library, reason);
        Line("commit for the slave to start from", started, reason);
        outcome.Check(started, "commit to " + dir + ": " + reason);
        dm::SlaveItemLibraryAccessor slave = library.CreateSlave();
        Line("slave made", slave.IsValid(), "at version " + std::to_string(slave.GetCurrentVersion()));
        outcome.Check(slave.IsValid(), "no slave");

        outcome.Check(EditInAChangeBlock(library, manager, db), "an edit of the change block failed");
        outcome.Check(PrintModel("model of the widget after the edits:", library), "no model after the edits");

        std::printf("more of the library:\n");
        outcome.Check(ShowLibraryReference(library, "count"), "the library reference did not lead back");
        outcome.Check(ShowExecutionCommand(library, manager, "count", 7), "the execution command failed");
        std::unique_ptr<dm::ITransactionBlock> const block =
            library.GetTransactionBlock(slave.GetCurrentVersion(), library.GetCurrentVersion());
        bool const caughtUp = slave.ApplyTransactionBlock(block.get());
        std::string const masterTags = library.GetItemTags(WidgetItem(), kTagsKey);
        std::string const slaveTags = slave.GetItemTags(WidgetItem(), kTagsKey);
        bool const same = caughtUp && slaveTags == masterTags;
        Line("slave catches up", same,
             "version " + std::to_string(slave.GetCurrentVersion()) + ", tags \"" + slaveTags + "\" (master: \"" +
                 masterTags + "\")");
        outcome.Check(same, "the slave did not catch up");

        // The database refuses one commit (the stand-in is told to): its
        // reason reaches the host.
        db.SetCommitResult(fyn4::FYN_E_IO);
        bool refused = false;
        {
            fyn4::DisableErrorReportingGuard const quiet;  // the reason is printed below
            refused = !CommitThroughLibrary(library, reason);
        }
        Line("commit refused by the database", refused, "reason: " + reason);
        outcome.Check(refused, "a refused commit was reported as done");
        db.ClearCommitResult();

        bool const committed = CommitThroughLibrary(library, reason);
        Line("commit", committed, committed ? dir + ": " + FilesIn(dir) : reason);
        outcome.Check(committed, "commit to " + dir + ": " + reason);

        dm::UninstallTransactionSupportFromCommandManager();
        manager.Reset();
        std::printf("termination:\n");
        slave = dm::SlaveItemLibraryAccessor();
        library.Terminate();
    }
    library = dm::MasterItemLibraryAccessor();

    if (outcome.Failed()) {
        return Fail(outcome.Failure());
    }
    std::printf("example host: every step ran\n");
    return 0;
}

// Reloads the database committed in dir, or makes a new one, and runs the
// road over it. Files in dir that do not load end the run before anything
// is committed over them.
int OpenAndRun(std::string const& dir, FolderKind kind)
{
    Database db(dir);
    fyn4::FYNRESULT loaded = fyn4::FYN_OK;
    {
        fyn4::DisableErrorReportingGuard const quiet;  // the reason is printed below
        loaded = fyn4::IMultiFileDataSource::Create(dir, 0, fyn4::IDataSource::kReadWrite, true, db.mgr());
    }
    if (loaded != fyn4::FYN_OK) {
        return Fail("the database in " + dir + " does not load (result " + std::to_string(loaded) +
                    "): " + db.mgr()->GetLastLoadFailure());
    }
    if (fyn4::standin::HasSnapshot(dir)) {
        if (!db.mgr()->GetValueAsset(fyn4::DbObjectId(kWidgetId)).IsValid()) {
            return Fail("the database committed in " + dir + " holds no widget");
        }
        std::printf("database: reloaded from %s\n", dir.c_str());
    } else {
        MakeWidget(db);
        char const* const note[] = {"", " (a temporary folder, removed at exit; --keep keeps it)",
                                    " (a temporary folder, kept)"};
        std::printf("database: new, to be committed to %s%s\n", dir.c_str(), note[kind]);
    }
    return Run(db, dir);
}

}  // namespace

int main(int argc, char** argv)
{
    Options const options = ParseArguments(argc, argv);
    if (options.help || !options.error.empty()) {
        if (!options.error.empty()) {
            std::fprintf(stderr, "datamodel_example: %s\n\n", options.error.c_str());
        }
        std::fputs(kUsage, options.help && options.error.empty() ? stdout : stderr);
        return options.error.empty() ? 0 : 2;
    }

    std::string error;
    if (!ruv::platform()->LoadModule(DATAMODEL_MODULE, &error)) {
        return Fail(error);
    }
    std::printf("module %s: loaded, its entry points ran\n", DATAMODEL_MODULE);

    std::string dir = options.folder;
    bool const temporary = dir.empty();
    if (temporary) {
        dir = MakeTemporaryFolder();
        if (dir.empty()) {
            return Fail("cannot make a temporary folder");
        }
    }
    int const result = OpenAndRun(dir, temporary ? (options.keep ? kTemporaryKept : kTemporary) : kGiven);
    // The services go while the module that made them is still there.
    ruv::getServiceRegistry()->ReleaseServices();
    if (temporary && !options.keep) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    } else if (fyn4::standin::HasSnapshot(dir)) {
        std::printf("the database stays in %s\n", dir.c_str());
    }
    return result;
}
