/*
 * Drives the value-editing commands against one record asset and checks what they change, what
 * they refuse and what their undo puts back. A table of cases feeds two parameterised tests: each
 * case is done, undone and redone on the real asset, then built again with the id of an asset that
 * does not exist. The remaining tests take single commands through less regular sequences, such as
 * edits made by someone else between construction, run, undo and redo. The fixture owns the asset,
 * the database and the undo manager that they share, and comparing State() before and after shows
 * that nothing moved.
 */
#include "changes/ValueCommands.h"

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
using fyn4::FYNPtr;
using kesta::datamodel::AdoptRef;
using fyn4::standin::Get;
using fyn4::standin::Value;

// The shared record asset, built with these numbers.
class ValueCommandsTest : public RecordAssetFixture {
public:
    // These three numbers are the contents of "numbers", and the expected vectors and indexes in
    // the tests are worked out from them: valid indexes are 0 to 2, and 20 sits at index 1.
    ValueCommandsTest() : RecordAssetFixture({10, 20, 30}) {}
};

// What UndoAction does on a command whose asset is missing: answers false, or
// uses the missing target untested and raises the null-pointer exception.
enum class MissingUndo { kFalse, kThrows };

// One row of the command table. Both callables receive the fixture as an argument because the
// table is static and outlives the fixture of any single test, so a captured fixture would dangle.
struct Case {
    char const* label;
    char const* name;
    // Returns a newly allocated command that the caller has to adopt. The asset id is a parameter
    // so that the same factory serves the existing asset and a missing one.
    std::function<zan::fwk::ICommand*(ValueCommandsTest&, char const* assetId)> make;
    std::function<void(ValueCommandsTest&)> checkDone;
    MissingUndo missingUndo;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in failure messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(Case const& c, std::ostream* os) { *os << c.label; }

// The table is a function-local static, built on the first call, and the returned reference stays
// valid for the rest of the run.
std::vector<Case> const& Cases()
{
    static std::vector<Case> const cases = {
        {"AddUserData", "Add user data",
         [](ValueCommandsTest& t, char const* assetId) -> zan::fwk::ICommand* {
             // The empty path addresses the asset itself. The wrapper from Int32 is a temporary
             // that ends with the return statement, so it keeps no hold on the value for the
             // command afterwards.
             return new dm::CAddUserDataCommand(assetId, "", t.mgr(), "extra", t.db.Int32(5).GetPointee());
         },
         [](ValueCommandsTest& t) { EXPECT_EQ(5, Get<int>(t.UserData("extra"))); }, MissingUndo::kFalse},
        {"AddValueToMapNewKey", "Add to map",
         [](ValueCommandsTest& t, char const* assetId) -> zan::fwk::ICommand* {
             return new dm::CAddValueToMapCommand(assetId, "table", t.mgr(), t.db.String("three").GetPointee(),
                                                  t.db.Int32(3).GetPointee());
         },
         [](ValueCommandsTest& t) { EXPECT_EQ(3, Get<int>(t.db.At(t.asset, "table[\"three\"]"))); },
         MissingUndo::kThrows},
        {"AddValueToMapExistingKey", "Add to map",
         [](ValueCommandsTest& t, char const* assetId) -> zan::fwk::ICommand* {
             // "one" already maps to 1, so this run overwrites an entry and its undo has to bring
             // the old value back, whereas the new-key case has an entry to take away.
             return new dm::CAddValueToMapCommand(assetId, "table", t.mgr(), t.db.String("one").GetPointee(),
                                                  t.db.Int32(11).GetPointee());
         },
         [](ValueCommandsTest& t) { EXPECT_EQ(11, Get<int>(t.db.At(t.asset, "table[\"one\"]"))); },
         MissingUndo::kThrows},
        {"CopyValue", "Set Value",
         [](ValueCommandsTest& t, char const* assetId) -> zan::fwk::ICommand* {
             return new dm::CCopyValueCommand(assetId, "count", t.mgr(), t.db.Int32(42).GetPointee());
         },
         [](ValueCommandsTest& t) { EXPECT_EQ(42, Get<int>(t.db.At(t.asset, "count"))); }, MissingUndo::kFalse},
        {"InsertValueInArray", "Add to array",
         [](ValueCommandsTest& t, char const* assetId) -> zan::fwk::ICommand* {
             // The new element goes in front of the one now at the index: inserting 15 at 1 moves
             // 20 and 30 up to 2 and 3.
             return new dm::CInsertValueInArrayCommand(assetId, "numbers", t.mgr(), 1, t.db.Int32(15).GetPointee());
         },
         [](ValueCommandsTest& t) { EXPECT_EQ((std::vector<int>{10, 15, 20, 30}), t.Numbers()); },
         MissingUndo::kThrows},
        {"RemoveCloneValueFromArray", "Remove UID from array",
         [](ValueCommandsTest& t, char const* assetId) -> zan::fwk::ICommand* {
             // The element is chosen by equal value, not by index or identity: a freshly made 20
             // matches the 20 stored at index 1.
             return new dm::CRemoveCloneValueFromArrayCommand(assetId, "numbers", t.mgr(), t.db.Int32(20));
         },
         [](ValueCommandsTest& t) { EXPECT_EQ((std::vector<int>{10, 30}), t.Numbers()); }, MissingUndo::kFalse},
        {"RemoveItemMetadata", "Remove Item Metadata",
         [](ValueCommandsTest& t, char const* assetId) -> zan::fwk::ICommand* {
             return new dm::CRemoveItemMetadataCommand(assetId, t.mgr(), "Tags");
         },
         [](ValueCommandsTest& t) { EXPECT_TRUE(t.MetaData("Tags").IsNull()); }, MissingUndo::kFalse},
        {"RemoveUIDFromArray", "Remove UID from array",
         [](ValueCommandsTest& t, char const* assetId) -> zan::fwk::ICommand* {
             // "refs" holds targetA at 0 and targetB at 1, so the removal must leave exactly
             // targetB.
             return new dm::CRemoveUIDFromArrayCommand(assetId, "refs", t.mgr(), t.targetA.GetStr().c_str());
         },
         [](ValueCommandsTest& t) { EXPECT_EQ(std::vector<std::string>{t.targetB.GetStr()}, t.RefTargets()); },
         MissingUndo::kFalse},
        {"RemoveUserData", "Remove user data",
         [](ValueCommandsTest& t, char const* assetId) -> zan::fwk::ICommand* {
             return new dm::CRemoveUserDataCommand(assetId, "", t.mgr(), "note");
         },
         [](ValueCommandsTest& t) { EXPECT_TRUE(t.UserData("note").IsNull()); }, MissingUndo::kFalse},
        {"RemoveValueFromArray", "Remove from array",
         [](ValueCommandsTest& t, char const* assetId) -> zan::fwk::ICommand* {
             return new dm::CRemoveValueFromArrayCommand(assetId, "numbers", t.mgr(), 0);
         },
         [](ValueCommandsTest& t) { EXPECT_EQ((std::vector<int>{20, 30}), t.Numbers()); }, MissingUndo::kFalse},
        {"RemoveValueFromMap", "Remove from map",
         [](ValueCommandsTest& t, char const* assetId) -> zan::fwk::ICommand* {
             return new dm::CRemoveValueFromMapCommand(assetId, "table", t.mgr(), t.db.String("two").GetPointee());
         },
         [](ValueCommandsTest& t) {
             EXPECT_TRUE(t.db.At(t.asset, "table[\"two\"]").IsNull());
             // The neighbouring entry is checked too, so a command that emptied the whole map
             // would not pass.
             EXPECT_EQ(1, Get<int>(t.db.At(t.asset, "table[\"one\"]")));
         },
         MissingUndo::kFalse},
        {"SetAssetName", "Set Asset Name",
         [](ValueCommandsTest& t, char const* assetId) -> zan::fwk::ICommand* {
             return new dm::CSetAssetNameCommand(assetId, t.mgr(), "renamed");
         },
         [](ValueCommandsTest& t) { EXPECT_EQ("renamed", t.asset.GetName()); }, MissingUndo::kFalse},
        {"SetItemMetadataExisting", "Set Item Metadata",
         [](ValueCommandsTest& t, char const* assetId) -> zan::fwk::ICommand* {
             return new dm::CSetItemMetadataCommand(assetId, t.mgr(), "Tags", t.db.String("blue").GetPointee());
         },
         [](ValueCommandsTest& t) { EXPECT_EQ("blue", fyn4::standin::GetString(t.MetaData("Tags"))); },
         MissingUndo::kFalse},
        {"SetItemMetadataNew", "Set Item Metadata",
         [](ValueCommandsTest& t, char const* assetId) -> zan::fwk::ICommand* {
             // "Owner" has no entry yet, so the command must create one, unlike the "Tags" case,
             // where it replaces "red".
             return new dm::CSetItemMetadataCommand(assetId, t.mgr(), "Owner", t.db.String("me").GetPointee());
         },
         [](ValueCommandsTest& t) { EXPECT_EQ("me", fyn4::standin::GetString(t.MetaData("Owner"))); },
         MissingUndo::kFalse},
        {"SetUserData", "Set User Data",
         [](ValueCommandsTest& t, char const* assetId) -> zan::fwk::ICommand* {
             // The key has to exist already: this command raises an exception on an absent key
             // instead of adding it.
             return new dm::CSetUserDataCommand(assetId, "", t.mgr(), "note", t.db.Int32(8).GetPointee());
         },
         [](ValueCommandsTest& t) { EXPECT_EQ(8, Get<int>(t.UserData("note"))); }, MissingUndo::kFalse},
    };
    return cases;
}

// Joins the fixture with the parameter, so every pairing of a test and a case runs on a freshly
// built asset and no case sees the edits of another.
class ValueCommandCase : public ValueCommandsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ValueCommandCase, DoUndoRedoThroughUndoManager)
{
    Case const& c = GetParam();
    auto cmd = AdoptRef(c.make(*this, id.c_str()));
    EXPECT_STREQ(c.name, cmd->GetName());
    // The command is moved away here, so cmd must not be used after this line. The lambda refers
    // to c and to the fixture, which both last until the test body ends.
    ExpectDoUndoRedo(std::move(cmd), [&] { c.checkDone(*this); });
}

TEST_P(ValueCommandCase, MissingAssetAnswersFalseAndChangesNothing)
{
    Case const& c = GetParam();
    std::string const before = State();
    // The id is kept in a named string because the factories take a plain character pointer and it
    // is needed again for the second command.
    std::string const missing = NewId();
    auto cmd = AdoptRef(c.make(*this, missing.c_str()));
    // Building a command for a missing asset must succeed quietly; the failure only shows as the
    // answer of DoAction.
    EXPECT_FALSE(cmd->DoAction());
    EXPECT_EQ(before, State());
    if (c.missingUndo == MissingUndo::kFalse) {
        EXPECT_FALSE(cmd->UndoAction());
    } else {
        // The exception is expected here, so error reporting is switched off, and only for this
        // branch, to leave the other checks reporting as usual.
        fyn4::DisableErrorReportingGuard quiet;
        EXPECT_THROW(cmd->UndoAction(), fyn4::ExBase::NullPtr);
    }
    EXPECT_EQ(before, State());
    cmd.reset();

    // The undo manager files nothing that failed.
    auto again = AdoptRef(c.make(*this, missing.c_str()));
    // A new command is used because the first has already been run and undone directly. The
    // manager gets a plain pointer while the test keeps its own reference and releases it before
    // counting.
    EXPECT_FALSE(undo.ExecuteCommand(again.get(), true));
    again.reset();
    EXPECT_EQ(0u, undo.GetUndoCount());
}

// The label becomes the last part of the test name, for example
// AllCommands/ValueCommandCase.DoUndoRedoThroughUndoManager/CopyValue. Labels must therefore be
// unique and hold only letters, digits and underscores, which is why the two map cases differ in
// label though they share a command name.
INSTANTIATE_TEST_SUITE_P(AllCommands, ValueCommandCase, ::testing::ValuesIn(Cases()),
                         [](::testing::TestParamInfo<Case> const& info) { return std::string(info.param.label); });

// Paths that lead nowhere, or to a value of another kind than the command
// needs ("label" is a String), answer false and change nothing.
TEST_F(ValueCommandsTest, PathToNothingOrWrongKindAnswersFalse)
{
    using Make = std::function<zan::fwk::ICommand*(char const* path)>;
    struct PathCase {
        char const* label;
        Make make;
        bool anyKind;  // takes a value of any kind
    };
    // This table is local and not static: its lambdas capture the fixture of the running test,
    // which is gone when the test ends.
    std::vector<PathCase> const cases = {
        {"AddUserData",
         [&](char const* p) { return new dm::CAddUserDataCommand(id.c_str(), p, mgr(), "k", db.Int32(1).GetPointee()); },
         false},
        {"AddValueToMap",
         [&](char const* p) {
             return new dm::CAddValueToMapCommand(id.c_str(), p, mgr(), db.String("k").GetPointee(),
                                                  db.Int32(1).GetPointee());
         },
         false},
        {"CopyValue", [&](char const* p) { return new dm::CCopyValueCommand(id.c_str(), p, mgr(), db.Int32(1).GetPointee()); },
         true},
        {"InsertValueInArray",
         [&](char const* p) {
             return new dm::CInsertValueInArrayCommand(id.c_str(), p, mgr(), 0, db.Int32(1).GetPointee());
         },
         false},
        {"RemoveCloneValueFromArray",
         [&](char const* p) { return new dm::CRemoveCloneValueFromArrayCommand(id.c_str(), p, mgr(), db.Int32(10)); },
         false},
        {"RemoveUIDFromArray",
         [&](char const* p) {
             return new dm::CRemoveUIDFromArrayCommand(id.c_str(), p, mgr(), targetA.GetStr().c_str());
         },
         false},
        {"RemoveUserData", [&](char const* p) { return new dm::CRemoveUserDataCommand(id.c_str(), p, mgr(), "note"); },
         false},
        {"RemoveValueFromArray",
         [&](char const* p) { return new dm::CRemoveValueFromArrayCommand(id.c_str(), p, mgr(), 0); }, false},
        {"RemoveValueFromMap",
         [&](char const* p) {
             return new dm::CRemoveValueFromMapCommand(id.c_str(), p, mgr(), db.String("one").GetPointee());
         },
         false},
        {"SetUserData",
         [&](char const* p) { return new dm::CSetUserDataCommand(id.c_str(), p, mgr(), "note", db.Int32(1).GetPointee()); },
         false},
    };
    // Taken once for all commands and paths, so a change left by any of the failing runs shows up
    // at the next comparison.
    std::string const before = State();
    for (PathCase const& c : cases) {
        // Three ways to miss: an attribute that does not exist, an index past the three elements,
        // and an attribute that exists but holds a String.
        for (char const* path : {"nosuch", "numbers[7]", "label"}) {
            // Copying a value accepts any kind of target, so "label" is no wrong path for it. The
            // conversion to std::string makes this a comparison of text and not of pointers.
            if (c.anyKind && std::string(path) == "label") {
                continue;
            }
            SCOPED_TRACE(std::string(c.label) + " at " + path);
            auto cmd = AdoptRef(c.make(path));
            EXPECT_FALSE(cmd->DoAction());
            // The command is destroyed before the state is compared, so the check covers its
            // destructor as well.
            cmd.reset();
            EXPECT_EQ(before, State());
        }
    }
}

TEST_F(ValueCommandsTest, NullManagerAnswersFalse)
{
    std::string const before = State();
    // The explicit template argument gives the different command classes one common element type.
    // The references stay in the vector, so the commands live until after the final state check.
    std::vector<kesta::datamodel::IntrusiveRef<zan::fwk::ICommand>> const cmds = {
        AdoptRef<zan::fwk::ICommand>(
            new dm::CAddUserDataCommand(id.c_str(), "", nullptr, "k", db.Int32(1).GetPointee())),
        AdoptRef<zan::fwk::ICommand>(new dm::CCopyValueCommand(id.c_str(), "count", nullptr, db.Int32(1).GetPointee())),
        AdoptRef<zan::fwk::ICommand>(new dm::CRemoveUserDataCommand(id.c_str(), "", nullptr, "note")),
        AdoptRef<zan::fwk::ICommand>(new dm::CSetAssetNameCommand(id.c_str(), nullptr, "x")),
        AdoptRef<zan::fwk::ICommand>(
            new dm::CSetItemMetadataCommand(id.c_str(), nullptr, "Tags", db.String("x").GetPointee())),
    };
    for (auto const& cmd : cmds) {
        SCOPED_TRACE(cmd->GetName());
        EXPECT_FALSE(cmd->DoAction());
        // Undo is called although DoAction failed, and it has to answer false as well instead of
        // using the manager.
        EXPECT_FALSE(cmd->UndoAction());
    }
    EXPECT_EQ(before, State());
}

TEST_F(ValueCommandsTest, GetValueAtPathUnwrapsEntriesAndAttributes)
{
    // A null path and an empty path both mean the asset itself, which is compared here by its
    // text.
    EXPECT_EQ(db.Text(asset), db.Text(dm::GetValueAtPath(mgr(), id.c_str(), nullptr)));
    EXPECT_EQ(db.Text(asset), db.Text(dm::GetValueAtPath(mgr(), id.c_str(), "")));
    EXPECT_EQ(3, Get<int>(dm::GetValueAtPath(mgr(), id.c_str(), "count")));
    // The result is the value stored under the key, not the map entry around it, so Get<int> can
    // read 2 directly; in the same way "numbers[2]" gives the plain 30.
    EXPECT_EQ(2, Get<int>(dm::GetValueAtPath(mgr(), id.c_str(), "table[\"two\"]")));
    EXPECT_EQ(30, Get<int>(dm::GetValueAtPath(mgr(), id.c_str(), "numbers[2]")));
    // The value at an attribute is the attribute's own value object.
    EXPECT_EQ(db.At(asset, "numbers").GetPointee(), dm::GetValueAtPath(mgr(), id.c_str(), "numbers").GetPointee());

    // An unknown path, an unknown asset, a malformed id and a null manager all give an empty value
    // and raise nothing, so callers can test for IsNull alone.
    EXPECT_TRUE(dm::GetValueAtPath(mgr(), id.c_str(), "nosuch").IsNull());
    EXPECT_TRUE(dm::GetValueAtPath(mgr(), NewId().c_str(), nullptr).IsNull());
    EXPECT_TRUE(dm::GetValueAtPath(mgr(), "not an id", "count").IsNull());
    EXPECT_TRUE(dm::GetValueAtPath(nullptr, id.c_str(), "count").IsNull());
}

TEST_F(ValueCommandsTest, GetArrayIndexOfUIDFindsSharedReferencesOnly)
{
    FYNPtr<fyn4::IDynArrayVal> const refs = Array("refs");
    EXPECT_EQ(0, dm::CRemoveUIDFromArrayCommand::GetArrayIndexOfUID(refs, targetA.GetStr().c_str()));
    EXPECT_EQ(1, dm::CRemoveUIDFromArrayCommand::GetArrayIndexOfUID(refs, targetB.GetStr().c_str()));
    EXPECT_EQ(-1, dm::CRemoveUIDFromArrayCommand::GetArrayIndexOfUID(refs, NewId().c_str()));
    // The elements of "numbers" are integers and not references, so they are passed over as
    // non-matching and the answer is -1, the same as for an unknown id.
    EXPECT_EQ(-1, dm::CRemoveUIDFromArrayCommand::GetArrayIndexOfUID(Array("numbers"), targetA.GetStr().c_str()));

    fyn4::DisableErrorReportingGuard quiet;
    // An empty array pointer is not treated as an empty array: it raises the exception instead of
    // answering -1.
    EXPECT_THROW(dm::CRemoveUIDFromArrayCommand::GetArrayIndexOfUID(FYNPtr<fyn4::IDynArrayVal>(),
                                                                    targetA.GetStr().c_str()),
                 fyn4::ExBase::NullPtr);
}

// A key that existed: the first run remembers its value, a redo keeps it.
TEST_F(ValueCommandsTest, AddValueToMapRedoKeepsFirstOldValue)
{
    auto cmd = AdoptRef(new dm::CAddValueToMapCommand(id.c_str(), "table", mgr(), db.String("one").GetPointee(),
                                                      db.Int32(5).GetPointee()));
    ASSERT_TRUE(undo.ExecuteCommand(cmd.get(), true));
    cmd.reset();
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(1, Get<int>(db.At(asset, "table[\"one\"]")));

    // Someone else's edit between undo and redo. The redo writes 5 over the 9, yet the following
    // undo returns to 1, because the old value was recorded by the first run only.
    db.SetScalar(asset, "table[\"one\"]", 9);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(5, Get<int>(db.At(asset, "table[\"one\"]")));
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(1, Get<int>(db.At(asset, "table[\"one\"]")));
}

TEST_F(ValueCommandsTest, AddValueToMapKeepsTheCallersValueOut)
{
    Value const value = db.Int32(5);
    auto cmd = AdoptRef(new dm::CAddValueToMapCommand(id.c_str(), "table", mgr(), db.String("new").GetPointee(),
                                                    value.GetPointee()));
    // Changing the caller's value to 99 after construction must not reach the command, which still
    // writes 5 into the map.
    fyn4::standin::SetScalarValue(value, 99LL);  // the command holds a clone
    EXPECT_TRUE(cmd->DoAction());
    EXPECT_EQ(5, Get<int>(db.At(asset, "table[\"new\"]")));
    cmd.reset();
}

TEST_F(ValueCommandsTest, RemoveUIDGoneBeforeFirstRunChangesNothing)
{
    // The command is built while targetA is still in the array. That order matters: a UID already
    // absent at construction makes DoAction answer false, whereas one that vanishes later counts
    // as success with nothing done.
    auto cmd = AdoptRef(new dm::CRemoveUIDFromArrayCommand(id.c_str(), "refs", mgr(), targetA.GetStr().c_str()));
    ASSERT_EQ(fyn4::FYN_OK, Array("refs")->Remove(0));
    std::string const before = State();
    EXPECT_TRUE(cmd->DoAction());
    EXPECT_EQ(before, State());
    EXPECT_TRUE(cmd->UndoAction());
    EXPECT_EQ(before, State());
    cmd.reset();
}

// A redo that finds nothing leaves the next undo nothing to insert.
TEST_F(ValueCommandsTest, RemoveUIDRedoFindingNothingUndoesNothing)
{
    auto cmd = AdoptRef(new dm::CRemoveUIDFromArrayCommand(id.c_str(), "refs", mgr(), targetA.GetStr().c_str()));
    ASSERT_TRUE(undo.ExecuteCommand(cmd.get(), true));
    cmd.reset();
    ASSERT_TRUE(undo.Undo());
    ASSERT_EQ(fyn4::FYN_OK, Array("refs")->Remove(0));  // targetA gone again, by someone else

    std::string const before = State();
    // The first run removed an element at 0, and that record must not survive this empty redo;
    // otherwise the undo below would insert targetA a second time.
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(before, State());
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(before, State());
    EXPECT_EQ(std::vector<std::string>{targetB.GetStr()}, RefTargets());
}

// A redo looks the element up again and the undo puts it back where it was found.
TEST_F(ValueCommandsTest, RemoveUIDRedoUsesTheNewPosition)
{
    auto cmd = AdoptRef(new dm::CRemoveUIDFromArrayCommand(id.c_str(), "refs", mgr(), targetA.GetStr().c_str()));
    ASSERT_TRUE(undo.ExecuteCommand(cmd.get(), true));
    cmd.reset();
    ASSERT_TRUE(undo.Undo());
    FYNPtr<fyn4::IDynArrayVal> const refs = Array("refs");
    // Insert returns the new element, which is then pointed at targetB, so the array reads B, A,
    // B. The redo must remove index 1 and leave B, B; reusing the old index 0 would remove the
    // wrong element and leave A, B. The undo then inserts at 1 again.
    FYNPtr<fyn4::ISharedRefVal>(refs->Insert(0))->SetTargetId(targetB);  // targetA now at 1

    std::string const before = State();
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ((std::vector<std::string>{targetB.GetStr(), targetB.GetStr()}), RefTargets());
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(before, State());
}

TEST_F(ValueCommandsTest, RemoveUIDNotInArrayAtConstructionAnswersFalse)
{
    // The constructor does not raise anything for an unknown UID; the command just stays without
    // effect, and both of its actions answer false.
    auto cmd = AdoptRef(new dm::CRemoveUIDFromArrayCommand(id.c_str(), "refs", mgr(), NewId().c_str()));
    EXPECT_FALSE(cmd->DoAction());
    EXPECT_FALSE(cmd->UndoAction());
    cmd.reset();
}

TEST_F(ValueCommandsTest, RemoveCloneWithoutEqualElementAnswersFalse)
{
    std::string const before = State();
    // No element equals 25. DoAction reports the failure, but the undo still answers true, unlike
    // the removal by index, whose undo answers false when nothing was removed.
    auto cmd = AdoptRef(new dm::CRemoveCloneValueFromArrayCommand(id.c_str(), "numbers", mgr(), db.Int32(25)));
    EXPECT_FALSE(cmd->DoAction());
    EXPECT_TRUE(cmd->UndoAction());  // nothing removed: nothing to put back
    EXPECT_EQ(before, State());
    cmd.reset();
}

// Run directly, a second DoAction that finds no equal element leaves the undo
// nothing to insert.
TEST_F(ValueCommandsTest, RemoveCloneSecondRunFindingNothingUndoesNothing)
{
    auto cmd = AdoptRef(new dm::CRemoveCloneValueFromArrayCommand(id.c_str(), "numbers", mgr(), db.Int32(20)));
    ASSERT_TRUE(cmd->DoAction());
    ASSERT_TRUE(cmd->UndoAction());
    EXPECT_EQ((std::vector<int>{10, 20, 30}), Numbers());
    // Takes out the 20 that the undo has just put back at index 1, so the second run has nothing
    // to match. Had the command kept the element from its first run, the last undo would bring 20
    // back.
    ASSERT_EQ(fyn4::FYN_OK, Array("numbers")->Remove(1));

    EXPECT_FALSE(cmd->DoAction());
    EXPECT_TRUE(cmd->UndoAction());
    EXPECT_EQ((std::vector<int>{10, 30}), Numbers());
    cmd.reset();
}

TEST_F(ValueCommandsTest, RemoveCloneWithEmptyValueThrowsOnlyWhenTheArrayExists)
{
    fyn4::DisableErrorReportingGuard quiet;
    // The constructor itself raises the exception, since the array is found and the empty value is
    // then needed. With "nosuch" there is no array, the value is not touched and the failure waits
    // for DoAction.
    EXPECT_THROW(dm::CRemoveCloneValueFromArrayCommand(id.c_str(), "numbers", mgr(), Value()), fyn4::ExBase::NullPtr);

    auto cmd = AdoptRef(new dm::CRemoveCloneValueFromArrayCommand(id.c_str(), "nosuch", mgr(), Value()));
    EXPECT_FALSE(cmd->DoAction());
    cmd.reset();
}

// Two removals of index 1 built before either runs (as a macro builds them):
// each undo puts back what its own run removed.
TEST_F(ValueCommandsTest, SecondRemovalOfSameIndexUndoesToOriginal)
{
    std::string const before = State();
    auto macro = AdoptRef(new zan::fwk::CBaseCommand("remove values from array"));
    // The macro takes over the new command, so there is no AdoptRef here. Both commands are built
    // while 20 is at index 1, before either has run.
    macro->AddCommand(new dm::CRemoveValueFromArrayCommand(id.c_str(), "numbers", mgr(), 1), false);
    macro->AddCommand(new dm::CRemoveValueFromArrayCommand(id.c_str(), "numbers", mgr(), 1), false);
    ASSERT_TRUE(undo.ExecuteCommand(macro.get(), true));
    macro.reset();
    // The first removal takes 20 and leaves {10, 30}; the second takes 30 from the same index.
    // Undoing in reverse inserts 30 and then 20 at index 1. Elements remembered at construction
    // would both be 20, and the undo would end in {10, 20, 20}.
    EXPECT_EQ(std::vector<int>{10}, Numbers());
    std::string const after = State();

    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ((std::vector<int>{10, 20, 30}), Numbers());
    EXPECT_EQ(before, State());
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(after, State());
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(before, State());
}

TEST_F(ValueCommandsTest, RemoveValueFromArrayIndexIsCheckedAtConstruction)
{
    std::string const before = State();
    // The first index is one past the end. The second is 4294967297, whose low 32 bits are 1: cut
    // to 32 bits it would look valid and remove 20, so the check has to use the full width.
    for (std::uint64_t index : {std::uint64_t{3}, (std::uint64_t{1} << 32) + 1}) {
        SCOPED_TRACE(index);
        auto cmd = AdoptRef(new dm::CRemoveValueFromArrayCommand(id.c_str(), "numbers", mgr(), index));
        EXPECT_FALSE(cmd->DoAction());
        EXPECT_FALSE(cmd->UndoAction());
        cmd.reset();
    }
    EXPECT_EQ(before, State());

    // Valid when made, gone when run: nothing to remove, nothing to put back.
    auto cmd = AdoptRef(new dm::CRemoveValueFromArrayCommand(id.c_str(), "numbers", mgr(), 2));
    // Index 2 held 30 when the command was made, so construction accepted it; the array shrinks
    // before the run, and the index has to be tested again then.
    ASSERT_EQ(fyn4::FYN_OK, Array("numbers")->Remove(2));
    EXPECT_FALSE(cmd->DoAction());
    EXPECT_FALSE(cmd->UndoAction());
    EXPECT_EQ((std::vector<int>{10, 20}), Numbers());
    cmd.reset();
}

TEST_F(ValueCommandsTest, InsertValueInArrayUsesTheLow32BitsOfTheIndex)
{
    // The index 4294967297 is reduced to its low 32 bits, which are 1, so 15 lands between 10 and
    // 20. Removal by index refuses this same number.
    auto cmd = AdoptRef(new dm::CInsertValueInArrayCommand(id.c_str(), "numbers", mgr(), (std::uint64_t{1} << 32) + 1,
                                                         db.Int32(15).GetPointee()));
    EXPECT_TRUE(cmd->DoAction());
    EXPECT_EQ((std::vector<int>{10, 15, 20, 30}), Numbers());
    EXPECT_TRUE(cmd->UndoAction());
    EXPECT_EQ((std::vector<int>{10, 20, 30}), Numbers());
    cmd.reset();
}

TEST_F(ValueCommandsTest, InsertBeyondTheArrayRaisesNullPtrAndFilesNothing)
{
    std::string const before = State();
    auto cmd = AdoptRef(new dm::CInsertValueInArrayCommand(id.c_str(), "numbers", mgr(), 9, db.Int32(1).GetPointee()));
    fyn4::DisableErrorReportingGuard quiet;
    // The index is not refused at construction; inserting at 9 into three elements raises the
    // exception, which passes out through ExecuteCommand. The manager must then hold no entry and
    // the array must be unchanged.
    EXPECT_THROW(undo.ExecuteCommand(cmd.get(), true), fyn4::ExBase::NullPtr);
    cmd.reset();
    EXPECT_EQ(0u, undo.GetUndoCount());
    EXPECT_EQ(before, State());
}

TEST_F(ValueCommandsTest, SetUserDataOnAbsentKeyRaisesNullPtr)
{
    auto cmd = AdoptRef(new dm::CSetUserDataCommand(id.c_str(), "", mgr(), "absent", db.Int32(1).GetPointee()));
    fyn4::DisableErrorReportingGuard quiet;
    // Setting is not adding: an absent key raises the exception, and the last check confirms that
    // no entry was left behind.
    EXPECT_THROW(cmd->DoAction(), fyn4::ExBase::NullPtr);
    cmd.reset();
    EXPECT_TRUE(UserData("absent").IsNull());
}

TEST_F(ValueCommandsTest, SetAssetNameUndoGivesBackTheNameAtConstruction)
{
    auto cmd = AdoptRef(new dm::CSetAssetNameCommand(id.c_str(), mgr(), "new"));
    // Renames the asset after the command has recorded "rec" but before it runs. The undo
    // therefore returns to "rec" and not to "between", the name that the run replaced.
    ASSERT_EQ(fyn4::FYN_OK, (*asset)->Rename("between"));
    ASSERT_TRUE(undo.ExecuteCommand(cmd.get(), true));
    cmd.reset();
    EXPECT_EQ("new", asset.GetName());
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ("rec", asset.GetName());
}

// Metadata that a command creates is placed in the asset's source, so it
// survives a commit and a reload.
TEST_F(ValueCommandsTest, MetadataAddedByCommandsIsPlaced)
{
    auto set = AdoptRef(new dm::CSetItemMetadataCommand(id.c_str(), mgr(), "Owner", db.String("me").GetPointee()));
    ASSERT_TRUE(undo.ExecuteCommand(set.get(), true));
    set.reset();
    auto remove = AdoptRef(new dm::CRemoveItemMetadataCommand(id.c_str(), mgr(), "Tags"));
    ASSERT_TRUE(undo.ExecuteCommand(remove.get(), true));
    remove.reset();
    // Undoing the removal creates the "Tags" entry anew, so the reload covers both ways of
    // creating metadata: setting a new key, and undoing a removal.
    ASSERT_TRUE(undo.Undo());  // "Tags" added again
    ASSERT_EQ(fyn4::FYN_OK, db.Commit());

    fyn4::standin::Database reloaded(tmp.Sub("reloaded"));
    // A second database opens the files that the commit has just written, so what it finds comes
    // from disk and not from the memory of the first one. The commit must come before this.
    ASSERT_EQ(fyn4::FYN_OK, fyn4::IMultiFileDataSource::Create(tmp.Sub("db"), 0, 0, true, reloaded.mgr()));
    EXPECT_EQ("me", fyn4::standin::GetString(fyn4::standin::MetaData(reloaded.mgr(), id, "Owner")));
    EXPECT_EQ("red", fyn4::standin::GetString(fyn4::standin::MetaData(reloaded.mgr(), id, "Tags")));
}

TEST_F(ValueCommandsTest, SetItemMetadataUndoKeepsAnExistingEntry)
{
    auto cmd = AdoptRef(new dm::CSetItemMetadataCommand(id.c_str(), mgr(), "Tags", db.String("blue").GetPointee()));
    ASSERT_TRUE(undo.ExecuteCommand(cmd.get(), true));
    cmd.reset();
    ASSERT_TRUE(undo.Undo());
    // The entry was there before the command, so the undo must restore its value and not remove
    // it. Validity is asserted first, so the text is read only from an entry that exists.
    ASSERT_TRUE(MetaData("Tags").IsValid());
    EXPECT_EQ("red", fyn4::standin::GetString(MetaData("Tags")));
}

}  // namespace
