#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemIDUnlock.h>
#include <kesta/datamodel/LibRef.h>

#include <ruv/standin/testkit.h>

#include "LibRefTestSupport.h"
#include "core/ItemIDTestDictionary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace kesta::datamodel;

namespace {

using testsupport::CountedBlock;
using testsupport::DescribeBlocks;
using TestRef = testsupport::OpenLibRef;

// Not one of the system's blocks: no implementation data.
struct ForeignBlock : ILibItemRefBlock {
    char const* GetBlockType() const override { return "FOREIGN"; }
    int Compare(ILibItemRefBlock const&) const override { return 0; }
    std::int32_t AddRef() override { return ++m_count; }
    std::int32_t Release() override
    {
        std::int32_t const count = --m_count;
        if (count == 0) {
            delete this;
        }
        return count;
    }
    bool Serialize(std::ostream&) const override { return true; }
    bool UnSerialize(std::istream&) override { return true; }
    std::int32_t m_count = 1;
};

class LibRefTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ruv::standin::ResetRegistry();
        ASSERT_NE(itemidtest::RegisterIdentifierTypes(), nullptr);
    }
    void TearDown() override { ruv::standin::ResetRegistry(); }
};

ItemID Persistent(char const* uid, char const* path)
{
    ItemID id;
    ItemIDUnlock::Set(id, LibType::gItemLibrary, uid, path);
    return id;
}

ItemID LibraryID()
{
    return Persistent(nullptr, "_ItemLibrary");
}

ILibItemRefBlock* IDBlock(ItemID const& id)
{
    return new ItemIDLibItemRefBlock(id);
}

ILibItemRefBlock* Row(char const* type, std::int64_t key)
{
    return new ContainerLibItemRefBlock(type, key);
}

ContainerLibItemRefBlock* Data(ContainerLibItemRefBlock* block, std::string const& key, std::string const& value)
{
    block->GetImplData()[key] = value;
    return block;
}

std::string Write(LibRef const& ref)
{
    std::ostringstream out;
    EXPECT_TRUE(ref.Serialize(out));
    return out.str();
}

struct ReadResult {
    bool ok;
    TestRef ref;
};

ReadResult Read(std::string const& text)
{
    std::istringstream in(text);
    ReadResult result{false, TestRef()};
    result.ok = result.ref.UnSerialize(in);
    return result;
}

int Sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

TEST_F(LibRefTest, TextFormOfEachKindReadsBackEqual)
{
    struct Case {
        char const* name;
        std::function<TestRef()> make;
        char const* text;
    };
    std::vector<Case> const cases = {
        {"empty", [] { return TestRef(); }, "2 0"},
        {"library item", [] { return TestRef().Add(IDBlock(LibraryID())); },
         "2 1 IIDLIRBK 54BaseItemIDImpl ID[1Kesta_item_library _ItemLibrary ]ID"},
        {"object id and path", [] { return TestRef().Add(IDBlock(Persistent("U1", "p"))); },
         "2 1 IIDLIRBK 46BaseItemIDImpl ID[3Kesta_item_library U1 p ]ID"},
        {"container", [] { return TestRef().Add(Row("rows", -7)); }, "2 1 CNTLIRBK rows -7"},
        {"empty identifier", [] { return TestRef().Add(IDBlock(ItemID())); }, "2 1 IIDLIRBK 0"},
        {"item then containers",
         [] { return TestRef().Add(IDBlock(LibraryID())).Add(Row("rows", 3)).Add(Row("cols", -9223372036854775807LL - 1)); },
         "2 3 IIDLIRBK 54BaseItemIDImpl ID[1Kesta_item_library _ItemLibrary ]ID CNTLIRBK rows 3 CNTLIRBK cols "
         "-9223372036854775808"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TestRef const ref = c.make();
        EXPECT_EQ(c.text, Write(ref));
        ReadResult back = Read(c.text);
        EXPECT_TRUE(back.ok);
        EXPECT_EQ(0, back.ref.Compare(ref));
        EXPECT_EQ(DescribeBlocks(ref), DescribeBlocks(back.ref));
        EXPECT_EQ(c.text, Write(back.ref));
        EXPECT_TRUE(back.ref.GetItem().IsEmpty());
        EXPECT_FALSE(back.ref.GetContextID().HasContext());
    }
}

TEST_F(LibRefTest, LongContainerTypeIsWrittenWhole)
{
    std::string const type(300, 'x');
    TestRef ref;
    ref.Add(Row(type.c_str(), 42));
    std::string const text = Write(ref);
    EXPECT_EQ("2 1 CNTLIRBK " + type + " 42", text);
    ReadResult const back = Read(text);
    EXPECT_TRUE(back.ok);
    EXPECT_EQ(DescribeBlocks(ref), DescribeBlocks(back.ref));
}

TEST_F(LibRefTest, ContainerTypeThatCannotBeReadBackIsRefused)
{
    for (char const* type : {"", "two words", "tab\there", "line\n"}) {
        SCOPED_TRACE(type);
        TestRef ref;
        ref.Add(Row(type, 1));
        std::ostringstream out;
        EXPECT_FALSE(ref.Serialize(out));
    }
    TestRef null;
    null.Add(Row(nullptr, 1));
    std::ostringstream out;
    EXPECT_FALSE(null.Serialize(out));
}

TEST_F(LibRefTest, WritingStopsAtTheFirstStreamFailure)
{
    TestRef ref;
    ref.Add(Row("rows", 1));
    std::ostringstream out;
    out.setstate(std::ios::failbit);
    EXPECT_FALSE(ref.Serialize(out));
}

TEST_F(LibRefTest, ReadingStopsAtTheFirstFailure)
{
    std::string const library = "IIDLIRBK 54BaseItemIDImpl ID[1Kesta_item_library _ItemLibrary ]ID";
    std::string const libraryBlock = "I(BaseItemIDImpl ID[1Kesta_item_library _ItemLibrary ]ID)";
    struct Case {
        std::string text;
        bool ok;
        std::string blocks;
    };
    std::vector<Case> const cases = {
        {"", false, ""},
        {"1 0", false, ""},
        {"3 0", false, ""},
        {"x 0", false, ""},
        {"2", false, ""},
        {"2 x", false, ""},
        {"2 1", false, ""},
        {"2 1 IIDLIRBK", false, ""},
        {"2 1 IIDLIRBK x", false, ""},
        {"2 1 IIDLIRBK 54BaseItemIDImpl ID[", false, ""},
        {"2 1 IIDLIRBK 99999999999999999BaseItemIDImpl ID[", false, ""},
        {"2 1 IIDLIRBK 99999999999999999999999", false, ""},
        {"2 1 CNTLIRBK", false, ""},
        {"2 1 CNTLIRBK rows", false, ""},
        {"2 1 CNTLIRBK rows x", false, ""},
        {"2 1 CNTLIRBK rows 99999999999999999999", false, ""},
        // The blocks read before a failure stay.
        {"2 2 CNTLIRBK rows -7 IIDLIRBK", false, "C(rows:-7)"},
        {"2 3 " + library + " CNTLIRBK rows 1", false, libraryBlock + "C(rows:1)"},
        // A huge or negative count ends with the text.
        {"2 18446744073709551615 CNTLIRBK rows 1", false, "C(rows:1)"},
        {"2 -1 CNTLIRBK rows 1", false, "C(rows:1)"},
        // An empty identifier text at the end of the stream.
        {"2 1 IIDLIRBK 0", true, "I()"},
        // A malformed identifier text reads as the empty identifier.
        {"2 1 IIDLIRBK 5abcde", true, "I()"},
        {"2 1 IIDLIRBK 11Unknown ID[]ID", true, "I()"},
        // An unknown tag makes no block; the next word is the next tag.
        {"2 1 NOTATAG CNTLIRBK rows 1", true, ""},
        {"2 2 NOTATAG CNTLIRBK rows 1", true, "C(rows:1)"},
        {"2 2 NOTATAG 5word " + library, true, ""},
        {"2 2 NOTATAG " + library, true, libraryBlock},
        // What follows the counted entries is not read.
        {"2 1 CNTLIRBK rows 1 trailing words", true, "C(rows:1)"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        ReadResult const result = Read(c.text);
        EXPECT_EQ(c.ok, result.ok);
        EXPECT_EQ(c.blocks, DescribeBlocks(result.ref));
        EXPECT_TRUE(result.ref.GetItem().IsEmpty());
    }
}

TEST_F(LibRefTest, ReadingEmptiesTheReferenceFirst)
{
    TestRef ref;
    ref.Item(LibraryID()).Add(Row("rows", 1));
    ref.GetContextID().m_index = 5;
    std::istringstream in("3 0");
    EXPECT_FALSE(ref.UnSerialize(in));
    EXPECT_TRUE(ref.GetBlocks().empty());
    EXPECT_TRUE(ref.GetItem().IsEmpty());
    EXPECT_EQ(0xffffffffu, ref.GetContextID().m_index);
}

TEST_F(LibRefTest, CompareFollowsItemsThenBlocks)
{
    ItemID const a = Persistent("A", "p");
    ItemID const b = Persistent("B", "p");
    auto ids = [](ItemID const& id) { return TestRef().Add(IDBlock(id)); };
    struct Case {
        char const* name;
        std::function<TestRef()> left;
        std::function<TestRef()> right;
        int expected;
    };
    std::vector<Case> const cases = {
        {"two empty", [] { return TestRef(); }, [] { return TestRef(); }, 0},
        {"one block against none", [] { return TestRef().Add(Row("r", 1)); }, [] { return TestRef(); }, 1},
        {"valid items decide alone", [&] { return TestRef().Item(a).Add(Row("r", 9)); },
         [&] { return TestRef().Item(b); }, -1},
        {"equal valid items, other blocks", [&] { return TestRef().Item(a).Add(Row("r", 9)); },
         [&] { return TestRef().Item(a.Clone()).Add(Row("r", 1)).Add(Row("r", 2)); }, 0},
        {"one valid item: by blocks", [&] { return TestRef().Item(b).Add(Row("r", 1)); },
         [&] { return TestRef().Add(Row("r", 2)); }, -1},
        {"invalid item: by blocks", [&] { return TestRef().Item(ItemID(ItemIDImpl::ImplFactory().CreateImpl())).Add(Row("r", 3)); },
         [&] { return TestRef().Item(a).Add(Row("r", 2)); }, 1},
        {"first blocks differ", [&] { return ids(a).Add(Row("r", 9)); }, [&] { return ids(b).Add(Row("r", 1)); }, -1},
        {"third pair before second", [&] { return ids(a).Add(Row("r", 1)).Add(Row("r", 5)); },
         [&] { return ids(a).Add(Row("r", 2)).Add(Row("r", 4)); }, 1},
        {"second pair when third equal", [&] { return ids(a).Add(Row("r", 1)).Add(Row("r", 5)); },
         [&] { return ids(a).Add(Row("r", 2)).Add(Row("r", 5)); }, -1},
        {"identifier against container", [&] { return ids(a); }, [] { return TestRef().Add(Row("r", 1)); }, 0},
        {"container against identifier", [] { return TestRef().Add(Row("r", 1)); }, [&] { return ids(a); }, 0},
        {"empty identifier first", [] { return TestRef().Add(IDBlock(ItemID())); }, [&] { return ids(a); }, -1},
        {"equal identifiers, data decides",
         [&] {
             auto* block = new ItemIDLibItemRefBlock(a);
             block->GetImplData()["k"] = "v";
             return TestRef().Add(block);
         },
         [&] { return ids(a); }, 1},
        {"container types as bytes", [] { return TestRef().Add(Row("ab", 9)); },
         [] { return TestRef().Add(Row("b", 1)); }, -1},
        {"container type prefix", [] { return TestRef().Add(Row("rows", 1)); },
         [] { return TestRef().Add(Row("row", 1)); }, 1},
        {"container keys", [] { return TestRef().Add(Row("r", -7)); }, [] { return TestRef().Add(Row("r", 3)); }, -1},
        {"kinds by data: more entries",
         [] { return TestRef().Add(Data(new ContainerLibItemRefBlock("r", 1), "a", "1")); },
         [&] { return ids(a); }, 1},
        {"kinds by data: keys",
         [&] {
             auto* block = new ItemIDLibItemRefBlock(a);
             block->GetImplData()["b"] = "0";
             return TestRef().Add(block);
         },
         [] { return TestRef().Add(Data(new ContainerLibItemRefBlock("r", 1), "a", "9")); }, 1},
        {"kinds by data: values",
         [&] {
             auto* block = new ItemIDLibItemRefBlock(a);
             block->GetImplData()["a"] = "1";
             return TestRef().Add(block);
         },
         [] { return TestRef().Add(Data(new ContainerLibItemRefBlock("r", 1), "a", "2")); }, -1},
        {"foreign block is greater", [] { return TestRef().Add(Row("r", 1)); },
         [] { return TestRef().Add(new ForeignBlock()); }, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TestRef const left = c.left();
        TestRef const right = c.right();
        EXPECT_EQ(c.expected, Sign(left.Compare(right)));
        EXPECT_EQ(c.expected == 0, left == right);
        EXPECT_EQ(c.expected != 0, left != right);
        EXPECT_EQ(c.expected < 0, left < right);
    }
}

TEST_F(LibRefTest, SumAppendsUnlessTheRightStartsWithAnItem)
{
    TestRef item;
    item.Item(LibraryID()).Add(IDBlock(LibraryID()));
    TestRef rows;
    rows.Add(Row("rows", 1)).Add(Row("cols", 2));
    std::string const lib = "I(BaseItemIDImpl ID[1Kesta_item_library _ItemLibrary ]ID)";

    TestRef const both = item + rows;
    EXPECT_EQ(lib + "C(rows:1)C(cols:2)", DescribeBlocks(both));
    EXPECT_EQ(LibraryID(), both.GetItem());
    EXPECT_EQ(rows.GetBlocks()[0], both.GetBlocks()[1]);  // shared, not copied

    TestRef const reversed = rows + item;
    EXPECT_EQ("C(rows:1)C(cols:2)", DescribeBlocks(reversed));
    EXPECT_TRUE(reversed.GetItem().IsEmpty());

    EXPECT_EQ(lib, DescribeBlocks(item + TestRef()));
    EXPECT_EQ("C(rows:1)C(cols:2)", DescribeBlocks(TestRef() + rows));
}

TEST_F(LibRefTest, CopiesCountTheirBlocks)
{
    int deleted = 0;
    auto* block = new CountedBlock("rows", 1, &deleted);
    {
        TestRef original;
        original.Add(block).SetReadPosition(1);
        {
            TestRef const copy(original);
            EXPECT_EQ(3, block->AddRef());
            EXPECT_EQ(2, block->Release());
            EXPECT_EQ(0u, copy.GetReadPosition());

            TestRef assigned;
            assigned.Add(Row("other", 2)).SetReadPosition(1);
            assigned = copy;
            EXPECT_EQ(4, block->AddRef());
            EXPECT_EQ(3, block->Release());
            EXPECT_EQ("C(rows:1)", DescribeBlocks(assigned));
            EXPECT_EQ(0u, assigned.GetReadPosition());

            assigned = static_cast<TestRef const&>(assigned);  // itself: nothing changes
            EXPECT_EQ("C(rows:1)", DescribeBlocks(assigned));
        }
        EXPECT_EQ(2, block->AddRef());
        EXPECT_EQ(1, block->Release());
        EXPECT_EQ(0, deleted);
        EXPECT_EQ(1u, original.GetReadPosition());
    }
    EXPECT_EQ(1, deleted);
}

TEST_F(LibRefTest, BlockCopiesStartWithOneCountAndShareTheClone)
{
    ItemID const id = LibraryID();
    auto* block = new ItemIDLibItemRefBlock(id);
    EXPECT_EQ(id, block->GetItemID());
    EXPECT_NE(id.GetImpl().get(), block->GetItemID().GetImpl().get());
    block->GetImplData()["k"] = "v";
    block->AddRef();

    auto* copy = new ItemIDLibItemRefBlock(*block);
    EXPECT_EQ(block->GetItemID().GetImpl().get(), copy->GetItemID().GetImpl().get());
    EXPECT_EQ("v", copy->GetImplData("k"));
    EXPECT_EQ("", copy->GetImplData("absent"));
    EXPECT_EQ(0, copy->Release());

    auto* target = new ItemIDLibItemRefBlock(ItemID());
    target->AddRef();
    *target = *block;
    EXPECT_EQ(id, target->GetItemID());
    EXPECT_EQ(1, target->Release());  // assignment kept the target's count
    EXPECT_EQ(0, target->Release());

    auto* row = new ContainerLibItemRefBlock("rows", 4);
    ContainerLibItemRefBlock* rowCopy = new ContainerLibItemRefBlock(*row);
    EXPECT_EQ("rows", rowCopy->GetContainerType());
    EXPECT_EQ(4, rowCopy->GetItemKey());
    EXPECT_EQ(0, rowCopy->Release());
    EXPECT_EQ(0, row->Release());

    EXPECT_EQ(1, block->Release());
    EXPECT_EQ(0, block->Release());
}

TEST_F(LibRefTest, IdentifierWritesItselfAsTheOnlyBlock)
{
    ItemID id = Persistent("U1", "p");
    TestRef ref;
    ref.Add(Row("rows", 1)).Add(Row("cols", 2));
    id.SerializeLibRef(ref);
    ASSERT_EQ(1u, ref.GetBlocks().size());
    auto const* block = dynamic_cast<ItemIDLibItemRefBlock const*>(ref.GetBlocks()[0]);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(id, block->GetItemID());
    EXPECT_NE(id.GetImpl().get(), block->GetItemID().GetImpl().get());

    ItemID empty;
    empty.SerializeLibRef(ref);
    EXPECT_EQ("I()", DescribeBlocks(ref));
}

TEST_F(LibRefTest, IdentifierReadsItselfFromTheFirstBlock)
{
    // Through the text form: the type comes back as the registered name.
    TestRef written;
    Persistent("U1", "p").SerializeLibRef(written);
    ReadResult read = Read(Write(written));
    ASSERT_TRUE(read.ok);
    read.ref.SetReadPosition(3);
    ItemID id;
    id.UnserializeLibRef(read.ref);
    EXPECT_EQ(Persistent("U1", "p"), id);
    EXPECT_EQ(LibType::gItemLibrary, id.GetType());
    EXPECT_EQ(0u, read.ref.GetReadPosition());

    // A first block of another kind leaves the identifier, not the cursor.
    TestRef rows;
    rows.Add(Row("rows", 1)).Add(IDBlock(LibraryID())).SetReadPosition(2);
    id.UnserializeLibRef(rows);
    EXPECT_EQ(Persistent("U1", "p"), id);
    EXPECT_EQ(0u, rows.GetReadPosition());

    TestRef none;
    id.UnserializeLibRef(none);
    EXPECT_EQ(Persistent("U1", "p"), id);

    // An identifier block that holds the empty identifier empties it.
    TestRef empty;
    empty.Add(IDBlock(ItemID()));
    id.UnserializeLibRef(empty);
    EXPECT_TRUE(id.IsEmpty());
}

TEST_F(LibRefTest, IdentifierFromItsOwnBlockKeepsTheBlockIntact)
{
    ItemID id = LibraryID();
    TestRef ref;
    id.SerializeLibRef(ref);
    ItemID const& held = dynamic_cast<ItemIDLibItemRefBlock const*>(ref.GetBlocks()[0])->GetItemID();
    ItemID same = held;  // shares the block's implementation
    same.UnserializeLibRef(ref);
    EXPECT_EQ(LibraryID(), same);
    EXPECT_EQ(LibraryID(), held);
}

}  // namespace
