/*
 * Tests the conversions between CSimpleValue, database values and their text form, then the
 * resolvers that turn id strings into assets, values and types. The fixtures build a fresh
 * database in a temporary directory; most conversion tests send a value through the functions and
 * compare a short "kind:value" text made by Describe. The resolver tests also fill the service
 * registry with an item dictionary and one factory, which decides the item type reported beside a
 * found object. Lookup faults, a missing manager, a missing service and a missing dictionary are
 * switched on in turn to show which callers get an exception and which an empty result.
 */
#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/FYNUtils.h>
#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/ItemLibraryDictionary.h>
#include <kesta/datamodel/SimpleValue.h>
#include <library/CItemLibraryDictionary.h>

#include <fyn4/fyn4.h>
#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>
#include <ruv/serviceregistry.h>
#include <ruv/standin/testkit.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using kesta::datamodel::CSimpleValue;
namespace Internal = kesta::datamodel::Internal;
using fyn4::standin::Get;
using fyn4::standin::Value;

namespace {

// Members are initialised in the order declared: the database needs the directory, the handles
// need the database, and point needs i32 and str. Keep that order; destruction runs backwards, so
// the directory goes last.
class FYNUtilsTest : public ::testing::Test {
protected:
    fyn4::standin::TempDir tmp;
    fyn4::standin::Database db{tmp.Sub("db")};
    fyn4::standin::TypeHandle i32 = db.Builtin(fyn4::UID_Int32Type());
    fyn4::standin::TypeHandle str = db.Builtin(fyn4::UID_StringType());
    fyn4::standin::TypeHandle color = db.EnumType("Color", {{"Red", 1}, {"Green", 2}});
    fyn4::standin::TypeHandle point = db.ClassType("Point", {{"x", i32}, {"label", str}});

    static std::string TypeId(Value const& v) { return v->GetType().GetDbObjectId().GetStr(); }
};

// Kind and the field of that kind, for readable comparisons.
std::string Describe(CSimpleValue const& v)
{
    // The kind is printed as its number, so an Int32 of 2 reads "5:2" and a string "11:\"red\"".
    // Two values with equal contents but different kinds therefore never compare equal.
    std::string const kind = std::to_string(v.GetType()) + ":";
    switch (v.GetType()) {
    case CSimpleValue::eInt8:
    case CSimpleValue::eInt16:
    case CSimpleValue::eInt32:
    case CSimpleValue::eInt64:
        return kind + std::to_string(v.GetInt64Value());
    case CSimpleValue::eUInt8:
    case CSimpleValue::eUInt16:
    case CSimpleValue::eUInt32:
    case CSimpleValue::eUInt64:
        return kind + std::to_string(v.GetUInt64Value());
    case CSimpleValue::eFloat:
        return kind + std::to_string(v.GetFloatValue());
    case CSimpleValue::eDouble:
        return kind + std::to_string(v.GetDoubleValue());
    case CSimpleValue::eString:
        return kind + "\"" + v.GetStringValue() + "\"";
    case CSimpleValue::eBool:
        return kind + (v.GetBoolValue() ? "true" : "false");
    // Reached by eFYNValue, whose number is 0, and by a number outside the listed kinds. Only the
    // presence of the pointer is shown, so tests that care which value is held compare pointers or
    // contents themselves.
    default:
        return kind + (v.GetInternalValue() != nullptr ? "held" : "none");
    }
}

struct BuiltinCase {
    CSimpleValue value;
    // A reference, not a copy: the id it is bound to must outlive the case.
    fyn4::DbObjectId const& type;
    // What the database value reads, as the test kit's reader gives it.
    std::function<std::string(Value const&)> read;
    std::string expected;
    // The simple value read back from the database value.
    std::string back;
};

template <class T>
std::function<std::string(Value const&)> Reader()
{
    // Character types and bool are promoted to int by std::to_string, so a signed char of -5 reads
    // "-5" and true reads "1". Describe spells the same bool "true", which is why a case needs
    // both texts.
    return [](Value const& v) { return std::to_string(Get<T>(v)); };
}

std::vector<BuiltinCase> BuiltinCases()
{
    // This is 4294967301, which needs 33 bits. Stored as an unsigned 32-bit value it keeps only
    // the low part, 5.
    std::uint64_t const big = (std::uint64_t{1} << 32) + 5;
    // Rows with values too wide for their kind expect the low bits: 300 becomes 300 - 256 = 44 for
    // Int8, 263 becomes 7 for UInt8, and 70000 becomes 70000 - 65536 = 4464 for Int16. The other
    // numeric rows sit at or near the limits of their kind, or use fractions that binary floating
    // point holds exactly. The smallest Int32 is written as a subtraction because the literal
    // 2147483648 does not fit an int.
    return {
        {CSimpleValue().SetInt8Value(-5), fyn4::UID_Int8Type(), Reader<signed char>(), "-5", "1:-5"},
        {CSimpleValue().SetInt8Value(300), fyn4::UID_Int8Type(), Reader<signed char>(), "44", "1:44"},
        {CSimpleValue().SetUInt8Value(255), fyn4::UID_UInt8Type(), Reader<unsigned char>(), "255", "2:255"},
        {CSimpleValue().SetUInt8Value(256 + 7), fyn4::UID_UInt8Type(), Reader<unsigned char>(), "7", "2:7"},
        {CSimpleValue().SetInt16Value(-30000), fyn4::UID_Int16Type(), Reader<short>(), "-30000", "3:-30000"},
        {CSimpleValue().SetInt16Value(70000), fyn4::UID_Int16Type(), Reader<short>(), "4464", "3:4464"},
        {CSimpleValue().SetUInt16Value(65535), fyn4::UID_UInt16Type(), Reader<unsigned short>(), "65535",
         "4:65535"},
        {CSimpleValue().SetInt32Value(-2147483647 - 1), fyn4::UID_Int32Type(), Reader<int>(), "-2147483648",
         "5:-2147483648"},
        {CSimpleValue().SetUInt32Value(4294967295u), fyn4::UID_UInt32Type(), Reader<unsigned int>(), "4294967295",
         "6:4294967295"},
        {CSimpleValue().SetUInt32Value(big), fyn4::UID_UInt32Type(), Reader<unsigned int>(), "5", "6:5"},
        {CSimpleValue().SetInt64Value(std::numeric_limits<std::int64_t>::min()), fyn4::UID_Int64Type(),
         Reader<long long>(), "-9223372036854775808", "7:-9223372036854775808"},
        {CSimpleValue().SetUInt64Value(std::numeric_limits<std::uint64_t>::max()), fyn4::UID_UInt64Type(),
         Reader<unsigned long long>(), "18446744073709551615", "8:18446744073709551615"},
        {CSimpleValue().SetFloatValue(0.25f), fyn4::UID_FloatType(), Reader<float>(), std::to_string(0.25f),
         "9:" + std::to_string(0.25f)},
        {CSimpleValue().SetDoubleValue(-1.5), fyn4::UID_DoubleType(), Reader<double>(), std::to_string(-1.5),
         "10:" + std::to_string(-1.5)},
        {CSimpleValue("a <b> & c"), fyn4::UID_StringType(),
         [](Value const& v) { return fyn4::standin::GetString(v); }, "a <b> & c", "11:\"a <b> & c\""},
        {CSimpleValue().SetBoolValue(true), fyn4::UID_BoolType(), Reader<bool>(), "1", "12:true"},
        {CSimpleValue().SetBoolValue(false), fyn4::UID_BoolType(), Reader<bool>(), "0", "12:false"},
    };
}

TEST_F(FYNUtilsTest, SimpleValueToDatabaseAndBackForEveryBuiltin)
{
    for (BuiltinCase const& c : BuiltinCases()) {
        SCOPED_TRACE(Describe(c.value));
        Value const v = Internal::CreateValueFromSimpleValue(c.value, db.mgr());
        // A failed assertion leaves the whole test, not just this round; the lines below
        // dereference v.
        ASSERT_TRUE(v.IsValid());
        EXPECT_EQ(c.type.GetStr(), TypeId(v));
        EXPECT_EQ(c.expected, c.read(v));
        EXPECT_EQ(nullptr, v->GetParent().GetPointee());  // a free value

        // Read twice: the kind found for the previous case's value is tried
        // first, then the kind found the first time.
        for (int read = 0; read < 2; ++read) {
            CSimpleValue back;
            Internal::SetSimpleValueFromIValue(v, back);
            EXPECT_EQ(c.back, Describe(back)) << read;
        }
    }
}

TEST_F(FYNUtilsTest, HeldValueConvertsToAnIndependentClone)
{
    fyn4::standin::AssetHandle const p1 = db.ValueAsset("p1", point);
    db.SetScalar(p1, "x", 7);
    Value const root = db.At(p1, "");
    CSimpleValue held;
    // held refers to the asset's own root value, so a conversion that handed back the same pointer
    // would let callers edit the asset. The pointer and content checks below tell a clone from an
    // alias.
    held.SetInternalValue(root.GetPointee());

    Value const clone = Internal::CreateValueFromSimpleValue(held, db.mgr());
    ASSERT_TRUE(clone.IsValid());
    EXPECT_NE(root.GetPointee(), clone.GetPointee());
    EXPECT_EQ(0, clone->Compare(root.GetPointee()));
    fyn4::FYNPtr<fyn4::IAttrVal> const x(clone->GetElement("x"));
    ASSERT_TRUE(x.IsValid());
    // Writes 8 into the clone only. The asset must still read 7, and the two values, equal a
    // moment ago, must now differ.
    fyn4::standin::SetScalarValue(x->GetValue(), 8LL);
    EXPECT_EQ(7, Get<int>(db.At(p1, "x")));
    EXPECT_NE(0, clone->Compare(root.GetPointee()));

    // No manager is needed for a clone.
    EXPECT_TRUE(Internal::CreateValueFromSimpleValue(held, nullptr).IsValid());
}

TEST_F(FYNUtilsTest, NothingToConvertGivesEmpty)
{
    EXPECT_TRUE(Internal::CreateValueFromSimpleValue(CSimpleValue(), db.mgr()).IsNull());
    EXPECT_TRUE(Internal::CreateValueFromSimpleValue(CSimpleValue().SetInt32Value(1), nullptr).IsNull());
    CSimpleValue outOfRange;
    // Kind 13 is one past eBool, the highest number in the table above, so no builtin type matches
    // it and the result is empty rather than an exception.
    outOfRange.SetFromStringRepresentation("1", static_cast<CSimpleValue::eType>(13));
    EXPECT_TRUE(Internal::CreateValueFromSimpleValue(outOfRange, db.mgr()).IsNull());
}

TEST_F(FYNUtilsTest, SetSimpleValueFromIValueByInterface)
{
    CSimpleValue target;
    // An enum value arrives as a plain Int32 holding its number; the name "Green" is lost. The
    // same target is reused for the later calls, so each must fully replace the kind left by the
    // one before.
    Internal::SetSimpleValueFromIValue(db.Enum(color, 2), target);
    EXPECT_EQ("5:2", Describe(target));

    Internal::SetSimpleValueFromIValue(db.String("42"), target);  // strings come first
    EXPECT_EQ("11:\"42\"", Describe(target));

    // The explicit length keeps the zero byte inside the database string. The simple value ends at
    // that byte, so "cd" is lost.
    Internal::SetSimpleValueFromIValue(db.String(std::string("ab\0cd", 5)), target);
    EXPECT_EQ("11:\"ab\"", Describe(target));

    // A class value has no simple kind, so the target holds the value itself: the same pointer,
    // not a clone as in the opposite direction.
    Value const composite = db.New(point);
    Internal::SetSimpleValueFromIValue(composite, target);
    EXPECT_EQ(CSimpleValue::eFYNValue, target.GetType());
    EXPECT_EQ(composite.GetPointee(), target.GetInternalValue());
    EXPECT_TRUE(target.IsValid());

    // An empty source clears what the target held before. The kind stays eFYNValue, so callers
    // must ask IsValid and not the kind.
    Internal::SetSimpleValueFromIValue(Value(), target);
    EXPECT_EQ(CSimpleValue::eFYNValue, target.GetType());
    EXPECT_FALSE(target.IsValid());
}

TEST_F(FYNUtilsTest, TextFormReadsBackForEveryBuiltin)
{
    for (BuiltinCase const& c : BuiltinCases()) {
        SCOPED_TRACE(Describe(c.value));
        std::string const text = Internal::CreateStringBufferFromSimpleValue(c.value, db.mgr());
        EXPECT_EQ(db.Text(Internal::CreateValueFromSimpleValue(c.value, db.mgr())), text);
        // The expected text is the value after narrowing: 300 set as Int8 comes back from the text
        // as "1:44". The string row has angle brackets and an ampersand, so it also covers the
        // escaping of markup.
        EXPECT_EQ(c.back, Describe(Internal::CreateSimpleValueFromStringBuffer(text, db.mgr())));
    }

    fyn4::standin::AssetHandle const p1 = db.ValueAsset("p1", point);
    db.SetScalar(p1, "label", std::string("x y"));
    CSimpleValue held;
    held.SetInternalValue(db.At(p1, "").GetPointee());
    std::string const text = Internal::CreateStringBufferFromSimpleValue(held, db.mgr());
    Value const back = Internal::CreateValueFromStringBuffer(text, db.mgr());
    ASSERT_TRUE(back.IsValid());
    // Reading text creates a new value, so the contents are compared and not the pointers.
    EXPECT_EQ(0, back->Compare(db.At(p1, "").GetPointee()));
    CSimpleValue const simple = Internal::CreateSimpleValueFromStringBuffer(text, db.mgr());
    // The kind must be settled first, since the next line calls through the held pointer.
    ASSERT_EQ(CSimpleValue::eFYNValue, simple.GetType());
    EXPECT_EQ(0, simple.GetInternalValue()->Compare(db.At(p1, "").GetPointee()));
}

TEST_F(FYNUtilsTest, TextWithoutValueReadsEmpty)
{
    std::string const good = Internal::CreateStringBufferFromSimpleValue(CSimpleValue().SetInt32Value(3), db.mgr());
    // Five ways to have no value: empty text, no markup, an unknown type, a good text one
    // character short, and a good text behind a zero byte. The last counts as empty because
    // reading stops at the first zero byte.
    for (std::string const& text : {std::string(), std::string("garbage"), std::string("<v t=\"nope\">1</v>"),
                                    good.substr(0, good.size() - 1), std::string(1, '\0') + good}) {
        EXPECT_TRUE(Internal::CreateValueFromStringBuffer(text, db.mgr()).IsNull()) << text;
        CSimpleValue const simple = Internal::CreateSimpleValueFromStringBuffer(text, db.mgr());
        EXPECT_FALSE(simple.IsValid()) << text;
    }
    // The text ends at its first zero byte: what follows it is never read.
    std::string const cut = good + std::string("\0garbage", 8);
    // The length 8 covers the zero byte and the seven letters after it. Without it the literal
    // would end at once and the test would append nothing.
    EXPECT_EQ("5:3", Describe(Internal::CreateSimpleValueFromStringBuffer(cut, db.mgr())));
}

TEST_F(FYNUtilsTest, TextFunctionsWithoutService)
{
    // With a manager but no XML service, both reading and writing raise NullPtr. The writer asks
    // for the service only once it has a value to write, so an empty simple value still gives "".
    db.SetXMLServiceAvailable(false);
    EXPECT_THROW(Internal::CreateStringBufferFromSimpleValue(CSimpleValue().SetInt32Value(1), db.mgr()),
                 fyn4::ExBase::NullPtr);
    EXPECT_THROW(Internal::CreateValueFromStringBuffer("<v/>", db.mgr()), fyn4::ExBase::NullPtr);
    EXPECT_THROW(Internal::CreateSimpleValueFromStringBuffer("<v/>", db.mgr()), fyn4::ExBase::NullPtr);
    // Nothing to write needs no service.
    EXPECT_EQ("", Internal::CreateStringBufferFromSimpleValue(CSimpleValue(), db.mgr()));
}

TEST_F(FYNUtilsTest, TextFunctionsWithoutManager)
{
    // A missing manager is treated more gently than a missing service: all three functions return
    // an empty result and throw nothing.
    EXPECT_EQ("", Internal::CreateStringBufferFromSimpleValue(CSimpleValue().SetInt32Value(1), nullptr));
    EXPECT_TRUE(Internal::CreateValueFromStringBuffer("x", nullptr).IsNull());
    EXPECT_FALSE(Internal::CreateSimpleValueFromStringBuffer("x", nullptr).IsValid());
}

TEST_F(FYNUtilsTest, AbsentBuiltinTypeRaisesNullPtr)
{
    // A closed instance knows no type any more.
    db.instance()->Close();
    // Keeps the NullPtr expected below from printing a debug message; the throw itself is not
    // affected.
    fyn4::DisableErrorReportingGuard quiet;
    EXPECT_THROW(Internal::CreateValueFromSimpleValue(CSimpleValue().SetInt32Value(1), db.mgr()),
                 fyn4::ExBase::NullPtr);
}

TEST_F(FYNUtilsTest, NamesAndKeys)
{
    fyn4::standin::AssetHandle const p1 = db.ValueAsset("first point", point);
    EXPECT_EQ("first point", Internal::GetAssetName((*p1).GetPointee()));
    EXPECT_EQ("Point", Internal::GetDisplayNameForType((*point).GetPointee()));
    // A type's key is its id as text, whereas its display name is the readable "Point". Builtin
    // types follow the same rule with their fixed ids.
    EXPECT_EQ(point.GetDbObjectId().GetStr(), Internal::GetKeyForType((*point).GetPointee()));
    EXPECT_EQ(fyn4::UID_Int32Type().GetStr(), Internal::GetKeyForType((*i32).GetPointee()));
}

TEST_F(FYNUtilsTest, ItemMetaData)
{
    fyn4::standin::AssetHandle const p1 = db.ValueAsset("p1", point);
    // The three entries take different routes back: a string stays a string, an enum becomes its
    // number, and a class value is held as it is.
    db.SetMetaData(p1, "Tags", db.String("red"));
    db.SetMetaData(p1, "Color", db.Enum(color, 2));
    db.SetMetaData(p1, "Shape", db.New(point));
    std::string const id = p1.GetDbObjectId().GetStr();

    struct Case {
        // Borrowed pointers: the strings id and unknown in this test must stay alive and unchanged
        // while the cases are used.
        char const* item;
        char const* key;
        std::string expected;  // "" when there is no entry
    };
    std::string const unknown = fyn4::DbObjectId(fyn4::DbObjectId::CreateUID).GetStr();
    std::vector<Case> const cases = {
        {id.c_str(), "Tags", "11:\"red\""},
        {id.c_str(), "Color", "5:2"},
        {id.c_str(), "Shape", "0:held"},
        {id.c_str(), "Other", ""},
        {unknown.c_str(), "Tags", ""},
        {"not an id", "Tags", ""},
        {nullptr, "Tags", ""},
        {id.c_str(), nullptr, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.item ? c.item : "(null)") + " " + (c.key ? c.key : "(null)"));
        CSimpleValue const value = Internal::GetItemMetaData(db.mgr(), c.item, c.key);
        bool const has = Internal::HasItemMetaData(db.mgr(), c.item, c.key);
        EXPECT_EQ(!c.expected.empty(), has);
        // Both functions must agree in every case: an entry exists exactly when the value read for
        // it is valid.
        EXPECT_EQ(has, value.IsValid());
        if (has) {
            EXPECT_EQ(c.expected, Describe(value));
        }
    }
    EXPECT_FALSE(Internal::GetItemMetaData(nullptr, id.c_str(), "Tags").IsValid());
    EXPECT_FALSE(Internal::HasItemMetaData(nullptr, id.c_str(), "Tags"));
}

// Only the resolvers swallow lookup errors: conversions and metadata let them
// through.
TEST_F(FYNUtilsTest, LookupFaultsReachOtherCallers)
{
    fyn4::standin::AssetHandle const p1 = db.ValueAsset("p1", point);
    db.SetMetaData(p1, "Tags", db.String("red"));
    std::string const id = p1.GetDbObjectId().GetStr();
    // The two faults differ in how the lookup goes wrong, yet callers see DbCacheEx for both. Even
    // a plain Int32 conversion is affected, since it has to look up its builtin type.
    for (auto fault : {fyn4::standin::LookupFault::kThrow, fyn4::standin::LookupFault::kNullHandle}) {
        db.SetLookupFault(fault);
        EXPECT_THROW(Internal::GetItemMetaData(db.mgr(), id.c_str(), "Tags"), fyn4::DbCacheEx);
        EXPECT_THROW(Internal::HasItemMetaData(db.mgr(), id.c_str(), "Tags"), fyn4::DbCacheEx);
        EXPECT_THROW(Internal::CreateValueFromSimpleValue(CSimpleValue().SetInt32Value(1), db.mgr()),
                     fyn4::DbCacheEx);
    }
    // With the fault removed the entry is found again, so the failed calls did no lasting damage.
    db.SetLookupFault(fyn4::standin::LookupFault::kNone);
    EXPECT_TRUE(Internal::HasItemMetaData(db.mgr(), id.c_str(), "Tags"));
}

}  // namespace

namespace {

// A named array, so tests can check that a resolver returns this very address and not just an
// equal text.
char const kPointItem[] = "Test_point_item";

// Claims the values of one database type, and the assets whose root value is
// of that type; can be told to throw from its predicates.
struct PointFactory : Internal::DataModelObjectFactory {
    explicit PointFactory(fyn4::DbObjectId type) : m_type(type) {}

    kesta::datamodel::StrongRef<Internal::IData> Create(Internal::ModelHandle const&, std::string&) override
    {
        // Resolving must not build a model; if it ever did, this would make the test fail loudly.
        throw std::logic_error("no models in these tests");
    }
    void BuildItemID(kesta::datamodel::ItemID&, char const*, char const*, char const*) override {}
    std::string GetItemName(kesta::datamodel::ItemLibraryAccessor const&, kesta::datamodel::ItemID const&, bool,
                            char const*) override
    {
        return std::string();
    }
    // The flag is tested before the null check, so while it is set even a null value makes this
    // throw.
    bool AcceptsValue(fyn4::IValue* value) override
    {
        if (s_throw) {
            throw std::runtime_error("factory failed");
        }
        return value != nullptr && value->GetType().GetDbObjectId() == m_type;
    }
    bool AcceptsTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const&) override { return false; }
    // Judges an asset by its root value, so assets and values of the same type get the same item
    // type. An empty handle is refused before it is dereferenced.
    bool AcceptsValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const& asset) override
    {
        if (s_throw) {
            throw std::runtime_error("factory failed");
        }
        return asset.IsValid() && AcceptsValue(asset->GetRootValue().GetPointee());
    }

    // Static because the fixture keeps no pointer to the factory it registers. It outlives a
    // single test, hence the resets in SetUp and TearDown.
    static bool s_throw;
    fyn4::DbObjectId m_type;
};
bool PointFactory::s_throw = false;

class Resolvers : public FYNUtilsTest {
protected:
    void SetUp() override
    {
        ruv::standin::ResetRegistry();
        // The name must be the one passed to GetService on the next line, or the lookup finds
        // nothing. The registry is emptied first, so a dictionary from an earlier test cannot be
        // picked up.
        ruv::getServiceRegistry()->Register<Internal::CItemLibraryDictionary>("ItemLibraryDictionary");
        ItemLibraryDictionary* const dictionary =
            Internal::GetService<ItemLibraryDictionary>("ItemLibraryDictionary");
        ASSERT_NE(nullptr, dictionary);
        // From here on, values of type Point and assets whose root is a Point report kPointItem;
        // everything else has no factory.
        dictionary->RegisterType(kPointItem, nullptr, new PointFactory(point.GetDbObjectId()), nullptr);
        PointFactory::s_throw = false;

        db.SetScalar(p1, "x", 7);
        fyn4::FYNPtr<fyn4::IMapVal> const map(db.At(shape, "lookup"));
        // Gives the Dict map a single entry, "red" with 5, which the path lookup["red"] reaches
        // later.
        fyn4::standin::SetScalarValue(map->AddEntry(db.String("red").GetPointee()), 5LL);
    }
    // The registry and the flag belong to the whole process, not to the fixture, so both are put
    // back for the tests that follow.
    void TearDown() override
    {
        PointFactory::s_throw = false;
        ruv::standin::ResetRegistry();
    }

    // Order matters here too: shapeType is built from pair and dict, the assets from their types,
    // and the id strings from the assets. The base fixture is complete by then, so point, str and
    // i32 can be used.
    fyn4::standin::TypeHandle pair = db.ArrayType("Pair", point, 2);
    fyn4::standin::TypeHandle dict = db.MapType("Dict", str, i32);
    fyn4::standin::TypeHandle shapeType = db.ClassType("Shape", {{"pair", pair}, {"lookup", dict}});
    fyn4::standin::AssetHandle p1 = db.ValueAsset("p1", point);
    fyn4::standin::AssetHandle shape = db.ValueAsset("shape", shapeType);
    fyn4::standin::AssetHandle number = db.ValueAsset("number", i32);
    std::string const p1Id = p1.GetDbObjectId().GetStr();
    std::string const shapeId = shape.GetDbObjectId().GetStr();
    std::string const unknownId = fyn4::DbObjectId(fyn4::DbObjectId::CreateUID).GetStr();

    // Returns a bare pointer without a reference of its own, meant for comparing identity.
    static fyn4::IValue* Root(fyn4::standin::AssetHandle const& a) { return a->GetRootValue().GetPointee(); }
};

// Placed in the output argument before a call, so that an output the resolver failed to write is
// noticed.
char const* const kUntouched = "untouched";

TEST_F(Resolvers, ResolveFYNAsset)
{
    char const* type = kUntouched;
    EXPECT_TRUE(Internal::ResolveFYNAsset(db.mgr(), p1Id.c_str(), type) == p1);
    // EXPECT_EQ on character pointers compares addresses, which is what is wanted here;
    // EXPECT_STREQ would accept a copy.
    EXPECT_EQ(kPointItem, type);  // the registered pointer itself

    type = kUntouched;
    std::string const numberId = number.GetDbObjectId().GetStr();
    EXPECT_TRUE(Internal::ResolveFYNAsset(db.mgr(), numberId.c_str(), type) == number);
    EXPECT_EQ(nullptr, type);  // no factory claims it

    // The cast gives the list a single element type; a bare nullptr would stop the compiler from
    // deducing one.
    for (char const* id : {unknownId.c_str(), "not an id", static_cast<char const*>(nullptr)}) {
        type = kUntouched;
        EXPECT_TRUE(Internal::ResolveFYNAsset(db.mgr(), id, type).IsNull());
        EXPECT_EQ(nullptr, type);
    }
    type = kUntouched;
    EXPECT_TRUE(Internal::ResolveFYNAsset(nullptr, p1Id.c_str(), type).IsNull());
    EXPECT_EQ(nullptr, type);
}

TEST_F(Resolvers, ResolveFYNValue)
{
    struct Case {
        std::string id;
        char const* path;
        fyn4::IValue* value;
        char const* type;  // kUntouched stands for ""
    };
    // The reported type tells two failures apart. If the id finds nothing, it is an empty text; if
    // the asset is found but the path leads nowhere, it is null. Null also accompanies a value
    // that is found but claimed by no factory, such as the Int32 at "x". Pair has two elements, so
    // pair[1] is the last and pair[2] fails. A null path and an empty one both mean the root.
    std::vector<Case> const cases = {
        {p1Id, nullptr, Root(p1), kPointItem},
        {p1Id, "", Root(p1), kPointItem},
        {p1Id, "x", db.At(p1, "x").GetPointee(), nullptr},                           // an attribute
        {shapeId, "pair[1]", db.At(shape, "pair[1]").GetPointee(), kPointItem},       // an element
        {shapeId, "lookup[\"red\"]", db.At(shape, "lookup[\"red\"]").GetPointee(), nullptr},  // an entry
        {shapeId, "pair[2]", nullptr, nullptr},
        {p1Id, "nope", nullptr, nullptr},
        {p1Id, "x]", nullptr, nullptr},
        {unknownId, nullptr, nullptr, kUntouched},
        {unknownId, "x", nullptr, kUntouched},
        {"not an id", "x", nullptr, kUntouched},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id + " " + (c.path ? c.path : "(null)"));
        char const* type = "before";
        fyn4::IValue* const value = Internal::ResolveFYNValue(db.mgr(), c.id.c_str(), c.path, type);
        EXPECT_EQ(c.value, value);
        // Compares the marker's address, so a null in the table still means that null is expected.
        if (c.type == kUntouched) {
            ASSERT_NE(nullptr, type);  // an empty text, not null
            EXPECT_STREQ("", type);
        } else {
            EXPECT_EQ(c.type, type);
        }
    }
    // Guards the table above: if this path led nowhere, that row would compare null with null and
    // pass without proving anything.
    EXPECT_NE(nullptr, db.At(shape, "lookup[\"red\"]").GetPointee());
    EXPECT_EQ(5, Get<int>(db.At(shape, "lookup[\"red\"]")));
}

TEST_F(Resolvers, ResolveFYNType)
{
    std::string const pointId = point.GetDbObjectId().GetStr();
    EXPECT_TRUE(Internal::ResolveFYNType(db.mgr(), pointId.c_str(), nullptr) == point);
    EXPECT_TRUE(Internal::ResolveFYNType(db.mgr(), pointId.c_str(), "anything") == point);  // third unread
    std::string const int32Id = fyn4::UID_Int32Type().GetStr();
    EXPECT_TRUE(Internal::ResolveFYNType(db.mgr(), int32Id.c_str(), nullptr) == i32);
    EXPECT_TRUE(Internal::ResolveFYNType(db.mgr(), unknownId.c_str(), nullptr).IsNull());
    EXPECT_TRUE(Internal::ResolveFYNType(db.mgr(), "not an id", nullptr).IsNull());
    EXPECT_TRUE(Internal::ResolveFYNType(db.mgr(), nullptr, nullptr).IsNull());
    EXPECT_TRUE(Internal::ResolveFYNType(nullptr, pointId.c_str(), nullptr).IsNull());
    // Assets are not types.
    EXPECT_TRUE(Internal::ResolveFYNType(db.mgr(), p1Id.c_str(), nullptr).IsNull());
}

TEST_F(Resolvers, DeletedTwinsFindOnlyDeletedObjects)
{
    fyn4::standin::TypeHandle const spare = db.ClassType("Spare", {{"x", i32}});
    std::string const spareId = spare.GetDbObjectId().GetStr();
    // Both pointers are taken while the asset still exists. After the deletion they serve to show
    // that the twin functions return the very same objects, not copies.
    fyn4::IValue* const root = Root(p1);
    fyn4::IValue* const x = db.At(p1, "x").GetPointee();

    char const* type = kUntouched;
    EXPECT_TRUE(Internal::ResolveDeletedFYNAsset(db.mgr(), p1Id.c_str(), type).IsNull());
    EXPECT_EQ(nullptr, type);
    EXPECT_EQ(nullptr, Internal::ResolveDeletedFYNValue(db.mgr(), p1Id.c_str(), nullptr, type));
    // Nothing found means null for the asset resolver but an empty text for the value resolver.
    // The deleted twins keep this difference.
    EXPECT_STREQ("", type);
    EXPECT_TRUE(Internal::ResolveDeletedFYNType(db.mgr(), spareId.c_str(), nullptr).IsNull());

    // Deleting swaps the roles: from here the ordinary resolvers come back empty and the deleted
    // twins find the objects.
    db.Delete(p1);
    db.Delete(spare);
    EXPECT_TRUE(Internal::ResolveFYNAsset(db.mgr(), p1Id.c_str(), type).IsNull());
    EXPECT_EQ(nullptr, Internal::ResolveFYNValue(db.mgr(), p1Id.c_str(), nullptr, type));
    EXPECT_STREQ("", type);
    EXPECT_TRUE(Internal::ResolveFYNType(db.mgr(), spareId.c_str(), nullptr).IsNull());

    EXPECT_TRUE(Internal::ResolveDeletedFYNAsset(db.mgr(), p1Id.c_str(), type) == p1);
    EXPECT_EQ(kPointItem, type);
    EXPECT_EQ(root, Internal::ResolveDeletedFYNValue(db.mgr(), p1Id.c_str(), nullptr, type));
    EXPECT_EQ(kPointItem, type);
    // The factory claims Points only, so the Int32 attribute is found with a null item type.
    EXPECT_EQ(x, Internal::ResolveDeletedFYNValue(db.mgr(), p1Id.c_str(), "x", type));
    EXPECT_EQ(nullptr, type);
    EXPECT_EQ(nullptr, Internal::ResolveDeletedFYNValue(db.mgr(), p1Id.c_str(), "nope", type));
    EXPECT_EQ(nullptr, type);
    EXPECT_TRUE(Internal::ResolveDeletedFYNType(db.mgr(), spareId.c_str(), nullptr) == spare);
}

TEST_F(Resolvers, LookupFaultsAreSwallowed)
{
    std::string const pointId = point.GetDbObjectId().GetStr();
    // The same two faults that reach the callers of conversions and metadata as DbCacheEx. Here
    // every resolver must answer as though the id were unknown, including its usual output: null
    // for assets, an empty text for values.
    for (auto fault : {fyn4::standin::LookupFault::kThrow, fyn4::standin::LookupFault::kNullHandle}) {
        db.SetLookupFault(fault);
        char const* type = kUntouched;
        EXPECT_TRUE(Internal::ResolveFYNAsset(db.mgr(), p1Id.c_str(), type).IsNull());
        EXPECT_EQ(nullptr, type);
        EXPECT_TRUE(Internal::ResolveDeletedFYNAsset(db.mgr(), p1Id.c_str(), type).IsNull());
        EXPECT_EQ(nullptr, type);
        EXPECT_EQ(nullptr, Internal::ResolveFYNValue(db.mgr(), p1Id.c_str(), "x", type));
        EXPECT_STREQ("", type);
        EXPECT_EQ(nullptr, Internal::ResolveDeletedFYNValue(db.mgr(), p1Id.c_str(), "x", type));
        EXPECT_STREQ("", type);
        EXPECT_TRUE(Internal::ResolveFYNType(db.mgr(), pointId.c_str(), nullptr).IsNull());
        EXPECT_TRUE(Internal::ResolveDeletedFYNType(db.mgr(), pointId.c_str(), nullptr).IsNull());
    }
    db.SetLookupFault(fyn4::standin::LookupFault::kNone);
    // The same id resolves once the fault is gone, so the empty results above came from the fault
    // and not from a bad id.
    char const* type = nullptr;
    EXPECT_TRUE(Internal::ResolveFYNAsset(db.mgr(), p1Id.c_str(), type) == p1);
}

// Only the lookup is guarded: what the dictionary's factories raise passes.
TEST_F(Resolvers, ErrorsAfterTheLookupPass)
{
    // The lookup now succeeds and the factory fails, so the runtime_error must reach the caller
    // even though lookup errors do not.
    PointFactory::s_throw = true;
    char const* type = nullptr;
    EXPECT_THROW(Internal::ResolveFYNAsset(db.mgr(), p1Id.c_str(), type), std::runtime_error);
    EXPECT_THROW(Internal::ResolveFYNValue(db.mgr(), p1Id.c_str(), "x", type), std::runtime_error);
    // Nothing found: the dictionary is not asked.
    EXPECT_NO_THROW(Internal::ResolveFYNAsset(db.mgr(), unknownId.c_str(), type));
    // Here the asset exists and only the path fails, which is still enough to leave the factories
    // out.
    EXPECT_NO_THROW(Internal::ResolveFYNValue(db.mgr(), p1Id.c_str(), "nope", type));
}

TEST_F(Resolvers, WithoutDictionaryNoItemType)
{
    // Removes the dictionary that SetUp registered. Objects are still resolved; just the item type
    // is lost, and it is null, the same answer as when no factory claims the object.
    ruv::standin::ResetRegistry();
    char const* type = kUntouched;
    EXPECT_TRUE(Internal::ResolveFYNAsset(db.mgr(), p1Id.c_str(), type) == p1);
    EXPECT_EQ(nullptr, type);
    type = kUntouched;
    EXPECT_EQ(Root(p1), Internal::ResolveFYNValue(db.mgr(), p1Id.c_str(), nullptr, type));
    EXPECT_EQ(nullptr, type);
}

}  // namespace
