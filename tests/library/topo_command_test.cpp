// Topology commands keep an item's "Version Stamp" around their children;
// the batching helpers run commands between markers and release vectors.
#include "ChangeFixture.h"

#include <kesta/datamodel/Internal/CBaseTopoCommand.h>
#include <kesta/datamodel/Internal/ItemLibraryModifierInternalAccessor.h>

#include <zan/fwk/standin/testkit.h>

namespace {

using namespace changes;
using zan::fwk::standin::FunctionCommand;

// Each test drives commands against the fixture's master library and compares what the database
// and the listeners show afterwards. Children built by Child log stamps into stampsAtUndo, so the
// order of the steps inside an undo can be read from that vector.
class TopoCommandTest : public ChangeFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the accessor is then bound to the fixture's master.
        ChangeFixture::SetUp();
        internal.AttachTo(master);
    }

    // Reads the stamp from the database on each call, so two calls around an action show whether
    // it changed. The index is not range-checked and must name an existing entry of assets.
    QelUID Stamp(int asset) const
    {
        fyn4::FYNHandle<fyn4::IValueAsset> const handle =
            db.mgr()->GetValueAsset(fyn4::DbObjectId(assets[static_cast<std::size_t>(asset)]));
        return fyn4::Stamping::GetStamp(fyn4::HandleCast<fyn4::IAsset>(handle), CBaseTopoCommand::GetStampName());
    }

    // A child that records the asset's stamp when it is undone.
    FunctionCommand* Child(int asset, bool ok = true)
    {
        // The flag is captured by value, since the lambda runs after this call has returned. The
        // undo captures the fixture itself, so the command must not be undone once the fixture is
        // gone.
        return new FunctionCommand(
            "child", [ok] { return ok; },
            [this, asset] {
                stampsAtUndo.push_back(Stamp(asset));
                return true;
            });
    }

    ItemLibraryInternalAccessor internal;
    std::vector<QelUID> stampsAtUndo;
};

TEST_F(TopoCommandTest, TheStampIsDirtiedAfterTheChildrenAndRestoredBeforeTheirUndo)
{
    EXPECT_STREQ("Version Stamp", CBaseTopoCommand::GetStampName());
    QelUID const original = Stamp(0);
    IntrusiveRef<CBaseTopoCommand> const command = MakeIntrusive<CBaseTopoCommand>(internal, Item(0), "topo");
    command->AddCommand(Child(0), false);
    ASSERT_TRUE(command->DoAction());
    EXPECT_TRUE(command->IsStampSaved());
    // The saved stamp is the value from before the run, although the asset already carries a new
    // one by now.
    EXPECT_EQ(original, command->GetSavedStamp());
    QelUID const dirtied = Stamp(0);
    EXPECT_NE(original, dirtied);

    ASSERT_TRUE(command->UndoAction());
    // One entry equal to the original proves two things: the child was undone once, and the stamp
    // was already back when that happened.
    EXPECT_EQ(std::vector<QelUID>{original}, stampsAtUndo);  // put back first
    EXPECT_EQ(original, Stamp(0));

    ASSERT_TRUE(command->DoAction());  // redo: saved anew, dirtied once more
    EXPECT_EQ(original, command->GetSavedStamp());
    EXPECT_NE(original, Stamp(0));
    // A redo does not bring back the stamp of the first run. Three different values therefore
    // occur here: the original, the first dirtied one and this one.
    EXPECT_NE(dirtied, Stamp(0));
}

struct NoStampCase {
    char const* name;
    bool library;   // bound to the master
    int item;       // -1: no item; 9: an item of no asset; else the asset
    bool children;  // the children succeed
};

// Each row takes away one thing the stamping needs: the item, its asset, the library or the
// success of the children. In all four the asset's stamp must stay as it was, while the child
// still runs and is still undone.
TEST_F(TopoCommandTest, NothingToStamp)
{
    NoStampCase const cases[] = {
        {"name only", false, -1, true},
        {"no asset for the item", true, 9, true},
        {"no library", false, 0, true},
        {"children fail", true, 0, false},
    };
    for (NoStampCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // The vector belongs to the fixture and outlives a row. Without this, the count of one
        // below would fail from the second row on.
        stampsAtUndo.clear();
        QelUID const before = Stamp(0);
        // Row one gives an empty identifier, row two a well-formed one that matches no asset, and
        // the last two give asset 0.
        ItemID const item = c.item < 0    ? ItemID()
                            : c.item == 9 ? CSimpleItemID("0F0E0D0C-0B0A-0908-0706-050403020100", LibType::gData, nullptr)
                                          : Item(c.item);
        // Three ways to construct the command: with the bound accessor, with an unbound accessor
        // and an item, or with a name alone. An identifier without an implementation selects the
        // last, which is how the "name only" row gets there.
        IntrusiveRef<CBaseTopoCommand> const command =
            AdoptRef(c.library ? new CBaseTopoCommand(internal, item, "topo")
                               : (item.GetImpl() ? new CBaseTopoCommand(ItemLibraryInternalAccessor(), item, "topo")
                                                 : new CBaseTopoCommand("topo")));
        command->AddCommand(Child(0, c.children), false);
        EXPECT_EQ(c.children, command->DoAction());
        EXPECT_FALSE(command->IsStampSaved());
        // Undo is called even where DoAction returned false. In the "children fail" row the failed
        // child is undone too, so its entry is counted like the others.
        EXPECT_TRUE(command->UndoAction());
        EXPECT_EQ(1u, stampsAtUndo.size());
        EXPECT_EQ(before, Stamp(0));
    }
}

TEST_F(TopoCommandTest, CallsRunInOrderAndStopAtTheFirstFailure)
{
    std::vector<std::string> runs;
    // The commands refer to runs but copy name and ok. The vector is declared ahead of them, so it
    // is destroyed after them.
    auto const make = [&runs](std::string name, bool ok) {
        return AdoptRef(new FunctionCommand("f", [&runs, name, ok] {
            runs.push_back(name);
            return ok;
        }));
    };
    IntrusiveRef<IBaseNotificationInfo> const renamed = MakeIntrusive<CItemNameChangedNotification>(Item(0));
    IntrusiveRef<CNotificationMarker> const marker =
        MakeIntrusive<CNotificationMarker>(1, master.GetLibraryItem(), internal, renamed.get(), nullptr);
    // This marker's accessor is unbound, which makes it the one that fails when run.
    IntrusiveRef<CNotificationMarker> const failing =
        MakeIntrusive<CNotificationMarker>(1, Item(0), ItemLibraryInternalAccessor(), renamed.get(), nullptr);
    Listen(master, "m", false);

    auto const command = make("command", true);
    EXPECT_TRUE(CallCommandWithNotifs(command.get(), &host, nullptr, nullptr));
    EXPECT_TRUE(CallCommandWithNotifs(command.get(), &host, marker.get(), marker.get()));
    EXPECT_EQ((std::vector<std::string>{"command", "command"}), runs);
    // The first call has no markers and is not heard. The second uses the same marker before and
    // after the command, hence two equal entries.
    EXPECT_EQ((std::vector<std::string>{"m:name a0", "m:name a0"}), TakeHeard());
    // The failing marker stands in front, so neither the command nor the marker after it is
    // reached: runs stays at two and nothing is heard.
    EXPECT_FALSE(CallCommandWithNotifs(command.get(), &host, failing.get(), marker.get()));
    EXPECT_EQ(2u, runs.size());
    EXPECT_TRUE(TakeHeard().empty());
    EXPECT_FALSE(CallCommandWithNotifs(command.get(), nullptr, nullptr, nullptr));

    runs.clear();
    auto const first = make("first", true);
    auto const broken = make("broken", false);
    auto const last = make("last", true);
    std::vector<CNotificationMarker*> const befores{marker.get(), nullptr};
    std::vector<zan::fwk::CBaseCommand*> const commands{first.get(), nullptr, broken.get(), last.get()};
    // The leading markers run once and are heard once, with the null entry skipped. Then "first"
    // runs, the null command is skipped and "broken" returns false, so neither "last" nor the
    // trailing markers are reached.
    EXPECT_FALSE(CallCommandsWithNotifs(commands, &host, &befores, &befores));
    EXPECT_EQ((std::vector<std::string>{"first", "broken"}), runs);
    EXPECT_EQ(std::vector<std::string>{"m:name a0"}, TakeHeard());
    EXPECT_TRUE(CallCommandWithMultiNotifs(last.get(), &host, &befores, nullptr));
    EXPECT_TRUE(CallCommandsWithNotifs({}, nullptr, nullptr, nullptr));  // nothing to run
}

TEST_F(TopoCommandTest, VectorsAreReleasedInOrderAndEmptied)
{
    bool one = false;
    bool two = false;
    auto* const a = new FunctionCommand();
    auto* const b = new FunctionCommand();
    a->SetDestroyedFlag(&one);
    b->SetDestroyedFlag(&two);
    // With this extra reference, releasing the vector destroys the first command but not the
    // second, whose flag turns true only at the explicit Release below.
    b->AddRef();  // still held elsewhere
    std::vector<zan::fwk::CBaseCommand*> commands{a, nullptr, b};
    ReleaseCommandVector(commands);
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(one);
    EXPECT_FALSE(two);
    b->Release();
    EXPECT_TRUE(two);

    // The count is compared with this starting value instead of zero, so markers alive before this
    // point do not matter.
    int const markers = CNotificationMarker::m_sInstanceCount;
    ItemLibraryModifierInternalAccessor modifier;
    modifier.AttachTo(master);
    std::vector<CNotificationMarker*> notes;
    ItemID const added = AddLibraryNotificationToNotificationVector(modifier, notes, true, LibType::gData,
                                                                    assets[2].c_str(), "a");
    ItemID const removed = AddLibraryNotificationToNotificationVector(modifier, notes, false, LibType::gData,
                                                                      assets[1].c_str(), nullptr);
    // The returned identifier keeps the value path "a", although the notification heard later
    // names just the asset.
    EXPECT_EQ(ItemID(CSimpleItemID(assets[2].c_str(), LibType::gData, "a")), added);
    EXPECT_EQ(Item(1), removed);
    ASSERT_EQ(2u, notes.size());
    // A null entry must be tolerated both when the vector is run and when it is released.
    notes.push_back(nullptr);
    Listen(master, "m");
    ASSERT_TRUE(CallCommandsWithNotifs({}, &host, &notes, nullptr));
    EXPECT_EQ((std::vector<std::string>{"m:added a2", "m:removed a1"}), TakeHeard());
    ReleaseNotificationVector(notes);
    EXPECT_TRUE(notes.empty());
    // The markers were run through the host, which may still hold them, so it is reset before the
    // instances are counted.
    host.Reset();
    EXPECT_EQ(markers, CNotificationMarker::m_sInstanceCount);

    // Without a library nothing is appended.
    EXPECT_EQ(Item(0), AddLibraryNotificationToNotificationVector(ItemLibraryModifierInternalAccessor(), notes, true,
                                                                  LibType::gData, assets[0].c_str(), nullptr));
    // The identifier is returned even so. The vector was emptied above, so a single appended
    // marker would show here.
    EXPECT_TRUE(notes.empty());
}

}  // namespace
