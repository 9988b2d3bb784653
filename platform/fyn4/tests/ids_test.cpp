/*
 * Checks the text form of object ids, from reading and writing to the order between ids. A
 * 36-character text of hex digits and dashes is turned into four 32-bit words and back, with
 * upper-case digits on output. Text that does not fit this form must leave an id nil instead of
 * half filled. The tests share no state, so they can run alone and in any order.
 */
#include <fyn4/fyn4.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(DbObjectIdText, ReadsOnlyTheCanonicalForm)
{
    struct Case {
        char const* text;
        bool ok;
        char const* canonical;
    };
    Case const cases[] = {
        {"D2BA853A-8668-704A-A121-1F7DE917B664", true, "D2BA853A-8668-704A-A121-1F7DE917B664"},
        {"d2ba853a-8668-704a-a121-1f7de917b664", true, "D2BA853A-8668-704A-A121-1F7DE917B664"},
        {"00000000-0000-0000-0000-000000000000", true, "00000000-0000-0000-0000-000000000000"},
        {"", false, nullptr},
        {"D2BA853A-8668-704A-A121-1F7DE917B66", false, nullptr},     // one digit short
        {"D2BA853A-8668-704A-A121-1F7DE917B6645", false, nullptr},   // one too many
        {"{D2BA853A-8668-704A-A121-1F7DE917B664}", false, nullptr},  // braces
        {"D2BA853A-8668-704A-A121-1F7DE917B66G", false, nullptr},    // not hex
        {"D2BA853A 8668-704A-A121-1F7DE917B664", false, nullptr},    // blank for a dash
        {"D2BA853A-8668-704A-A1211F7DE917B664-", false, nullptr},    // dash misplaced
        {" D2BA853A-8668-704A-A121-1F7DE917B664", false, nullptr},
        {"Int32", false, nullptr},
    };
    // Each text takes several routes: the IsUID check, the constructor from a C string, SetStr on
    // an empty id and, for good text, the std::string constructor. They must agree, so a change to
    // one parser that misses another shows up here.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.ok, fyn4::DbObjectId::IsUID(c.text));
        fyn4::DbObjectId id(c.text);
        fyn4::DbObjectId set;
        EXPECT_EQ(c.ok, set.SetStr(c.text));
        if (c.ok) {
            EXPECT_EQ(c.canonical, id.GetStr());
            EXPECT_EQ(id, set);
            EXPECT_EQ(id, fyn4::DbObjectId(std::string(c.text)));
        } else {
            EXPECT_TRUE(id.IsNil());
            EXPECT_TRUE(set.IsNil());
        }
    }
    EXPECT_FALSE(fyn4::DbObjectId::IsUID(nullptr));
    EXPECT_TRUE(fyn4::DbObjectId(static_cast<char const*>(nullptr)).IsNil());
    // An embedded zero does not shorten the text into a valid one.
    std::string withZero("D2BA853A-8668-704A-A121-1F7DE917B664");
    // The last digit is replaced while the length stays 36, so a check of the length alone would
    // let this text pass.
    withZero[36 - 1] = '\0';
    EXPECT_TRUE(fyn4::DbObjectId(withZero).IsNil());
}

TEST(DbObjectIdText, WordsAndOrder)
{
    // Each word takes eight hex digits in reading order and the dashes drop out: "89AB-CDEF"
    // becomes 0x89ABCDEF.
    fyn4::DbObjectId const id("01234567-89AB-CDEF-0123-456789ABCDEF");
    EXPECT_EQ(0x01234567u, id.GetUID().m_words[0]);
    EXPECT_EQ(0x89ABCDEFu, id.GetUID().m_words[1]);
    EXPECT_EQ(0x01234567u, id.GetUID().m_words[2]);
    EXPECT_EQ(0x89ABCDEFu, id.GetUID().m_words[3]);
    // Earlier words weigh more: the left id has 1 in its last word, the right one has 0x00010000
    // in the third.
    EXPECT_LT(fyn4::DbObjectId("00000000-0000-0000-0000-000000000001"),
              fyn4::DbObjectId("00000000-0000-0000-0001-000000000000"));
    QelUID uid;
    EXPECT_TRUE(uid.IsZero());
    EXPECT_TRUE(fyn4::QelUIDFromString("01234567-89AB-CDEF-0123-456789ABCDEF", uid));
    EXPECT_EQ(id.GetUID(), uid);
    EXPECT_EQ("01234567-89AB-CDEF-0123-456789ABCDEF", fyn4::QelUIDToString(uid));
}

TEST(DbObjectIdText, CreatedIdsAreUniqueAndReadBack)
{
    std::set<fyn4::DbObjectId> seen;
    for (int i = 0; i < 1000; ++i) {
        fyn4::DbObjectId const id(fyn4::DbObjectId::CreateUID);
        EXPECT_FALSE(id.IsNil());
        EXPECT_EQ(id, fyn4::DbObjectId(id.GetStr()));
        // The second member of the insert result is false when an equal id is already in the set,
        // which also exercises the ordering.
        EXPECT_TRUE(seen.insert(id).second);
    }
}

TEST(DbObjectIdText, BuiltinIds)
{
    EXPECT_EQ("F4B17100-0000-4000-8000-000000000001", fyn4::UID_BoolType().GetStr());
    EXPECT_EQ("F4B17100-0000-4000-8000-000000000006", fyn4::UID_Int32Type().GetStr());
    EXPECT_EQ("F4B17100-0000-4000-8000-00000000000C", fyn4::UID_StringType().GetStr());
}

}  // namespace
