/*
 * Turns scalar values into text and back, choosing the C++ type by the kind of the value. Both
 * directions go through a pair of number templates built on to_chars and from_chars, which ignore
 * the locale, so text written under one locale reads the same under another. Strings and
 * references bypass the templates. Reading works on a local copy and stores it only after the
 * whole text was accepted.
 */
#include "scalartext.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace fyn4 {
namespace standin {
namespace detail {

namespace {

// Appends to out and leaves what is already there.
template <class T>
void FormatNumber(T v, std::string& out)
{
    if constexpr (std::is_same_v<T, bool>) {
        out += v ? "true" : "false";
    } else if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(v)) {
            out += "nan";
        } else if (std::isinf(v)) {
            out += v > 0 ? "inf" : "-inf";
        } else {
            char buf[64];
            // 9 and 17 digits are enough for a float and a double to read back as the same value.
            // The price is longer text: the double 0.1 is written as 0.10000000000000001.
            int const digits = std::is_same_v<T, float> ? 9 : 17;
            auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
            // to_chars writes no terminating null, so the end has to come from r.ptr.
            out.append(buf, r.ptr);
        }
    } else {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    }
}

// Accepts s only when all of it is one number: no blanks around it and no leading plus sign. On
// false, out keeps its old value.
template <class T>
bool ParseNumber(std::string_view s, T& out)
{
    if (s.empty()) {
        return false;
    }
    char const* first = s.data();
    char const* last = s.data() + s.size();
    if constexpr (std::is_same_v<T, bool>) {
        if (s == "true") {
            out = true;
            return true;
        }
        if (s == "false") {
            out = false;
            return true;
        }
        return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (s == "inf") {
            out = std::numeric_limits<T>::infinity();
            return true;
        }
        if (s == "-inf") {
            out = -std::numeric_limits<T>::infinity();
            return true;
        }
        if (s == "nan") {
            out = std::numeric_limits<T>::quiet_NaN();
            return true;
        }
        // Decimal only: no other spellings of the special values, no hex.
        for (char c : s) {
            // A plus sign passes this filter because of exponents such as 1e+5; from_chars still
            // refuses it at the front of the number.
            if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) {
                return false;
            }
        }
        T v{};
        auto r = std::from_chars(first, last, v, std::chars_format::general);
        // Stops text such as "1.5x". An out-of-range number also leaves r.ptr at the end of its
        // digits, so it gets past this test to the next one.
        if (r.ptr != last) {
            return false;
        }
        if (r.ec == std::errc::result_out_of_range) {
            // The value is left alone then. Underflow reads as the nearest
            // value (read wider to tell it apart); overflow does not read.
            long double wide = 0;
            // For a float, "1e-50" reads here as a tiny long double and becomes 0 in the cast
            // below, while "1e39" is above the largest float and is refused.
            auto w = std::from_chars(first, last, wide, std::chars_format::general);
            if (w.ec != std::errc() || w.ptr != last ||
                std::fabs(wide) > static_cast<long double>(std::numeric_limits<T>::max())) {
                return false;
            }
            v = static_cast<T>(wide);
        } else if (r.ec != std::errc()) {
            return false;
        }
        out = v;
        return true;
    } else {
        T v{};
        auto r = std::from_chars(first, last, v, 10);
        // A value outside T fails here too: "300" for an unsigned char, or "-1" for an unsigned
        // type.
        if (r.ec != std::errc() || r.ptr != last) {
            return false;
        }
        out = v;
        return true;
    }
}

// The cast is unchecked, so T must be the type that the switch in ParseScalar pairs with the
// value's kind.
template <class T>
bool ParseInto(ValueNode* v, std::string_view text)
{
    return ParseNumber(text, static_cast<NumericVal<T>*>(v)->m_v);
}

}  // namespace

bool FormatScalar(ValueNode* v, std::string& out)
{
    switch (v->m_kind) {
    case Kind::kBool:
        FormatNumber(static_cast<NumericVal<bool>*>(v)->m_v, out);
        return true;
    case Kind::kInt8:
        FormatNumber(static_cast<int>(static_cast<NumericVal<signed char>*>(v)->m_v), out);
        return true;
    case Kind::kUInt8:
        FormatNumber(static_cast<unsigned>(static_cast<NumericVal<unsigned char>*>(v)->m_v), out);
        return true;
    case Kind::kInt16:
        FormatNumber(static_cast<NumericVal<short>*>(v)->m_v, out);
        return true;
    case Kind::kUInt16:
        FormatNumber(static_cast<NumericVal<unsigned short>*>(v)->m_v, out);
        return true;
    case Kind::kInt32:
        FormatNumber(static_cast<NumericVal<int>*>(v)->m_v, out);
        return true;
    case Kind::kUInt32:
        FormatNumber(static_cast<NumericVal<unsigned int>*>(v)->m_v, out);
        return true;
    case Kind::kInt64:
        FormatNumber(static_cast<NumericVal<long long>*>(v)->m_v, out);
        return true;
    case Kind::kUInt64:
        FormatNumber(static_cast<NumericVal<unsigned long long>*>(v)->m_v, out);
        return true;
    case Kind::kFloat:
        FormatNumber(static_cast<NumericVal<float>*>(v)->m_v, out);
        return true;
    case Kind::kDouble:
        FormatNumber(static_cast<NumericVal<double>*>(v)->m_v, out);
        return true;
    case Kind::kEnum:
        // The number is written even if no item of the enum has that value.
        FormatNumber(static_cast<EnumVal*>(v)->m_v, out);
        return true;
    case Kind::kRef:
        out += static_cast<RefVal*>(v)->m_v.GetStr();
        return true;
    case Kind::kString:
        out += static_cast<StringVal*>(v)->m_v;
        return true;
    default:
        return false;
    }
}

bool ParseScalar(ValueNode* v, std::string_view text)
{
    switch (v->m_kind) {
    case Kind::kBool:
        return ParseInto<bool>(v, text);
    case Kind::kInt8:
        return ParseInto<signed char>(v, text);
    case Kind::kUInt8:
        return ParseInto<unsigned char>(v, text);
    case Kind::kInt16:
        return ParseInto<short>(v, text);
    case Kind::kUInt16:
        return ParseInto<unsigned short>(v, text);
    case Kind::kInt32:
        return ParseInto<int>(v, text);
    case Kind::kUInt32:
        return ParseInto<unsigned int>(v, text);
    case Kind::kInt64:
        return ParseInto<long long>(v, text);
    case Kind::kUInt64:
        return ParseInto<unsigned long long>(v, text);
    case Kind::kFloat:
        return ParseInto<float>(v, text);
    case Kind::kDouble:
        return ParseInto<double>(v, text);
    case Kind::kEnum:
        return ParseNumber(text, static_cast<EnumVal*>(v)->m_v);
    case Kind::kRef: {
        // The id text must be exactly 36 characters long.
        if (text.size() != 36) {
            return false;
        }
        // The copy supplies the terminating null that c_str() needs and a string_view may lack.
        std::string const s(text);
        QelUID uid;
        if (!QelUIDFromString(s.c_str(), uid)) {
            return false;
        }
        static_cast<RefVal*>(v)->m_v = DbObjectId(uid);
        return true;
    }
    case Kind::kString:
        // Any text is accepted, the empty one included; passing the size keeps embedded null
        // characters.
        static_cast<StringVal*>(v)->m_v.assign(text.data(), text.size());
        return true;
    default:
        return false;
    }
}

}  // namespace detail
}  // namespace standin
}  // namespace fyn4
