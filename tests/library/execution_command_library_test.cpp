// Execution commands on a real master library: the first run is one complex
// command holding the change block's markers around the work, undo and redo
// replay its children, and the log lets a slave catch up.
#include "ChangeFixture.h"

#include <kesta/datamodel/BaseExecutionCommand.h>
#include <kesta/datamodel/Internal/CSetItemMetadata.h>
#include <kesta/datamodel/ValueCommandFactories.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace changes;
using zan::fwk::ICommandManager;

// Its work is a function of the command manager; counts its runs.
class WorkCommand : public modify::CBaseExecutionCommand {
public:
    WorkCommand(ItemLibraryAccessor const& library, std::function<bool(WorkCommand&, ICommandManager*)> work)
        : CBaseExecutionCommand(library, "Work"), m_work(std::move(work))
    {
    }

    int executed = 0;

protected:
    bool Execute(ICommandManager* manager) override
    {
        ++executed;
        return m_work(*this, manager);
    }

private:
    std::function<bool(WorkCommand&, ICommandManager*)> m_work;
};

// The payload's kind in short, "-" without one.
std::string Kind(IBaseNotificationInfo const* payload)
{
    if (payload == nullptr) {
        return "-";
    }
    char const* const name = payload->GetNotificationName();
    if (name == CBeginChangeNotification::g_pszNotificationName) {
        return "begin";
    }
    if (name == CEndChangeNotification::g_pszNotificationName) {
        return "end";
    }
    if (name == CUndoGuardNotification::g_pszNotificationName) {
        return "undo guard";
    }
    if (name == CRedoGuardNotification::g_pszNotificationName) {
        return "redo guard";
    }
    if (name == CItemTagsChangedNotification::g_pszNotificationName) {
        return "tags";
    }
    return name;
}

// A marker as "<type> <do>/<undo>", any other command by its name.
std::vector<std::string> Children(zan::fwk::CBaseCommand const& command)
{
    std::vector<std::string> children;
    for (zan::fwk::ICommand* const child : command.GetCommands()) {
        if (auto const* const marker = dynamic_cast<CNotificationMarker const*>(child)) {
            children.push_back(std::to_string(marker->GetType()) + " " + Kind(marker->GetDoPayload()) + "/" +
                               Kind(marker->GetUndoPayload()));
        } else {
            children.push_back(child->GetName());
        }
    }
    return children;
}

class ExecutionCommandLibraryTest : public ChangeFixture {
protected:
    IntrusiveRef<WorkCommand> Make(std::function<bool(WorkCommand&, ICommandManager*)> work)
    {
        IntrusiveRef<WorkCommand> command = MakeIntrusive<WorkCommand>(master, std::move(work));
        command->SetCommandManager(&host);
        return command;
    }

    std::vector<std::string> LogSince(std::uint64_t& version) const
    {
        std::vector<std::string> tokens = Log(version);
        version = Sync().GetLatestVersion();
        return tokens;
    }

    // The slave replays what it lacks of the log; its history then matches
    // the master's.
    void CatchUp(SlaveItemLibraryAccessor const& slave)
    {
        ASSERT_TRUE(Apply(slave, slave.GetCurrentVersion(), master.GetCurrentVersion()));
        EXPECT_TRUE(InStep(slave));
    }

    std::int32_t Value(ItemLibraryAccessor const& library, Step const& step) const
    {
        return Target(library, step)->GetValue();
    }
};

// What the master's clients hear of the command's block.
std::string TagsBlock(std::string const& tags)
{
    return "m:content begin, m:begin, m:tags a1 tags=" + tags + ", m:content end, m:end";
}

TEST_F(ExecutionCommandLibraryTest, FirstRunIsOneComplexOfTheBlockAroundItsWork)
{
    SlaveItemLibraryAccessor& slave = AddSlave();
    Listen(master, "m");
    Step const step = S('a', 0, 7);
    auto const command = Make([&](WorkCommand& self, ICommandManager* manager) {
        auto const set = MakeIntrusive<SetIntTransaction>(self.GetLibrary(), step);
        return manager->ExecuteCommand(set.get(), true) &&
               Modifier(self.GetLibrary()).SetItemTags(Item(1), kTagsKey, "red", manager);
    });

    std::uint64_t version = 0;
    ASSERT_TRUE(host.ExecuteCommand(command.get(), true));
    EXPECT_EQ(1, command->executed);
    ASSERT_EQ(1u, host.GetUndoCount());
    EXPECT_EQ(command.get(), host.GetHistory()[0]);
    EXPECT_EQ(0, host.GetComplexDepth());
    EXPECT_EQ((std::vector<std::string>{"3 begin/end", "2 -/undo guard", SetIntTransaction::kTransactionID,
                                        "2 -/tags", CSetItemMetadataTransactionInfo::g_pszTransactionID,
                                        "1 tags/-", "5 redo guard/-", "3 end/begin"}),
              Children(*command));
    EXPECT_EQ(TagsBlock("red"), Heard());
    // The command itself is no transaction: a plain complex around what it
    // ran, each child a transaction of its own.
    EXPECT_EQ((std::vector<std::string>{"begin", "ItemNotification", "ItemNotification", "a0=7", "ItemNotification",
                                        "Set Item Metadata", "ItemNotification", "ItemNotification",
                                        "ItemNotification", "end"}),
              LogSince(version));
    CatchUp(slave);
    EXPECT_EQ(State(master), State(slave));
    EXPECT_EQ(7, Value(slave, step));
    EXPECT_EQ("red", Tags(slave, 1));

    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(1, command->executed);
    EXPECT_EQ(0, Value(master, step));
    EXPECT_EQ(TagsBlock("-"), Heard());
    EXPECT_EQ((std::vector<std::string>{"undo"}), LogSince(version));
    CatchUp(slave);
    EXPECT_EQ(State(master), State(slave));
    EXPECT_EQ("-", Tags(slave, 1));

    ASSERT_TRUE(host.Redo());
    EXPECT_EQ(1, command->executed);
    EXPECT_EQ(7, Value(master, step));
    EXPECT_EQ(TagsBlock("red"), Heard());
    EXPECT_EQ((std::vector<std::string>{"redo"}), LogSince(version));
    CatchUp(slave);
    EXPECT_EQ(State(master), State(slave));
    EXPECT_EQ(7, Value(slave, step));
    EXPECT_EQ("red", Tags(slave, 1));
}

// Value-editing commands are no transactions: the log holds the block and
// not the edit, so a slave hears the block and keeps its old value, while
// its history stays in step with the master's.
TEST_F(ExecutionCommandLibraryTest, WorkThatIsNoTransactionReachesNoSlave)
{
    SlaveItemLibraryAccessor& slave = AddSlave();
    Listen(slave, "s");
    Step const step = S('b', 2, 9);
    auto const command = Make([&](WorkCommand&, ICommandManager* manager) {
        IntrusiveRef<zan::fwk::ICommand> const edit = AdoptRef(Internal::CreateCopyValueCommand(
            step.asset.c_str(), step.path.c_str(), ManagerOf(master), CSimpleValue().SetInt32Value(step.value)));
        return manager->ExecuteCommand(edit.get(), true);
    });
    ASSERT_TRUE(host.ExecuteCommand(command.get(), true));
    EXPECT_EQ(9, Value(master, step));
    std::uint64_t version = 0;
    EXPECT_EQ((std::vector<std::string>{"begin", "ItemNotification", "ItemNotification", "ItemNotification",
                                        "ItemNotification", "end"}),
              LogSince(version));

    ASSERT_TRUE(Apply(slave, 0, master.GetCurrentVersion()));
    EXPECT_EQ(0, Value(slave, step));
    EXPECT_EQ("s:content begin, s:begin, s:content end, s:end", Heard());
    ASSERT_TRUE(host.Undo());
    ASSERT_TRUE(host.Redo());
    CatchUp(slave);
    EXPECT_EQ(0, Value(slave, step));
}

}  // namespace
