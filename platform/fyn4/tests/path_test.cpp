/*
 * Looks up elements of one populated asset by textual paths such as points[2].x and checks what
 * each path reaches. The fixture builds a database, the schema and a scene from shapes.h, so the
 * numbers expected here come from MakeScene. One test runs a table of good and bad paths, another
 * checks that a path yields the contained object itself, and the last reads map keys of further
 * types from text.
 */
#include "shapes.h"

namespace {

using fyn4::standin::Get;
using fyn4::standin::GetString;
using fyn4::standin::Value;

// Kind of element a path ends at. The kinds are told apart by the interface the element answers
// to, and kNone stands for a path that must find nothing.
enum class What { kNone, kValue, kAttr, kEntry };

struct PathCase {
    char const* path;
    What what;
    char const* expect;  // "i:N" an int, "s:TEXT" a string, "" not checked
};

// The members depend on each other from top to bottom: the folder, the database in it, the types
// in the database, then the scene made of those types. Members are built in this order and
// destroyed in reverse, so moving one above what it uses breaks the set-up.
class PathTest : public ::testing::Test {
protected:
    fyn4::standin::TempDir tmp;
    fyn4::standin::Database db{tmp.Sub("db")};
    shapes::Schema s{db};
    shapes::AssetHandle scene = shapes::MakeScene(db, s);
};

TEST_F(PathTest, PathsDesignateTheirElementOrNothing)
{
    // The edges follow from MakeScene. It inserts three points with x of 0, 10 and 20, so
    // points[2].x is 20 and points[3] is one past the end. Green has the number 2, so
    // byColor[Green] and byColor[2] reach the same entry. The names map has Int32 keys, and
    // 3000000000 is above their largest value, 2147483647.
    PathCase const cases[] = {
        {"", What::kValue, ""},
        {"name", What::kAttr, "s:main <scene> & \"more\""},
        {"origin", What::kAttr, ""},
        {"origin.x", What::kAttr, "i:-4"},
        {"points[2]", What::kValue, ""},
        {"points[2].x", What::kAttr, "i:20"},
        {"points[00].x", What::kAttr, "i:0"},
        {"lookup[\"red\"]", What::kEntry, "i:1"},
        {"lookup[red]", What::kEntry, "i:1"},
        {"lookup[\"a b\"]", What::kEntry, "i:2"},
        {"lookup[\"q\\\"x\"]", What::kEntry, "i:3"},
        {"lookup[q\"x]", What::kEntry, "i:3"},  // a bare key is the text up to "]"
        {"grid[1][0]", What::kValue, "i:5"},
        {"grid[1][1]", What::kValue, "i:6"},
        {"byColor[Green].count", What::kAttr, "i:4"},
        {"byColor[2].count", What::kAttr, "i:4"},
        {"byColor[Green]", What::kEntry, ""},
        {"names[-3]", What::kEntry, "s:minus three"},
        {"dist", What::kAttr, ""},
        // failures
        {"points[3]", What::kNone, ""},
        {"points[-1]", What::kNone, ""},
        {"points[]", What::kNone, ""},
        {"points[1", What::kNone, ""},
        {"points[99999999999999999999999]", What::kNone, ""},
        {"points[1].", What::kNone, ""},
        {"lookup[a b]", What::kNone, ""},
        {"lookup[\"q\\x\"]", What::kNone, ""},
        {"lookup[\"red\"", What::kNone, ""},
        {"lookup[\"red]", What::kNone, ""},
        {"lookup[blue]", What::kNone, ""},
        {"grid[0][0]", What::kNone, ""},
        {"grid[2]", What::kNone, ""},
        {"byColor[Red]", What::kNone, ""},
        {"byColor[Purple]", What::kNone, ""},
        {"names[x]", What::kNone, ""},
        {"names[3000000000]", What::kNone, ""},
        {"nothing", What::kNone, ""},
        {".name", What::kNone, ""},
        {"name.", What::kNone, ""},
        {"name.x", What::kNone, ""},
        {"origin..x", What::kNone, ""},
        {"origin[0]", What::kNone, ""},
        {"points.x", What::kNone, ""},
        {" name", What::kNone, ""},
        {"name ", What::kNone, ""},
        {"9name", What::kNone, ""},
        {"[", What::kNone, ""},
        {"]", What::kNone, ""},
    };
    fyn4::FYNPtr<fyn4::IValueAsset> asset = *scene;
    for (PathCase const& c : cases) {
        SCOPED_TRACE(c.path);
        fyn4::FYNPtr<fyn4::IPathElement> e = asset->GetElement(c.path);
        fyn4::IAttrVal* attr = fyn4::QueryInterfaceRaw<fyn4::IAttrVal>(e.GetPointee());
        fyn4::IMapEntry* entry = fyn4::QueryInterfaceRaw<fyn4::IMapEntry>(e.GetPointee());
        fyn4::IValue* value = fyn4::QueryInterfaceRaw<fyn4::IValue>(e.GetPointee());
        // The order of the tests matters for an element that answers to more than one interface:
        // attribute and map entry are tried before plain value, which would otherwise hide them.
        What const got = e.IsNull() ? What::kNone
                         : attr     ? What::kAttr
                         : entry    ? What::kEntry
                         : value    ? What::kValue
                                    : What::kNone;
        // A wrong kind ends the whole test here, because reading the value below makes sense only
        // for the expected element.
        ASSERT_EQ(c.what, got);
        std::string const expect = c.expect;
        if (expect.empty()) {
            continue;
        }
        // The value is fetched again through the database helper, which yields the contained value
        // also where the path ends at an attribute or an entry. The first two characters of the
        // expected text are its tag, so "i:-4" leaves "-4" to compare.
        Value v = db.At(scene, c.path);
        if (expect[0] == 'i') {
            EXPECT_EQ(std::stoi(expect.substr(2)), Get<int>(v));
        } else {
            EXPECT_EQ(expect.substr(2), GetString(v));
        }
    }
}

TEST_F(PathTest, StepsReachTheContainedObjectsThemselves)
{
    fyn4::FYNPtr<fyn4::IArrayVal> pts(db.At(scene, "points"));
    fyn4::FYNPtr<fyn4::IValue> root = db.At(scene, "");
    fyn4::FYNPtr<fyn4::IValueAsset> asset = *scene;
    // The pointers are compared, not the contents: a lookup that returned an equal copy would
    // fail, and writes through such a copy would not reach the asset.
    EXPECT_EQ(asset->GetRootValue().GetPointee(), root.GetPointee());
    EXPECT_EQ(pts->GetElementAt(1).GetPointee(), db.At(scene, "points[1]").GetPointee());
    // The same lookup from a value deeper down.
    fyn4::FYNPtr<fyn4::IPathElement> x = pts->GetElementAt(1)->GetElement("x");
    // MakeScene sets x of point i to i * 10, so element 1 holds 10.
    EXPECT_EQ(10, Get<int>(fyn4::FYNPtr<fyn4::IAttrVal>(x)->GetValue()));
    // The empty path is the start itself.
    EXPECT_EQ(static_cast<fyn4::IPathElement*>(pts.GetPointee()), pts->GetElement("").GetPointee());
}

TEST_F(PathTest, MapKeysOfEveryKeyKindReadFromText)
{
    auto f64 = db.Builtin(fyn4::UID_DoubleType());
    auto b = db.Builtin(fyn4::UID_BoolType());
    auto u8 = db.Builtin(fyn4::UID_UInt8Type());
    // One class with three maps that differ only in their key type, so each lookup below turns on
    // how its key text is read.
    auto holder = db.ClassType("Keys", {{"d", db.MapType("DMap", f64, s.i32)},
                                        {"b", db.MapType("BMap", b, s.i32)},
                                        {"u", db.MapType("UMap", u8, s.i32)}});
    auto a = db.ValueAsset("keys", holder);
    fyn4::FYNPtr<fyn4::IMapVal>(db.At(a, "d"))->AddEntry(db.Double(-0.5).GetPointee());
    fyn4::FYNPtr<fyn4::IMapVal>(db.At(a, "b"))->AddEntry(db.Bool(true).GetPointee());
    fyn4::FYNPtr<fyn4::IMapVal>(db.At(a, "u"))->AddEntry(db.UInt8(200).GetPointee());
    EXPECT_TRUE(db.At(a, "d[-0.5]").IsValid());
    // The key is compared as a number and not as text: -5e-1 and -0.5 are the same double.
    EXPECT_TRUE(db.At(a, "d[-5e-1]").IsValid());
    EXPECT_FALSE(db.At(a, "d[0.5]").IsValid());
    EXPECT_TRUE(db.At(a, "b[true]").IsValid());
    // A Bool key is spelled as a word. The entry for true exists, yet "1" does not find it.
    EXPECT_FALSE(db.At(a, "b[1]").IsValid());
    EXPECT_FALSE(db.At(a, "b[false]").IsValid());
    EXPECT_TRUE(db.At(a, "u[200]").IsValid());
    // 456 is 256 + 200, so a key cut down to eight bits would wrongly find the entry for 200.
    EXPECT_FALSE(db.At(a, "u[456]").IsValid());  // out of the key type's range
}

}  // namespace
