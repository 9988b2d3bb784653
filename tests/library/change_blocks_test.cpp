// Change blocks and what the library's clients hear of them: nesting, undo
// and redo through the guards, tags, item payloads, item markers, and the
// bytes the sync manager logs for them.
#include "ChangeFixture.h"

#include <kesta/datamodel/Internal/ItemLibraryModifierInternalAccessor.h>

#include <algorithm>
#include <sstream>

namespace {

using namespace changes;

class ChangeBlockTest : public ChangeFixture {
protected:
    // Runs a script of space-separated steps on the master's host manager:
    //   ( )      BeginComplex, CloseComplex
    //   B b x    BeginChanges: not strict, strict (granted), strict (refused)
    //   E        EndChanges
    //   T<i>=v   SetItemTags on asset i
    //   U R      Undo, Redo on the host (the library logs them itself)
    void Run(std::string const& script)
    {
        std::istringstream steps(script);
        std::string step;
        ItemLibraryModifierAccessor const modifier = Modifier(master);
        while (steps >> step) {
            SCOPED_TRACE(step);
            switch (step[0]) {
            case '(':
                host.BeginComplex("block", nullptr);
                break;
            case ')':
                host.CloseComplex();
                break;
            case 'B':
                ASSERT_TRUE(modifier.BeginChanges(false, &host));
                break;
            case 'b':
                ASSERT_TRUE(modifier.BeginChanges(true, &host));
                break;
            case 'x':
                ASSERT_FALSE(modifier.BeginChanges(true, &host));
                break;
            case 'E':
                modifier.EndChanges(&host);
                break;
            case 'T':
                ASSERT_TRUE(Tag(step[1] - '0', step.substr(3)));
                break;
            case 'U':
                ASSERT_TRUE(host.Undo());
                break;
            case 'R':
                ASSERT_TRUE(host.Redo());
                break;
            default:
                FAIL() << "unknown step";
            }
        }
    }

    // The log's metacommands only, in order.
    std::string Metacommands() const
    {
        std::string text;
        for (std::string const& token : Log()) {
            if (token == "begin" || token == "end" || token == "undo" || token == "redo") {
                text += (text.empty() ? "" : " ") + token;
            }
        }
        return text;
    }
};

// What a listener hears of n blocks, one after the other.
std::string Blocks(std::size_t n, std::string const& listener = "m")
{
    std::string const block = listener + ":content begin, " + listener + ":begin, " + listener + ":content end, " +
                              listener + ":end";
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        text += (text.empty() ? "" : ", ") + block;
    }
    return text;
}

std::string const kBlock = Blocks(1);

struct BlockCase {
    char const* name;
    char const* script;
    std::string heard;
    char const* metacommands;
};

std::ostream& operator<<(std::ostream& out, BlockCase const& c)
{
    return out << c.name;
}

BlockCase const kBlockCases[] = {
    {"nested blocks are one", "( b B E E )", kBlock, "begin end"},
    {"undo and redo of a closed block", "( b E ) U R", Blocks(3),
     "begin end undo redo"},
    {"undo and redo with a nested block", "( b ( B E ) E ) U R", Blocks(3),
     "begin begin end end undo redo"},
    {"strict at depth 0", "x", "", ""},
    {"strict in a populated complex", "( B x E )", kBlock, "begin end"},
    {"strict two complexes deep", "( ( x ) )", "", "begin begin end end"},
    {"an end without a block", "( E )", "", "begin end"},
    {"tags in a block of their own", "T0=red", "m:content begin, m:begin, m:tags a0 tags=red, m:content end, m:end",
     "begin end"},
    {"tags undone and redone", "T0=red U R",
     "m:content begin, m:begin, m:tags a0 tags=red, m:content end, m:end, "
     "m:content begin, m:begin, m:tags a0 tags=-, m:content end, m:end, "
     "m:content begin, m:begin, m:tags a0 tags=red, m:content end, m:end",
     "begin end undo redo"},
    {"tags inside an open block", "( b T0=red T1=blue E ) U",
     "m:content begin, m:begin, m:tags a0 tags=red, m:tags a1 tags=blue, m:content end, m:end, "
     "m:content begin, m:begin, m:tags a1 tags=-, m:tags a0 tags=-, m:content end, m:end",
     "begin end undo"},
    // One history entry is one undo and one redo on the slaves, however many
    // outermost blocks it holds, and wherever in it they sit.
    {"two outermost blocks in one complex", "( B E B E ) U R", Blocks(6),
     "begin end undo redo"},
    {"a block after the tags' own", "( T0=red B E ) U R",
     "m:content begin, m:begin, m:tags a0 tags=red, m:content end, m:end, " + kBlock + ", " + kBlock +
         ", m:content begin, m:begin, m:tags a0 tags=-, m:content end, m:end, "
         "m:content begin, m:begin, m:tags a0 tags=red, m:content end, m:end, " + kBlock,
     "begin end undo redo"},
    {"a block after one in a nested complex", "( ( B E ) B B E E ) U R", Blocks(6),
     "begin begin end end undo redo"},
    {"a block in a nested complex after one in its parent", "( B E ( B E ) ) U R", Blocks(6),
     "begin begin end end undo redo"},
    {"blocks in sibling complexes three deep", "( ( ( B E ) ) ( B E ) B E ( ( B E ) ) ) U R", Blocks(12),
     "begin begin begin end end begin end begin begin end end end undo redo"},
    {"a block in a nested complex inside an open block", "( B ( B E ) E ) U R", Blocks(3),
     "begin begin end end undo redo"},
};

class BlockCaseTest : public ChangeBlockTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockCaseTest, WhatClientsHear)
{
    BlockCase const& c = GetParam();
    Listen(master, "m");
    Run(c.script);
    EXPECT_EQ(c.heard, Heard());
    EXPECT_EQ(c.metacommands, Metacommands());
    EXPECT_EQ(0u, Library(master)->GetChangeNesting());
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockCaseTest, ::testing::ValuesIn(kBlockCases));

TEST_F(ChangeBlockTest, ContentClientsHearFirstAndEveryClientInListOrder)
{
    Listen(master, "one");
    Listen(master, "two", false);
    Listen(master, "three");
    Run("( b E )");
    EXPECT_EQ("one:content begin, three:content begin, one:begin, two:begin, three:begin, "
              "one:content end, three:content end, one:end, two:end, three:end",
              Heard());
}

TEST_F(ChangeBlockTest, BeginMarkerIsLoggedAsItsBytes)
{
    Run("( b E )");
    std::vector<TransactionLogEntry> entries;
    Sync().GetTransactionsInRange(entries, 1, 2);  // after the complex's begin
    ASSERT_EQ(1u, entries.size());

    using namespace txntest;
    Bytes const expected = Cat({Str("ItemNotification"), B({0, 0, 0, 1}), Str("BaseItemIDImpl"),
                                Str("1Kesta_item_library _ItemLibrary "), B({0, 0, 0, 3}), B({1}),
                                Str("ItemLib begin change Notification"), B({1}),
                                Str("ItemLib end change Notification")});
    EXPECT_EQ(157u, expected.size());
    EXPECT_EQ(expected, *entries[0]);

    // The end's first marker is logged after its first run, with type 5;
    // its guard is not a transaction and is logged as absent.
    ASSERT_EQ(6u, Log().size());
    Sync().GetTransactionsInRange(entries, 3, 4);
    IntrusiveRef<CNotificationMarker> const e1 = ReadBack<CNotificationMarker>(*entries[0], master);
    ASSERT_TRUE(e1);
    EXPECT_EQ(5, e1->GetType());
    EXPECT_EQ(nullptr, e1->GetDoPayload());
    EXPECT_EQ(nullptr, e1->GetUndoPayload());
}

TEST_F(ChangeBlockTest, SetItemTagsReachesSlavesAndTheirClients)
{
    SlaveItemLibraryAccessor& slave = AddSlave();
    Listen(slave, "s");
    Run("T0=red T1=blue");
    ASSERT_TRUE(Apply(slave, 0, master.GetCurrentVersion()));
    EXPECT_EQ("red", Tags(slave, 0));
    EXPECT_EQ("blue", Tags(slave, 1));
    EXPECT_EQ("s:content begin, s:begin, s:tags a0 tags=red, s:content end, s:end, "
              "s:content begin, s:begin, s:tags a1 tags=blue, s:content end, s:end",
              Heard());

    Run("U");
    ASSERT_TRUE(Apply(slave, slave.GetCurrentVersion(), master.GetCurrentVersion()));
    EXPECT_EQ("red", Tags(slave, 0));
    EXPECT_EQ("-", Tags(slave, 1));
    Run("T0=green U R U");
    ASSERT_TRUE(Apply(slave, slave.GetCurrentVersion(), master.GetCurrentVersion()));
    EXPECT_EQ("red", Tags(slave, 0));  // the old tags again
    EXPECT_EQ("-", Tags(slave, 1));
    EXPECT_EQ(State(master), State(slave));

}

// Scripts on a master with one slave: the host's undo and redo of an entry
// that holds blocks, wherever in its complexes they open, log one undo and
// one redo each, and the slave replays them to the master's state.
struct SlaveCase {
    char const* name;
    char const* script;
    std::size_t undos;
    std::size_t redos;
};

std::ostream& operator<<(std::ostream& out, SlaveCase const& c)
{
    return out << c.name;
}

SlaveCase const kSlaveCases[] = {
    {"two outermost blocks in one complex", "T2=green ( B T0=red E B T1=blue E ) U R", 1, 1},
    {"tags, then a block in a nested complex", "T2=green ( T0=red ( B T1=blue E ) ) U", 1, 0},
    {"the same undone, redone and undone", "T2=green ( T0=red ( B T1=blue E ) ) U R U", 2, 1},
    {"a block, then one in a nested complex", "T2=green ( B E ( B E ) ) U", 1, 0},
    {"blocks at three depths with tags between",
     "T2=green ( ( ( B T0=red E ) ) T1=blue ( ( B T1=red E ) B E ) ) U R U", 2, 1},
    {"a block inside an open block, a complex deeper", "T2=green ( B ( B T0=red E ) E ) U R", 1, 1},
    {"two entries with nested blocks", "( B E ( B E ) ) ( ( B T0=red E ) B T1=blue E ) U U R R", 2, 2},
};

class SlaveCaseTest : public ChangeBlockTest, public ::testing::WithParamInterface<SlaveCase> {};

TEST_P(SlaveCaseTest, OneHostUndoOrRedoIsOneOnTheSlave)
{
    SlaveCase const& c = GetParam();
    SlaveItemLibraryAccessor& slave = AddSlave();
    Run(c.script);
    std::vector<std::string> const log = Log();
    EXPECT_EQ(c.undos, static_cast<std::size_t>(std::count(log.begin(), log.end(), "undo")));
    EXPECT_EQ(c.redos, static_cast<std::size_t>(std::count(log.begin(), log.end(), "redo")));
    ASSERT_TRUE(Apply(slave, 0, master.GetCurrentVersion()));
    EXPECT_EQ(State(master), State(slave));
    EXPECT_TRUE(InStep(slave));
}

INSTANTIATE_TEST_SUITE_P(Slaves, SlaveCaseTest, ::testing::ValuesIn(kSlaveCases));

// The second block of an entry has markers without guards: they are logged
// as the first block's are, a slave replays both as blocks, and the entry's
// undo and redo are still one each on the slave.
TEST_F(ChangeBlockTest, ABlockWithoutGuardsIsLoggedAsAnyOther)
{
    SlaveItemLibraryAccessor& slave = AddSlave();
    Listen(slave, "s");
    Run("( B E B E )");
    ASSERT_EQ(1u, host.GetUndoCount());
    auto const* const entry = dynamic_cast<zan::fwk::CBaseCommand const*>(host.GetHistory().back());
    ASSERT_NE(nullptr, entry);
    ASSERT_EQ(8u, entry->GetCommands().size());
    // The guards' kinds as B2 and E1 of each block carry them ("-": none).
    auto const guard = [entry](std::size_t i, bool undo) -> std::string {
        auto const* const marker = dynamic_cast<CNotificationMarker const*>(entry->GetCommands()[i]);
        IBaseNotificationInfo const* const payload =
            marker == nullptr ? nullptr : undo ? marker->GetUndoPayload() : marker->GetDoPayload();
        return payload == nullptr ? "-" : payload->GetNotificationName();
    };
    EXPECT_EQ(CUndoGuardNotification::g_pszNotificationName, guard(1, true));
    EXPECT_EQ(CRedoGuardNotification::g_pszNotificationName, guard(2, false));
    EXPECT_EQ("-", guard(5, true));
    EXPECT_EQ("-", guard(6, false));

    std::vector<TransactionLogEntry> first;
    std::vector<TransactionLogEntry> second;
    Sync().GetTransactionsInRange(first, 1, 5);
    Sync().GetTransactionsInRange(second, 5, 9);
    ASSERT_EQ(4u, second.size());
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(*first[i], *second[i]) << "marker " << i;
    }
    ASSERT_TRUE(Apply(slave, 0, master.GetCurrentVersion()));
    EXPECT_EQ(Blocks(2, "s"), Heard());

    Run("U R");
    EXPECT_EQ((std::vector<std::string>{"undo", "redo"}), Log(10));
    ASSERT_TRUE(Apply(slave, slave.GetCurrentVersion(), master.GetCurrentVersion()));
    EXPECT_EQ(Blocks(4, "s"), Heard());
    EXPECT_TRUE(InStep(slave));
}

// Complexes that the manager drops without a word do not make a later
// entry look like a part of theirs.
TEST_F(ChangeBlockTest, EntriesAreToldApartAfterTheManagerDropsOpenComplexes)
{
    Run("( B E ( (");
    host.Reset();
    Run("( B E ( B E ) ) U");
    std::vector<std::string> const log = Log();
    EXPECT_EQ(1, std::count(log.begin(), log.end(), "undo"));
}

TEST_F(ChangeBlockTest, OnlyAMasterLogsItsGuards)
{
    SlaveItemLibraryAccessor& slave = AddSlave();
    zan::fwk::CBaseUndoManager own;
    ItemLibraryModifierAccessor const modifier = Modifier(slave);
    own.BeginComplex("slave block", nullptr);
    ASSERT_TRUE(modifier.BeginChanges(true, &own));
    modifier.EndChanges(&own);
    own.CloseComplex();
    ASSERT_TRUE(own.Undo());
    ASSERT_TRUE(own.Redo());
    EXPECT_EQ(0u, master.GetCurrentVersion());
}

TEST_F(ChangeBlockTest, SetItemTagsNeedsAManagerAndADatabase)
{
    ItemLibraryModifierAccessor const modifier = Modifier(master);
    EXPECT_FALSE(modifier.SetItemTags(Item(0), kTagsKey, "red", nullptr));
    EXPECT_FALSE(ItemLibraryModifierAccessor().SetItemTags(Item(0), kTagsKey, "red", &host));
    EXPECT_EQ(0u, master.GetCurrentVersion());
    Library(master)->Terminate();
    EXPECT_FALSE(modifier.SetItemTags(Item(0), kTagsKey, "red", &host));
    EXPECT_EQ(0u, host.GetUndoCount());
}

TEST_F(ChangeBlockTest, SetItemTagsThatCannotBeMadeLeavesNothingBehind)
{
    int const markers = CNotificationMarker::m_sInstanceCount;
    db.SetXMLServiceAvailable(false);  // the value's text form cannot be made
    EXPECT_THROW(Tag(0, "red"), fyn4::ExBase::NullPtr);
    db.SetXMLServiceAvailable(true);
    EXPECT_EQ(markers, CNotificationMarker::m_sInstanceCount);
    EXPECT_EQ(0, host.GetComplexDepth());
    EXPECT_EQ(0u, Library(master)->GetChangeNesting());
    EXPECT_EQ(0u, master.GetCurrentVersion());
    EXPECT_EQ("", Heard());
}

TEST_F(ChangeBlockTest, ItemPayloadsReachLiveModelsWrappedOutsideBlocks)
{
    Listen(master, "m");
    WatchItem(0, "i0");
    WatchItem(1, "i1");
    ItemLibraryInternalAccessor internal;
    internal.AttachTo(master);
    IntrusiveRef<IBaseNotificationInfo> const payload = MakeIntrusive<TopoPayload>();
    IntrusiveRef<CNotificationMarker> const marker = MakeIntrusive<CNotificationMarker>(
        CNotificationMarker::kSendOnDo, Item(1), internal, payload.get(), nullptr);
    marker->AddClient(Item(2));  // no live model: dropped
    marker->AddClient(Item(0));

    ASSERT_TRUE(host.ExecuteCommand(marker.get(), true));
    EXPECT_EQ("m:content begin, m:begin, i1:topo, m:content end, m:end, "
              "m:content begin, m:begin, i0:topo, m:content end, m:end",
              Heard());

    host.BeginComplex("block", nullptr);
    ASSERT_TRUE(Modifier(master).BeginChanges(true, &host));
    TakeHeard();
    ASSERT_TRUE(marker->DoAction());
    EXPECT_EQ("i1:topo, i0:topo", Heard());
    Modifier(master).EndChanges(&host);
    host.CloseComplex();
}

TEST_F(ChangeBlockTest, ItemMarkersTellContentClientsAndReleaseModels)
{
    Listen(master, "m");
    WatchItem(0, "i0");
    WatchItem(1, "i1");
    ItemLibraryModifierInternalAccessor markers;
    markers.AttachTo(master);
    ItemLibrary* const library = Library(master);

    IntrusiveRef<CNotificationMarker> const added = AdoptRef(markers.CreateItemAdded(Item(0)));
    ASSERT_TRUE(added);
    ASSERT_TRUE(host.ExecuteCommand(added.get(), true));
    EXPECT_EQ("m:added a0", Heard());
    EXPECT_TRUE(library->FindItemModel(Item(0)));
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ("m:removed a0", Heard());
    EXPECT_FALSE(library->FindItemModel(Item(0)));  // released: its contexts are finalized
    EXPECT_TRUE(library->FindItemModel(Item(1)));

    std::string error;
    UnspecifiedAccessor const member = master.GetModel(CSimpleItemID(assets[1].c_str(), LibType::gData, "b"), &error);
    ASSERT_TRUE(member.IsValid()) << error;
    IntrusiveRef<CNotificationMarker> const source =
        AdoptRef(markers.CreateDBSourceItemToBeRemoved(assets[1].c_str()));
    ASSERT_TRUE(host.ExecuteCommand(source.get(), true));
    EXPECT_EQ("", Heard());
    EXPECT_FALSE(library->FindItemModel(Item(1)));
    EXPECT_FALSE(library->FindItemModel(CSimpleItemID(assets[1].c_str(), LibType::gData, "b")));

    EXPECT_EQ(nullptr, ItemLibraryModifierInternalAccessor().CreateItemToBeRemoved(Item(0)));
}

}  // namespace
