// Random histories on a master, from a fixed seed: sets, plain and
// transaction-aware complexes (nested), wrapped complexes, item tags and
// change blocks at every depth of complexes (nested, and several in one
// entry, in sibling and nested complexes), undo and redo, slaves catching up
// by blocks of random bounds, slaves reset. Whenever a slave has caught up,
// its database, tags included, equals the master's and its undo history has
// the master's length.
//
// KESTA_REPLICATION_SEQUENCES sets the number of sequences (a modest default
// keeps the test run short), KESTA_REPLICATION_SEED the seed.
#include "ReplicationFixture.h"

#include <kesta/datamodel/Internal/IItemLibraryClient.h>
#include <kesta/datamodel/ItemLibraryModifierAccessor.h>
#include <kesta/datamodel/SimpleItemID.h>

#include <zan/fwk/standin/testkit.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <sstream>

namespace {

using namespace replication;

std::uint64_t FromEnvironment(char const* name, std::uint64_t fallback)
{
    char const* const text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    return std::strtoull(text, nullptr, 10);
}

class ReplicationPropertyTest : public ReplicationFixture {
protected:
    static constexpr int kSlaves = 2;
    static constexpr int kDepth = 4;

    // A master over a fresh instance of the committed files, with its slaves.
    void Open()
    {
        Close();
        ResetTransactionSyncManagerForTests();
        std::string const folder = tmp.Sub("db");
        database = std::make_unique<fyn4::standin::Database>(folder);
        ASSERT_EQ(fyn4::FYN_OK, fyn4::IMultiFileDataSource::Create(folder, 0, fyn4::IDataSource::kReadWrite, true,
                                                                     database->mgr()));
        master = InitializeMasterLibrary(database->mgr(), database->source());
        InstallTransactionSupportOnCommandManager(&host);
        GetAccessorContext(master)->RegisterClient(static_cast<IItemLibraryClient*>(&counter), kItemLibraryClientTag,
                                                   kNoIndex);
        blocked.clear();
        unblocked.clear();
        for (int i = 0; i < kSlaves; ++i) {
            ASSERT_TRUE(AddSlave().IsValid());
        }
    }

    void Close()
    {
        UninstallTransactionSupportFromCommandManager();
        host.Reset();
        macros.clear();
        if (StrongRef<IContext> const context = GetAccessorContext(master)) {
            context->UnregisterClient(static_cast<IItemLibraryClient*>(&counter), kItemLibraryClientTag, kNoIndex);
        }
        if (ItemLibrary* const library = Library(master)) {
            library->Terminate();
        }
        slaves.clear();
        master = MasterItemLibraryAccessor();
        database.reset();
    }

    void TearDown() override
    {
        Close();
        ReplicationFixture::TearDown();
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    Step RandomStep()
    {
        Step step = S("abc"[Pick(3)], Pick(kAssets), Pick(1000));
        trace << " " << StepToken(step, assets);
        return step;
    }

    // A complex command for a wrapper: sets, a complex with one or two sets,
    // a command that is not transaction-aware.
    zan::fwk::CBaseCommand* RandomMacro()
    {
        macros.push_back(MakeIntrusive<zan::fwk::CBaseCommand>("macro"));
        zan::fwk::CBaseCommand* const macro = macros.back().get();
        for (int i = Pick(4); i > 0; --i) {
            switch (Pick(3)) {
            case 0:
                macro->AddCommand(new SetIntTransaction(master, RandomStep()), false);
                break;
            case 1: {
                auto* const inner = new zan::fwk::CBaseCommand("inner");
                for (int j = 1 + Pick(2); j > 0; --j) {
                    inner->AddCommand(new SetIntTransaction(master, RandomStep()), false);
                }
                macro->AddCommand(inner, false);
                break;
            }
            default:
                macro->AddCommand(new zan::fwk::standin::FunctionCommand(), false);
                break;
            }
        }
        return macro;
    }

    ItemLibraryModifierAccessor Modifier() const
    {
        ItemLibraryModifierAccessor modifier;
        modifier.AttachTo(master);
        return modifier;
    }

    // New tags on an asset: in a change block of their own when they are the
    // first thing of a complex one deep.
    void RandomTags()
    {
        int const asset = Pick(kAssets);
        std::string const tags = "t" + std::to_string(Pick(1000));
        trace << " tags" << asset << "=" << tags;
        ASSERT_TRUE(Modifier().SetItemTags(CSimpleItemID(assets[static_cast<std::size_t>(asset)].c_str(),
                                                         LibType::gData, nullptr),
                                           "tags", tags.c_str(), &host));
    }

    // A change block: at the top, a complex opened by a strict begin;
    // anywhere else, a block opened where it stands (in a complex at any
    // depth, beside or below the entry's other blocks, or inside another
    // block).
    void RandomBlock(int depth)
    {
        ItemLibraryModifierAccessor const modifier = Modifier();
        bool const top = blocks == 0 && host.GetComplexDepth() == 0;
        trace << (top ? " block(" : blocks == 0 ? " outer(" : " inner(");
        if (top) {
            host.BeginComplex("block", nullptr);
            ASSERT_TRUE(modifier.BeginChanges(true, &host));
        } else {
            ASSERT_TRUE(modifier.BeginChanges(false, &host));
        }
        ++blocks;
        for (int i = Pick(4); i > 0 && !HasFatalFailure(); --i) {
            RandomChange(depth + 1);
        }
        --blocks;
        modifier.EndChanges(&host);
        if (top) {
            host.CloseComplex();
        }
        trace << ")";
    }

    // One change on the master: a set, a transaction-aware complex, a
    // wrapped complex, tags, a plain complex of further changes, or a change
    // block. Complexes and blocks nest up to kDepth deep, so that blocks and
    // tags open at every depth of complexes up to kDepth.
    void RandomChange(int depth)
    {
        switch (Pick(depth < kDepth ? 6 : 4)) {
        case 0:
            ASSERT_TRUE(Set(RandomStep()));
            break;
        case 1: {
            trace << " complex(";
            std::vector<Step> steps;
            for (int i = 1 + Pick(3); i > 0; --i) {
                steps.push_back(RandomStep());
            }
            ASSERT_TRUE(Complex(steps, Pick(2) == 0));
            trace << ")";
            break;
        }
        case 2: {
            trace << " wrap(";
            zan::fwk::CBaseCommand* const macro = RandomMacro();
            auto const wrapper = MakeIntrusive<CComplexTransactionSupportWrapper>(macro);
            ASSERT_TRUE(host.ExecuteCommand(wrapper.get(), true));
            trace << ")";
            break;
        }
        case 3:
            RandomTags();
            break;
        case 5:
            RandomBlock(depth);
            break;
        default:
            trace << " begin";
            host.BeginComplex("plain", nullptr);
            for (int i = Pick(4); i > 0 && !HasFatalFailure(); --i) {
                RandomChange(depth + 1);
            }
            host.CloseComplex();
            trace << " end";
            break;
        }
    }

    // One change at the top of the host's history; whether its entry holds
    // a change block (the library's clients heard one begin).
    void TopChange()
    {
        std::size_t const entries = host.GetUndoCount();
        int const begins = counter.begins;
        RandomChange(0);
        if (host.GetUndoCount() > entries) {
            blocked.push_back(counter.begins > begins);
            unblocked.clear();
        }
    }

    // Undo or redo on the host. An entry with a change block logs exactly
    // one metacommand through the block's guards; for any other entry the
    // host logs it.
    bool UndoOrRedo(bool undo)
    {
        std::vector<bool>& from = undo ? blocked : unblocked;
        std::vector<bool>& to = undo ? unblocked : blocked;
        bool const block = from.back();
        std::uint64_t const before = Sync().GetLatestVersion();
        if (!(undo ? host.Undo() : host.Redo())) {
            return false;
        }
        from.pop_back();
        to.push_back(block);
        std::uint64_t const logged = Sync().GetLatestVersion() - before;
        EXPECT_EQ(block ? 1u : 0u, logged);
        if (!block) {
            undo ? Sync().CallUndoOnSlaves() : Sync().CallRedoOnSlaves();
        }
        return logged == (block ? 1u : 0u);
    }

    // A block of random bounds around the slave's version.
    void CatchUp(SlaveItemLibraryAccessor const& slave)
    {
        std::uint64_t const at = slave.GetCurrentVersion();
        std::uint64_t const latest = master.GetCurrentVersion();
        std::uint64_t const from = at - std::min<std::uint64_t>(at, Pick(4));
        std::uint64_t const to = at + Pick(7);
        trace << " apply[" << from << "," << to << ")";
        ASSERT_TRUE(Apply(slave, from, to));
        std::uint64_t const now = slave.GetCurrentVersion();
        ASSERT_EQ(std::max(at, std::min(to, latest)), now);
        if (now == latest) {
            ASSERT_EQ(State(master), State(slave));
            ASSERT_TRUE(InStep(slave));
        }
        if (now < latest) {
            // Past the slave's version: refused, nothing replayed.
            ASSERT_FALSE(Apply(slave, now + 1 + Pick(3), latest + 1));
            ASSERT_EQ(now, slave.GetCurrentVersion());
        }
    }

    void RunSequence()
    {
        for (int step = 1 + Pick(40); step > 0; --step) {
            int const choice = Pick(100);
            SlaveItemLibraryAccessor const& slave = slaves[static_cast<std::size_t>(Pick(kSlaves))];
            if (choice < 45) {
                TopChange();
            } else if (choice < 60) {
                trace << " undo";
                if (host.CanUndo()) {
                    ASSERT_TRUE(UndoOrRedo(true));
                }
            } else if (choice < 70) {
                trace << " redo";
                if (host.CanRedo()) {
                    ASSERT_TRUE(UndoOrRedo(false));
                }
            } else if (choice < 95) {
                CatchUp(slave);
            } else {
                trace << " reset";
                slave.ResetSlave();
                ASSERT_EQ(0u, slave.GetCurrentVersion());
            }
            if (HasFatalFailure()) {
                return;
            }
        }
        ASSERT_EQ(0u, Library(master)->GetChangeNesting());
        std::string const expected = State(master);
        for (SlaveItemLibraryAccessor const& slave : slaves) {
            while (slave.GetCurrentVersion() < master.GetCurrentVersion()) {
                CatchUp(slave);
                if (HasFatalFailure()) {
                    return;
                }
            }
            ASSERT_EQ(expected, State(slave));
            ASSERT_TRUE(InStep(slave));
        }
    }

    std::unique_ptr<fyn4::standin::Database> database;
    std::deque<IntrusiveRef<zan::fwk::CBaseCommand>> macros;  // wrapped, not owned by wrappers
    // Counts the change blocks the master's library clients hear of.
    struct BeginCounter : IItemLibraryClient {
        void OnBeginChanges(ItemLibraryAccessor&) override { ++begins; }
        void OnEndChanges(ItemLibraryAccessor&) override {}
        void OnLibraryTerminated(ItemLibraryAccessor&) override {}
        void OnItemNameChanged(ItemLibraryAccessor&, ItemID const&) override {}
        void OnItemTagsChanged(ItemLibraryAccessor&, ItemID const&, char const*) override {}
        void OnItemAccessStateChanged(ItemLibraryAccessor&, ItemID const&, long) override {}
        void OnBeforeCommit(ItemLibraryAccessor&, bool&) override {}
        void OnAfterCommit(ItemLibraryAccessor&) override {}
        int begins = 0;
    };

    BeginCounter counter;
    // Per entry of the host's history and redo list: whether it holds a block.
    std::vector<bool> blocked;
    std::vector<bool> unblocked;
    int blocks = 0;  // change blocks open on the master
    std::mt19937_64 random;
    std::ostringstream trace;
};

TEST_F(ReplicationPropertyTest, SlavesEqualTheMasterAfterCatchUp)
{
    std::uint64_t const sequences = FromEnvironment("KESTA_REPLICATION_SEQUENCES", 1000);
    std::uint64_t const seed = FromEnvironment("KESTA_REPLICATION_SEED", 20240611);
    for (std::uint64_t sequence = 0; sequence < sequences; ++sequence) {
        random.seed(seed + sequence);
        trace.str("");
        Open();
        RunSequence();
        if (HasFailure()) {
            ADD_FAILURE() << "sequence " << sequence << " (seed " << seed << "):" << trace.str();
            return;
        }
    }
}

}  // namespace
