#include "core/RowTable.h"
#include "core/SmallVector.h"

#include <kesta/datamodel/StrongRef.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using kesta::datamodel::SoftRef;
using kesta::datamodel::StrongRef;
using kesta::datamodel::Internal::IndexedSmallVector;
using kesta::datamodel::Internal::kNotFound;
using kesta::datamodel::Internal::RowTable;
using kesta::datamodel::Internal::SmallVector;

namespace {

template <class Vector>
std::vector<int> Contents(Vector const& v)
{
    return std::vector<int>(v.begin(), v.end());
}

std::vector<int> Row(RowTable<int> const& table, std::size_t row)
{
    auto const elements = table.Row(row);
    return std::vector<int>(elements.begin(), elements.end());
}

TEST(SmallVectorTest, OverflowEraseAndResize)
{
    SmallVector<int, 5> v;
    for (int i = 0; i < 7; ++i) {
        v.PushBack(i * 10);
    }
    EXPECT_EQ(7u, v.Size());
    EXPECT_EQ(60, v[6]);  // lives in the overflow

    v.EraseValue(20);  // element 2: the last one fills the hole
    EXPECT_EQ((std::vector<int>{0, 10, 60, 30, 40, 50}), Contents(v));

    v.Resize(2);
    EXPECT_EQ((std::vector<int>{0, 10}), Contents(v));
    v.Resize(5);  // the inline slots given back were zeroed
    EXPECT_EQ((std::vector<int>{0, 10, 0, 0, 0}), Contents(v));
    v.Resize(7);  // so are new overflow entries
    EXPECT_EQ((std::vector<int>{0, 10, 0, 0, 0, 0, 0}), Contents(v));
}

TEST(SmallVectorTest, FindValueSearchesFromTheBack)
{
    SmallVector<int, 3> v;
    EXPECT_EQ(kNotFound, v.FindValue(1));
    v.PushBack(1);
    v.PushBack(2);
    v.PushBack(1);
    v.PushBack(1);  // overflow
    EXPECT_EQ(3u, v.FindValue(1));
    EXPECT_EQ(1u, v.FindValue(2));
    EXPECT_EQ(0u, v.FindFirstValue(1));  // from the front the earlier one
    EXPECT_EQ(kNotFound, v.FindFirstValue(9));
    v.EraseValue(9);  // absent: nothing changes
    EXPECT_EQ(4u, v.Size());
}

TEST(SmallVectorTest, SoftRefElementsUseSoftRefEquality)
{
    struct Thing {};
    StrongRef<Thing> a(new Thing), b(new Thing);
    SmallVector<SoftRef<Thing>, 3> v;
    v.PushBack(SoftRef<Thing>(a));
    v.PushBack(SoftRef<Thing>(b));
    EXPECT_EQ(1u, v.FindValue(SoftRef<Thing>(b)));
    b.reset();
    // An expired entry equals any expired reference, never a live one.
    EXPECT_EQ(1u, v.FindValue(SoftRef<Thing>()));
    EXPECT_EQ(0u, v.FindValue(SoftRef<Thing>(a)));
    v.Resize(0);  // releases the weak references
    EXPECT_EQ(0u, v.Size());
}

struct Item : ContainerAwareData {};

TEST(IndexedSmallVectorTest, RemoveSwapsWithTheLastAndClearResetsPositions)
{
    std::vector<Item> items(7);
    IndexedSmallVector<Item> v;
    for (auto& item : items) {
        v.PushBack(&item);
    }
    EXPECT_EQ(6u, items[6].GetContainerPosition());

    v.Remove(&items[1]);
    EXPECT_EQ(&items[6], v[1]);
    EXPECT_EQ(1u, items[6].GetContainerPosition());
    EXPECT_EQ(0xffffffffu, items[1].GetContainerPosition());
    EXPECT_EQ(6u, v.Size());

    v.Remove(&items[1]);  // not in the list any more: nothing
    EXPECT_EQ(6u, v.Size());

    v.Remove(&items[5]);  // the last one: only shrinks
    EXPECT_EQ(5u, v.Size());
    EXPECT_EQ(&items[4], v[4]);

    Item stranger;
    stranger.SetContainerPosition(2);  // a position in some other list
    v.Remove(&stranger);
    EXPECT_EQ(5u, v.Size());
    EXPECT_EQ(&items[2], v[2]);

    v.Clear();
    EXPECT_EQ(0u, v.Size());
    for (auto const& item : items) {
        EXPECT_EQ(0xffffffffu, item.GetContainerPosition());
    }
}

TEST(RowTableTest, GrowthBeyondSlackRelocatesAndShrinkingLeavesSlack)
{
    RowTable<int> t;
    t.SetRowCount(2);
    t.Append(0, 1);
    t.Append(0, 2);
    t.Append(1, 3);
    std::uint32_t const oldBegin = t.RowBegin(0);

    // Growing row 0 by one beyond its slack moves it to the end.
    t.Append(0, 4);
    EXPECT_NE(oldBegin, t.RowBegin(0));
    EXPECT_EQ(t.ElementCount(), t.RowEnd(0));
    EXPECT_EQ((std::vector<int>{1, 2, 4}), Row(t, 0));
    EXPECT_FALSE(t.IsCompact());

    // Shrinking by one gives one slot of slack; growing again stays in place.
    std::uint32_t const begin = t.RowBegin(0);
    t.EraseFromRow(0, 2);
    EXPECT_EQ((std::vector<int>{1, 4}), Row(t, 0));
    EXPECT_EQ(1u, t.SlackCount(0));
    t.Append(0, 5);
    EXPECT_EQ(begin, t.RowBegin(0));
    EXPECT_EQ(0u, t.SlackCount(0));
    EXPECT_EQ((std::vector<int>{1, 4, 5}), Row(t, 0));
    EXPECT_EQ(4u, t.UsedCount());

    t.EraseFromRow(1, 99);  // absent: nothing
    EXPECT_EQ((std::vector<int>{3}), Row(t, 1));
    EXPECT_EQ(kNotFound, t.FindInRow(1, 99));
}

// Row 0 holds `used` elements; row 1 grows to `dead` elements and shrinks to
// nothing, leaving that many slots that belong to no row.
struct CompactionCase {
    std::uint32_t used;
    std::uint32_t dead;
    bool compacts;
};

// Names and printed values come from the fields, never from the padding bytes.
std::string CaseName(CompactionCase const& c)
{
    return "Used" + std::to_string(c.used) + "Dead" + std::to_string(c.dead);
}

void PrintTo(CompactionCase const& c, std::ostream* out)
{
    *out << CaseName(c) << (c.compacts ? " compacts" : " stays");
}

class RowTableCompactionTest : public ::testing::TestWithParam<CompactionCase> {};

TEST_P(RowTableCompactionTest, Thresholds)
{
    CompactionCase const c = GetParam();
    RowTable<int> t;
    t.SetRowCount(3);
    t.SetRowSize(0, c.used, true);
    t.SetRowSize(1, c.dead, true);
    t.SetRowSize(1, 0, true);
    ASSERT_EQ(c.used, t.UsedCount());
    ASSERT_EQ(c.used + c.dead, t.ElementCount());

    t.AutoCompact();
    if (c.compacts) {
        EXPECT_EQ(c.used, t.ElementCount());
        EXPECT_TRUE(t.IsCompact());
        EXPECT_EQ(0u, t.SlackCount(1));
    } else {
        EXPECT_EQ(c.used + c.dead, t.ElementCount());
    }
}

INSTANTIATE_TEST_SUITE_P(UsedAndDead, RowTableCompactionTest,
                         ::testing::Values(CompactionCase{9, 100, false}, CompactionCase{10, 11, true},
                                           CompactionCase{10, 10, false}, CompactionCase{20, 2, false},
                                           CompactionCase{12, 13, true}),
                         [](::testing::TestParamInfo<CompactionCase> const& info) { return CaseName(info.param); });

TEST(RowTableTest, CompactionKeepsRowsContiguousInRowOrder)
{
    RowTable<int> t;
    t.SetRowCount(3);
    // Interleaved growth relocates rows and leaves dead slots behind until
    // the table rebuilds itself.
    for (int i = 0; i < 12; ++i) {
        t.Append(static_cast<std::uint32_t>(i % 3), i);
    }
    t.Compact(false);
    EXPECT_TRUE(t.IsCompact());
    EXPECT_EQ(0u, t.RowBegin(0));
    EXPECT_EQ(t.RowEnd(0), t.RowBegin(1));
    EXPECT_EQ(t.RowEnd(1), t.RowBegin(2));
    for (std::uint32_t row = 0; row < 3; ++row) {
        EXPECT_EQ(0u, t.SlackCount(row));
    }
    EXPECT_EQ((std::vector<int>{0, 3, 6, 9}), Row(t, 0));
    EXPECT_EQ((std::vector<int>{1, 4, 7, 10}), Row(t, 1));
    EXPECT_EQ((std::vector<int>{2, 5, 8, 11}), Row(t, 2));
}

TEST(RowTableTest, MoveRow)
{
    RowTable<int> t;
    t.SetRowCount(3);
    t.Append(0, 1);
    t.Append(0, 2);
    t.Append(2, 9);
    t.MoveRow(0, 2);
    EXPECT_TRUE(Row(t, 0).empty());
    EXPECT_EQ((std::vector<int>{1, 2}), Row(t, 2));
    EXPECT_EQ(2u, t.UsedCount());

    t.MoveRow(2, 2);  // onto itself: nothing changes
    EXPECT_EQ((std::vector<int>{1, 2}), Row(t, 2));
    EXPECT_EQ(2u, t.UsedCount());
}

TEST(RowTableTest, RowsPastTheCountReadEmptyAndWritesAddThem)
{
    RowTable<int> t;
    EXPECT_EQ(0u, t.RowSize(5));
    EXPECT_EQ(kNotFound, t.FindInRow(5, 1));
    t.EraseFromRow(5, 1);
    t.SetRowSize(5, 0, true);  // writing nothing adds nothing
    EXPECT_EQ(0u, t.RowCount());

    t.Append(3, 42);
    EXPECT_EQ(4u, t.RowCount());
    EXPECT_EQ((std::vector<int>{42}), Row(t, 3));
    EXPECT_TRUE(Row(t, 2).empty());

    t.MoveRow(3, 6);
    EXPECT_EQ(7u, t.RowCount());
    EXPECT_EQ((std::vector<int>{42}), Row(t, 6));
}

TEST(RowTableTest, SetRowCountDropsRowsFromTheCounts)
{
    RowTable<int> t;
    t.SetRowCount(3);
    t.Append(1, 1);
    t.Append(2, 2);
    t.Append(2, 3);
    t.SetRowCount(2);
    EXPECT_EQ(1u, t.UsedCount());
    t.SetRowCount(4);
    EXPECT_TRUE(Row(t, 2).empty());
    EXPECT_TRUE(Row(t, 3).empty());
    EXPECT_EQ((std::vector<int>{1}), Row(t, 1));
}

TEST(RowTableTest, SetUniformRows)
{
    RowTable<int> t;
    t.SetRowCount(2);
    t.SetUniformRows(3);
    EXPECT_EQ(6u, t.UsedCount());
    EXPECT_TRUE(t.IsFull());
    int const source[2] = {7, 8};
    t.SetUniformRows(2, source);
    EXPECT_EQ((std::vector<int>{7, 8}), Row(t, 1));
    EXPECT_EQ(2u, t.RowBegin(1));
}

}  // namespace
