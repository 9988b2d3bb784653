// The transaction sync manager: what its sink records, the log and its
// ranges, replay into a slave record, the log-only transaction classes and
// the scoped complex command.
#include "ReplicationFixture.h"

#include <kesta/datamodel/Internal/NotificationInfo.h>

#include <zan/fwk/standin/testkit.h>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace {

using namespace replication;
using Bytes = std::vector<unsigned char>;
using zan::fwk::standin::FunctionCommand;

// Gives the full stream form, the type name followed by the payload, so that Read can find the
// class again.
Bytes Write(ITransactionSupport* transaction)
{
    Bytes bytes;
    TransactionOutputStream out(bytes);
    Transactions().WriteTransactionToStream(transaction, out);
    return bytes;
}

// The returned pointer owns the new object. The bytes and the stream are no longer needed once
// this returns.
TransactionPtr Read(Bytes const& bytes)
{
    CTransactionInputStream in(bytes);
    return TransactionPtr(Transactions().GetTransactionFromStream(in));
}

using SyncManagerTest = ReplicationFixture;

// One log with one owner of its entries.
static_assert(!std::is_copy_constructible_v<CTransactionSyncManager>);
static_assert(!std::is_copy_assignable_v<CTransactionSyncManager>);

// Fixes the byte form of a metacommand, since log entries are stored in it, and then checks what
// becomes of one that was cut short.
TEST_F(SyncManagerTest, MetacommandStreamForm)
{
    CCommandMgrMetacommand begin(CCommandMgrMetacommand::kBeginComplex);
    // The length of the type name, highest byte first: 0x1B is 27, the number of characters in the
    // string below.
    Bytes expected = {0, 0, 0, 0x1B};
    for (char c : std::string("Command manager metacommand")) {
        expected.push_back(static_cast<unsigned char>(c));
    }
    // The kind as four bytes, highest first; kBeginComplex is written as 2.
    expected.insert(expected.end(), {0, 0, 0, 2});
    // 4 bytes of length + 27 of name + 4 of kind.
    EXPECT_EQ(35u, expected.size());
    EXPECT_EQ(expected, Write(&begin));

    CCommandMgrMetacommand end(CCommandMgrMetacommand::kEndComplex);
    TransactionPtr const back = Read(Write(&end));
    // Borrowed from `back`, which must stay alive while this pointer is used.
    auto* const read = dynamic_cast<CCommandMgrMetacommand*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(CCommandMgrMetacommand::kEndComplex, read->GetKind());

    // Cut after the type name, or inside the kind: it replays as nothing,
    // not as an undo.
    auto const set = MakeIntrusive<SetIntTransaction>(master, S('a', 0, 1));
    // Puts one undoable command into the record first. If a shortened metacommand replayed as an
    // undo, the undo count would drop to 0 and the redo count rise to 1.
    ASSERT_TRUE(Sync().ApplyTransaction(9, set.get()));
    // 31 is 4 + 27, the end of the name with no byte of the kind; 33 leaves two of the kind's four
    // bytes.
    for (std::size_t cut : {std::size_t(31), std::size_t(33)}) {
        TransactionPtr const shortened = Read(Bytes(expected.begin(), expected.begin() + cut));
        auto* const meta = dynamic_cast<CCommandMgrMetacommand*>(shortened.get());
        ASSERT_NE(meta, nullptr) << cut;
        EXPECT_EQ(CCommandMgrMetacommand::kNone, meta->GetKind());
        // An entry of kind kNone is accepted, so it does not mark the slave as failed either.
        EXPECT_TRUE(Sync().ApplyTransaction(9, meta));
        EXPECT_EQ(1u, Sync().FindSlaveRecord(9)->m_undoManager.GetUndoCount());
        EXPECT_EQ(0u, Sync().FindSlaveRecord(9)->m_undoManager.GetRedoCount());
    }
}

// What the sink records for each way of running commands.
TEST_F(SyncManagerTest, RecordingRules)
{
    // Wrappers do not own what they wrap: the macros live to the end.
    std::deque<IntrusiveRef<zan::fwk::CBaseCommand>> macros;
    // Returns a plain pointer whose reference stays in `macros`. Growing a deque at its end does
    // not move the commands, which live on the heap in any case.
    auto macro = [&](char const* name) {
        macros.push_back(MakeIntrusive<zan::fwk::CBaseCommand>(name));
        return macros.back().get();
    };
    // The wrapper runs as one command of the host, so the sink sees a single transaction-aware
    // command whatever the macro contains.
    auto wrapAndRun = [&](zan::fwk::CBaseCommand* command) {
        auto const wrapper = MakeIntrusive<CComplexTransactionSupportWrapper>(command);
        EXPECT_TRUE(host.ExecuteCommand(wrapper.get(), true));
    };
    auto set = [&](char attribute, int value) {
        return MakeIntrusive<SetIntTransaction>(master, S(attribute, 0, value));
    };
    struct Case {
        char const* name;
        std::function<void()> run;
        // The expected entries in order, as the text Log() makes of them.
        std::vector<std::string> log;
    };
    // Two notations for a complex: a plain one is logged as separate "begin" and "end" entries
    // around its content, a transaction-aware one as a single entry listing its steps. A command
    // that fails or knows nothing of transactions leaves no entry.
    std::vector<Case> const cases = {
        {"set", [&] { Set('a', 0, 1); }, {"a0=1"}},
        {"command that is not transaction-aware",
         [&] { host.ExecuteCommand(MakeIntrusive<FunctionCommand>().get(), true); },
         {}},
        {"failed set (not filed)", [&] { host.ExecuteCommand(MakeIntrusive<SetIntTransaction>(master, Step{"x", "a", 1})
                                                                 .get(),
                                                             true); },
         {}},
        {"plain complex",
         [&] {
             host.BeginComplex("c", nullptr);
             Set('a', 0, 1);
             host.CloseComplex();
         },
         {"begin", "a0=1", "end"}},
        {"empty plain complex",
         [&] {
             // Both markers are logged even with nothing between them, so begin and end stay
             // paired in the log.
             host.BeginComplex("c", nullptr);
             host.CloseComplex();
         },
         {"begin", "end"}},
        {"nested plain complexes",
         [&] {
             host.BeginComplex("outer", nullptr);
             Set('a', 0, 1);
             host.BeginComplex("inner", nullptr);
             Set('b', 0, 2);
             host.CloseComplex();
             host.CloseComplex();
         },
         {"begin", "a0=1", "begin", "b0=2", "end", "end"}},
        {"transaction-aware complex", [&] { Complex({S('a', 0, 1), S('b', 1, 2)}, false); },
         {"complex(a0=1 b1=2)"}},
        {"transaction-aware complex around a nested plain one",
         [&] { Complex({S('a', 0, 1), S('b', 1, 2), S('c', 2, 3)}, true); }, {"complex(a0=1 b1=2 c2=3)"}},
        {"transaction-aware complex inside a plain one",
         [&] {
             // The inner complex is still one entry, although it runs inside a plain complex that
             // logs its own markers.
             host.BeginComplex("c", nullptr);
             Complex({S('a', 0, 1)}, true);
             Set('b', 0, 2);
             host.CloseComplex();
         },
         {"begin", "complex(a0=1)", "b0=2", "end"}},
        {"undo and redo at any depth",
         [&] {
             // Undo and redo are logged whether or not a complex is open. The second undo is even
             // logged with a back-compatibility section open, where an ordinary command would be
             // left out.
             Sync().CallUndoOnSlaves();
             host.BeginComplex("c", nullptr);
             Sync().CallRedoOnSlaves();
             Sync().StartBackcomp(ItemID());
             Sync().CallUndoOnSlaves();
             Sync().EndBackcomp();
             host.CloseComplex();
         },
         {"undo", "begin", "redo", "undo", "end"}},
        {"back-compatibility depth",
         [&] {
             // The sections nest: two starts bring the depth to 2, so after the first end it is 1
             // and a0=3 is still left out. At depth 0 again, a0=4 is the one entry.
             Sync().StartBackcomp(ItemID());
             Sync().StartBackcomp(ItemID());
             Set('a', 0, 1);
             host.BeginComplex("c", nullptr);
             host.CloseComplex();
             Complex({S('b', 0, 2)}, false);
             Sync().EndBackcomp();
             Set('a', 0, 3);
             Sync().EndBackcomp();
             Set('a', 0, 4);
         },
         {"a0=4"}},
        {"back-compatibility depth never below 0",
         [&] {
             // Ends without a start leave the depth at 0. If they took it to -2, the start would
             // give -1 instead of 1 and the section would not be recognised.
             Sync().EndBackcomp();
             Sync().EndBackcomp();
             Sync().StartBackcomp(ItemID());
             Set('a', 0, 1);
             Sync().EndBackcomp();
             Set('a', 0, 2);
         },
         {"a0=2"}},
        {"wrapper: transaction-aware commands under the complex, depth-first",
         [&] {
             zan::fwk::CBaseCommand* const outer = macro("macro");
             auto* const inner = new zan::fwk::CBaseCommand("inner");
             inner->AddCommand(set('b', 2).get());
             // With false the complex takes over the reference that came from `new`. The commands
             // made by `set` are temporaries that release their own reference, so those are added
             // without it and the complex takes one for itself. This plain FunctionCommand is not
             // transaction-aware and is missing from the entry.
             inner->AddCommand(new FunctionCommand(), false);
             inner->AddCommand(set('c', 3).get());
             outer->AddCommand(set('a', 1).get());
             outer->AddCommand(inner, false);
             outer->AddCommand(set('a', 4).get());
             wrapAndRun(outer);
         },
         {"wrap:macro(a0=1 b0=2 c0=3 a0=4)"}},
        {"wrapper: a complex with one sub-command is descended into",
         [&] {
             // A complex with a single child must not be taken for a plain command, or b0=2 would
             // be lost from the entry.
             zan::fwk::CBaseCommand* const outer = macro("one");
             auto* const inner = new zan::fwk::CBaseCommand("inner");
             inner->AddCommand(set('b', 2).get());
             outer->AddCommand(inner, false);
             wrapAndRun(outer);
         },
         {"wrap:one(b0=2)"}},
        {"wrapper inside a plain complex",
         [&] {
             zan::fwk::CBaseCommand* const outer = macro("m");
             outer->AddCommand(set('a', 1).get());
             // The wrapper stands as one entry between the markers of the complex it runs in.
             host.BeginComplex("c", nullptr);
             wrapAndRun(outer);
             host.CloseComplex();
         },
         {"begin", "wrap:m(a0=1)", "end"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The order gives each case an empty log, an idle host and a sink on it. The version check
        // below relies on this, as it compares the version with the number of this case's entries.
        ResetTransactionSyncManagerForTests();
        host.Reset();
        InstallTransactionSupportOnCommandManager(&host);
        c.run();
        EXPECT_EQ(c.log, Log());
        EXPECT_EQ(c.log.size(), Sync().GetLatestVersion());
    }
    // Drops the wrappers from the host's history while the macros are still alive. They do not own
    // what they wrap, and `macros` is destroyed when this function ends, before the fixture's
    // host.
    host.Reset();
}

TEST_F(SyncManagerTest, InstallingOnAnotherManagerLeavesTheFirst)
{
    zan::fwk::CBaseUndoManager second;
    // There is one sync manager, so installing on another command manager moves its sink there;
    // commands on the first are no longer recorded.
    InstallTransactionSupportOnCommandManager(&second);
    EXPECT_EQ(&second, Sync().GetCommandManager());
    Set('a', 0, 1);  // on the first manager
    second.ExecuteCommand(MakeIntrusive<SetIntTransaction>(master, S('b', 0, 2)).get(),
                          true);
    EXPECT_EQ((std::vector<std::string>{"b0=2"}), Log());

    // Besides ending the recording, this makes the sync manager forget the address of `second`, a
    // local of this test.
    UninstallTransactionSupportFromCommandManager();
    EXPECT_EQ(nullptr, Sync().GetCommandManager());
    second.ExecuteCommand(MakeIntrusive<SetIntTransaction>(master, S('b', 0, 3)).get(),
                          true);
    // Still 1: the command ran, but no sink was left to log it.
    EXPECT_EQ(1u, Sync().GetLatestVersion());
}

TEST_F(SyncManagerTest, RangesOfTheLog)
{
    for (int i = 0; i < 5; ++i) {
        // Fills versions 0 to 4, the value matching the version, so the latest version is 5.
        Set('a', 0, i);
    }
    struct Case {
        // `from` is included and `to` is not: {1, 3} gives versions 1 and 2.
        std::uint64_t from, to;
        std::vector<std::string> log;
    };
    // Also covers bounds that do not fit the log: an end past the latest version is cut to it,
    // while a start at or past the end, or a reversed range, gives nothing. The largest 64-bit
    // value as the end must not overflow.
    for (Case const& c : std::vector<Case>{{0, 5, {"a0=0", "a0=1", "a0=2", "a0=3", "a0=4"}},
                                           {1, 3, {"a0=1", "a0=2"}},
                                           {3, 3, {}},
                                           {4, 2, {}},
                                           {2, 100, {"a0=2", "a0=3", "a0=4"}},
                                           {5, 9, {}},
                                           {7, ~std::uint64_t(0), {}}}) {
        SCOPED_TRACE(std::to_string(c.from) + ", " + std::to_string(c.to));
        EXPECT_EQ(c.log, Log(c.from, c.to));
    }

    // The output is emptied first; entries taken stay readable once the log
    // is cleared, and versions start again at 0 with the load version kept.
    std::vector<TransactionLogEntry> taken(3);
    Sync().GetTransactionsInRange(taken, 3, 5);
    ASSERT_EQ(2u, taken.size());
    // Stores the current version, 5, as the load version. It has to come before ClearManager,
    // which sets the latest version back to 0.
    Sync().DBIsBeingCommited();
    Sync().ClearManager();
    EXPECT_EQ(0u, Sync().GetLatestVersion());
    EXPECT_EQ(5u, Sync().GetLastLoadVersion());
    // Entry 1 of the range 3 to 5 is version 4, the set with value 4. It can still be read, as the
    // taken entry keeps its bytes alive.
    TransactionPtr const back = Read(*taken[1]);
    EXPECT_EQ("a0=4", TokenOf(back.get()));
}

// A transaction-aware command whose undo fails.
struct FailingUndo : FunctionCommand, ITransactionSupport {
    // No work is given for doing and the undo answers false, so the command can be applied and
    // filed but not undone.
    FailingUndo() : FunctionCommand("failing undo", {}, [] { return false; }) {}
    char const* GetTransactionID() override { return "failing undo"; }
    // The two stream functions are stubs: the test applies this object directly and does not send
    // it through a stream.
    bool ReadFrom(CTransactionInputStream&) override { return true; }
    bool WriteTo(TransactionOutputStream&) override { return true; }
};

struct ThrowingDo : FunctionCommand, ITransactionSupport {
    // Throws when it is done, so the exception leaves from inside the slave's undo manager.
    ThrowingDo() : FunctionCommand("throwing", [] () -> bool { throw std::runtime_error("replay"); }) {}
    char const* GetTransactionID() override { return "throwing"; }
    bool ReadFrom(CTransactionInputStream&) override { return true; }
    bool WriteTo(TransactionOutputStream&) override { return true; }
};

// Walks one slave record through its states. The steps build on each other, since the undo counts
// and the failed mark carry over until ResetSlaveInfo clears them.
TEST_F(SyncManagerTest, ApplyingTransactionsToARecord)
{
    CTransactionSyncManager& sync = Sync();
    std::uint64_t const id = 42;  // never added: a record is made
    // Looks the record up on each call, because it does not exist before the first transaction and
    // AddSlave later replaces it. It must not be called before the record exists, as it
    // dereferences the result.
    auto record = [&]() -> CTransactionSyncManager::SlaveRecord const& { return *sync.FindSlaveRecord(id); };
    // The last of these has a number beyond kEndComplex and serves as a kind the manager does not
    // know.
    CCommandMgrMetacommand undo(CCommandMgrMetacommand::kUndo), redo(CCommandMgrMetacommand::kRedo),
        begin(CCommandMgrMetacommand::kBeginComplex), end(CCommandMgrMetacommand::kEndComplex),
        other(CCommandMgrMetacommand::kEndComplex + 7);
    auto const set = MakeIntrusive<SetIntTransaction>(master, S('a', 0, 5));
    IntrusiveRef<IBaseNotificationInfo> const payload = MakeIntrusive<CBeginChangeNotification>();

    EXPECT_EQ(nullptr, sync.FindSlaveRecord(id));
    EXPECT_TRUE(sync.ApplyTransaction(id, set.get()));
    ASSERT_NE(nullptr, sync.FindSlaveRecord(id));
    EXPECT_EQ(1u, record().m_undoManager.GetUndoCount());
    // AddRef returns the new count, so one less is the count before the probe: the test's
    // reference and the undo manager's. The Release below gives the probe back.
    EXPECT_EQ(2u, set->AddRef() - 1);  // the undo manager holds its own reference
    set->Release();

    // Replayed as an action on the slave's undo manager: it opens a complex there and is not filed
    // as a command.
    EXPECT_TRUE(sync.ApplyTransaction(id, &begin));
    EXPECT_EQ(1, record().m_undoManager.GetComplexDepth());
    EXPECT_STREQ("Internal", record().m_undoManager.GetCurrentComplex()->GetName());
    EXPECT_TRUE(sync.ApplyTransaction(id, set.get()));
    EXPECT_TRUE(sync.ApplyTransaction(id, &end));
    EXPECT_EQ(0, record().m_undoManager.GetComplexDepth());
    // One for the first set, one for the closed complex that holds the second.
    EXPECT_EQ(2u, record().m_undoManager.GetUndoCount());

    // An unknown kind and a pure notification are accepted and change nothing, so they do not stop
    // the replay.
    EXPECT_TRUE(sync.ApplyTransaction(id, &other));
    EXPECT_TRUE(sync.ApplyTransaction(id, dynamic_cast<ITransactionSupport*>(payload.get())));
    // The undo count goes from 2 to 1, back to 2 with the redo, then to 1 and 0.
    EXPECT_TRUE(sync.ApplyTransaction(id, &undo));
    EXPECT_TRUE(sync.ApplyTransaction(id, &redo));
    EXPECT_TRUE(sync.ApplyTransaction(id, &undo));
    EXPECT_TRUE(sync.ApplyTransaction(id, &undo));
    EXPECT_EQ(0u, record().m_undoManager.GetUndoCount());
    EXPECT_FALSE(record().m_failed);

    // Nothing left to undo: failed, and everything is refused, metacommands too.
    EXPECT_FALSE(sync.ApplyTransaction(id, &undo));
    // The mark is sticky. A slave that missed a step no longer matches the log, so later entries
    // are refused until the record is reset.
    EXPECT_TRUE(record().m_failed);
    EXPECT_FALSE(sync.ApplyTransaction(id, &begin));
    EXPECT_FALSE(sync.ApplyTransaction(id, set.get()));
    // The refused begin did not open a complex.
    EXPECT_EQ(0, record().m_undoManager.GetComplexDepth());

    sync.ResetSlaveInfo(id);
    EXPECT_FALSE(record().m_failed);
    // Two undone commands were waiting for redo; the reset discards them together with the failed
    // mark.
    EXPECT_EQ(0u, record().m_undoManager.GetRedoCount());
    // Redo with an empty redo list counts as a failure, just as undo does.
    EXPECT_FALSE(sync.ApplyTransaction(id, &redo));
    EXPECT_TRUE(record().m_failed);

    // An undo that runs and fails.
    sync.ResetSlaveInfo(id);
    auto const failing = MakeIntrusive<FailingUndo>();
    EXPECT_TRUE(sync.ApplyTransaction(id, failing.get()));
    // Unlike the earlier failure there is something to undo here, but the command itself reports
    // false.
    EXPECT_FALSE(sync.ApplyTransaction(id, &undo));
    EXPECT_TRUE(record().m_failed);

    // A command that throws passes the exception on and leaves the manager
    // consistent.
    sync.ResetSlaveInfo(id);
    auto const throwing = MakeIntrusive<ThrowingDo>();
    EXPECT_THROW(sync.ApplyTransaction(id, throwing.get()), std::runtime_error);
    EXPECT_EQ(0u, record().m_undoManager.GetUndoCount());
    // The one reference left is the test's own, so the undo manager kept nothing of the command
    // that threw.
    EXPECT_EQ(1u, throwing->AddRef() - 1);
    throwing->Release();

    // A record added for an id replaces the earlier one.
    sync.SetSlaveFailed(id);
    // Replacing the record also drops the failed mark set just before, and the new record has a
    // library, which the ones made by ApplyTransaction were not given.
    sync.AddSlave(id, master);
    EXPECT_FALSE(record().m_failed);
    EXPECT_TRUE(record().m_library.IsValid());
}

TEST_F(SyncManagerTest, ClearingTheManagerLetsSlavesGo)
{
    MasterItemLibraryAccessor other = InitializeMasterLibrary(db.mgr(), db.source());
    // Watches the library without keeping it alive.
    SoftRef<IData> const weak(Library(other)->GetSelf());
    Sync().AddSlave(5, other);
    // The step is built on `master`, not on `other`, so the command does not keep the watched
    // library alive.
    auto const set = MakeIntrusive<SetIntTransaction>(master, S('a', 0, 5));
    EXPECT_TRUE(Sync().ApplyTransaction(5, set.get()));
    // Gives up the test's own hold, leaving the slave record as the holder.
    other = MasterItemLibraryAccessor();
    EXPECT_FALSE(weak.IsExpired());  // the record holds it

    Sync().ClearManager();
    EXPECT_TRUE(weak.IsExpired());
    // The record survives clearing, but without its library and its filed commands.
    ASSERT_NE(nullptr, Sync().FindSlaveRecord(5));
    EXPECT_EQ(0u, Sync().FindSlaveRecord(5)->m_undoManager.GetUndoCount());
    // Back to the test's reference: the emptied undo manager released the command.
    EXPECT_EQ(1u, set->AddRef() - 1);
    set->Release();
}

TEST_F(SyncManagerTest, WrapperStreamForm)
{
    // Read back, a wrapper owns a new complex of the logged commands.
    auto const macro = MakeIntrusive<zan::fwk::CBaseCommand>("macro");
    macro->AddCommand(new SetIntTransaction(master, S('a', 0, 1)), false);
    macro->AddCommand(new SetIntTransaction(master, S('b', 0, 2)), false);
    auto wrapper = MakeIntrusive<CComplexTransactionSupportWrapper>(macro.get());
    Bytes const written = Write(wrapper.get());
    // Released before the count is taken, to show that neither writing nor destroying a wrapper
    // touches the references of the macro.
    wrapper.reset();
    EXPECT_EQ(1u, macro->AddRef() - 1);  // not owned: untouched
    macro->Release();

    TransactionPtr const back = Read(written);
    EXPECT_EQ("wrap:macro(a0=1 b0=2)", TokenOf(back.get()));
    // Writing what was read gives the same bytes, so nothing is lost between the two forms.
    EXPECT_EQ(written, Write(back.get()));

    // Without a command: no name, nothing run.
    CComplexTransactionSupportWrapper empty;
    EXPECT_EQ(nullptr, empty.GetName());
    // All operations on an empty wrapper answer false and do not reach for a command.
    EXPECT_FALSE(empty.DoAction());
    EXPECT_FALSE(empty.UndoAction());
    EXPECT_FALSE(empty.CanCollapse());

    // An entry that is no command ends the list: its payload cannot be
    // skipped.
    Bytes listed;
    {
        TransactionOutputStream out(listed);
        // The stream is put together by hand, because a wrapper would leave out an entry that is
        // no command: type name, macro name, number of entries, then the entries.
        WriteStreamString(out, CComplexTransactionSupportWrapper::g_pszTransactionID);
        WriteStreamString(out, "macro");
        // Promises three entries, although the second one will stop the reading.
        WriteStreamUInt64(out, 3);
        IntrusiveRef<IBaseNotificationInfo> const payload = MakeIntrusive<CBeginChangeNotification>();
        for (ITransactionSupport* const item :
             {dynamic_cast<ITransactionSupport*>(macro->GetCommands()[0]),
              dynamic_cast<ITransactionSupport*>(payload.get()),
              dynamic_cast<ITransactionSupport*>(macro->GetCommands()[1])}) {
            Bytes const bytes = Write(item);
            listed.insert(listed.end(), bytes.begin(), bytes.end());
        }
    }
    TransactionPtr const cut = Read(listed);
    // b0=2 is dropped although its bytes are intact, since the list ended at the notification
    // before it.
    EXPECT_EQ("wrap:macro(a0=1)", TokenOf(cut.get()));

    // Wrappers nested past the reading depth are cut, without exhausting the
    // stack.
    // Each level's only entry is the next level.
    Bytes nested;
    TransactionOutputStream out(nested);
    for (int depth = 0; depth < 1000; ++depth) {
        WriteStreamString(out, CComplexTransactionSupportWrapper::g_pszTransactionID);
        WriteStreamString(out, "w");
        // Each level announces one entry, except the last: depth 999 writes 0 and closes the
        // chain.
        WriteStreamUInt64(out, depth + 1 < 1000 ? 1 : 0);
    }
    TransactionPtr const deep = Read(nested);
    ASSERT_NE(nullptr, deep.get());
    std::size_t levels = 0;
    // Goes down through the first child of each level and stops at a level without children, which
    // is where the reader cut the chain.
    for (auto* w = dynamic_cast<CComplexTransactionSupportWrapper*>(deep.get()); w != nullptr;
         w = w->GetWrappedCommand()->GetCommands().empty()
                 ? nullptr
                 : dynamic_cast<CComplexTransactionSupportWrapper*>(w->GetWrappedCommand()->GetCommands()[0])) {
        ++levels;
    }
    // 32 of the 1000 levels were built.
    EXPECT_EQ(32u, levels);
}

// The wrapper's two operations that nothing calls: one answers false, the
// other leaves the wrapper and what it wraps as they were.
TEST_F(SyncManagerTest, WrapperReservedOperations)
{
    auto const macro = MakeIntrusive<zan::fwk::CBaseCommand>("macro");
    macro->AddCommand(new SetIntTransaction(master, S('a', 0, 1)), false);
    auto const wrapper = MakeIntrusive<CComplexTransactionSupportWrapper>(macro.get());
    // A wrapper that was read owns its complex, which gives the loop a second kind of ownership to
    // check next to the borrowing one.
    TransactionPtr const read = Read(Write(wrapper.get()));
    auto* const owning = dynamic_cast<CComplexTransactionSupportWrapper*>(read.get());
    ASSERT_NE(nullptr, owning);
    CComplexTransactionSupportWrapper empty;
    for (CComplexTransactionSupportWrapper* const w : {wrapper.get(), owning, &empty}) {
        // The stream form serves as a snapshot of the name and the sub-commands; the checks after
        // the two calls add the wrapped pointer, the number of children and the reference count.
        Bytes const before = Write(w);
        zan::fwk::CBaseCommand* const wrapped = w->GetWrappedCommand();
        // The empty wrapper has no command to ask.
        std::size_t const subs = wrapped != nullptr ? wrapped->GetCommands().size() : 0;
        EXPECT_FALSE(w->ReservedQuery());
        w->ReservedAction();
        EXPECT_EQ(before, Write(w));
        EXPECT_EQ(wrapped, w->GetWrappedCommand());
        EXPECT_EQ(subs, wrapped != nullptr ? wrapped->GetCommands().size() : 0);
        // AddRef giving 2 shows that the count was still 1. The Release brings it back to 1 and
        // not to 0, which matters for `empty`, an object on the stack.
        EXPECT_EQ(2u, w->AddRef());
        EXPECT_EQ(1u, w->Release());
    }
    EXPECT_EQ(1u, macro->AddRef() - 1);
    macro->Release();
}

TEST_F(SyncManagerTest, ManagedComplexCommand)
{
    // No manager: no complex, nothing closed.
    {
        CManagedComplexCommand const none = GetComplexInternal(nullptr, "x");
        EXPECT_EQ(nullptr, static_cast<zan::fwk::CBaseCommand*>(none));
        EXPECT_FALSE(none.IsOwner());
    }
    // The owning handle's copies close the complex once, when the last goes.
    {
        // The host has no complex open, so this call opens one and the handle becomes its owner.
        CManagedComplexCommand first = GetComplexInternal(&host, "tags");
        EXPECT_TRUE(first.IsOwner());
        EXPECT_EQ(host.GetCurrentComplex(), static_cast<zan::fwk::CBaseCommand*>(first));
        EXPECT_STREQ("tags", host.GetCurrentComplex()->GetName());
        {
            // A complex is already open, so no second one is made: the handle refers to the
            // existing one, the name "inner" is not used, and the end of this scope closes
            // nothing.
            CManagedComplexCommand inner = GetComplexInternal(&host, "inner");
            EXPECT_FALSE(inner.IsOwner());
            EXPECT_EQ(static_cast<zan::fwk::CBaseCommand*>(first), static_cast<zan::fwk::CBaseCommand*>(inner));
        }
        EXPECT_EQ(1, host.GetComplexDepth());
        // From here ownership is shared. With `assigned` below, three handles hold the complex.
        auto copy = std::make_unique<CManagedComplexCommand>(first);
        CManagedComplexCommand assigned = GetComplexInternal(nullptr, "x");
        assigned = first;
        CManagedComplexCommand const& alias = assigned;
        // Assigning a handle to itself must not give up its share, or the count would be wrong for
        // the steps that follow.
        assigned = alias;
        // Overwriting a handle gives up its share as destruction does. Two holders remain, so the
        // depth stays 1.
        first = GetComplexInternal(nullptr, "x");
        EXPECT_EQ(1, host.GetComplexDepth());
        copy.reset();
        EXPECT_EQ(1, host.GetComplexDepth());
        // The last holder goes, and the complex closes at this point, not at the end of the scope.
        assigned = GetComplexInternal(nullptr, "x");
        EXPECT_EQ(0, host.GetComplexDepth());
    }
    // One pair of markers for all the handles above: the complex was opened once and closed once.
    EXPECT_EQ((std::vector<std::string>{"begin", "end"}), Log());
}

}  // namespace
