/*
 * Checks the XML text that fyn4 values are written to and read from, in both directions. The tests
 * share a fixture whose Write and Read wrap the XML service, so a value goes out as text and comes
 * back as a list of new values. One group of checks compares values and texts after a round trip,
 * and another pins the exact compact text. The rest feed in broken, cut-off or too deeply nested
 * texts and expect an empty list, since a text with one bad part must yield nothing at all.
 */
#include "shapes.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

using fyn4::FYNPtr;
using shapes::Value;

// GoogleTest builds a new fixture object for each test, so classes and assets made in one test
// don't reach the next.
class TextTest : public ::testing::Test {
protected:
    // The order of these members matters: the database is given a folder under tmp, and the schema
    // and the service are made from the database. Destruction runs in reverse, so the folder
    // holder goes last.
    fyn4::standin::TempDir tmp;
    fyn4::standin::Database db{tmp.Sub("db")};
    shapes::Schema s{db};
    FYNPtr<fyn4::IXMLService> xml = fyn4::IXMLService::GetXMLService(db.instance());

    // A failed write is recorded but doesn't stop the test; the caller then gets whatever out
    // holds. The element is passed as a raw pointer, so its holder must last through the call. A
    // temporary such as db.Int32(1) does, because it lives until the full expression ends.
    std::string Write(fyn4::IPathElement* e, int flags = 0)
    {
        std::string out;
        EXPECT_EQ(fyn4::FYN_OK, xml->Write(e, out, flags));
        return out;
    }
    // Malformed text raises no error here: the iterator is at its end from the start and the list
    // comes back empty. The tests therefore tell success from failure by the size of the list.
    std::vector<Value> Read(std::string const& text)
    {
        std::vector<Value> values;
        for (fyn4::CElementIterator it = xml->Read(text, db.source(), fyn4::DbObjectId(), false); !it.AtEnd();
             it.Next()) {
            values.push_back(Value(it.Current()));
        }
        return values;
    }
    static std::string Id(shapes::TypeHandle const& t) { return t.GetDbObjectId().GetStr(); }
};

TEST_F(TextTest, ValuesReadBackEqual)
{
    using Make = std::function<Value()>;
    // Each value is made by a function, so it is built only when its case runs and under that
    // case's trace. The numbers sit at the limits of their types, where a lost digit or sign would
    // show. The string with special characters is given an explicit length, because a plain
    // literal would end at its zero byte.
    std::pair<char const*, Make> const cases[] = {
        {"int8 min", [&] { return db.Int8(-128); }},
        {"uint8 max", [&] { return db.UInt8(255); }},
        {"int16", [&] { return db.Int16(-32768); }},
        {"uint16", [&] { return db.UInt16(65535); }},
        {"int32 min", [&] { return db.Int32(std::numeric_limits<int>::min()); }},
        {"uint32 max", [&] { return db.UInt32(4294967295u); }},
        {"int64 min", [&] { return db.Int64(std::numeric_limits<long long>::min()); }},
        {"uint64 max", [&] { return db.UInt64(std::numeric_limits<unsigned long long>::max()); }},
        {"float tenth", [&] { return db.Float(0.1f); }},
        {"float denormal", [&] { return db.Float(std::numeric_limits<float>::denorm_min()); }},
        {"float max", [&] { return db.Float(std::numeric_limits<float>::max()); }},
        {"float -0", [&] { return db.Float(-0.0f); }},
        {"float inf", [&] { return db.Float(std::numeric_limits<float>::infinity()); }},
        {"float nan", [&] { return db.Float(std::numeric_limits<float>::quiet_NaN()); }},
        {"double third", [&] { return db.Double(1.0 / 3.0); }},
        {"double denormal", [&] { return db.Double(std::numeric_limits<double>::denorm_min()); }},
        {"double max", [&] { return db.Double(std::numeric_limits<double>::max()); }},
        {"double -inf", [&] { return db.Double(-std::numeric_limits<double>::infinity()); }},
        {"bool", [&] { return db.Bool(true); }},
        {"string specials", [&] { return db.String(std::string("a<b>&\"'\n\t\x01\x7f\xc3\xa9z\0end", 17)); }},
        {"string empty", [&] { return db.String(""); }},
        {"string blanks", [&] { return db.String("  two  "); }},
        {"enum", [&] { return db.Enum(s.color, 3); }},
        {"enum off its items", [&] { return db.Enum(s.color, -77); }},
        {"ref", [&] {
             Value r = db.New(s.ref);
             db.SetTarget(r, fyn4::DbObjectId(fyn4::DbObjectId::CreateUID));
             return r;
         }},
        {"ref nil", [&] { return db.New(s.ref); }},
        {"typedef", [&] { return db.New(s.meters); }},
        {"class default", [&] { return db.New(s.point); }},
        {"fixed array", [&] { return db.New(s.triple); }},
        {"empty dynamic array", [&] { return db.New(s.points); }},
        {"empty map", [&] { return db.New(s.dict); }},
        {"whole scene", [&] { return db.At(shapes::MakeScene(db, s), ""); }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.first);
        Value v = c.second();
        // Both flag values must give text that reads back to the same value; only 0 also promises
        // a single line.
        for (int flags : {0, 1}) {
            std::string const text = Write(v.GetPointee(), flags);
            std::vector<Value> back = Read(text);
            // An assertion, not an expectation, because the lines below index back[0].
            ASSERT_EQ(1u, back.size()) << text;
            // This holds for the NaN case too, so Compare has to report a NaN equal to the one
            // read back, unlike the == operator on floats.
            EXPECT_EQ(0, v->Compare(back[0].GetPointee())) << text;
            // Writing the copy again must give the same text, which also catches differences that
            // a comparison may pass over, such as the sign of -0.
            EXPECT_EQ(text, Write(back[0].GetPointee(), flags));
            EXPECT_EQ(v->GetType(), back[0]->GetType());
            EXPECT_TRUE(back[0]->GetParent().IsNull());
            // Even the string holding a newline passes, since the character is written as &#10;.
            if (flags == 0) {
                EXPECT_EQ(std::string::npos, text.find('\n'));
            }
        }
    }
    // Several values in one text, each its own.
    std::string const two = Write(db.Int32(1).GetPointee()) + "\n " + Write(db.String("x").GetPointee());
    EXPECT_EQ(2u, Read(two).size());
    EXPECT_TRUE(Read("").empty());
    EXPECT_TRUE(Read(" \n").empty());
}

TEST_F(TextTest, CompactForm)
{
    shapes::AssetHandle p1 = db.ValueAsset("p1", s.point);
    db.SetScalar(p1, "x", 7);
    db.SetScalar(p1, "label", std::string("a&b"));
    // The id is spelled out here, and again for the floats and bool below, so a changed built-in
    // type id fails the test. Ids taken from Id() would change along with it.
    EXPECT_EQ("<v t=\"F4B17100-0000-4000-8000-000000000006\">7</v>", db.Text(db.At(p1, "x")));
    std::string const i32 = "<v t=\"" + Id(s.i32) + "\">";
    std::string const str = "<v t=\"" + Id(s.str) + "\">";
    // y was never set and still appears, as 0: each attribute is written, in the order x, y,
    // label.
    EXPECT_EQ("<v t=\"" + Id(s.point) + "\"><a n=\"x\">" + i32 + "7</v></a><a n=\"y\">" + i32 +
                  "0</v></a><a n=\"label\">" + str + "a&amp;b</v></a></v>",
              db.Text(p1));
    EXPECT_EQ(str + "&lt;&gt;&quot;&apos;&#10;&#0;</v>", db.Text(db.String(std::string("<>\"'\n\0", 6))));
    EXPECT_EQ("<v t=\"" + Id(s.triple) + "\">" + i32 + "0</v> " + i32 + "0</v> " + i32 + "0</v></v>",
              db.Text(db.New(s.triple)));
    FYNPtr<fyn4::IMapVal> m(db.New(s.dict));
    // AddEntry hands back the value of the new entry, which is then set in place.
    FYNPtr<fyn4::INumericVal<int>>(m->AddEntry(db.String("k").GetPointee()))->SetValue(1);
    EXPECT_EQ("<v t=\"" + Id(s.dict) + "\"><m>" + str + "k</v> " + i32 + "1</v></m></v>", db.Text(Value(m)));
    // Nine significant digits are enough to restore any float exactly, and the seventeen in the
    // next check do the same for any double.
    EXPECT_EQ("<v t=\"F4B17100-0000-4000-8000-00000000000A\">0.100000001</v>", db.Text(db.Float(0.1f)));
    EXPECT_EQ("<v t=\"F4B17100-0000-4000-8000-00000000000B\">0.33333333333333331</v>", db.Text(db.Double(1.0 / 3)));
    EXPECT_EQ("<v t=\"F4B17100-0000-4000-8000-00000000000B\">-inf</v>", db.Text(db.Double(-INFINITY)));
    EXPECT_EQ("<v t=\"F4B17100-0000-4000-8000-000000000001\">false</v>", db.Text(db.Bool(false)));
}

TEST_F(TextTest, WriteTakesValuesAttributesEntriesAndAssets)
{
    shapes::AssetHandle a = shapes::MakeScene(db, s);
    FYNPtr<fyn4::IValueAsset> asset = *a;
    std::string const root = db.Text(a);
    // Writing an asset gives the text of its root value, with nothing around it.
    EXPECT_EQ(root, Write(asset.GetPointee()));
    EXPECT_EQ(db.Text(db.At(a, "origin.x")), Write(asset->GetElement("origin.x").GetPointee()));
    EXPECT_EQ(db.Text(db.At(a, "lookup[red]")), Write(asset->GetElement("lookup[red]").GetPointee()));
    std::string out = "untouched";
    FYNPtr<fyn4::IPathElement> type(*s.point);
    // A type is a path element too, but has no value to write. Both refusals must leave out as it
    // was.
    EXPECT_EQ(fyn4::FYN_E_INVALIDARG, xml->Write(type.GetPointee(), out, 0));
    EXPECT_EQ(fyn4::FYN_E_INVALIDARG, xml->Write(nullptr, out, 0));
    EXPECT_EQ("untouched", out);
    // The read's end is safe to ask.
    fyn4::CElementIterator it = xml->Read("<v>", db.source(), fyn4::DbObjectId(), false);
    EXPECT_TRUE(it.AtEnd());
    EXPECT_TRUE(it.Current().IsNull());
    // Stepping on from the end must do no harm.
    it.Next();
    // The text itself is valid; the null source alone makes the read come back empty.
    EXPECT_TRUE(xml->Read(root, nullptr, fyn4::DbObjectId(), false).AtEnd());

    db.SetXMLServiceAvailable(false);
    EXPECT_TRUE(fyn4::IXMLService::GetXMLService(db.instance()).IsNull());
    db.SetXMLServiceAvailable(true);
    EXPECT_TRUE(fyn4::IXMLService::GetXMLService(db.instance()).IsValid());
}

TEST_F(TextTest, MalformedTextsFailWhole)
{
    std::string const i32 = "<v t=\"" + Id(s.i32) + "\">";
    std::string const i8 = "<v t=\"" + Id(db.Builtin(fyn4::UID_Int8Type())) + "\">";
    std::string const u32 = "<v t=\"" + Id(db.Builtin(fyn4::UID_UInt32Type())) + "\">";
    std::string const f32 = "<v t=\"" + Id(db.Builtin(fyn4::UID_FloatType())) + "\">";
    std::string const f64 = "<v t=\"" + Id(s.dbl) + "\">";
    std::string const b = "<v t=\"" + Id(db.Builtin(fyn4::UID_BoolType())) + "\">";
    std::string const str = "<v t=\"" + Id(s.str) + "\">";
    std::string const pt = "<v t=\"" + Id(s.point) + "\">";
    std::string const attrs = "<a n=\"x\">" + i32 + "1</v></a><a n=\"y\">" + i32 + "2</v></a><a n=\"label\">" + str +
                              "l</v></a>";
    std::string const good = pt + attrs + "</v>";
    // Proves the shared pieces valid, so the cases built from them fail because of what was
    // spoiled and not because of a bad piece.
    ASSERT_EQ(1u, Read(good).size());
    std::string const triple = "<v t=\"" + Id(s.triple) + "\">";
    std::string const dict = "<v t=\"" + Id(s.dict) + "\">";
    std::string const ref = "<v t=\"" + Id(s.ref) + "\">";
    char const* const unknown = "<v t=\"12345678-1234-1234-1234-123456789ABC\">1</v>";
    // Most cases differ from a valid text in one detail. Several numbers are just out of range:
    // 2147483648 is one above the int32 maximum, 128 one above that of int8, and &#256; one above
    // the largest byte. Others break the structure, with attributes missing, swapped or of the
    // wrong type, a repeated map key, or two elements where the array needs three. The last
    // reference id is one digit short.
    std::string const cases[] = {
        i32 + "x</v>",
        i32 + "1 </v>",
        i32 + " 1</v>",
        i32 + "+1</v>",
        i32 + "</v>",
        i32 + "2147483648</v>",
        i8 + "128</v>",
        u32 + "-1</v>",
        b + "1</v>",
        b + "True</v>",
        f32 + "1e39</v>",
        f64 + "0x10</v>",
        f64 + "INF</v>",
        f64 + "1e</v>",
        unknown,
        "<v t=\"Int32\">1</v>",
        "<v>1</v>",
        "<v t=\"" + Id(s.i32) + "\" x=\"1\">1</v>",
        "<v t='" + Id(s.i32) + "'>1</v>",
        "<v t=\"" + Id(s.i32) + "\"t=\"1\">1</v>",
        i32 + "1",
        i32 + "1</w>",
        i32 + "1</v>trailing",
        "lead" + i32 + "1</v>",
        i32 + "1</v>" + i32 + "x</v>",  // the second spoils the first
        "<w>" + i32 + "1</v></w>",
        str + "&foo;</v>",
        str + "&#256;</v>",
        str + "&#;</v>",
        str + "&amp</v>",
        str + "a<b</v>",
        str + "<x/></v>",
        "<!-- c -->" + i32 + "1</v>",
        "<?xml version=\"1.0\"?>" + i32 + "1</v>",
        pt + "<a n=\"x\">" + i32 + "1</v></a></v>",                          // attributes missing
        pt + "<a n=\"y\">" + i32 + "2</v></a><a n=\"x\">" + i32 + "1</v></a><a n=\"label\">" + str + "l</v></a></v>",
        pt + "<a n=\"x\">" + str + "1</v></a><a n=\"y\">" + i32 + "2</v></a><a n=\"label\">" + str + "l</v></a></v>",
        pt + "<a>" + i32 + "1</v></a><a n=\"y\">" + i32 + "2</v></a><a n=\"label\">" + str + "l</v></a></v>",
        pt + attrs + "<a n=\"z\">" + i32 + "1</v></a></v>",                  // unknown attribute
        pt + attrs + "<u k=\"a\">" + i32 + "1</v></u><u k=\"a\">" + i32 + "1</v></u></v>",
        pt + attrs + "<u>" + i32 + "1</v></u></v>",
        pt + attrs + "text</v>",
        pt + "<a n=\"x\">" + i32 + "1</v>" + i32 + "1</v></a><a n=\"y\">" + i32 + "2</v></a><a n=\"label\">" + str +
            "l</v></a></v>",
        triple + i32 + "1</v> " + i32 + "2</v></v>",
        triple + i32 + "1</v> " + str + "2</v> " + i32 + "3</v></v>",
        triple + "1 2 3</v>",
        dict + "<m>" + str + "k</v> " + i32 + "1</v></m><m>" + str + "k</v> " + i32 + "2</v></m></v>",
        dict + "<m>" + str + "k</v></m></v>",
        dict + "<m>" + i32 + "1</v> " + i32 + "1</v></m></v>",
        dict + "<e>" + str + "k</v> " + i32 + "1</v></e></v>",
        ref + "not an id</v>",
        ref + "D2BA853A-8668-704A-A121-1F7DE917B66</v>",
        "\xff\xfe<v>",
    };
    for (std::string const& c : cases) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(Read(c).empty());
    }
    // Every proper prefix of a valid text fails, and nothing reads past it.
    std::string const whole = db.Text(db.At(shapes::MakeScene(db, s, "prefixes"), ""));
    ASSERT_EQ(1u, Read(whole).size());
    // The loop stops one short of the full length, because the whole text is valid.
    for (std::size_t n = 1; n < whole.size(); ++n) {
        std::string const prefix = whole.substr(0, n);
        // Stops at the first prefix that is accepted, so one defect doesn't report thousands of
        // failures.
        ASSERT_TRUE(Read(prefix).empty()) << n;
    }
}

TEST_F(TextTest, NestingIsLimitedTo256)
{
    // A class without attributes holding itself as user data, n levels deep:
    // 2n + 1 nested elements.
    auto box = db.ClassType("Box", {});
    auto nested = [&](int n) {
        std::string const open = "<v t=\"" + Id(box) + "\">";
        std::string text;
        for (int i = 0; i < n; ++i) {
            text += open + "<u k=\"k\">";
        }
        // The innermost box is empty, which is valid because the class has no attributes. For n =
        // 1 the result is v, u, v: three nested elements.
        text += open + "</v>";
        for (int i = 0; i < n; ++i) {
            text += "</u></v>";
        }
        return text;
    };
    // 127 boxes around the innermost make 2 * 127 + 1 = 255 levels, within the limit. The next
    // check makes 257; the count is always odd, so 256 itself can't be built this way.
    EXPECT_EQ(1u, Read(nested(127)).size());
    EXPECT_TRUE(Read(nested(128)).empty());
    // 200001 levels must be refused as calmly as 257; a reader that recursed without a limit could
    // run out of stack here.
    EXPECT_TRUE(Read(nested(100000)).empty());
}

}  // namespace
