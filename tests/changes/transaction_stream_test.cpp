/*
 * Checks, byte for byte, the functions that write and read numbers, strings, item identifiers and
 * identifier lists on transaction streams. Numbers are big-endian, a string is a four-byte count
 * and its bytes, a non-empty identifier is two strings, the name of its implementation and its
 * text, and a list is a count and its identifiers. Both directions return 0 or -1; parts completed
 * before a failure stay written or consumed. Many tests run a table of cases and compare bytes,
 * offsets and values. Reading identifiers also needs the item type dictionary of the platform
 * registry, where a factory is found by implementation name.
 */
#include "changes/TransactionTestSupport.h"

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace txntest;

namespace {

class TransactionStreamTest : public TransactionTest {};

using Writer = std::function<int(TransactionOutputStream&)>;
using Reader = std::function<int(CTransactionInputStream&)>;

// Runs one writer on an empty buffer and returns what stayed in it, after a failure too. The limit
// caps the size of the buffer, and the default is too large to be met. The writer's return code is
// handed out through result unless that is null.
Bytes Written(Writer const& writer, int* result = nullptr, std::size_t limit = std::numeric_limits<std::size_t>::max())
{
    Bytes bytes;
    TransactionOutputStream stream(bytes, limit);
    int const r = writer(stream);
    if (result != nullptr) {
        *result = r;
    }
    return bytes;
}

// 55 bytes long: 4 + 14 = 18 for the name and 4 + 33 = 37 for the text. The limits and stop
// offsets in the tests below are built on these sums.
Bytes const kLibraryIDBytes = Cat({Str("BaseItemIDImpl"), Str("1Kesta_item_library _ItemLibrary ")});

TEST_F(TransactionStreamTest, WritersAppendTheirExactBytes)
{
    // The length is given because a plain literal would end at its zero byte and leave just "a".
    std::string const zeros("a\0b", 3);
    struct Case {
        char const* label;
        Writer writer;
        Bytes expected;
    } const cases[] = {
        {"u32", [](auto& s) { return WriteStreamUInt32(s, 0x01020304u); }, B({1, 2, 3, 4})},
        {"u32 max", [](auto& s) { return WriteStreamUInt32(s, 0xFFFFFFFFu); }, B({0xFF, 0xFF, 0xFF, 0xFF})},
        {"u64", [](auto& s) { return WriteStreamUInt64(s, 0x0102030405060708ull); }, B({1, 2, 3, 4, 5, 6, 7, 8})},
        {"true", [](auto& s) { return WriteStreamBool(s, true); }, B({1})},
        {"false", [](auto& s) { return WriteStreamBool(s, false); }, B({0})},
        {"u8", [](auto& s) { return WriteStreamUInt8(s, 0xAB); }, B({0xAB})},
        {"bytes", [](auto& s) { unsigned char b[] = {9, 8}; return WriteStreamBytes(s, b, b + 2); }, B({9, 8})},
        {"no bytes", [](auto& s) { return WriteStreamBytes(s, nullptr, nullptr); }, B({})},
        {"string", [](auto& s) { return WriteStreamString(s, "abc"); }, B({0, 0, 0, 3, 'a', 'b', 'c'})},
        {"empty string", [](auto& s) { return WriteStreamString(s, ""); }, B({0, 0, 0, 0})},
        {"zero bytes kept", [&](auto& s) { return WriteStreamString(s, zeros); }, B({0, 0, 0, 3, 'a', 0, 'b'})},
        {"empty identifier", [](auto& s) { return WriteStreamItemID(s, ItemID()); }, B({0, 0, 0, 0})},
        {"library identifier", [](auto& s) { return WriteStreamItemID(s, LibraryID()); }, kLibraryIDBytes},
        {"persistent identifier",
         [](auto& s) { return WriteStreamItemID(s, Persistent(LibType::gType, "uid-1", "a/b")); },
         Cat({Str("BaseItemIDImpl"), Str("3Kesta_type uid-1 a/b ")})},
        {"volatile identifier",
         [](auto& s) {
             // Only the address is used, so x needs no value. The address does not reach the
             // stream: the text of a volatile identifier is written as an empty string, a count of
             // 0 after the name.
             int x;
             return WriteStreamItemID(s, TestPointerImpl::Make(&x, LibType::gVolatileDataPointerWrapper));
         },
         Cat({Str("VolatilePointerItemIDImpl"), B({0, 0, 0, 0})})},
        {"no identifiers", [](auto& s) { return WriteStreamItemIDVector(s, {}); }, B({0, 0, 0, 0})},
        {"identifiers", [](auto& s) { return WriteStreamItemIDVector(s, {ItemID(), LibraryID()}); },
         Cat({B({0, 0, 0, 2}), B({0, 0, 0, 0}), kLibraryIDBytes})},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        // Differs from both 0 and -1, so a result that was not stored cannot pass for success.
        int result = -2;
        Bytes const bytes = Written(c.writer, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Hex(bytes), Hex(c.expected));
    }
}

TEST_F(TransactionStreamTest, WritersAppendToWhatIsThere)
{
    // The byte is there before the stream is made, which shows that the stream adds to its buffer
    // and does not clear it.
    Bytes bytes = B({7});
    TransactionOutputStream stream(bytes);
    EXPECT_EQ(WriteStreamUInt8(stream, 8), 0);
    EXPECT_EQ(WriteStreamString(stream, "z"), 0);
    EXPECT_EQ(Hex(bytes), Hex(B({7, 8, 0, 0, 0, 1, 'z'})));
}

TEST_F(TransactionStreamTest, CompositeWritersStopAtTheirFirstFailedPart)
{
    struct Case {
        char const* label;
        Writer writer;
        // Size the buffer may not exceed. One number is written whole or not at all, so a u32
        // under a limit of 3 leaves nothing. A string under 5 keeps its count, as its three bytes
        // would need 7. An identifier under 20 keeps its 18-byte name, as the count of its text
        // would reach 22.
        std::size_t limit;
        // What stays after the failure; nothing is rolled back. In the list case the limit is 62:
        // the count and the first identifier take 59, and the next count would reach 63. The count
        // that stays still says 2, though one identifier follows it.
        Bytes kept;
    } const cases[] = {
        {"u32 that does not fit", [](auto& s) { return WriteStreamUInt32(s, 1); }, 3, B({})},
        {"u8 at the limit", [](auto& s) { return WriteStreamUInt8(s, 1); }, 0, B({})},
        {"string bytes after its count", [](auto& s) { return WriteStreamString(s, "abc"); }, 5, B({0, 0, 0, 3})},
        {"identifier text after its name", [](auto& s) { return WriteStreamItemID(s, LibraryID()); }, 20,
         Str("BaseItemIDImpl")},
        {"second identifier of a list",
         [](auto& s) { return WriteStreamItemIDVector(s, {LibraryID(), LibraryID()}); }, 4 + 55 + 3,
         Cat({B({0, 0, 0, 2}), kLibraryIDBytes})},
        {"reversed byte range",
         [](auto& s) { unsigned char b[2] = {}; return WriteStreamBytes(s, b + 2, b); },
         100, B({})},
    };
    // The reversed range is tried with a limit of 100, far above its two bytes, so its failure
    // comes from the order of the pointers and not from the limit.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        int result = 0;
        Bytes const bytes = Written(c.writer, &result, c.limit);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(Hex(bytes), Hex(c.kept));
    }
}

// Every proper prefix of a value's bytes fails, never reads past its end (the
// prefixes are exact-size copies) and leaves the position where the contract
// says; the whole value reads and ends at the end.
TEST_F(TransactionStreamTest, ReadersFailOnShortInputWithoutReadingPastTheEnd)
{
    // The reader of a case fills one of these by reference and its check looks at the same one, so
    // the check has meaning only after the whole value was read.
    std::uint32_t u32 = 0;
    std::uint64_t u64 = 0;
    bool flag = false;
    std::uint8_t u8 = 0;
    unsigned char five[5] = {};
    std::string text;
    ItemID id;
    std::vector<ItemID> ids;

    // Where a failed read of n bytes stops: strings and lists consume their
    // count; an identifier also its name.
    auto none = [](std::size_t) -> std::size_t { return 0; };
    // With fewer than four bytes not even the count can be read, and the position stays at 0.
    auto afterCount = [](std::size_t n) -> std::size_t { return n < 4 ? 0 : 4; };
    // The steps are the end of the name's count at 4, of the name at 18 and of the text's count at
    // 22. With 10 bytes the count of 14 is read but the name is not there, so the reader stops at
    // 4; with 30 the count of 33 is read and it stops at 22.
    auto idStop = [](std::size_t n) -> std::size_t { return n < 4 ? 0 : n < 18 ? 4 : n < 22 ? 18 : 22; };
    // The list's own count moves the identifier's stops by four: with 25 bytes the result is 4 +
    // idStop(21) = 22. Between 4 and 7 bytes the count of one is read, but what is left cannot
    // hold even an empty identifier.
    auto listStop = [&](std::size_t n) -> std::size_t { return n < 4 ? 0 : n < 8 ? 4 : 4 + idStop(n - 4); };

    struct Case {
        char const* label;
        Bytes bytes;
        Reader reader;
        std::function<std::size_t(std::size_t)> stop;
        std::function<bool()> check;
    } const cases[] = {
        {"u32", B({1, 2, 3, 4}), [&](auto& s) { return ReadStreamUInt32(s, u32); }, none,
         [&] { return u32 == 0x01020304u; }},
        {"u64", B({0x80, 2, 3, 4, 5, 6, 7, 8}), [&](auto& s) { return ReadStreamUInt64(s, u64); }, none,
         [&] { return u64 == 0x8002030405060708ull; }},
        {"bool", B({1}), [&](auto& s) { return ReadStreamBool(s, flag); }, none, [&] { return flag; }},
        {"u8", B({0xFE}), [&](auto& s) { return ReadStreamUInt8(s, u8); }, none, [&] { return u8 == 0xFE; }},
        {"bytes", B({1, 2, 3, 4, 5}), [&](auto& s) { return ReadStreamBytes(s, five, five + 5); }, none,
         [&] { return five[0] == 1 && five[4] == 5; }},
        {"string", Str("abc"), [&](auto& s) { return ReadStreamString(s, text); }, afterCount,
         [&] { return text == "abc"; }},
        {"identifier", kLibraryIDBytes, [&](auto& s) { return ReadStreamItemID(s, id); }, idStop,
         [&] { return id == LibraryID(); }},
        {"list", Cat({B({0, 0, 0, 1}), kLibraryIDBytes}), [&](auto& s) { return ReadStreamItemIDVector(s, ids); },
         listStop, [&] { return ids.size() == 1 && ids[0] == LibraryID(); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts with no input at all and ends one byte short of the value; the full length is
        // read separately below.
        for (std::size_t n = 0; n < c.bytes.size(); ++n) {
            SCOPED_TRACE(n);
            Bytes const prefix = Prefix(c.bytes, n);
            CTransactionInputStream stream(prefix);
            EXPECT_EQ(c.reader(stream), -1);
            EXPECT_EQ(stream.GetReadOffset(), c.stop(n));
            EXPECT_EQ(stream.GetBytesLeft(), n - c.stop(n));
        }
        Bytes const whole = c.bytes;
        CTransactionInputStream stream(whole);
        EXPECT_EQ(c.reader(stream), 0);
        EXPECT_EQ(stream.GetReadOffset(), whole.size());
        EXPECT_EQ(stream.GetBytesLeft(), 0u);
        EXPECT_TRUE(c.check());
    }
}

TEST_F(TransactionStreamTest, ReadsValuesOneAfterTheOther)
{
    std::string const zeros("\0x\0", 3);
    Bytes const bytes = Cat({B({0, 0, 0, 9}), B({0x7F}), Str(zeros), B({0})});
    CTransactionInputStream stream(bytes);
    std::uint32_t u32 = 0;
    bool first = false;
    // Starts as true, so that the false found later must have come from the stream.
    bool second = true;
    std::string text;
    EXPECT_EQ(ReadStreamUInt32(stream, u32), 0);
    EXPECT_EQ(ReadStreamBool(stream, first), 0);
    EXPECT_EQ(ReadStreamString(stream, text), 0);
    EXPECT_EQ(ReadStreamBool(stream, second), 0);
    EXPECT_EQ(u32, 9u);
    EXPECT_TRUE(first) << "any non-zero byte is true";
    EXPECT_EQ(text, zeros);
    EXPECT_FALSE(second);
    std::uint8_t past = 0;
    EXPECT_EQ(ReadStreamUInt8(stream, past), -1);
}

TEST_F(TransactionStreamTest, StringCountBeyondTheInputConsumesOnlyTheCount)
{
    // The count claims 0x7FFFFFFF bytes where three are left. It must be compared with what is
    // left before the string is resized.
    Bytes const bytes = B({0x7F, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'});
    CTransactionInputStream stream(bytes);
    std::string text;
    EXPECT_EQ(ReadStreamString(stream, text), -1);
    EXPECT_EQ(stream.GetReadOffset(), 4u);
    // The bound leaves room for the small buffer that a std::string may hold inside itself even
    // when empty.
    EXPECT_LT(text.capacity(), 64u) << "nothing is allocated from the count";
}

TEST_F(TransactionStreamTest, IdentifiersOfEachKindReadBack)
{
    int x;
    ItemID const volatileID = TestPointerImpl::Make(&x, LibType::gVolatileDataPointerWrapper);
    ItemID const persistent = Persistent(LibType::gType, "uid-1", "a/b");
    Bytes bytes;
    TransactionOutputStream out(bytes);
    for (ItemID const& id : {ItemID(), LibraryID(), persistent, volatileID}) {
        ASSERT_EQ(WriteStreamItemID(out, id), 0);
    }

    CTransactionInputStream in(bytes);
    // Starts filled, to show that reading an empty identifier, which is a lone count of 0, clears
    // its target.
    ItemID empty = LibraryID();
    ItemID library;
    ItemID back;
    ItemID pointer;
    EXPECT_EQ(ReadStreamItemID(in, empty), 0);
    EXPECT_EQ(ReadStreamItemID(in, library), 0);
    EXPECT_EQ(ReadStreamItemID(in, back), 0);
    EXPECT_EQ(ReadStreamItemID(in, pointer), 0);
    EXPECT_EQ(in.GetBytesLeft(), 0u);

    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(library, LibraryID());
    EXPECT_EQ(library.GetType(), LibType::gItemLibrary) << "the item type is the registered pointer";
    EXPECT_EQ(back, persistent);
    // A volatile identifier keeps its kind but not what it wrapped.
    ASSERT_FALSE(pointer.IsEmpty());
    EXPECT_EQ(pointer.GetImpl()->GetImplType(), VolatilePointerItemIDImpl::g_ImplType);
    // The implementation is the volatile one again but wraps null, so the identifier is neither
    // valid nor equal to the one written, although it is not empty.
    EXPECT_EQ(VolatilePointerItemIDImpl::GetSafeImpl(pointer.GetImpl().get())->GetPointer(), nullptr);
    EXPECT_FALSE(pointer.IsValid());
    EXPECT_NE(pointer, volatileID);
}

TEST_F(TransactionStreamTest, UnreadableIdentifiersFailAndStayEmpty)
{
    struct Case {
        char const* label;
        Bytes bytes;
        // Both strings are consumed before the identifier is refused: for "NoSuchImpl" that is 4 +
        // 10 and 4 + 14, so 32. In the last case the name is compared at its full 16 bytes; the
        // zero byte does not end it, unlike a type name in a transaction dictionary.
        std::size_t stop;
    } const cases[] = {
        {"unknown implementation", Cat({Str("NoSuchImpl"), Str("1Kesta_type x ")}), 32},
        {"type identifiers unregistered here", Cat({Str("TypeItemIDImpl"), Str("3Kesta_type u p ")}), 38},
        {"text the implementation refuses: empty", Cat({Str("BaseItemIDImpl"), Str("")}), 22},
        {"text the implementation refuses: no space", Cat({Str("BaseItemIDImpl"), Str("3Kesta_type uid")}), 37},
        {"name with a zero byte", Cat({Str(std::string("BaseItemIDImpl\0x", 16)), Str("1Kesta_type p ")}), 38},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        CTransactionInputStream stream(c.bytes);
        // Starts filled, so that an empty identifier afterwards shows that the failed read cleared
        // it.
        ItemID id = LibraryID();
        EXPECT_EQ(ReadStreamItemID(stream, id), -1);
        EXPECT_TRUE(id.IsEmpty());
        EXPECT_EQ(stream.GetReadOffset(), c.stop);
    }
}

// An identifier's text is read where it lies in the stream, as its text up
// to the first zero byte reads as a C string: a zero byte before the last
// space a field needs refuses it, one after that space is not read. Fields
// of every length up to two words put the spaces at each place of a word.
TEST_F(TransactionStreamTest, IdentifierTextsReadUpToTheirFirstZeroByte)
{
    for (std::size_t uidSize = 0; uidSize <= 17; ++uidSize) {
        for (std::size_t const pathSize : {0, 1, 7, 8, 9, 16}) {
            if (uidSize + pathSize == 0) {
                continue;  // a text with neither reads, but names no item
            }
            std::string const uid(uidSize, 'u');
            std::string const path(pathSize, 'p');
            // Each field ends in a space, the last one too. With one byte for uid and path this is
            // "3Kesta_type u p ", 16 bytes, which gives two cases that read and 16 that are
            // refused.
            std::string const text = "3Kesta_type " + uid + " " + path + " ";
            ItemID const expected = Persistent(LibType::gType, uid.c_str(), path.c_str());
            std::vector<std::pair<std::string, bool>> cases = {{text, true}, {text + std::string("\0x y", 4), true}};
            // The last byte of the text is itself a needed space, so a zero byte at any index, the
            // last included, comes too early.
            for (std::size_t at = 0; at < text.size(); ++at) {
                std::string cut = text;
                cut[at] = '\0';
                cases.emplace_back(cut, false);
            }
            for (auto const& [bytesText, reads] : cases) {
                SCOPED_TRACE(testing::PrintToString(bytesText));
                Bytes const bytes = Cat({Str("BaseItemIDImpl"), Str(bytesText)});
                CTransactionInputStream stream(bytes);
                ItemID id = LibraryID();
                EXPECT_EQ(ReadStreamItemID(stream, id), reads ? 0 : -1);
                // The text is consumed by its count whether it is accepted or not, and so are the
                // bytes behind a zero byte.
                EXPECT_EQ(stream.GetBytesLeft(), 0u);
                if (reads) {
                    EXPECT_EQ(id, expected);
                } else {
                    EXPECT_TRUE(id.IsEmpty());
                }
            }
        }
    }
}

TEST_F(TransactionStreamTest, TypeIdentifiersReadOnceSomeModuleRegistersTheirFactory)
{
    // The same bytes are refused in UnreadableIdentifiersFailAndStayEmpty, where this factory is
    // not registered; the registration alone makes them readable.
    ItemTypes()->RegisterItemIDFactory(TypeItemIDImpl::g_TypeImplType, new TestTypeImpl::Factory());
    Bytes const bytes = Cat({Str("TypeItemIDImpl"), Str("3Kesta_type u p ")});
    CTransactionInputStream stream(bytes);
    ItemID id;
    ASSERT_EQ(ReadStreamItemID(stream, id), 0);
    ASSERT_FALSE(id.IsEmpty());
    EXPECT_EQ(id.GetImpl()->GetImplType(), TypeItemIDImpl::g_TypeImplType);
    EXPECT_EQ(id.GetType(), LibType::gType);
    EXPECT_STREQ(ItemIDUnlock::GetItemIDUID(id), "u");
    EXPECT_STREQ(ItemIDUnlock::GetItemIDPath(id), "p");
}

TEST_F(TransactionStreamTest, IdentifiersNeedTheItemTypeDictionary)
{
    // Takes the item type dictionary away. The bytes are ones that read well elsewhere, so the
    // failure can be put down to the missing service.
    ruv::standin::ResetRegistry();
    CTransactionInputStream stream(kLibraryIDBytes);
    ItemID id = LibraryID();
    EXPECT_EQ(ReadStreamItemID(stream, id), -1);
    EXPECT_TRUE(id.IsEmpty());
}

TEST_F(TransactionStreamTest, ListsReadBackInOrder)
{
    int x;
    std::vector<ItemID> const written = {LibraryID(), ItemID(), Persistent(LibType::gType, "u", "")};
    Bytes bytes;
    TransactionOutputStream out(bytes);
    ASSERT_EQ(WriteStreamItemIDVector(out, written), 0);
    ASSERT_EQ(WriteStreamItemIDVector(out, {}), 0);
    // Kept out of the first list because a volatile identifier does not equal its original after
    // reading, which would break the comparison of whole lists.
    ASSERT_EQ(WriteStreamItemIDVector(out, {TestPointerImpl::Make(&x, LibType::gVolatileDataPointerWrapper)}), 0);

    CTransactionInputStream in(bytes);
    // Both targets start with an element, to show that a read replaces the list and does not
    // append, and that a count of 0 empties it.
    std::vector<ItemID> read = {LibraryID()};
    std::vector<ItemID> none = {LibraryID()};
    std::vector<ItemID> pointers;
    EXPECT_EQ(ReadStreamItemIDVector(in, read), 0);
    EXPECT_EQ(ReadStreamItemIDVector(in, none), 0);
    EXPECT_EQ(ReadStreamItemIDVector(in, pointers), 0);
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_EQ(read, written);
    EXPECT_TRUE(none.empty());
    ASSERT_EQ(pointers.size(), 1u);
    EXPECT_TRUE(pointers[0].IsVolatile());
}

TEST_F(TransactionStreamTest, ListCountTheBytesCannotHoldFailsWithoutAllocating)
{
    struct Case {
        char const* label;
        Bytes bytes;
        int result;
        // Size of the list afterwards. An identifier takes at least four bytes, the count of an
        // empty one, so the eight bytes behind the count can hold two. A count of 3 would need 12
        // and is refused before the list grows.
        std::size_t size;
    } const cases[] = {
        {"huge count", Cat({B({0xFF, 0xFF, 0xFF, 0xFF}), B({0, 0, 0, 0, 0, 0, 0, 0})}), -1, 0},
        {"one more than fits", Cat({B({0, 0, 0, 3}), B({0, 0, 0, 0, 0, 0, 0, 0})}), -1, 0},
        {"exactly what fits", Cat({B({0, 0, 0, 2}), B({0, 0, 0, 0, 0, 0, 0, 0})}), 0, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        CTransactionInputStream stream(c.bytes);
        std::vector<ItemID> ids;
        EXPECT_EQ(ReadStreamItemIDVector(stream, ids), c.result);
        EXPECT_EQ(ids.size(), c.size);
        EXPECT_LE(ids.capacity(), 2u);
        if (c.result != 0) {
            EXPECT_EQ(stream.GetReadOffset(), 4u) << "only the count is consumed";
        }
    }
}

TEST_F(TransactionStreamTest, ListStopsAtItsFirstUnreadableIdentifier)
{
    // The count of 3 passes the size check, since far more than 12 bytes follow. The failure comes
    // from the second identifier, whose implementation is unknown; the third is well formed and
    // would read if the reader went on.
    Bytes const bytes = Cat({B({0, 0, 0, 3}), kLibraryIDBytes, Str("NoSuchImpl"), Str(""), kLibraryIDBytes});
    CTransactionInputStream stream(bytes);
    std::vector<ItemID> ids;
    EXPECT_EQ(ReadStreamItemIDVector(stream, ids), -1);
    ASSERT_EQ(ids.size(), 3u) << "the list was sized from its count";
    EXPECT_EQ(ids[0], LibraryID());
    EXPECT_TRUE(ids[1].IsEmpty());
    EXPECT_TRUE(ids[2].IsEmpty()) << "nothing after the failure is read";
    // The 18 bytes are the refused identifier, 4 + 10 for its name and 4 for its empty text, so
    // the position is 4 + 55 + 18 = 77, at the start of the third.
    EXPECT_EQ(stream.GetReadOffset(), 4 + kLibraryIDBytes.size() + 18);
}

}  // namespace
