// The execution-command base over a library double that answers the modifier
// face: its change blocks put a begin and an end marker into the manager, so
// the command's children show where the block stood.
#include <kesta/datamodel/BaseExecutionCommand.h>

#include "changes/CommandManagersTestReset.h"
#include "core/BaseData.h"
#include "library/faces/IItemLibraryModifyInternal.h"

#include <kesta/datamodel/CommandManagers.h>
#include <kesta/datamodel/CommandParams.h>
#include <kesta/datamodel/Internal/ChangesGuard.h>
#include <kesta/datamodel/Internal/ContextFunctions.h>
#include <kesta/datamodel/IntrusiveRef.h>
#include <kesta/datamodel/ItemLibraryModifierAccessor.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <zan/fwk/standin/testkit.h>
#include <zan/fwk/undomanager.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kesta::datamodel;
using namespace kesta::datamodel::modify;
using zan::fwk::ICommandManager;
using zan::fwk::standin::FunctionCommand;

// Runs a command through the manager the way the commands of a library do.
bool Run(ICommandManager* manager, char const* name)
{
    // The local reference is gone when this function returns, yet the tests read the child back
    // from its parent afterwards, so the manager's tree has to hold the command by itself.
    IntrusiveRef<FunctionCommand> const command = MakeIntrusive<FunctionCommand>(name);
    return manager->ExecuteCommand(command.get(), true);
}

// Answers the modifier face only. Its blocks are a "begin" and an "end"
// marker command run through the manager; each call is journaled.
class ModifierLibrary : public Internal::BaseData, public Internal::IItemLibraryModifyInternal {
public:
    IUnspecified* GetInterface(eInterfaceID id, StrongRef<Internal::IContext> const& context) override
    {
        // One id is answered here and the rest falls through to BaseData. That is why the tests
        // can attach a modifier accessor to the double while an ItemLibraryAccessor at the same
        // position reports IsValid() as false.
        if (id == kItemLibraryModifierInterfaceID) {
            // The class has two bases, so the cast fixes which subobject the caller receives.
            return static_cast<Internal::IItemLibraryModifyInternal*>(this);
        }
        return BaseData::GetInterface(id, context);
    }
    bool BeginChanges(bool strict, ICommandManager* manager) override
    {
        // Journaled before `opens` is looked at, so a refused block still leaves "begin strict"
        // and a test can tell a refusal from a library that was not asked at all.
        journal.push_back(std::string("begin") + (strict ? " strict" : ""));
        if (opens) {
            Run(manager, "begin");
        }
        return opens;
    }
    void EndChanges(ICommandManager* manager) override
    {
        journal.push_back("end");
        Run(manager, "end");
    }
    void Backcomp(bool, ItemID const&, ICommandManager*) override {}
    Internal::CNotificationMarker* CreateItemAdded(ItemID const&) override { return nullptr; }
    Internal::CNotificationMarker* CreateItemToBeRemoved(ItemID const&) override { return nullptr; }
    Internal::CNotificationMarker* CreateDBSourceItemToBeRemoved(char const*) override { return nullptr; }
    bool CommitToDisk(bool&, std::list<std::string>*, bool, QelUID const&) override { return false; }
    bool SetItemTags(ItemID const&, char const*, char const*, ICommandManager*) override { return false; }

    // Set to false, it makes BeginChanges refuse and run no marker command.
    bool opens = true;
    std::vector<std::string> journal;
};

// The subclass's work: runs the given commands through the manager.
class WorkCommand : public CBaseExecutionCommand {
public:
    // The names are kept as bare pointers, so they must outlive the command; the tests pass string
    // literals. The library may stay empty here because Make or the test sets it later with
    // SetLibrary.
    explicit WorkCommand(ItemLibraryAccessor const& library = ItemLibraryAccessor(),
                         std::vector<char const*> work = {"work"}, bool result = true)
        : CBaseExecutionCommand(library, "WorkCommand"), m_work(std::move(work)), m_result(result)
    {
    }

    // Counts runs of Execute, not replays of the children: after two DoAction calls it is still 1
    // while the "work" child has been done twice.
    int executed = 0;
    // Called after the work commands have run and before Execute returns, so an exception thrown
    // from it arrives while the change block is open and already has content.
    std::function<void()> during;

protected:
    bool Execute(ICommandManager* manager) override
    {
        ++executed;
        for (char const* name : m_work) {
            Run(manager, name);
        }
        if (during) {
            during();
        }
        return m_result;
    }

private:
    std::vector<char const*> m_work;
    bool m_result;
};

// Lists the direct children in execution order, without descending, which is enough to show
// whether the work stands between the two markers.
std::vector<std::string> ChildNames(zan::fwk::CBaseCommand const& command)
{
    std::vector<std::string> names;
    for (zan::fwk::ICommand* child : command.GetCommands()) {
        names.push_back(child->GetName());
    }
    return names;
}

std::vector<std::string> ParamNames(zan::fwk::ICommand const& command)
{
    std::vector<std::string> names;
    // The iterator belongs to the caller, hence the unique_ptr.
    std::unique_ptr<zan::fwk::IParamIterator> const params(command.GetAllParams());
    for (params->First(); !params->IsDone(); params->Next()) {
        std::string name;
        zan::fwk::ICommandParam* param = nullptr;
        params->GetCurrent(name, param);
        names.push_back(name);
    }
    return names;
}

class ExecutionCommandTest : public ::testing::Test {
protected:
    // Make copies `position` into each command, so it has to be attached to the double before a
    // test body starts.
    void SetUp() override { Internal::CreateClientContextForIData(library, position); }

    // The command's library: an accessor at the double's position.
    template <class Command>
    IntrusiveRef<Command> Make(Command* command)
    {
        IntrusiveRef<Command> held = AdoptRef(command);
        // The library goes in before the manager, and parameters keep their order of insertion:
        // CloneParamsFromCopiesTheParametersInOrder expects "_lib" ahead of "_cmdmanager".
        held->SetLibrary(position);
        held->SetCommandManager(&manager);
        return held;
    }

    // Members are destroyed in reverse order, so the manager drops its history of commands before
    // the position and the library go.
    StrongRef<ModifierLibrary> library = Internal::MakeDataObject<ModifierLibrary>();
    UnspecifiedAccessor position;
    zan::fwk::CBaseUndoManager manager;
};

// Follows one command through do, undo and redo. The block and the work go through the same
// manager while the command is open, so all three become its children and replay does not need
// Execute again.
TEST_F(ExecutionCommandTest, ExecutesOnceInsideAChangeBlockAndReplaysItsChildren)
{
    auto const command = Make(new WorkCommand());
    ASSERT_TRUE(manager.ExecuteCommand(command.get(), true));
    EXPECT_EQ(1, command->executed);
    EXPECT_EQ((std::vector<std::string>{"begin strict", "end"}), library->journal);
    EXPECT_EQ((std::vector<std::string>{"begin", "work", "end"}), ChildNames(*command));
    EXPECT_EQ(0, manager.GetComplexDepth());
    // The history has one entry, not four: the two markers and the work were filed under the
    // command that was running.
    ASSERT_EQ(1u, manager.GetHistory().size());
    EXPECT_EQ(command.get(), manager.GetHistory()[0]);

    // The unchecked cast holds because each of the three children was made by Run, which creates
    // nothing but FunctionCommand objects.
    auto child = [&](std::size_t i) { return static_cast<FunctionCommand*>(command->GetCommands()[i]); };
    ASSERT_TRUE(manager.Undo());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(1, child(i)->UndoCount()) << i;
    }
    ASSERT_TRUE(manager.Redo());
    for (std::size_t i = 0; i < 3; ++i) {
        // Two is the first execution plus the redo.
        EXPECT_EQ(2, child(i)->DoCount()) << i;
    }
    EXPECT_EQ(1, command->executed);
    EXPECT_EQ(2u, library->journal.size());  // no new block on redo
}

TEST_F(ExecutionCommandTest, SecondDoActionReplaysWithoutExecuting)
{
    auto const command = Make(new WorkCommand());
    ASSERT_TRUE(command->DoAction());
    ASSERT_TRUE(command->DoAction());
    EXPECT_EQ(1, command->executed);
    // Index 1 is "work", between "begin" at 0 and "end" at 2; its count of 2 shows that the second
    // DoAction replayed it.
    EXPECT_EQ(2, static_cast<FunctionCommand*>(command->GetCommands()[1])->DoCount());
}

TEST_F(ExecutionCommandTest, WithoutAManagerNothingRuns)
{
    auto const command = Make(new WorkCommand());
    command->SetCommandManager(nullptr);
    EXPECT_EQ(nullptr, command->GetCommandManager());
    // The command gives up before asking the library for a block, so both the journal and the list
    // of children stay empty.
    EXPECT_FALSE(command->DoAction());
    EXPECT_EQ(0, command->executed);
    EXPECT_TRUE(command->IsEmpty());
    EXPECT_TRUE(library->journal.empty());

    // Not marked executed: with a manager it runs.
    command->SetCommandManager(&manager);
    EXPECT_EQ(&manager, command->GetCommandManager());
    EXPECT_TRUE(manager.ExecuteCommand(command.get(), true));
    EXPECT_EQ(1, command->executed);
}

TEST_F(ExecutionCommandTest, WithoutAUsableLibraryExecuteRunsWithoutABlock)
{
    // An empty library: no "_lib" at all.
    IntrusiveRef<WorkCommand> const bare = MakeIntrusive<WorkCommand>(ItemLibraryAccessor(), std::vector<char const*>{"work"}, false);
    // An empty accessor given to the constructor adds no parameter, rather than one with an empty
    // value.
    EXPECT_EQ(nullptr, bare->GetParam("_lib"));
    EXPECT_FALSE(bare->GetLibrary().IsValidContext());
    bare->SetCommandManager(&manager);
    EXPECT_FALSE(bare->DoAction());  // Execute's result
    EXPECT_EQ(1, bare->executed);
    EXPECT_EQ((std::vector<std::string>{"work"}), ChildNames(*bare));
    EXPECT_TRUE(bare->DoAction());  // a false result still marks it executed: the children replay
    EXPECT_EQ(1, bare->executed);

    // A library that does not answer the modifier face.
    StrongRef<Internal::IData> const plain = Internal::MakeDataObject<Internal::BaseData>();
    UnspecifiedAccessor other;
    Internal::CreateClientContextForIData(plain, other);
    IntrusiveRef<WorkCommand> const foreign = MakeIntrusive<WorkCommand>();
    foreign->SetLibrary(other);
    foreign->SetCommandManager(&manager);
    // BeginChanges reports false when the library has no modifier face, but that does not fail the
    // command: the next call still runs the work, without markers.
    EXPECT_FALSE(foreign->BeginChanges());
    EXPECT_TRUE(manager.ExecuteCommand(foreign.get(), true));
    EXPECT_EQ((std::vector<std::string>{"work"}), ChildNames(*foreign));

    // A block the library refuses is not closed.
    library->opens = false;
    auto const refused = Make(new WorkCommand());
    EXPECT_TRUE(manager.ExecuteCommand(refused.get(), true));
    // No "end" follows the refused "begin strict"; closing a block that was not opened would put a
    // stray end marker among the children.
    EXPECT_EQ((std::vector<std::string>{"begin strict"}), library->journal);
    EXPECT_EQ((std::vector<std::string>{"work"}), ChildNames(*refused));
}

TEST_F(ExecutionCommandTest, InsideAnOpenComplexNoBlockIsAsked)
{
    // The library would grant a block here, since `opens` is true. The open outer complex alone
    // keeps the command from asking, as the empty journal shows.
    manager.BeginComplex("outer", nullptr);
    auto const command = Make(new WorkCommand());
    EXPECT_TRUE(manager.ExecuteCommand(command.get(), true));
    manager.CloseComplex();
    EXPECT_TRUE(library->journal.empty());
    EXPECT_EQ(1, command->executed);
}

TEST_F(ExecutionCommandTest, AThrowingExecuteLeavesNothingOpen)
{
    auto const command = Make(new WorkCommand());
    command->during = [] { throw std::runtime_error("work failed"); };
    EXPECT_THROW(manager.ExecuteCommand(command.get(), true), std::runtime_error);
    // "end" is journaled although Execute did not return, so the block is closed while the
    // exception unwinds.
    EXPECT_EQ((std::vector<std::string>{"begin strict", "end"}), library->journal);
    EXPECT_EQ(0, manager.GetComplexDepth());
    // A command that threw is not filed, so there is nothing half-done to undo.
    EXPECT_TRUE(manager.GetHistory().empty());
}

TEST_F(ExecutionCommandTest, CloneParamsFromCopiesTheParametersInOrder)
{
    auto const source = Make(new WorkCommand());
    // Adds a third parameter whose value can be compared after cloning; Make has already set the
    // library and the manager.
    source->SetReturnValue(new IntParam(7));
    // The source is run first so that the later DoAction on the clone proves the executed mark was
    // not taken over.
    ASSERT_TRUE(manager.ExecuteCommand(source.get(), true));

    IntrusiveRef<WorkCommand> const target = MakeIntrusive<WorkCommand>();
    // This parameter must be gone afterwards: cloning replaces the target's list and does not
    // merge into it.
    target->AddParam("other", new BoolParam(true));
    target->CloneParamsFrom(*source);
    EXPECT_EQ((std::vector<std::string>{"_lib", "_cmdmanager", "_returnvalue"}), ParamNames(*target));
    EXPECT_EQ(&manager, target->GetCommandManager());
    // The parameter objects differ while the manager they name is the same, so neither command
    // depends on the other's parameters.
    EXPECT_NE(source->GetParam("_cmdmanager"), target->GetParam("_cmdmanager"));
    EXPECT_EQ(source->GetLibrary(), target->GetLibrary());
    EXPECT_TRUE(target->GetLibrary().IsValidContext());
    auto const* value = dynamic_cast<IntParam*>(target->GetReturnValue());
    ASSERT_NE(nullptr, value);
    EXPECT_NE(source->GetReturnValue(), value);
    EXPECT_EQ(7, value->m_value);

    // Not executed: the clone runs its own work.
    EXPECT_TRUE(target->DoAction());
    EXPECT_EQ(1, target->executed);

    // Cloning from itself must keep all three parameters; emptying the target first would also
    // empty the source.
    target->CloneParamsFrom(*target);
    EXPECT_EQ(3u, ParamNames(*target).size());
}

TEST_F(ExecutionCommandTest, AssignmentCarriesTheExecutedMark)
{
    auto const source = Make(new WorkCommand());
    ASSERT_TRUE(source->DoAction());
    IntrusiveRef<WorkCommand> const target = MakeIntrusive<WorkCommand>();
    // The cast selects the base class's assignment, so m_work and `executed` of the target stay
    // untouched and just the command state is carried over.
    static_cast<CBaseExecutionCommand&>(*target) = *source;
    EXPECT_TRUE(target->DoAction());
    // DoAction succeeded by replaying the children taken from the source, so the target's own
    // Execute was not entered.
    EXPECT_EQ(0, target->executed);
    EXPECT_EQ((std::vector<std::string>{"begin", "work", "end"}), ChildNames(*target));
}

TEST_F(ExecutionCommandTest, LibraryFromAnyAccessorOfItsPosition)
{
    IntrusiveRef<WorkCommand> const command = MakeIntrusive<WorkCommand>();
    command->SetLibrary(position);
    ItemLibraryAccessor const held = command->GetLibrary();
    // The accessors compare equal by the position they refer to, even though one of them has no
    // usable library face.
    EXPECT_EQ(position, held);
    EXPECT_FALSE(held.IsValid());  // the double answers no library face
    // An integer under the name "_lib" gives an accessor without a valid context; the parameter is
    // not misread as a library. The same goes for "_cmdmanager" below, which then reads as null.
    command->AddParam("_lib", new IntParam(1));
    EXPECT_FALSE(command->GetLibrary().IsValidContext());
    command->AddParam("_cmdmanager", new IntParam(1));
    EXPECT_EQ(nullptr, command->GetCommandManager());
}

TEST_F(ExecutionCommandTest, ChangesGuardClosesOnlyWhatItOpened)
{
    ItemLibraryModifierAccessor modifier;
    modifier.AttachTo(position);
    ASSERT_TRUE(modifier.IsValid());
    {
        // Without a manager the guard does not ask the library at all, hence the empty journal
        // after the scope.
        Internal::CChangesGuard const guard(&modifier, nullptr);
        EXPECT_FALSE(guard.IsOpen());
    }
    EXPECT_TRUE(library->journal.empty());
    {
        Internal::CChangesGuard const guard(&modifier, &manager);
        EXPECT_TRUE(guard.IsOpen());
        EXPECT_EQ((std::vector<std::string>{"begin strict"}), library->journal);
    }
    // The guard's destructor wrote "end"; the inner scopes exist to bring that moment before each
    // check.
    EXPECT_EQ((std::vector<std::string>{"begin strict", "end"}), library->journal);
    library->opens = false;
    {
        Internal::CChangesGuard const guard(&modifier, &manager);
        EXPECT_FALSE(guard.IsOpen());
    }
    // The last "begin strict" is the refused one, and it gets no "end".
    EXPECT_EQ((std::vector<std::string>{"begin strict", "end", "begin strict"}), library->journal);
    {
        Internal::CChangesGuard const guard(nullptr, &manager);
        EXPECT_FALSE(guard.IsOpen());
    }
}

TEST(CommandManagersTest, SettingsAreStoredAndHandedBack)
{
    // The two settings are shared by the whole process, so values left by an earlier test have to
    // be cleared before the null checks.
    ResetCommandManagersForTests();
    EXPECT_EQ(nullptr, GetApplicationCommandManager());
    EXPECT_EQ(nullptr, GetExecutionCommandManager());
    zan::fwk::CBaseUndoManager application;
    zan::fwk::CBaseUndoManager execution;
    SetApplicationCommandManager(&application);
    EXPECT_EQ(&application, GetApplicationCommandManager());
    EXPECT_EQ(nullptr, GetExecutionCommandManager());
    SetExecutionCommandManager(&execution);
    // One manager may fill both roles. Replacing the application manager leaves the execution
    // manager as it was.
    SetApplicationCommandManager(&execution);
    EXPECT_EQ(&execution, GetApplicationCommandManager());
    EXPECT_EQ(&execution, GetExecutionCommandManager());
    // The settings hold plain pointers to the two locals above, so they are cleared before those
    // managers are destroyed.
    ResetCommandManagersForTests();
    EXPECT_EQ(nullptr, GetApplicationCommandManager());
    EXPECT_EQ(nullptr, GetExecutionCommandManager());
}

}  // namespace
