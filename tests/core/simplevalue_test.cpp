/*
 * Pins down how a CSimpleValue keeps a kind next to a scalar, a text and a counted database value,
 * and which of these each setter changes or leaves alone. Small builders make values through the
 * setters, and Describe turns a value into kind plus field, so that two values can be compared as
 * strings. Tables of cases then run the text form in both directions, the getters with a default
 * and the type names. The SimpleValueTypes fixture adds a database in a temporary directory,
 * against which type ids are looked up and turned into kinds. Kind eFYNValue is the common answer
 * for failure: an empty value, an unknown kind number, a null name and a failed lookup all end
 * there.
 */
#include <kesta/datamodel/SimpleValue.h>

#include <fyn4/fyn4.h>
#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

using kesta::datamodel::CSimpleValue;

namespace {

using Make = std::function<CSimpleValue()>;

// The builders take a 64-bit number whatever the kind, because the setters do not narrow.
// Int8(300) is therefore a legal value of kind eInt8 that holds 300, and some tables below rely on
// that.
CSimpleValue Int8(std::int64_t v) { return CSimpleValue().SetInt8Value(v); }
CSimpleValue UInt8(std::uint64_t v) { return CSimpleValue().SetUInt8Value(v); }
CSimpleValue Int16(std::int64_t v) { return CSimpleValue().SetInt16Value(v); }
CSimpleValue UInt16(std::uint64_t v) { return CSimpleValue().SetUInt16Value(v); }
CSimpleValue Int32(std::int64_t v) { return CSimpleValue().SetInt32Value(v); }
CSimpleValue UInt32(std::uint64_t v) { return CSimpleValue().SetUInt32Value(v); }
CSimpleValue Int64(std::int64_t v) { return CSimpleValue().SetInt64Value(v); }
CSimpleValue UInt64(std::uint64_t v) { return CSimpleValue().SetUInt64Value(v); }
CSimpleValue Float(float v) { return CSimpleValue().SetFloatValue(v); }
CSimpleValue Double(double v) { return CSimpleValue().SetDoubleValue(v); }
CSimpleValue Bool(bool v) { return CSimpleValue().SetBoolValue(v); }
CSimpleValue String(char const* v) { return CSimpleValue().SetStringValue(v); }

// Kind and the field that kind reads, as text, for readable comparisons.
std::string Describe(CSimpleValue const& v)
{
    // The kind number goes in front so that equal numbers of different kinds still differ:
    // Int32(0) gives "5:0", while a Bool false gives "12:false".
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
    case CSimpleValue::eFloat: {
        char buf[64];
        // Nine significant digits tell any two floats apart, so different floats cannot end up
        // with the same text. std::to_string would write six decimals and show 1e-9 as zero.
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v.GetFloatValue()));
        return kind + buf;
    }
    case CSimpleValue::eDouble: {
        char buf[64];
        // A double needs 17 significant digits for the same guarantee; with fewer, neighbouring
        // doubles could compare as equal.
        std::snprintf(buf, sizeof buf, "%.17g", v.GetDoubleValue());
        return kind + buf;
    }
    case CSimpleValue::eString:
        return kind + "\"" + v.GetStringValue() + "\"";
    case CSimpleValue::eBool:
        return kind + (v.GetBoolValue() ? "true" : "false");
    // For kind eFYNValue just the presence of a held value is shown. A scalar or text left over
    // from an earlier kind does not appear, so tests that care about leftovers must read those
    // fields themselves.
    default:
        return kind + (v.GetInternalValue() != nullptr ? "held" : "none");
    }
}

// A database value that only counts its references.
class CountedValue : public fyn4::IValue {
public:
    // The count starts at zero, not one, so it equals the number of references others have taken.
    // Reaching zero deletes nothing, which lets a test keep the object on the stack and read the
    // count after the last holder is gone.
    int refs = 0;
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++refs); }
    std::uint32_t Release() override { return static_cast<std::uint32_t>(--refs); }
    fyn4::FYNRESULT QueryInterface(fyn4::FYNIID iid, void** out) override
    {
        if (iid == fyn4::IValue::GetIID() || iid == fyn4::IPathElement::GetIID() ||
            iid == fyn4::IFYNUnknown::GetIID()) {
            *out = static_cast<fyn4::IValue*>(this);
            return fyn4::FYN_OK;
        }
        *out = nullptr;
        return fyn4::FYN_E_NOINTERFACE;
    }
    fyn4::FYNHandle<fyn4::ITypeAsset> GetType() override { return {}; }
    fyn4::FYNPtr<fyn4::IPathElement> GetParent() override { return {}; }
    fyn4::FYNPtr<fyn4::IPathElement> GetElement(std::string const&) override { return {}; }
    int Compare(fyn4::IValue*) override { return 1; }
    fyn4::FYNRESULT Assign(fyn4::IValue*) override { return fyn4::FYN_E_FAIL; }
    fyn4::FYNPtr<fyn4::IValue> Clone() override { return {}; }
};

TEST(SimpleValue, DefaultIsInvalidAndZeroed)
{
    // Construct over dirty memory: nothing of the old bytes may show through.
    alignas(CSimpleValue) unsigned char storage[sizeof(CSimpleValue)];
    // With a nonzero pattern underneath, a member that the constructor forgets reads back as
    // garbage. On fresh memory it might be zero by chance and the test would pass.
    std::memset(storage, 0xAB, sizeof storage);
    auto* v = new (storage) CSimpleValue();
    EXPECT_FALSE(v->IsValid());
    EXPECT_FALSE(v->IsSimpleType());
    // The kind alone does not decide validity: a value that holds a database value has this same
    // kind and is valid. Here nothing is held, so IsValid is false.
    EXPECT_EQ(CSimpleValue::eFYNValue, v->GetType());
    EXPECT_EQ(0, v->GetInt64Value());
    EXPECT_EQ(0u, v->GetUInt64Value());
    EXPECT_EQ(0.0, v->GetDoubleValue());
    EXPECT_FALSE(v->GetBoolValue());
    EXPECT_STREQ("", v->GetStringValue());
    EXPECT_EQ(nullptr, v->GetInternalValue());
    // Copying an empty value must carry the zeros over and cope with there being no held value to
    // count.
    CSimpleValue const copy(*v);
    EXPECT_EQ(0u, copy.GetUInt64Value());
    // Placement new has no matching delete for stack storage, so the destructor has to be called
    // by hand.
    v->~CSimpleValue();

    CSimpleValue d;
    EXPECT_EQ(7, d.GetInt32ValueWithDefault(7));
    EXPECT_EQ("", d.GetStringRepresentation(-1));
    std::string name = "untouched";
    // An empty value answers true but writes nothing, so a true result does not prove that the
    // name was filled in. A held database value answers false and leaves the name alone as well.
    EXPECT_TRUE(d.GetSimpleTypeName(name, true));
    EXPECT_EQ("untouched", name);
}

TEST(SimpleValue, SettersKeepWholeNumberAndAnswerCopy)
{
    CSimpleValue v;
    // The setter's answer is stored as a separate value here, which lets the later SetInt8Value(1)
    // show that the two do not share their number.
    CSimpleValue const copy = v.SetInt8Value(300);
    EXPECT_EQ(300, v.GetInt8Value());
    EXPECT_EQ("300", v.GetStringRepresentation(-1));
    EXPECT_EQ(CSimpleValue::eInt8, copy.GetType());
    EXPECT_EQ(300, copy.GetInt8Value());
    v.SetInt8Value(1);  // the copy is a copy
    EXPECT_EQ(300, copy.GetInt8Value());

    // The unsigned side is held to the same rule at its extreme: all 64 bits come back through the
    // 16-bit getter.
    v.SetUInt16Value(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(std::numeric_limits<std::uint64_t>::max(), v.GetUInt16Value());

    // Text stays when a number is set; a string setter replaces it.
    CSimpleValue s("abc");
    EXPECT_EQ(CSimpleValue::eString, s.GetType());
    // The kind moves to eDouble, yet GetStringValue still reads the old text. The plain getters
    // read their field without looking at the kind, so a caller has to check GetType first.
    s.SetDoubleValue(2.5);
    EXPECT_EQ(CSimpleValue::eDouble, s.GetType());
    EXPECT_STREQ("abc", s.GetStringValue());
    EXPECT_EQ(2.5, s.GetDoubleValue());
    EXPECT_STREQ("xyz", s.SetStringValue("xyz").GetStringValue());
    EXPECT_EQ(2.5, s.GetDoubleValue());  // the scalar stays

    EXPECT_EQ(CSimpleValue::eString, CSimpleValue(std::string("t")).GetType());
    // Copy-initialization compiles only while the bool constructor is not explicit. The kind check
    // also shows that true is not taken for a number or a text.
    CSimpleValue b = true;
    EXPECT_EQ(CSimpleValue::eBool, b.GetType());
    EXPECT_TRUE(b.GetBoolValue());
}

TEST(SimpleValue, GetStringRepresentation)
{
    struct Case {
        Make make;
        // For floating kinds this is the number of significant digits, and -1 asks for a short
        // form: 0.1f gives "0.1" with -1 but "0.100000001" with 9.
        int precision;
        char const* text;
    };
    // The integer rows sit at the ends of their ranges. The smallest Int64 has no positive
    // counterpart in 64 bits, so code that negates it before writing the digits would go wrong on
    // that row.
    std::vector<Case> const cases = {
        {[] { return Int8(300); }, -1, "300"},
        {[] { return Int16(-5); }, -1, "-5"},
        {[] { return Int32(42); }, 3, "42"},  // precision only for floating kinds
        {[] { return Int64(std::numeric_limits<std::int64_t>::min()); }, -1, "-9223372036854775808"},
        {[] { return UInt8(255); }, -1, "255"},
        {[] { return UInt16(65535); }, -1, "65535"},
        {[] { return UInt32(4294967295u); }, -1, "4294967295"},
        {[] { return UInt64(std::numeric_limits<std::uint64_t>::max()); }, -1, "18446744073709551615"},
        {[] { return Float(0.1f); }, -1, "0.1"},
        {[] { return Float(0.1f); }, 9, "0.100000001"},
        {[] { return Float(1.0f / 3.0f); }, 3, "0.333"},
        {[] { return Float(1e20f); }, -1, "1e+20"},
        {[] { return Double(1.0 / 3.0); }, -1, "0.3333333333333333"},
        {[] { return Double(1.0 / 3.0); }, 3, "0.333"},
        {[] { return Double(0.1); }, 17, "0.10000000000000001"},
        {[] { return Double(-2.5); }, -1, "-2.5"},
        // The exact value of the double nearest one third; any larger
        // precision writes the same.
        {[] { return Double(1.0 / 3.0); }, std::numeric_limits<int>::max(),
         "0.333333333333333314829616256247390992939472198486328125"},
        {[] { return Float(0.1f); }, 60, "0.100000001490116119384765625"},
        {[] { return String("a b"); }, -1, "a b"},
        {[] { return String(""); }, 4, ""},
        {[] { return Bool(true); }, -1, "1"},
        {[] { return Bool(false); }, -1, "0"},
        {[] { return CSimpleValue(); }, -1, ""},
    };
    for (Case const& c : cases) {
        CSimpleValue v = c.make();
        EXPECT_EQ(c.text, v.GetStringRepresentation(c.precision)) << Describe(v) << " precision " << c.precision;
        // Integers, strings, bools and the empty value must ignore the precision, so the same text
        // is expected with 3 and with 0. A precision applied to a string by mistake would cut "a
        // b" short at 0.
        if (v.GetType() != CSimpleValue::eFloat && v.GetType() != CSimpleValue::eDouble) {
            EXPECT_EQ(c.text, v.GetStringRepresentation(3)) << Describe(v);
            EXPECT_EQ(c.text, v.GetStringRepresentation(0)) << Describe(v);
        }
    }
}

TEST(SimpleValue, SetFromStringRepresentation)
{
    using T = CSimpleValue;
    std::uint64_t const u64max = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        char const* text;
        // A plain int, so that the table can also carry numbers that are no simple kind, such as
        // 13 and -1. The cast to the enum happens at the call.
        int kind;
        CSimpleValue expected;
    };
    // Number rows share one reading rule: leading white space is skipped, reading stops at the
    // first character that does not fit, and no digits at all gives zero. So "  -17xyz" gives -17
    // and "abc" gives 0. Bool is stricter and accepts exactly "true" or "1", which is why "true "
    // with a trailing space is false.
    std::vector<Case> const cases = {
        {"42", T::eInt8, Int8(42)},
        {"300", T::eInt8, Int8(300)},  // no narrowing to the width
        {"  -17xyz", T::eInt16, Int16(-17)},
        {"\t\n+7", T::eInt32, Int32(7)},
        {"abc", T::eInt32, Int32(0)},
        {"", T::eInt32, Int32(0)},
        {"2147483647", T::eInt32, Int32(2147483647)},
        {"2147483648", T::eInt32, Int32(2147483647)},    // beyond 32 bits: the limit
        {"-2147483649", T::eInt32, Int32(-2147483647 - 1)},
        {"9223372036854775807", T::eInt64, Int64(std::numeric_limits<std::int64_t>::max())},
        {"-9223372036854775808", T::eInt64, Int64(std::numeric_limits<std::int64_t>::min())},
        {" 5000000000 rest", T::eInt64, Int64(5000000000LL)},
        {"99999999999999999999", T::eInt64, Int64(std::numeric_limits<std::int64_t>::max())},
        {"255", T::eUInt8, UInt8(255)},
        {"  12junk", T::eUInt16, UInt16(12)},
        {"4294967295", T::eUInt32, UInt32(4294967295u)},
        {"-1", T::eUInt32, UInt32(4294967295u)},  // the 32-bit pattern, zero-extended
        {"99999999999", T::eUInt32, UInt32(4294967295u)},
        {"18446744073709551615", T::eUInt64, UInt64(u64max)},
        {"-1", T::eUInt64, UInt64(u64max)},
        {"5000000000", T::eUInt64, UInt64(5000000000ULL)},
        {" 0.5x", T::eFloat, Float(0.5f)},
        {"abc", T::eFloat, Float(0.0f)},
        {"1e40", T::eFloat, Float(std::numeric_limits<float>::infinity())},
        // Above the largest float but nearer to it than to the next power of
        // two: rounds to the largest float, not to infinity.
        {"3.40282347e+38", T::eFloat, Float(std::numeric_limits<float>::max())},
        {"-3.4028235677973362e+38", T::eFloat, Float(-std::numeric_limits<float>::max())},
        {"3.4028235677973366e+38", T::eFloat, Float(std::numeric_limits<float>::infinity())},  // the halfway point
        {"1e-3", T::eDouble, Double(1e-3)},
        {"  -2.5e2junk", T::eDouble, Double(-250.0)},
        {"  text ", T::eString, String("  text ")},
        {"", T::eString, String("")},
        {"true", T::eBool, Bool(true)},
        {"1", T::eBool, Bool(true)},  // what the text form writes for true
        {"0", T::eBool, Bool(false)},
        {"True", T::eBool, Bool(false)},
        {"true ", T::eBool, Bool(false)},
        {"11", T::eBool, Bool(false)},
        {"", T::eBool, Bool(false)},
        {"5", 13, CSimpleValue()},
        {"5", 0, CSimpleValue()},
        {"5", -1, CSimpleValue()},
    };
    for (Case const& c : cases) {
        CSimpleValue v;
        // The copy is made from the call's own answer, so the comparison below also covers what a
        // chained call would see.
        CSimpleValue const copy = v.SetFromStringRepresentation(c.text, static_cast<T::eType>(c.kind));
        // Describe compares the kind and the field belonging to it, so a right number stored under
        // a wrong kind fails too.
        EXPECT_EQ(Describe(c.expected), Describe(v)) << "\"" << c.text << "\" as kind " << c.kind;
        EXPECT_EQ(Describe(v), Describe(copy));
    }
}

TEST(SimpleValue, OutOfRangeKindChangesOnlyTheKind)
{
    CSimpleValue v = Int32(5);
    // Kind 13 lies just past eBool, which is 12, so this is the nearest number above the simple
    // kinds.
    v.SetFromStringRepresentation("9", static_cast<CSimpleValue::eType>(13));
    EXPECT_EQ(CSimpleValue::eFYNValue, v.GetType());
    EXPECT_FALSE(v.IsValid());
    // The scalar is still the old 5: the text "9" was not read into it. Anyone who ignores IsValid
    // after such a call gets the stale number.
    EXPECT_EQ(5, v.GetInt32Value());
}

TEST(SimpleValue, TextFormReadsBack)
{
    // The extremes are here because a sign lost or a limit applied one step too early would show
    // up there first.
    std::vector<CSimpleValue> const values = {
        Int8(-128), UInt8(200), Int16(-30000), UInt16(60000), Int32(-2147483647 - 1), UInt32(4294967295u),
        Int64(std::numeric_limits<std::int64_t>::min()), Int64(5000000000LL),
        UInt64(std::numeric_limits<std::uint64_t>::max()), Float(0.1f), Float(-2.5f), Double(0.1),
        Double(-1e-300), String("some text"), Bool(true), Bool(false),
    };
    for (CSimpleValue const& original : values) {
        std::string const text = original.GetStringRepresentation(-1);
        CSimpleValue back;
        // The kind has to be handed over separately, since the text does not carry it: "1" is the
        // text of Bool(true) and also of Int8(1).
        back.SetFromStringRepresentation(text.c_str(), original.GetType());
        EXPECT_EQ(Describe(original), Describe(back)) << "text \"" << text << "\"";
    }

    // With enough digits every float reads back exactly, the largest too.
    for (float const f : {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::min(), 0.1f}) {
        // Nine digits write the largest float as 3.40282347e+38, slightly above its exact value.
        // Reading must round that back down to the largest float; treating it as overflow would
        // give infinity and fail here.
        for (int const precision : {9, 12, 40}) {
            std::string const text = Float(f).GetStringRepresentation(precision);
            CSimpleValue back;
            back.SetFromStringRepresentation(text.c_str(), CSimpleValue::eFloat);
            EXPECT_EQ(Describe(Float(f)), Describe(back)) << "text \"" << text << "\"";
        }
    }
}

TEST(SimpleValue, WithDefaultOnlyForTheExactKind)
{
    // No number in this list equals a default used below, neither 7, -7 nor -7.5. An answer that
    // differs from the default must therefore have come from the stored field.
    std::vector<CSimpleValue> const values = {
        Int8(11), UInt8(12), Int16(13), UInt16(14), Int32(15), UInt32(16), Int64(17), UInt64(18),
        Float(19.5f), Double(20.5), String("s"), Bool(true), CSimpleValue(),
    };
    for (CSimpleValue const& v : values) {
        // Which getters answered the stored field rather than the default,
        // by the kind they serve.
        std::vector<int> answered;
        // Each getter is asked on each value, and a kind is noted when its getter did not fall
        // back. An Int16(13) has to leave exactly eInt16 in the list, even though 13 would fit the
        // other integer getters.
        if (v.GetInt8ValueWithDefault(-7) != -7) answered.push_back(CSimpleValue::eInt8);
        if (v.GetUInt8ValueWithDefault(7) != 7) answered.push_back(CSimpleValue::eUInt8);
        if (v.GetInt16ValueWithDefault(-7) != -7) answered.push_back(CSimpleValue::eInt16);
        if (v.GetUInt16ValueWithDefault(7) != 7) answered.push_back(CSimpleValue::eUInt16);
        if (v.GetInt32ValueWithDefault(-7) != -7) answered.push_back(CSimpleValue::eInt32);
        if (v.GetUInt32ValueWithDefault(7) != 7) answered.push_back(CSimpleValue::eUInt32);
        if (v.GetInt64ValueWithDefault(-7) != -7) answered.push_back(CSimpleValue::eInt64);
        if (v.GetUInt64ValueWithDefault(7) != 7) answered.push_back(CSimpleValue::eUInt64);
        if (v.GetFloatValueWithDefault(-7.5f) != -7.5f) answered.push_back(CSimpleValue::eFloat);
        if (v.GetDoubleValueWithDefault(-7.5) != -7.5) answered.push_back(CSimpleValue::eDouble);
        if (std::strcmp(v.GetStringValueWithDefault("dflt"), "dflt") != 0) answered.push_back(CSimpleValue::eString);
        // The default is false, so this notes the kind only for a stored true; the list holds
        // Bool(true) for that reason.
        if (v.GetBoolValueWithDefault(false)) answered.push_back(CSimpleValue::eBool);
        // A valid value is answered by one getter, that of its own kind. The empty value is
        // answered by none, so the expected list is empty.
        std::vector<int> const expected =
            v.IsValid() ? std::vector<int>{static_cast<int>(v.GetType())} : std::vector<int>{};
        EXPECT_EQ(expected, answered) << Describe(v);
    }

    // The stored field comes back whole, not the width of the default.
    EXPECT_EQ(5000000000LL, Int64(5000000000LL).GetInt64ValueWithDefault(0));
    // Defaults are 32 bits wide: sign-extended for the signed getters,
    // zero-extended for the unsigned ones.
    CSimpleValue const invalid;
    EXPECT_EQ(-1, invalid.GetInt64ValueWithDefault(-1));
    EXPECT_EQ(4294967295ULL, invalid.GetUInt64ValueWithDefault(0xFFFFFFFFu));
    // Widening is not attempted: an Int32 holding 5 asked as Int64 falls back to -1.
    EXPECT_EQ(-1, Int32(5).GetInt64ValueWithDefault(-1));
}

TEST(SimpleValue, HeldValueIsCountedAndSharedByCopies)
{
    // Declared outside the block so that it outlives all the values that point to it. Its count
    // can then be read after they are destroyed.
    CountedValue held;
    {
        CSimpleValue v;
        v.SetInternalValue(&held);
        // The value takes its own reference on top of whatever the caller has, here from 0 to 1.
        EXPECT_EQ(1, held.refs);
        EXPECT_TRUE(v.IsValid());
        EXPECT_FALSE(v.IsSimpleType());
        EXPECT_EQ(&held, v.GetInternalValue());
        EXPECT_EQ(&held, v.GetInternalValueWithDefault(nullptr));
        EXPECT_EQ("", v.GetStringRepresentation(-1));
        std::string name = "untouched";
        EXPECT_FALSE(v.GetSimpleTypeName(name, true));
        EXPECT_EQ("untouched", name);

        CSimpleValue copy(v);
        EXPECT_EQ(2, held.refs);
        EXPECT_EQ(&held, copy.GetInternalValue());

        CSimpleValue other("text");
        other = v;
        // Three values now hold the object: v, copy and other. Assignment adds a reference of its
        // own, just as copying did.
        EXPECT_EQ(3, held.refs);
        EXPECT_STREQ("", other.GetStringValue());  // the text came along
        // Going through a const reference assigns the object to itself by the ordinary copy path.
        // An assignment that released first and added afterwards could drop the last reference to
        // the object it is about to keep.
        CSimpleValue const& self = other;
        other = self;
        EXPECT_EQ(3, held.refs);
        EXPECT_EQ(&held, other.GetInternalValue());

        // Setting a number keeps the held value, but it no longer counts.
        copy.SetInt32Value(5);
        EXPECT_EQ(CSimpleValue::eInt32, copy.GetType());
        EXPECT_EQ(&held, copy.GetInternalValue());
        // This getter looks at the kind, which is now eInt32, and gives the default. The plain
        // getter one step earlier does not look and still finds the pointer.
        EXPECT_EQ(nullptr, copy.GetInternalValueWithDefault(nullptr));
        EXPECT_EQ(3, held.refs);

        // A string setter drops it.
        copy.SetStringValue("s");
        EXPECT_EQ(nullptr, copy.GetInternalValue());
        // Only the reference of copy went away, from 3 to 2; v and other still have theirs.
        EXPECT_EQ(2, held.refs);

        // A text read as String leaves it.
        v.SetFromStringRepresentation("t", CSimpleValue::eString);
        EXPECT_EQ(&held, v.GetInternalValue());

        // Assigning an empty value is a way to let go: the count falls from 2 to 1, and the one
        // left belongs to v.
        other = CSimpleValue();
        EXPECT_EQ(1, held.refs);
    }
    // The block's end destroyed v with its reference still in place, so the destructor has to give
    // it back. A count above zero would be a leak, one below zero a double release.
    EXPECT_EQ(0, held.refs);
}

TEST(SimpleValue, GetSimpleTypeName)
{
    struct Case {
        CSimpleValue value;
        char const* shortName;
        // A reference and not a copy, so the id it names has to live at least as long as the
        // table.
        fyn4::DbObjectId const& id;
    };
    std::vector<Case> const cases = {
        {Int8(1), "Int8", fyn4::UID_Int8Type()},       {UInt8(1), "UInt8", fyn4::UID_UInt8Type()},
        {Int16(1), "Int16", fyn4::UID_Int16Type()},    {UInt16(1), "UInt16", fyn4::UID_UInt16Type()},
        {Int32(1), "Int32", fyn4::UID_Int32Type()},    {UInt32(1), "UInt32", fyn4::UID_UInt32Type()},
        {Int64(1), "Int64", fyn4::UID_Int64Type()},    {UInt64(1), "UInt64", fyn4::UID_UInt64Type()},
        {Float(1), "Float", fyn4::UID_FloatType()},    {Double(1), "Double", fyn4::UID_DoubleType()},
        {String("x"), "String", fyn4::UID_StringType()}, {Bool(true), "Bool", fyn4::UID_BoolType()},
    };
    for (Case const& c : cases) {
        std::string name;
        EXPECT_TRUE(c.value.GetSimpleTypeName(name, true));
        EXPECT_EQ(c.shortName, name);
        // The string still contains the short name from the call before, so this also shows that
        // the name is replaced and not appended to. With false the text is the type's id.
        EXPECT_TRUE(c.value.GetSimpleTypeName(name, false));
        EXPECT_EQ(c.id.GetStr(), name) << c.shortName;
    }
}

class SimpleValueTypes : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse. The directory must exist before
    // the database opens in it and must outlast it, and the types need the database.
    fyn4::standin::TempDir tmp;
    fyn4::standin::Database db{tmp.Sub("db")};
    // Comes before point and count because both are built on this handle.
    fyn4::standin::TypeHandle i32 = db.Builtin(fyn4::UID_Int32Type());
    fyn4::standin::TypeHandle color = db.EnumType("Color", {{"Red", 1}, {"Green", 2}});
    fyn4::standin::TypeHandle point = db.ClassType("Point", {{"x", i32}});
    fyn4::standin::TypeHandle count = db.TypeDef("Count", i32);

    // Lookups take the text of an id, not a readable name such as "Color", so tests turn a handle
    // into that text here.
    static std::string Id(fyn4::standin::TypeHandle const& t) { return t.GetDbObjectId().GetStr(); }
};

TEST_F(SimpleValueTypes, GetMatchingTypeOfEveryBuiltin)
{
    std::vector<std::pair<fyn4::DbObjectId, CSimpleValue::eType>> const builtins = {
        {fyn4::UID_Int8Type(), CSimpleValue::eInt8},     {fyn4::UID_UInt8Type(), CSimpleValue::eUInt8},
        {fyn4::UID_Int16Type(), CSimpleValue::eInt16},   {fyn4::UID_UInt16Type(), CSimpleValue::eUInt16},
        {fyn4::UID_Int32Type(), CSimpleValue::eInt32},   {fyn4::UID_UInt32Type(), CSimpleValue::eUInt32},
        {fyn4::UID_Int64Type(), CSimpleValue::eInt64},   {fyn4::UID_UInt64Type(), CSimpleValue::eUInt64},
        {fyn4::UID_FloatType(), CSimpleValue::eFloat},   {fyn4::UID_DoubleType(), CSimpleValue::eDouble},
        {fyn4::UID_StringType(), CSimpleValue::eString}, {fyn4::UID_BoolType(), CSimpleValue::eBool},
    };
    for (auto const& [id, kind] : builtins) {
        std::string const text = id.GetStr();
        EXPECT_EQ(kind, CSimpleValue::GetMatchingType(db.mgr(), text.c_str())) << text;
        // The long type name written for a kind names a type of that kind.
        std::string longName;
        CSimpleValue value;
        // "0" can be read as each of the twelve kinds, so one text serves the whole table. Only
        // the kind set by it matters here.
        value.SetFromStringRepresentation("0", kind);
        // Stops the test on failure, because an unwritten longName would make the lookup below
        // meaningless.
        ASSERT_TRUE(value.GetSimpleTypeName(longName, false));
        EXPECT_EQ(kind, CSimpleValue::GetMatchingType(db.mgr(), longName.c_str()));
    }
}

TEST_F(SimpleValueTypes, GetMatchingTypeOfOtherNames)
{
    // An enum counts as its 32-bit number and a typedef as the type behind it, so both give
    // eInt32. A class type has no simple counterpart and gives eFYNValue.
    EXPECT_EQ(CSimpleValue::eInt32, CSimpleValue::GetMatchingType(db.mgr(), Id(color).c_str()));
    EXPECT_EQ(CSimpleValue::eInt32, CSimpleValue::GetMatchingType(db.mgr(), Id(count).c_str()));
    EXPECT_EQ(CSimpleValue::eFYNValue, CSimpleValue::GetMatchingType(db.mgr(), Id(point).c_str()));
    EXPECT_EQ(CSimpleValue::eFYNValue, CSimpleValue::GetMatchingType(db.mgr(), "Int32"));  // names are ids
    EXPECT_EQ(CSimpleValue::eFYNValue,
              CSimpleValue::GetMatchingType(db.mgr(), fyn4::DbObjectId(fyn4::DbObjectId::CreateUID).GetStr().c_str()));
    // A null name and a null manager are both answered with eFYNValue, so callers need no check of
    // their own before asking.
    EXPECT_EQ(CSimpleValue::eFYNValue, CSimpleValue::GetMatchingType(db.mgr(), nullptr));
    EXPECT_EQ(CSimpleValue::eFYNValue, CSimpleValue::GetMatchingType(nullptr, Id(i32).c_str()));
}

TEST_F(SimpleValueTypes, GetMatchingTypeSwallowsLookupFaults)
{
    // A lookup can fail by throwing or by handing back a null handle. Both must come out as a
    // plain eFYNValue, with no exception reaching the caller.
    for (auto fault : {fyn4::standin::LookupFault::kThrow, fyn4::standin::LookupFault::kNullHandle}) {
        db.SetLookupFault(fault);
        EXPECT_EQ(CSimpleValue::eFYNValue, CSimpleValue::GetMatchingType(db.mgr(), Id(i32).c_str()));
        // The failed lookup yields eFYNValue, which differs from eInt32, so the match is false
        // although the id is the right one.
        EXPECT_FALSE(Int32(1).IsTypeMatch(db.mgr(), Id(i32).c_str()));
    }
    db.SetLookupFault(fyn4::standin::LookupFault::kNone);
    // The same id is found again once the fault is lifted, so a failure must not be remembered.
    EXPECT_EQ(CSimpleValue::eInt32, CSimpleValue::GetMatchingType(db.mgr(), Id(i32).c_str()));
}

TEST_F(SimpleValueTypes, IsTypeMatch)
{
    EXPECT_FALSE(Int32(1).IsTypeMatch(db.mgr(), nullptr));
    // A null name is refused before kinds are compared. Otherwise the empty value would match,
    // since a null name looks up as eFYNValue, its own kind.
    EXPECT_FALSE(CSimpleValue().IsTypeMatch(db.mgr(), nullptr));
    EXPECT_TRUE(Int32(1).IsTypeMatch(db.mgr(), Id(i32).c_str()));
    EXPECT_TRUE(Int32(1).IsTypeMatch(db.mgr(), Id(color).c_str()));
    // Kinds must be equal; an Int64 does not match an Int32 type even though its number would fit.
    EXPECT_FALSE(Int64(1).IsTypeMatch(db.mgr(), Id(i32).c_str()));
    // Kind 0 matches every name that no simple kind matches.
    EXPECT_TRUE(CSimpleValue().IsTypeMatch(db.mgr(), Id(point).c_str()));
    EXPECT_TRUE(CSimpleValue().IsTypeMatch(db.mgr(), "no such type"));
    EXPECT_FALSE(CSimpleValue().IsTypeMatch(db.mgr(), Id(i32).c_str()));
}

TEST_F(SimpleValueTypes, SetMatchingTypeResetsTheValue)
{
    CSimpleValue v("text");
    v.SetMatchingType(db.mgr(), Id(color).c_str());
    // The 5 is the number of eInt32, the kind an enum maps to, and 0 is the reset scalar.
    EXPECT_EQ("5:0", Describe(v));

    v.SetDoubleValue(2.5);
    // The value already is a double, so no change of kind can hide a leftover: reading 0.0 proves
    // that the 2.5 itself was cleared.
    v.SetMatchingType(db.mgr(), fyn4::UID_DoubleType().GetStr().c_str());
    EXPECT_EQ(CSimpleValue::eDouble, v.GetType());
    EXPECT_EQ(0.0, v.GetDoubleValue());

    v.SetFloatValue(2.5f);
    v.SetMatchingType(db.mgr(), fyn4::UID_FloatType().GetStr().c_str());
    EXPECT_EQ(0.0f, v.GetFloatValue());

    v.SetBoolValue(true);
    v.SetMatchingType(db.mgr(), fyn4::UID_BoolType().GetStr().c_str());
    EXPECT_EQ("12:false", Describe(v));

    v.SetStringValue("abc");
    v.SetMatchingType(db.mgr(), fyn4::UID_StringType().GetStr().c_str());
    EXPECT_EQ("11:\"\"", Describe(v));

    // Kind 0 empties the held value and leaves scalar and text.
    fyn4::FYNPtr<fyn4::IValue> const held = db.Int32(3);
    // The order matters: a string setter drops a held value, so the text goes in first, then the
    // held value, and the number last because it leaves both in place.
    v.SetStringValue("kept");
    v.SetInternalValue(held.GetPointee());
    v.SetUInt64Value(77);
    v.SetMatchingType(db.mgr(), Id(point).c_str());
    EXPECT_EQ(CSimpleValue::eFYNValue, v.GetType());
    // This is the field a value of kind 0 is read from, so leaving the old object there would make
    // the value look valid and keep a reference alive.
    EXPECT_EQ(nullptr, v.GetInternalValue());
    EXPECT_EQ(77u, v.GetUInt64Value());
    EXPECT_STREQ("kept", v.GetStringValue());

    v.SetInt32Value(4);
    // With a null name the call still acts, and turns the value from eInt32 to kind 0 instead of
    // leaving it as it was.
    v.SetMatchingType(db.mgr(), nullptr);
    EXPECT_EQ(CSimpleValue::eFYNValue, v.GetType());
}

}  // namespace
