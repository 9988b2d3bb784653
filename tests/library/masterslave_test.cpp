// Masters and slaves over a committed stand-in database: set-up at the load
// version, catching up by blocks, out of sync after a commit, reset, replay
// failures, and the blocks themselves.
#include "ReplicationFixture.h"

#include "library/CTransactionBlock.h"

#include <kesta/datamodel/Internal/ContextFunctions.h>
#include <kesta/datamodel/ItemIDUnlock.h>

#include <stdexcept>

namespace {

using namespace replication;

struct MasterSlaveTest : ReplicationFixture {
    // A block of another library kind.
    struct ForeignBlock : ITransactionBlock {
        char const* GetBlockType() const override { return "Other Block"; }
    };

    std::uint64_t Version(ItemLibraryAccessor const& library) const { return library.GetCurrentVersion(); }

    // Terminates the master and lets go of everything that holds it; a
    // slave the test keeps a copy of lives on.
    void DropMaster()
    {
        SoftRef<IData> const weak(Library(master)->GetSelf());
        host.Reset();
        slaves.clear();
        Library(master)->Terminate();
        master = MasterItemLibraryAccessor();
        ASSERT_TRUE(weak.IsExpired());
    }
};

TEST_F(MasterSlaveTest, SlavesStartAtTheLoadVersionAndCatchUpByBlocks)
{
    ASSERT_TRUE(Set('a', 0, 1));
    ASSERT_TRUE(Set('b', 1, 2));
    ASSERT_TRUE(Set('c', 2, 3));
    Commit();
    std::string const committed = State(master);
    ASSERT_TRUE(Set('a', 0, 10));  // after the commit: not in the files

    SlaveItemLibraryAccessor& first = AddSlave();
    SlaveItemLibraryAccessor& second = AddSlave();
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(1u, Library(first)->GetSlaveId());
    EXPECT_EQ(2u, Library(second)->GetSlaveId());
    for (SlaveItemLibraryAccessor const* slave : {&first, &second}) {
        EXPECT_EQ(3u, Version(*slave));
        EXPECT_EQ(3u, slave->GetCurrentLoadVersion());
        EXPECT_EQ(committed, State(*slave));
    }
    EXPECT_EQ(3u, master.GetCurrentLoadVersion());
    EXPECT_EQ(4u, Version(master));

    // More history on the master: complexes, undo, redo.
    host.BeginComplex("plain", nullptr);
    Set('b', 0, 20);
    Set('c', 0, 30);
    host.CloseComplex();
    ASSERT_TRUE(Complex({S('a', 1, 40), S('b', 1, 50), S('c', 1, 60)}, true));
    ASSERT_TRUE(Undo());
    ASSERT_TRUE(Undo());
    ASSERT_TRUE(Redo());
    ASSERT_TRUE(Set('a', 2, 70));
    std::uint64_t const latest = Version(master);
    ASSERT_EQ(13u, latest);

    // One entry at a time.
    while (Version(first) < latest) {
        std::uint64_t const at = Version(first);
        ASSERT_TRUE(Apply(first, at, at + 1));
        ASSERT_EQ(at + 1, Version(first));
    }
    EXPECT_EQ(State(master), State(first));

    // Overlapping blocks skip what was applied; a block past the latest
    // version ends there.
    ASSERT_TRUE(Apply(second, 3, 6));
    ASSERT_TRUE(Apply(second, 4, 9));
    EXPECT_EQ(9u, Version(second));
    ASSERT_TRUE(Apply(second, 0, 9));  // all applied already
    EXPECT_EQ(9u, Version(second));
    std::unique_ptr<ITransactionBlock> const rest = master.GetTransactionBlock(5, 1000);
    EXPECT_EQ(latest, static_cast<CTransactionBlock*>(rest.get())->GetTo());
    ASSERT_TRUE(second.ApplyTransactionBlock(rest.get()));
    EXPECT_EQ(latest, Version(second));
    EXPECT_EQ(State(master), State(second));
    ASSERT_TRUE(second.ApplyTransactionBlock(rest.get()));  // again: nothing more
    EXPECT_EQ(latest, Version(second));
    EXPECT_EQ(State(master), State(second));
}

TEST_F(MasterSlaveTest, BlocksThatDoNotFit)
{
    SlaveItemLibraryAccessor& slave = AddSlave();
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(Set('a', 0, i));
    }
    ASSERT_TRUE(Apply(slave, 0, 3));
    std::string const state = State(slave);

    // Starting past the applied version: refused, nothing replayed.
    EXPECT_FALSE(Apply(slave, 4, 6));
    EXPECT_EQ(3u, Version(slave));
    EXPECT_EQ(state, State(slave));
    // Ending before it: nothing replayed, the version never goes back.
    EXPECT_TRUE(Apply(slave, 0, 2));
    EXPECT_EQ(3u, Version(slave));
    EXPECT_TRUE(Apply(slave, 3, 3));
    EXPECT_EQ(3u, Version(slave));
    EXPECT_EQ(state, State(slave));
    // Null and foreign blocks.
    EXPECT_FALSE(slave.ApplyTransactionBlock(nullptr));
    ForeignBlock foreign;
    EXPECT_FALSE(slave.ApplyTransactionBlock(&foreign));
    EXPECT_EQ(3u, Version(slave));

    // A block stays readable when the log is cleared.
    std::unique_ptr<ITransactionBlock> const block = master.GetTransactionBlock(3, 6);
    Sync().ClearManager();
    EXPECT_EQ(0u, Version(master));
    EXPECT_TRUE(slave.ApplyTransactionBlock(block.get()));
    EXPECT_EQ(6u, Version(slave));
    EXPECT_EQ(State(master), State(slave));
}

TEST_F(MasterSlaveTest, CommitPutsSlavesOutOfSyncUntilReset)
{
    SlaveItemLibraryAccessor& behind = AddSlave();
    ASSERT_TRUE(Set('a', 0, 1));
    ASSERT_TRUE(Apply(behind, 0, 1));
    Commit();
    SlaveItemLibraryAccessor& fresh = AddSlave();  // made after the commit
    EXPECT_EQ(1u, fresh.GetCurrentLoadVersion());
    Commit();  // nothing new: the fresh slave stays in sync
    EXPECT_FALSE(Library(fresh)->IsOutOfSync());
    EXPECT_TRUE(Library(behind)->IsOutOfSync());

    ASSERT_TRUE(Set('b', 0, 2));
    std::unique_ptr<ITransactionBlock> const block = master.GetTransactionBlock(1, 2);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            behind.ApplyTransactionBlock(block.get());
            ADD_FAILURE() << "no exception";
        } catch (SlaveItemLibraryAccessor::OutOfSynchException const& e) {
            EXPECT_STREQ("Database was committed by the MasterItemLibrary; SlaveItemLibrary must be reset", e.what());
        }
    }
    // No new model either; the library's own one still answers.
    ItemID asset;
    ItemIDUnlock::Set(asset, LibType::gData, assets[0].c_str(), "");
    EXPECT_THROW(behind.GetModel(asset), SlaveItemLibraryAccessor::OutOfSynchException);
    EXPECT_TRUE(behind.GetModel(behind.GetLibraryItem()).IsValid());
    EXPECT_TRUE(fresh.ApplyTransactionBlock(block.get()));

    // Reset: the same library, id and context, over the newer files.
    ItemLibrary* const library = Library(behind);
    StrongRef<IContext> const context = GetAccessorContext(behind);
    behind.ResetSlave();
    EXPECT_EQ(library, Library(behind));
    EXPECT_EQ(context.get(), GetAccessorContext(behind).get());
    EXPECT_EQ(1u, library->GetSlaveId());
    EXPECT_FALSE(library->IsOutOfSync());
    EXPECT_EQ(1u, Version(behind));
    EXPECT_EQ(1u, behind.GetCurrentLoadVersion());
    EXPECT_EQ(1u, library->GetItemIndexTable().GetSlotCount());  // only the library's own item
    EXPECT_TRUE(behind.ApplyTransactionBlock(block.get()));
    EXPECT_EQ(State(master), State(behind));
    EXPECT_EQ(State(master), State(fresh));
}

TEST_F(MasterSlaveTest, FailedReplayRefusesEveryBlockUntilReset)
{
    SlaveItemLibraryAccessor& slave = AddSlave();
    ASSERT_TRUE(Set('a', 0, 1));
    // Two undos logged (the master's own history left alone): the slave
    // follows the first, and has nothing left for the second.
    Sync().CallUndoOnSlaves();
    Sync().CallUndoOnSlaves();
    ASSERT_TRUE(Set('b', 0, 2));

    EXPECT_FALSE(Apply(slave, 0, 4));
    EXPECT_EQ(0u, Version(slave));
    EXPECT_FALSE(Apply(slave, 0, 4));
    EXPECT_FALSE(Apply(slave, 0, 1));  // at once, even for a set

    slave.ResetSlave();
    EXPECT_TRUE(Apply(slave, 0, 2));
    EXPECT_EQ(2u, Version(slave));
}

// A transaction-aware command that throws when replayed, counting the live
// instances.
struct ThrowingOnReplay : zan::fwk::CBaseCommand, ITransactionSupport {
    static constexpr char const* kTransactionID = "Test throwing on replay";
    static int s_live;
    struct CTransactionFactory : CBaseTransactionFactory {
        ITransactionSupport* Create() override { return new ThrowingOnReplay(true); }
    };
    explicit ThrowingOnReplay(bool replayed) : CBaseCommand(kTransactionID), m_replayed(replayed) { ++s_live; }
    ~ThrowingOnReplay() override { --s_live; }
    bool DoAction() override
    {
        if (m_replayed) {
            throw std::runtime_error("replay");
        }
        return true;
    }
    bool UndoAction() override { return true; }
    char const* GetTransactionID() override { return kTransactionID; }
    bool ReadFrom(CTransactionInputStream&) override { return true; }
    bool WriteTo(TransactionOutputStream&) override { return true; }
    bool m_replayed;
};
int ThrowingOnReplay::s_live = 0;

TEST_F(MasterSlaveTest, ThrowingReplayIsReleasedAndFails)
{
    Transactions().Register(ThrowingOnReplay::kTransactionID, new ThrowingOnReplay::CTransactionFactory());
    SlaveItemLibraryAccessor& slave = AddSlave();
    ASSERT_TRUE(Set('a', 0, 1));
    {
        auto const command = MakeIntrusive<ThrowingOnReplay>(false);
        ASSERT_TRUE(host.ExecuteCommand(command.get(), true));
    }
    ASSERT_TRUE(Set('b', 0, 2));
    host.Reset();
    ASSERT_EQ(0, ThrowingOnReplay::s_live);

    EXPECT_FALSE(Apply(slave, 0, 3));
    EXPECT_EQ(0, ThrowingOnReplay::s_live);
    EXPECT_EQ(0u, Version(slave));
    EXPECT_TRUE(Sync().FindSlaveRecord(1)->m_failed);
    EXPECT_FALSE(Apply(slave, 0, 1));
    slave.ResetSlave();
    EXPECT_TRUE(Apply(slave, 0, 1));
}

TEST_F(MasterSlaveTest, OnlyAMasterMakesSlaves)
{
    SlaveItemLibraryAccessor& slave = AddSlave();
    MasterItemLibraryAccessor onSlave;
    onSlave.AttachTo(slave);
    ASSERT_TRUE(onSlave.IsValid());
    EXPECT_FALSE(onSlave.CreateSlave().IsValid());
    EXPECT_FALSE(MasterItemLibraryAccessor().CreateSlave().IsValid());
    EXPECT_EQ(nullptr, MasterItemLibraryAccessor().GetTransactionBlock(0, 1));
}

TEST_F(MasterSlaveTest, SlaveOfAGoneMaster)
{
    SlaveItemLibraryAccessor slave = AddSlave();
    ASSERT_TRUE(Set('a', 0, 1));
    std::unique_ptr<ITransactionBlock> const block = master.GetTransactionBlock(0, 1);
    ASSERT_NO_FATAL_FAILURE(DropMaster());

    // Counted as a master now: nothing to replay into or reset from.
    EXPECT_FALSE(slave.ApplyTransactionBlock(block.get()));
    slave.ResetSlave();
    EXPECT_EQ(Sync().GetLatestVersion(), Version(slave));
    EXPECT_EQ(Sync().GetLastLoadVersion(), slave.GetCurrentLoadVersion());
}

// A slave whose master is gone counts as a master: its version is the log's
// length, not the version it replayed up to.
TEST_F(MasterSlaveTest, SlaveOfAGoneMasterHasTheLatestVersion)
{
    SlaveItemLibraryAccessor slave = AddSlave();
    ASSERT_TRUE(Set('a', 0, 1));
    ASSERT_TRUE(Set('b', 1, 2));
    ASSERT_TRUE(Apply(slave, 0, 2));
    ASSERT_EQ(2u, Version(slave));
    ASSERT_NO_FATAL_FAILURE(DropMaster());  // its termination empties the log

    EXPECT_EQ(0u, Version(slave));
    Sync().AddTransaction(std::vector<unsigned char>());
    EXPECT_EQ(1u, Version(slave));
}

TEST_F(MasterSlaveTest, TerminatingAMasterClosesItsSlaves)
{
    SlaveItemLibraryAccessor& slave = AddSlave();
    ASSERT_TRUE(Set('a', 0, 1));
    Commit();
    ASSERT_TRUE(Set('a', 0, 2));
    fyn4::FYNPtr<fyn4::IFYNInstance> const instance = ManagerOf(slave)->GetInstance();
    SoftRef<IData> const weak(Library(slave)->GetSelf());
    host.Reset();
    Library(master)->Terminate();
    EXPECT_FALSE(instance->IsOpen());
    EXPECT_EQ(nullptr, ManagerOf(slave));
    EXPECT_EQ(0u, Sync().GetLatestVersion());
    EXPECT_EQ(1u, Sync().GetLastLoadVersion());
    slaves.clear();
    EXPECT_TRUE(weak.IsExpired());
}

}  // namespace
