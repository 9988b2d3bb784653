/*
 * Drives the command factories in kesta::datamodel::Internal against one record asset and checks
 * both the class of the command they return and what it does to the data. A table of cases feeds
 * two parameterized tests: one runs each command through do, undo and redo, the other aims the
 * same factory at an unknown asset id. Further tests run the sub-commands of the array-removal
 * macros one at a time, since their order decides which elements leave. The rest cover factories
 * that throw and the lookup helpers, which mostly answer null for what they cannot find. Commands
 * arrive as raw pointers and are taken over with AdoptRef before anything else is done with them.
 */
#include <kesta/datamodel/ValueCommandFactories.h>

#include "changes/ValueCommands.h"

#include <kesta/datamodel/SimpleValue.h>

#include <fyn4/fyn4.h>
#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>
#include <zan/fwk/command.h>
#include <zan/fwk/undomanager.h>

#include <gtest/gtest.h>

#include "changes/RecordAssetFixture.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace dm = kesta::datamodel::Internal;
using kesta::datamodel::CSimpleValue;
using fyn4::FYNPtr;
using kesta::datamodel::AdoptRef;
using fyn4::standin::Get;
using fyn4::standin::Value;
using zan::fwk::ICommand;

// The shared record asset, built with these numbers.
class FactoriesTest : public RecordAssetFixture {
public:
    FactoriesTest() : RecordAssetFixture({10, 20, 30, 40, 50, 60}) {}

    // Repeats the list given to the base constructor; the tests compare an undone array with this
    // copy, so the two must change together. The values are distinct, so a result shows which
    // element left: index i holds 10 * (i + 1), for example 50 at index 4.
    static constexpr int kNumbers[] = {10, 20, 30, 40, 50, 60};

    // The value's reference count, left as it was.
    static std::uint32_t RefCount(fyn4::IFYNUnknown* object)
    {
        // AddRef answers the count after its own increment, so one is taken off to get the count
        // before the call. The Release below gives that reference back.
        std::uint32_t const count = object->AddRef() - 1;
        object->Release();
        return count;
    }
};

// Takes 64 bits like the setter it calls; the case that uses it passes -8, to see a negative
// number survive the conversion.
CSimpleValue Int32(std::int64_t v) { return CSimpleValue().SetInt32Value(v); }
// Stores 300; the UInt8 value made from it holds 44.
CSimpleValue UInt8Of300() { return CSimpleValue().SetUInt8Value(300); }

// True for classes derived from C as well, and false for a null command, because dynamic_cast
// answers null for a null pointer.
template <class C>
bool Is(ICommand* cmd)
{
    return dynamic_cast<C*>(cmd) != nullptr;
}

// The sub-commands of a macro, each of class C.
template <class C>
bool IsMacroOf(ICommand* cmd, char const* name, std::size_t count)
{
    // The null test has to come first, as the later conditions call through the pointer. The name
    // is wrapped in a std::string so that the text is compared and not the addresses.
    auto* const macro = dynamic_cast<zan::fwk::CBaseCommand*>(cmd);
    if (macro == nullptr || std::string(name) != macro->GetName() || macro->GetCommands().size() != count) {
        return false;
    }
    // With a count of 0 this loop has nothing to look at and the macro passes on its name and size
    // alone, which the empty index list relies on.
    for (ICommand* sub : macro->GetCommands()) {
        if (!Is<C>(sub)) {
            return false;
        }
    }
    return true;
}

// One row of the factory table. The asset id is a separate argument of make, and not read from the
// fixture, so that the same row can be aimed at an asset that does not exist. The pointer make
// returns carries a reference that the caller must adopt.
struct Case {
    char const* label;
    std::function<ICommand*(FactoriesTest&, char const* assetId)> make;
    std::function<bool(ICommand*)> isExpected;  // the class (and shape) the factory must make
    std::function<void(FactoriesTest&)> checkDone;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(Case const& c, std::ostream* os) { *os << c.label; }

// The table is built on the first call and then shared. No fixture object exists at that time, so
// the lambdas capture nothing and get the running test as their first argument.
std::vector<Case> const& Cases()
{
    using T = FactoriesTest;
    static std::vector<Case> const cases = {
        {"AddUserData",
         [](T& t, char const* a) { return dm::CreateAddUserDataCommand(a, "", t.mgr(), "extra", t.db.Int32(5).GetPointee()); },
         Is<dm::CAddUserDataCommand>, [](T& t) { EXPECT_EQ(5, Get<int>(t.UserData("extra"))); }},
        {"AddValueToMapSimpleKey",
         [](T& t, char const* a) {
             // The handle from db.Int32 is a temporary that lives until the end of this return
             // statement. The pointer is good during the call, but the command runs later and
             // cannot count on this handle to keep the value alive.
             return dm::CreateAddValueToMapCommand(a, "table", t.mgr(), CSimpleValue("three"), t.db.Int32(3).GetPointee());
         },
         Is<dm::CAddValueToMapCommand>,
         // Found by a String key: the simple key became a database string.
         [](T& t) { EXPECT_EQ(3, Get<int>(t.db.At(t.asset, "table[\"three\"]"))); }},
        {"AddValueToMapValueKey",
         [](T& t, char const* a) {
             // The table already maps "one" to 1, so this adds over an existing key: the entry
             // must read 11 afterwards instead of the add being refused.
             return dm::CreateAddValueToMapCommand(a, "table", t.mgr(), t.db.String("one").GetPointee(),
                                                   t.db.Int32(11).GetPointee());
         },
         Is<dm::CAddValueToMapCommand>, [](T& t) { EXPECT_EQ(11, Get<int>(t.db.At(t.asset, "table[\"one\"]"))); }},
        {"CopyValueSimple",
         [](T& t, char const* a) { return dm::CreateCopyValueCommand(a, "count", t.mgr(), UInt8Of300()); },
         Is<dm::CCopyValueCommand>,
         // 44: the value went through an 8-bit database value.
         [](T& t) { EXPECT_EQ(44, Get<int>(t.db.At(t.asset, "count"))); }},
        {"CopyValueSimpleString",
         [](T& t, char const* a) { return dm::CreateCopyValueCommand(a, "label", t.mgr(), CSimpleValue("xyz")); },
         Is<dm::CCopyValueCommand>, [](T& t) { EXPECT_EQ("xyz", fyn4::standin::GetString(t.db.At(t.asset, "label"))); }},
        {"CopyValueValue",
         [](T& t, char const* a) { return dm::CreateCopyValueCommand(a, "count", t.mgr(), t.db.Int32(42).GetPointee()); },
         Is<dm::CCopyValueCommand>, [](T& t) { EXPECT_EQ(42, Get<int>(t.db.At(t.asset, "count"))); }},
        {"InsertValueInArray",
         [](T& t, char const* a) {
             // Index 1 is the place the new element takes: 15 goes in front of 20, and everything
             // from 20 on moves up by one.
             return dm::CreateInsertValueInArrayCommand(a, "numbers", t.mgr(), 1, t.db.Int32(15).GetPointee());
         },
         Is<dm::CInsertValueInArrayCommand>,
         [](T& t) { EXPECT_EQ((std::vector<int>{10, 15, 20, 30, 40, 50, 60}), t.Numbers()); }},
        {"RemoveItemMetadata", [](T& t, char const* a) { return dm::CreateRemoveItemMetadataCommand(a, t.mgr(), "Tags"); },
         Is<dm::CRemoveItemMetadataCommand>, [](T& t) { EXPECT_TRUE(t.MetaData("Tags").IsNull()); }},
        {"RemoveUserData", [](T& t, char const* a) { return dm::CreateRemoveUserDataCommand(a, "", t.mgr(), "note"); },
         Is<dm::CRemoveUserDataCommand>, [](T& t) { EXPECT_TRUE(t.UserData("note").IsNull()); }},
        {"RemoveValueFromArrayByUID",
         [](T& t, char const* a) {
             // The type of the last argument picks the overload. A C string names the target of a
             // reference to remove, while a std::uint64_t, as in the next case, is a position. The
             // two make different command classes, which isExpected tells apart.
             return dm::CreateRemoveValueFromArrayCommand(a, "refs", t.mgr(), t.targetA.GetStr().c_str());
         },
         Is<dm::CRemoveUIDFromArrayCommand>,
         [](T& t) { EXPECT_EQ(std::vector<std::string>{t.targetB.GetStr()}, t.RefTargets()); }},
        {"RemoveValueFromArrayByIndex",
         [](T& t, char const* a) {
             // Position 1 holds 20, so 20 is the number that must be gone.
             return dm::CreateRemoveValueFromArrayCommand(a, "numbers", t.mgr(), std::uint64_t{1});
         },
         Is<dm::CRemoveValueFromArrayCommand>,
         [](T& t) { EXPECT_EQ((std::vector<int>{10, 30, 40, 50, 60}), t.Numbers()); }},
        {"RemoveValueFromMapSimpleKey",
         [](T& t, char const* a) { return dm::CreateRemoveValueFromMapCommand(a, "table", t.mgr(), CSimpleValue("two")); },
         Is<dm::CRemoveValueFromMapCommand>,
         [](T& t) {
             // Both keys are looked at: a command that emptied the whole table would pass the
             // first check and fail the second.
             EXPECT_TRUE(t.db.At(t.asset, "table[\"two\"]").IsNull());
             EXPECT_EQ(1, Get<int>(t.db.At(t.asset, "table[\"one\"]")));
         }},
        {"RemoveValueFromMapValueKey",
         [](T& t, char const* a) {
             return dm::CreateRemoveValueFromMapCommand(a, "table", t.mgr(), t.db.String("one").GetPointee());
         },
         Is<dm::CRemoveValueFromMapCommand>,
         [](T& t) {
             EXPECT_TRUE(t.db.At(t.asset, "table[\"one\"]").IsNull());
             EXPECT_EQ(2, Get<int>(t.db.At(t.asset, "table[\"two\"]")));
         }},
        {"RemoveClonedValuesFromArray",
         [](T& t, char const* a) {
             // These values are built here and are not the array's own elements, so the commands
             // have to find their targets by equal content. 50 and 20 leave wherever they stand.
             return dm::CreateRemoveValuesFromArrayCommand(a, "numbers", t.mgr(),
                                                           std::vector<Value>{t.db.Int32(50), t.db.Int32(20)});
         },
         [](ICommand* c) { return IsMacroOf<dm::CRemoveCloneValueFromArrayCommand>(c, "remove cloned values from array", 2); },
         [](T& t) { EXPECT_EQ((std::vector<int>{10, 30, 40, 60}), t.Numbers()); }},
        {"RemoveUIDsFromArray",
         [](T& t, char const* a) {
             return dm::CreateRemoveValuesFromArrayCommand(a, "refs", t.mgr(),
                                                           std::vector<std::string>{t.targetB.GetStr()});
         },
         [](ICommand* c) { return IsMacroOf<dm::CRemoveUIDFromArrayCommand>(c, "remove UIDs from array", 1); },
         [](T& t) { EXPECT_EQ(std::vector<std::string>{t.targetA.GetStr()}, t.RefTargets()); }},
        {"RemoveValuesFromArray",
         [](T& t, char const* a) {
             // Removes 10 and 60. Index 5 has to be handled before index 0: once 10 is gone only
             // five elements are left and nothing stands at 5.
             return dm::CreateRemoveValuesFromArrayCommand(a, "numbers", t.mgr(), std::vector<std::uint64_t>{0, 5});
         },
         [](ICommand* c) { return IsMacroOf<dm::CRemoveValueFromArrayCommand>(c, "remove values from array", 2); },
         [](T& t) { EXPECT_EQ((std::vector<int>{20, 30, 40, 50}), t.Numbers()); }},
        {"SetAssetName", [](T& t, char const* a) { return dm::CreateSetAssetNameCommand(a, t.mgr(), "renamed"); },
         Is<dm::CSetAssetNameCommand>, [](T& t) { EXPECT_EQ("renamed", t.asset.GetName()); }},
        {"SetItemMetadata",
         [](T& t, char const* a) {
             return dm::CreateSetItemMetadataCommand(a, t.mgr(), "Owner", t.db.String("me").GetPointee());
         },
         Is<dm::CSetItemMetadataCommand>, [](T& t) { EXPECT_EQ("me", fyn4::standin::GetString(t.MetaData("Owner"))); }},
        {"SetUserDataSimple",
         [](T& t, char const* a) { return dm::CreateSetUserDataCommand(a, "", t.mgr(), "note", UInt8Of300()); },
         Is<dm::CSetUserDataCommand>, [](T& t) { EXPECT_EQ(44, Get<int>(t.UserData("note"))); }},
        {"SetUserDataSimpleInt32",
         [](T& t, char const* a) { return dm::CreateSetUserDataCommand(a, "", t.mgr(), "note", Int32(-8)); },
         Is<dm::CSetUserDataCommand>, [](T& t) { EXPECT_EQ(-8, Get<int>(t.UserData("note"))); }},
    };
    return cases;
}

// Joins the record asset with one row of the table; GoogleTest makes a new object for each row, so
// no case sees the changes of another.
class FactoryCase : public FactoriesTest, public ::testing::WithParamInterface<Case> {};

// The class is checked before the command runs, because the helper takes the command over and cmd
// is empty afterwards.
TEST_P(FactoryCase, MakesItsCommandThatRunsAndUndoesThroughAnUndoManager)
{
    Case const& c = GetParam();
    auto cmd = AdoptRef(c.make(*this, id.c_str()));
    ASSERT_TRUE(cmd);
    EXPECT_TRUE(c.isExpected(cmd.get()));
    // The lambda holds c and this by reference, which is enough as both outlive the call.
    ExpectDoUndoRedo(std::move(cmd), [&] { c.checkDone(*this); });
}

// A factory never fails by its result: the command it makes for an unknown
// asset answers false and changes nothing.
TEST_P(FactoryCase, UnknownAssetStillMakesACommandThatAnswersFalse)
{
    Case const& c = GetParam();
    std::string const before = State();
    // A new id in the right form, so the factory gets past any parsing and it is the asset lookup
    // that comes up empty.
    std::string const missing = NewId();
    auto cmd = AdoptRef(c.make(*this, missing.c_str()));
    ASSERT_TRUE(cmd);
    EXPECT_TRUE(c.isExpected(cmd.get()));
    EXPECT_FALSE(undo.ExecuteCommand(cmd.get(), true));
    // The command is released before the state is compared, so that the comparison also covers its
    // destruction.
    cmd.reset();
    EXPECT_EQ(before, State());
    // A command that answered false must not be kept for undo; otherwise the next Undo would be
    // spent on something that never happened.
    EXPECT_EQ(0u, undo.GetUndoCount());
}

// The label becomes part of the test's name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllFactories, FactoryCase, ::testing::ValuesIn(Cases()),
                         [](::testing::TestParamInfo<Case> const& info) { return std::string(info.param.label); });

// A CSimpleValue with nothing set has no database value to convert to. The command is still made
// and still answers true, so a true result from a copy does not prove that the target changed.
TEST_F(FactoriesTest, InvalidSimpleValueMakesCopyCommandWithEmptyValue)
{
    std::string const before = State();
    auto cmd = AdoptRef(dm::CreateCopyValueCommand(id.c_str(), "count", mgr(), CSimpleValue()));
    EXPECT_TRUE(Is<dm::CCopyValueCommand>(cmd.get()));
    // The database refuses to assign from nothing; the value stays.
    EXPECT_TRUE(cmd->DoAction());
    EXPECT_EQ(before, State());
    cmd.reset();
}

// --- "remove values from array"

TEST_F(FactoriesTest, RemoveValuesHoldsSubCommandsGreatestIndexFirst)
{
    // The caller's order is 1, 4, 2, but the macro must hold 4, 2, 1. A removal shifts only the
    // elements behind it, so going downwards keeps the remaining indices right. In the caller's
    // order, removing 1 leaves {10, 30, 40, 50, 60}, where 4 now means 60 and not 50.
    auto cmd = AdoptRef(
        dm::CreateRemoveValuesFromArrayCommand(id.c_str(), "numbers", mgr(), std::vector<std::uint64_t>{1, 4, 2}));
    ASSERT_TRUE(IsMacroOf<dm::CRemoveValueFromArrayCommand>(cmd.get(), "remove values from array", 3));
    std::vector<ICommand*> const& subs = dynamic_cast<zan::fwk::CBaseCommand*>(cmd.get())->GetCommands();

    // Run one at a time, they remove what stood at 4, then 2, then 1.
    ASSERT_TRUE(subs[0]->DoAction());
    EXPECT_EQ((std::vector<int>{10, 20, 30, 40, 60}), Numbers());
    ASSERT_TRUE(subs[1]->DoAction());
    EXPECT_EQ((std::vector<int>{10, 20, 40, 60}), Numbers());
    ASSERT_TRUE(subs[2]->DoAction());
    EXPECT_EQ((std::vector<int>{10, 40, 60}), Numbers());

    // The sub-commands were run directly and the macro never was, yet its undo restores the array:
    // what undo needs is kept by the sub-commands.
    ASSERT_TRUE(cmd->UndoAction());
    EXPECT_EQ((std::vector<int>(std::begin(kNumbers), std::end(kNumbers))), Numbers());
    cmd.reset();
}

// The indices are in the order the caller passes them, and after is what is left of the fixture's
// six numbers once the macro has run.
struct IndicesCase {
    char const* label;
    std::vector<std::uint64_t> indices;
    std::vector<int> after;
};

void PrintTo(IndicesCase const& c, std::ostream* os) { *os << c.label; }

class RemoveValuesCase : public FactoriesTest, public ::testing::WithParamInterface<IndicesCase> {};

// Through a command manager the macro removes the elements that stood at the
// indices when it was made, and undo gives the array back element for element.
TEST_P(RemoveValuesCase, RunsAndUndoesThroughAnUndoManager)
{
    IndicesCase const& c = GetParam();
    std::string const before = State();
    auto cmd = AdoptRef(dm::CreateRemoveValuesFromArrayCommand(id.c_str(), "numbers", mgr(), c.indices));
    // One sub-command is expected for each index given, so a repeated index counts twice and is
    // not merged.
    ASSERT_TRUE(IsMacroOf<dm::CRemoveValueFromArrayCommand>(cmd.get(), "remove values from array", c.indices.size()));
    bool const done = undo.ExecuteCommand(cmd.get(), true);
    // Drops the test's own reference, so the undo and redo below work only if the undo manager
    // holds one itself. It comes before the assertion so that the reference is gone in either
    // outcome.
    cmd.reset();
    ASSERT_TRUE(done);
    EXPECT_EQ(c.after, Numbers());
    std::string const after = State();

    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ((std::vector<int>(std::begin(kNumbers), std::end(kNumbers))), Numbers());
    EXPECT_EQ(before, State());
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(after, State());
    // A second undo after the redo shows that the command stored fresh undo data, or kept its old
    // data intact, when it ran again.
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(before, State());
}

// DuplicateAmongOthers traced: {2, 1, 2} is run as 2, 2, 1. The first removes 30, the second
// removes 40, which has moved to index 2, and the last removes 20, leaving {10, 50, 60}. The Empty
// row makes a macro without sub-commands, which must still execute, undo and redo with true.
INSTANTIATE_TEST_SUITE_P(
    Indices, RemoveValuesCase,
    ::testing::Values(IndicesCase{"Unsorted", {1, 4, 2}, {10, 40, 60}},
                      IndicesCase{"FirstAndLast", {0, 5}, {20, 30, 40, 50}},
                      // The same index twice: the second removes the element that followed the first.
                      IndicesCase{"Duplicate", {1, 1}, {10, 40, 50, 60}},
                      IndicesCase{"DuplicateAmongOthers", {2, 1, 2}, {10, 50, 60}},
                      IndicesCase{"All", {5, 4, 3, 2, 1, 0}, {}},
                      IndicesCase{"Empty", {}, {10, 20, 30, 40, 50, 60}}),
    [](::testing::TestParamInfo<IndicesCase> const& info) { return std::string(info.param.label); });

// Sorted, the indices are 9, 3, 1, so the bad one comes first. The others must still remove 40 and
// then 20, which leaves {10, 30, 50, 60}.
TEST_F(FactoriesTest, RemoveValuesIndexBeyondArrayFailsOnlyItsOwnSubCommand)
{
    std::vector<int> const original(std::begin(kNumbers), std::end(kNumbers));
    auto cmd = AdoptRef(
        dm::CreateRemoveValuesFromArrayCommand(id.c_str(), "numbers", mgr(), std::vector<std::uint64_t>{1, 9, 3}));
    ASSERT_TRUE(IsMacroOf<dm::CRemoveValueFromArrayCommand>(cmd.get(), "remove values from array", 3));
    std::vector<ICommand*> const& subs = dynamic_cast<zan::fwk::CBaseCommand*>(cmd.get())->GetCommands();

    EXPECT_FALSE(subs[0]->DoAction());  // index 9
    EXPECT_EQ(original, Numbers());
    EXPECT_TRUE(subs[1]->DoAction());
    EXPECT_TRUE(subs[2]->DoAction());
    EXPECT_EQ((std::vector<int>{10, 30, 50, 60}), Numbers());
    // Undo runs in the reverse order. 20 has to return to index 1 first, because only then is
    // index 3 again the place where 40 stood.
    EXPECT_TRUE(subs[2]->UndoAction());
    EXPECT_TRUE(subs[1]->UndoAction());
    // This one removed nothing, so it has nothing to put back and answers false, without touching
    // the array.
    EXPECT_FALSE(subs[0]->UndoAction());
    EXPECT_EQ(original, Numbers());

    // The macro answers the conjunction; the others still do their part.
    EXPECT_FALSE(cmd->DoAction());
    EXPECT_EQ((std::vector<int>{10, 30, 50, 60}), Numbers());
    // The undo answers false for the same reason as the run, although the array is fully restored.
    // A false result from the macro therefore does not mean that nothing changed.
    EXPECT_FALSE(cmd->UndoAction());
    EXPECT_EQ(original, Numbers());
    cmd.reset();
}

// --- "remove UIDs from array" and "remove cloned values from array"

TEST_F(FactoriesTest, RemoveUIDsKeepsTheCallersOrder)
{
    std::string const before = State();
    auto cmd = AdoptRef(dm::CreateRemoveValuesFromArrayCommand(
        id.c_str(), "refs", mgr(), std::vector<std::string>{targetB.GetStr(), targetA.GetStr()}));
    ASSERT_TRUE(IsMacroOf<dm::CRemoveUIDFromArrayCommand>(cmd.get(), "remove UIDs from array", 2));
    std::vector<ICommand*> const& subs = dynamic_cast<zan::fwk::CBaseCommand*>(cmd.get())->GetCommands();
    ASSERT_TRUE(subs[0]->DoAction());
    EXPECT_EQ(std::vector<std::string>{targetA.GetStr()}, RefTargets());
    ASSERT_TRUE(subs[1]->DoAction());
    EXPECT_TRUE(RefTargets().empty());
    // Undo must bring back the original order A, B, and not the order in which they were removed.
    ASSERT_TRUE(cmd->UndoAction());
    EXPECT_EQ((std::vector<std::string>{targetA.GetStr(), targetB.GetStr()}), RefTargets());

    // The same command object goes through the undo manager after a direct run and undo, so it
    // must be fit to run again.
    ASSERT_TRUE(undo.ExecuteCommand(cmd.get(), true));
    cmd.reset();
    EXPECT_TRUE(RefTargets().empty());
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(before, State());
}

// The caller's order 60, 10, 40 is neither ascending nor descending by position, so sorting either
// way would show: the first sub-command must take 60 and the second 10.
TEST_F(FactoriesTest, RemoveClonedValuesKeepsTheCallersOrder)
{
    std::string const before = State();
    auto cmd = AdoptRef(dm::CreateRemoveValuesFromArrayCommand(
        id.c_str(), "numbers", mgr(), std::vector<Value>{db.Int32(60), db.Int32(10), db.Int32(40)}));
    ASSERT_TRUE(IsMacroOf<dm::CRemoveCloneValueFromArrayCommand>(cmd.get(), "remove cloned values from array", 3));
    std::vector<ICommand*> const& subs = dynamic_cast<zan::fwk::CBaseCommand*>(cmd.get())->GetCommands();
    ASSERT_TRUE(subs[0]->DoAction());
    EXPECT_EQ((std::vector<int>{10, 20, 30, 40, 50}), Numbers());
    ASSERT_TRUE(subs[1]->DoAction());
    EXPECT_EQ((std::vector<int>{20, 30, 40, 50}), Numbers());
    // Only two of the three have run. The macro's undo must still answer true, and must not insert
    // a second 40 for the sub-command that never removed one.
    ASSERT_TRUE(cmd->UndoAction());  // also the one that never ran
    EXPECT_EQ(before, State());

    ASSERT_TRUE(undo.ExecuteCommand(cmd.get(), true));
    cmd.reset();
    EXPECT_EQ((std::vector<int>{20, 30, 50}), Numbers());
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(before, State());
}

// The element type of each empty vector selects its overload, so all three kinds of macro are
// covered.
TEST_F(FactoriesTest, EmptyVectorsMakeMacrosWithoutSubCommands)
{
    std::vector<kesta::datamodel::IntrusiveRef<ICommand>> const cmds = {
        AdoptRef(dm::CreateRemoveValuesFromArrayCommand(id.c_str(), "numbers", mgr(), std::vector<Value>{})),
        AdoptRef(dm::CreateRemoveValuesFromArrayCommand(id.c_str(), "refs", mgr(), std::vector<std::string>{})),
        AdoptRef(dm::CreateRemoveValuesFromArrayCommand(id.c_str(), "numbers", mgr(),
                                                        std::vector<std::uint64_t>{})),
    };
    // The trace adds the macro's name to a failure, since the three share the same assertions.
    for (auto const& cmd : cmds) {
        SCOPED_TRACE(cmd->GetName());
        auto* const macro = dynamic_cast<zan::fwk::CBaseCommand*>(cmd.get());
        ASSERT_NE(nullptr, macro);
        EXPECT_TRUE(macro->IsEmpty());
    }
}

// --- Factories that throw leave nothing behind (the sanitizer build checks
// for leaks).

TEST_F(FactoriesTest, ThrowingFactoriesReleaseWhatTheyBuilt)
{
    std::string const before = State();
    // Keeps the library from reporting the errors provoked on purpose below; it lasts to the end
    // of the test.
    fyn4::DisableErrorReportingGuard quiet;

    // The macro and the sub-commands made before the empty entry.
    EXPECT_THROW(dm::CreateRemoveValuesFromArrayCommand(id.c_str(), "numbers", mgr(),
                                                        std::vector<Value>{db.Int32(10), db.Int32(20), Value()}),
                 fyn4::ExBase::NullPtr);
    // The converted key, when the command cannot clone an empty value.
    EXPECT_THROW(dm::CreateAddValueToMapCommand(id.c_str(), "table", mgr(), CSimpleValue("k"), nullptr),
                 fyn4::ExBase::NullPtr);
    EXPECT_THROW(dm::CreateInsertValueInArrayCommand(id.c_str(), "numbers", mgr(), 0, nullptr), fyn4::ExBase::NullPtr);
    // The exceptions come while the commands are being built, before any of them runs, so the data
    // must be as it was.
    EXPECT_EQ(before, State());

    // Without the built-in type, the conversion itself throws.
    db.Delete(db.Builtin(fyn4::UID_UInt8Type()));
    // This check comes last because the deleted type stays missing for the rest of the test. It
    // uses the UInt8 value, as that is the conversion which needs the type.
    EXPECT_THROW(dm::CreateSetUserDataCommand(id.c_str(), "", mgr(), "note", UInt8Of300()), fyn4::ExBase::NullPtr);
    EXPECT_EQ(before, State());
}

// The same empty entry makes the factory throw when the path is "numbers". Here the path leads to
// no array, so the macro is made with its one sub-command and the failure shows only as a false
// result from DoAction.
TEST_F(FactoriesTest, EmptyClonedValueIsHarmlessWithoutTheArray)
{
    auto cmd =
        AdoptRef(dm::CreateRemoveValuesFromArrayCommand(id.c_str(), "nosuch", mgr(), std::vector<Value>{Value()}));
    ASSERT_TRUE(IsMacroOf<dm::CRemoveCloneValueFromArrayCommand>(cmd.get(), "remove cloned values from array", 1));
    EXPECT_FALSE(cmd->DoAction());
    cmd.reset();
}

// --- Helpers

TEST_F(FactoriesTest, ResolveValueUnwrapsEntriesAndAttributes)
{
    // A null path and an empty path both mean the asset's root value.
    fyn4::IValue* const root = dm::ResolveValue(mgr(), id.c_str(), nullptr);
    EXPECT_EQ((*asset)->GetRootValue().GetPointee(), root);
    EXPECT_EQ(root, dm::ResolveValue(mgr(), id.c_str(), ""));
    // Comparing pointers shows that the answer is the stored value itself and not a copy or the
    // attribute around it.
    EXPECT_EQ(db.At(asset, "count").GetPointee(), dm::ResolveValue(mgr(), id.c_str(), "count"));
    EXPECT_EQ(2, Get<int>(Value(dm::ResolveValue(mgr(), id.c_str(), "table[\"two\"]"))));
    EXPECT_EQ(20, Get<int>(Value(dm::ResolveValue(mgr(), id.c_str(), "numbers[1]"))));

    // A missing attribute, an index just past the last one (six elements, so 5 is the last), an
    // unknown asset and text that is no id all answer null and do not throw.
    EXPECT_EQ(nullptr, dm::ResolveValue(mgr(), id.c_str(), "nosuch"));
    EXPECT_EQ(nullptr, dm::ResolveValue(mgr(), id.c_str(), "numbers[6]"));
    EXPECT_EQ(nullptr, dm::ResolveValue(mgr(), NewId().c_str(), nullptr));
    EXPECT_EQ(nullptr, dm::ResolveValue(mgr(), NewId().c_str(), "count"));
    EXPECT_EQ(nullptr, dm::ResolveValue(mgr(), "not an id", "count"));
}

// An unchanged reference count after each call shows that no reference is handed over. Callers
// must not release the result, and must wrap it in a handle if they need it to outlive its owner.
TEST_F(FactoriesTest, HelpersReturnBorrowedPointers)
{
    fyn4::IValue* const count = db.At(asset, "count").GetPointee();
    std::uint32_t const held = RefCount(count);
    EXPECT_EQ(count, dm::ResolveValue(mgr(), id.c_str(), "count"));
    EXPECT_EQ(held, RefCount(count));

    fyn4::IValue* const note = UserData("note").GetPointee();
    std::uint32_t const noteHeld = RefCount(note);
    EXPECT_EQ(note, dm::FindUserData(mgr(), id.c_str(), "", "note"));
    EXPECT_EQ(noteHeld, RefCount(note));

    std::uint32_t const sourceHeld = RefCount(db.source());
    EXPECT_EQ(db.source(), dm::GetDataSourceForAsset(mgr(), id.c_str()));
    EXPECT_EQ(sourceHeld, RefCount(db.source()));
}

// A failing lookup must stay distinct from a missing value: the first throws, the second answers
// null. A caller that got null in both cases would take a broken database for an absent entry.
TEST_F(FactoriesTest, ResolveValueLetsLookupErrorsThrough)
{
    db.SetLookupFault(fyn4::standin::LookupFault::kThrow);
    EXPECT_THROW(dm::ResolveValue(mgr(), id.c_str(), "count"), fyn4::DbCacheEx);
    EXPECT_THROW(dm::FindUserData(mgr(), id.c_str(), "", "note"), fyn4::DbCacheEx);
    // With the fault cleared the same call works again, so the error left nothing behind.
    db.SetLookupFault(fyn4::standin::LookupFault::kNone);
    EXPECT_NE(nullptr, dm::ResolveValue(mgr(), id.c_str(), "count"));
}

// The first call shows that the entry is there, and each later one spoils a single argument. A
// caller gets the same null for all of them and cannot tell which piece was missing.
TEST_F(FactoriesTest, FindUserDataAnswersNullForEveryMissingPiece)
{
    Value const note(dm::FindUserData(mgr(), id.c_str(), "", "note"));
    EXPECT_EQ(7, Get<int>(note));
    EXPECT_EQ(nullptr, dm::FindUserData(mgr(), id.c_str(), "", "nosuch"));
    EXPECT_EQ(nullptr, dm::FindUserData(mgr(), id.c_str(), "count", "note"));   // not a class value
    EXPECT_EQ(nullptr, dm::FindUserData(mgr(), id.c_str(), "nosuch", "note"));  // path leads nowhere
    EXPECT_EQ(nullptr, dm::FindUserData(mgr(), NewId().c_str(), "", "note"));
}

// "alpha" is added after the fixture's "note" but must be listed first, so the order is not that
// of insertion.
TEST_F(FactoriesTest, GetMapElementsListsUserDataInTheDatabasesOrder)
{
    Root()->AddUserData("alpha", str)->Assign(db.String("first").GetPointee());
    std::vector<dm::sMapElement> elements(3);  // refilled, not appended to
    dm::GetMapElements(Root().GetPointee(), elements);
    ASSERT_EQ(2u, elements.size());
    EXPECT_EQ("alpha", elements[0].key);
    // The element refers to the entry's own value and not to a clone, so a change made through it
    // would be a change to the asset.
    EXPECT_EQ(UserData("alpha").GetPointee(), elements[0].value.GetPointee());
    EXPECT_EQ("note", elements[1].key);
    EXPECT_EQ(7, Get<int>(elements[1].value));

    // Each element holds its value: it outlives the entry's removal.
    ASSERT_EQ(fyn4::FYN_OK, Root()->RemoveUserData("alpha"));
    EXPECT_EQ("first", fyn4::standin::GetString(elements[0].value));
}

TEST_F(FactoriesTest, GetMapElementsEmptiesTheListWhenThereIsNothingToList)
{
    // The list is given two elements before each call; a call that returned early without clearing
    // it would leave them there and fail.
    std::vector<dm::sMapElement> elements(2);
    dm::GetMapElements(nullptr, elements);
    EXPECT_TRUE(elements.empty());

    elements.resize(2);
    dm::GetMapElements(db.At(asset, "count").GetPointee(), elements);
    EXPECT_TRUE(elements.empty());

    elements.resize(2);
    dm::GetMapElements(db.New(record).GetPointee(), elements);  // a class value without user data
    EXPECT_TRUE(elements.empty());
}

// Ids are returned as text, so each must parse as a UID and come out of DbObjectId as the same
// text. Other code can then compare the strings directly.
TEST_F(FactoriesTest, GetNewDBItemIDGivesFreshReadableIds)
{
    std::string const first = dm::GetNewDBItemID();
    std::string const second = dm::GetNewDBItemID();
    EXPECT_NE(first, second);
    for (std::string const& text : {first, second}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(fyn4::DbObjectId::IsUID(text.c_str()));
        EXPECT_EQ(text, fyn4::DbObjectId(text).GetStr());
        EXPECT_FALSE(fyn4::DbObjectId(text).IsNil());
        EXPECT_TRUE(mgr()->FindObject(fyn4::DbObjectId(text)).IsNull());  // nothing created
    }
}

// The asset in a second source is what gives this test its force: a helper that always answered
// the first source would pass the first check alone.
TEST_F(FactoriesTest, GetDataSourceForAssetAnswersTheAssetsSource)
{
    fyn4::IDataSource* const other = db.AddSource(tmp.Sub("other"), fyn4::IDataSource::kReadWrite);
    auto const elsewhere = db.ValueAsset("elsewhere", record, fyn4::DbObjectId(), other);
    EXPECT_EQ(db.source(), dm::GetDataSourceForAsset(mgr(), id.c_str()));
    EXPECT_EQ(other, dm::GetDataSourceForAsset(mgr(), elsewhere.GetDbObjectId().GetStr().c_str()));
}

// An id that names no asset answers null instead of asking a null handle.
TEST_F(FactoriesTest, GetDataSourceForAssetAnswersNullWithoutAsset)
{
    EXPECT_EQ(nullptr, dm::GetDataSourceForAsset(mgr(), NewId().c_str()));
    EXPECT_EQ(nullptr, dm::GetDataSourceForAsset(mgr(), "not an id"));
    // A null manager is accepted here and answers null, unlike in CreateFYNValueOfType, which
    // throws for one.
    EXPECT_EQ(nullptr, dm::GetDataSourceForAsset(nullptr, id.c_str()));
    db.Delete(asset);  // live lookups skip a deleted asset
    EXPECT_EQ(nullptr, dm::GetDataSourceForAsset(mgr(), id.c_str()));
}

TEST_F(FactoriesTest, CreateFYNValueOfTypeMakesAFreshFreeValue)
{
    Value const made = dm::CreateFYNValueOfType(mgr(), record.GetDbObjectId());
    ASSERT_TRUE(made.IsValid());
    EXPECT_EQ(record, made->GetType());
    // Having no parent, the value belongs to no asset or container yet, and lives only as long as
    // someone holds a handle to it.
    EXPECT_TRUE(made->GetParent().IsNull());
    EXPECT_EQ(db.Text(db.New(record)), db.Text(made));
    // The first value is still held while the second is made, so different addresses prove two
    // objects; a freed address could have been used again.
    EXPECT_NE(made.GetPointee(), dm::CreateFYNValueOfType(mgr(), record.GetDbObjectId()).GetPointee());

    Value const number = dm::CreateFYNValueOfType(mgr(), fyn4::UID_Int32Type());
    EXPECT_EQ(0, Get<int>(number));
}

// An id that names nothing, an id that names something other than a type, and a null manager all
// end in the same exception, so callers need not test the result for null.
TEST_F(FactoriesTest, CreateFYNValueOfTypeThrowsForAbsentType)
{
    fyn4::DisableErrorReportingGuard quiet;
    EXPECT_THROW(dm::CreateFYNValueOfType(mgr(), fyn4::DbObjectId(fyn4::DbObjectId::CreateUID)),
                 fyn4::ExBase::NullPtr);
    EXPECT_THROW(dm::CreateFYNValueOfType(mgr(), asset.GetDbObjectId()), fyn4::ExBase::NullPtr);  // not a type
    EXPECT_THROW(dm::CreateFYNValueOfType(nullptr, record.GetDbObjectId()), fyn4::ExBase::NullPtr);
}

}  // namespace
