/*
 * Converts 128-bit ids between four 32-bit words and dashed hexadecimal text, and supplies the
 * fixed ids of the built-in types. Text input goes through one strict parser that writes its
 * result only on complete success, so its callers decide what an id holds after bad input. The
 * built-in ids differ only in their last word and are each created on first request.
 */
#include <fyn4/ids.h>

#include "random.h"

#include <cstddef>
#include <cstring>

namespace fyn4 {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX": the hex digits' positions in order.
bool ParseUID(char const* text, QelUID& out)
{
    if (text == nullptr) {
        return false;
    }
    // Bounded: never looks past the 37th byte, whatever the text's length.
    std::size_t len = 0;
    while (len < 37 && text[len] != '\0') {
        ++len;
    }
    if (len != 36) {
        return false;
    }
    QelUID uid;
    int digit = 0;
    for (std::size_t i = 0; i < 36; ++i) {
        char const c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') {
                return false;
            }
            continue;
        }
        // Both letter cases are accepted here, while QelUIDToString writes upper case, so text can
        // change case on a round trip.
        int const v = HexValue(c);
        if (v < 0) {
            return false;
        }
        // Digits arrive highest first: digit 9 goes to word 1, and eight shifts fill a word
        // completely.
        uid.m_words[digit / 8] = (uid.m_words[digit / 8] << 4) | static_cast<std::uint32_t>(v);
        ++digit;
    }
    // Assigned last, so a text that fails halfway leaves out untouched.
    out = uid;
    return true;
}

}  // namespace

std::string QelUIDToString(QelUID const& uid)
{
    static char const hex[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(36);
    for (int digit = 0; digit < 32; ++digit) {
        // Dashes precede digits 8, 12, 16 and 20, which puts them at text positions 8, 13, 18 and
        // 23, where ParseUID expects them.
        if (digit == 8 || digit == 12 || digit == 16 || digit == 20) {
            s.push_back('-');
        }
        std::uint32_t const word = uid.m_words[digit / 8];
        // Digit 0 is shifted by 28 and digit 7 by 0, so the highest four bits come out first.
        s.push_back(hex[(word >> (28 - 4 * (digit % 8))) & 0xF]);
    }
    return s;
}

bool QelUIDFromString(char const* text, QelUID& out) { return ParseUID(text, out); }

// A constructor cannot report bad text: m_uid then keeps its default value.
DbObjectId::DbObjectId(char const* text) { ParseUID(text, m_uid); }
DbObjectId::DbObjectId(std::string const& text)
{
    // An embedded zero makes the text unreadable rather than shorter.
    if (std::memchr(text.data(), '\0', text.size()) == nullptr) {
        ParseUID(text.c_str(), m_uid);
    }
}
DbObjectId::DbObjectId(CreateUIDTag) : m_uid(standin::detail::RandomUID()) {}

bool DbObjectId::IsUID(char const* text)
{
    QelUID uid;
    return ParseUID(text, uid);
}

std::string DbObjectId::GetStr() const { return QelUIDToString(m_uid); }

bool DbObjectId::SetStr(char const* text)
{
    // Cleared first, because a failed parse would otherwise leave the previous id in place.
    m_uid = QelUID();
    return ParseUID(text, m_uid);
}

namespace {
DbObjectId MakeBuiltinId(std::uint32_t n)
{
    QelUID uid;
    uid.m_words[0] = 0xF4B17100u;
    uid.m_words[1] = 0x00004000u;
    uid.m_words[2] = 0x80000000u;
    uid.m_words[3] = n;
    return DbObjectId(uid);
}
}  // namespace

// The function-local static is built on the first call, so the ids can be used during static
// initialisation, and the returned reference stays valid afterwards.
#define FYN4_BUILTIN_ID(Fn, N)                    \
    DbObjectId const& Fn()                        \
    {                                             \
        static DbObjectId const id = MakeBuiltinId(N); \
        return id;                                \
    }
FYN4_BUILTIN_ID(UID_BoolType, 0x01)
FYN4_BUILTIN_ID(UID_Int8Type, 0x02)
FYN4_BUILTIN_ID(UID_UInt8Type, 0x03)
FYN4_BUILTIN_ID(UID_Int16Type, 0x04)
FYN4_BUILTIN_ID(UID_UInt16Type, 0x05)
FYN4_BUILTIN_ID(UID_Int32Type, 0x06)
FYN4_BUILTIN_ID(UID_UInt32Type, 0x07)
FYN4_BUILTIN_ID(UID_Int64Type, 0x08)
FYN4_BUILTIN_ID(UID_UInt64Type, 0x09)
FYN4_BUILTIN_ID(UID_FloatType, 0x0A)
FYN4_BUILTIN_ID(UID_DoubleType, 0x0B)
FYN4_BUILTIN_ID(UID_StringType, 0x0C)
#undef FYN4_BUILTIN_ID

}  // namespace fyn4
