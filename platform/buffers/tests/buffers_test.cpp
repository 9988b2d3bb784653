// The typed-buffer stand-in and its reference-count kernel: counted
// descriptors, the database's numbering, and values whose every read stays
// inside the buffer.
#include <buffers/buffers.h>
#include <buffers/standin/testkit.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace buffers;
using buffers::standin::ByteWriter;
using Lumenkast::Ptr;

// ---------------------------------------------------------------------------
// Lumenkast

struct Counted : Lumenkast::RefCountNTSImpl {
    // The destructor adds to the caller's counter, so a test can see when an object is deleted.
    // The counter has to outlive the object.
    explicit Counted(int* deaths) : deaths(deaths) {}
    // The copy takes over the deaths pointer, so the deaths of original and copy add up in one
    // counter.
    Counted(Counted const& other) = default;
    Counted& operator=(Counted const& other) = default;
    ~Counted() override { ++*deaths; }
    int* deaths;
};

TEST(LumenkastTest, HoldersCountAndTheLastReleaseDeletes)
{
    int deaths = 0;
    Counted* const object = new Counted(&deaths);
    // A new object has no references; the first holder brings the count to 1.
    EXPECT_EQ(0u, object->GetRefCount());
    {
        Ptr<Counted> first(object);
        EXPECT_EQ(1u, object->GetRefCount());
        Ptr<Counted> second = first;
        Ptr<Counted> third(std::move(second));
        // Moving hands the reference over and empties the source, so the count of 2 below stands
        // for first and third.
        EXPECT_FALSE(second);
        EXPECT_EQ(2u, object->GetRefCount());
        Ptr<Counted> const& same = third;
        third = same;  // assigning a holder to itself keeps the object
        // Assigning an empty holder gives up first's reference. The count drops from 2 to 1, and
        // third keeps the object alive to the end of the block.
        first = Ptr<Counted>();
        EXPECT_EQ(1u, object->GetRefCount());
        EXPECT_EQ(0, deaths);
    }
    EXPECT_EQ(1, deaths);

    Ptr<Counted> holder(new Counted(&deaths));
    holder.reset();
    // Resetting an empty holder does nothing; a second release would touch a deleted object.
    holder.reset();
    EXPECT_EQ(2, deaths);
}

// A copy is a new object with no references; assignment keeps the target's.
TEST(LumenkastTest, CopiesStartUncountedAndAssignmentKeepsTheCount)
{
    // Declared before the holders, because the last object is deleted by their destructors at the
    // end of the scope and still writes to it.
    int deaths = 0;
    Ptr<Counted> a(new Counted(&deaths));
    Ptr<Counted> alsoA = a;
    Ptr<Counted> b(new Counted(*a));
    // The source has two holders here. A copied count would give 3 once b takes hold; starting at
    // 0 gives 1.
    EXPECT_EQ(1u, b->GetRefCount());
    *b = *a;
    EXPECT_EQ(1u, b->GetRefCount());
    EXPECT_EQ(2u, a->GetRefCount());
    // Reassigning a holder of the last reference to another object of its
    // own gives the old object up only after the new one is held.
    a = b;
    // The first object lives on through alsoA, though a has let go of it.
    EXPECT_EQ(0, deaths);
    // This gives up the last reference to the first object; the second one now has three holders.
    alsoA = b;
    EXPECT_EQ(1, deaths);
}

// ---------------------------------------------------------------------------
// Descriptors and the database

struct Layouts {
    // Members are initialised in the order they are declared and the later layouts use the earlier
    // ones, so an element must stand above whatever holds it.
    Ptr<Descriptor> i16 = standin::Base(kTypeInt16, "Int16", 2);
    Ptr<Descriptor> i32 = standin::Base(kTypeInt32, "Int32", 4);
    Ptr<Descriptor> dbl = standin::Base(kTypeDouble, "Double", 8);
    Ptr<Descriptor> pair = standin::Complex("Pair", {{"x", i16}, {"y", i32}});
    Ptr<Descriptor> triple = standin::StaticArray("Triple", i32, 3);
    Ptr<Descriptor> list = standin::DynamicArray("List", i16);
    // A dynamic array between fixed fields: what follows it moves with its count.
    Ptr<Descriptor> record = standin::Complex("Record", {{"head", i16}, {"list", list}, {"tail", i32}});
    Ptr<Descriptor> records = standin::DynamicArray("Records", record, "r");
};

TEST(BuffersDescriptorTest, KindsFieldsAndSizes)
{
    Layouts l;
    struct Case {
        Ptr<Descriptor> d;
        Descriptor::Kind kind;
        std::uint32_t fields;
        std::size_t size;
        bool fixed;
    };
    // The sizes are those of the fixed parts: the list has just its 4-byte count, and the record 2
    // + 4 + 4 = 10. The list reports 0 fields because its layout does not know how many elements
    // the bytes hold.
    for (Case const& c : {Case{l.i16, Descriptor::kBase, 0, 2, true}, Case{l.pair, Descriptor::kComplex, 2, 6, true},
                          Case{l.triple, Descriptor::kStaticArray, 3, 12, true},
                          Case{l.list, Descriptor::kDynamicArray, 0, 4, false},
                          Case{l.record, Descriptor::kComplex, 3, 10, false}}) {
        // Names the layout in a failure message, as the cases share the same checks.
        SCOPED_TRACE(c.d->GetName());
        EXPECT_EQ(c.kind, c.d->GetKind());
        EXPECT_EQ(c.kind == Descriptor::kBase, c.d->IsBaseType());
        EXPECT_EQ(c.kind == Descriptor::kComplex, c.d->IsComplexType());
        EXPECT_EQ(c.kind == Descriptor::kStaticArray, c.d->IsStaticArray());
        EXPECT_EQ(c.kind == Descriptor::kDynamicArray, c.d->IsDynamicArray());
        EXPECT_EQ(c.d->IsStaticArray() || c.d->IsDynamicArray(), c.d->IsArray());
        EXPECT_EQ(c.fields, c.d->GetFieldCount());
        EXPECT_EQ(c.size, c.d->GetByteSize());
        EXPECT_EQ(c.fixed, c.d->IsFixedSize());
    }
    EXPECT_GE(l.pair->GetTypeID(), kFirstComposedTypeID);
    EXPECT_NE(l.pair->GetTypeID(), l.list->GetTypeID());

    // Complex: its fields, none past the end; array: its element at every index.
    EXPECT_STREQ("y", l.pair->GetField(1)->GetName());
    // The layout is packed: y follows the 2 bytes of x directly, with no padding to align it.
    EXPECT_EQ(2u, l.pair->GetField(1)->GetOffset());
    EXPECT_EQ(kTypeInt32, l.pair->GetField(1)->GetTypeID());
    EXPECT_EQ(nullptr, l.pair->GetField(2));
    EXPECT_EQ(nullptr, l.i16->GetField(0));
    // Indices 3 and above are past the 3 elements and still answer the element, unlike the complex
    // layout above.
    for (std::uint32_t index : {0u, 2u, 3u, std::numeric_limits<std::uint32_t>::max()}) {
        ASSERT_NE(nullptr, l.triple->GetField(index));
        EXPECT_STREQ("item", l.triple->GetField(index)->GetName());
        EXPECT_EQ(l.i32, l.triple->GetField(index)->GetDescriptor());
    }
    EXPECT_STREQ("r", l.records->GetField(5)->GetName());
    // A null name stays apart from an empty one: GetName answers null for it.
    EXPECT_EQ(nullptr, standin::DynamicArray("Anonymous", l.i16, nullptr)->GetField(0)->GetName());

    // A missing part makes no descriptor; a huge layout saturates its size.
    EXPECT_FALSE(standin::Complex("Broken", {{"x", l.i16}, {"y", Ptr<Descriptor>()}}));
    EXPECT_FALSE(standin::StaticArray("Broken", Ptr<Descriptor>(), 2));
    EXPECT_FALSE(standin::DynamicArray("Broken", Ptr<Descriptor>()));
    // Half the maximum times 4 would wrap to 3 below the maximum, which looks like a plausible
    // size; the saturated result is the maximum itself.
    Ptr<Descriptor> const wide = standin::StaticArray("Wide", standin::Base(kTypeUInt8, "huge", ~std::size_t(0) / 2), 4);
    EXPECT_EQ(~std::size_t(0), wide->GetByteSize());
    EXPECT_EQ(0u, standin::StaticArray("None", l.list, 0)->GetByteSize());
    // The element is a list of variable size, but with no elements there is nothing to vary.
    EXPECT_TRUE(standin::StaticArray("None", l.list, 0)->IsFixedSize());
}

TEST(BuffersDatabaseTest, NumbersDescriptorsOncePerTypeId)
{
    Layouts l;
    Database db;
    // The cast chooses the overload: 32 bits for a database id, 64 bits for a type id. A plain 1
    // would be ambiguous between them.
    EXPECT_FALSE(db.HasDescriptor(std::uint32_t(1)));
    EXPECT_EQ(1u, db.Add(l.pair));
    EXPECT_EQ(2u, db.Add(l.i16));
    // A known type id answers its id, even from another descriptor.
    EXPECT_EQ(2u, db.Add(standin::Base(kTypeInt16, "Other", 2)));
    // Asking by id still gives the descriptor added first, not the one named Other.
    EXPECT_EQ(l.i16, db.GetDescriptor(2));
    EXPECT_EQ(0u, db.Add(Ptr<Descriptor>()));
    // Neither the repeated type id nor the null descriptor took a number.
    EXPECT_EQ(2u, db.GetDescriptorCount());

    EXPECT_TRUE(db.HasDescriptor(std::uint32_t(2)));
    EXPECT_FALSE(db.HasDescriptor(std::uint32_t(0)));
    EXPECT_FALSE(db.HasDescriptor(std::uint32_t(3)));
    EXPECT_TRUE(db.HasDescriptor(kTypeInt16));
    EXPECT_FALSE(db.HasDescriptor(kTypeInt32));
    EXPECT_EQ(1u, db.GetDescriptorID(l.pair->GetTypeID()));
    // 0 stands for an unknown type id, so it must not be a valid id, as the check of HasDescriptor
    // with 0 shows.
    EXPECT_EQ(0u, db.GetDescriptorID(kTypeInt32));
    EXPECT_FALSE(db.GetDescriptor(0));
    EXPECT_FALSE(db.GetDescriptor(3));
}

// ---------------------------------------------------------------------------
// Values

std::int64_t ReadInt(Value const& v)
{
    std::int64_t result = 0;
    // The width is taken from the bytes the value really has, so a value cut to 3 bytes ends in
    // the failure below and is not read as a number.
    switch (v.GetSize()) {
    case 2: {
        std::int16_t x;
        EXPECT_TRUE(v.Read(x));
        result = x;
        break;
    }
    case 4: {
        std::int32_t x;
        EXPECT_TRUE(v.Read(x));
        result = x;
        break;
    }
    default:
        ADD_FAILURE() << "size " << v.GetSize();
    }
    return result;
}

Value Field(Value const& v, std::uint32_t index)
{
    // Reads the child through the layout's own descriptor. For a complex value the index must be
    // below the field count, since GetField answers null past it; for an array any index will do.
    return v.GetFieldValue(index, v.GetDescriptor()->GetField(index)->GetDescriptor());
}

TEST(BuffersValueTest, FieldsAndElementsAtTheirPlaces)
{
    Layouts l;
    ByteWriter bytes;
    // Records [ {1, [10, 11], 100}, {2, [], 200} ]
    bytes.Count(2).Int16(1).Count(2).Int16(10).Int16(11).Int32(100).Int16(2).Count(0).Int32(200);
    Value const records(ValueBuffer(bytes.Pointer()), l.records);
    ASSERT_FALSE(records.IsNull());
    // The count takes 4 bytes, the first record 2 + 4 + 2 * 2 + 4 = 14 and the second 2 + 4 + 4 =
    // 10, so 28 in all.
    EXPECT_EQ(bytes.Bytes().size(), records.GetSize());
    ASSERT_EQ(2u, records.GetElementCount());

    Value const first = Field(records, 0);
    // Records differ in size, so the second is found by walking the first: it starts at 4 + 14 =
    // 18.
    Value const second = Field(records, 1);
    EXPECT_EQ(14u, first.GetSize());
    EXPECT_EQ(10u, second.GetSize());
    ASSERT_EQ(3u, first.GetElementCount());
    EXPECT_EQ(1, ReadInt(Field(first, 0)));
    Value const list = Field(first, 1);
    ASSERT_EQ(2u, list.GetElementCount());
    EXPECT_EQ(10, ReadInt(Field(list, 0)));
    EXPECT_EQ(11, ReadInt(Field(list, 1)));
    // The tail lies at 2 + 8 = 10 within the first record, not at the 6 that the layout's fixed
    // parts alone would give.
    EXPECT_EQ(100, ReadInt(Field(first, 2)));
    EXPECT_EQ(0u, Field(second, 1).GetElementCount());
    EXPECT_EQ(200, ReadInt(Field(second, 2)));

    // Past the element count: null.
    EXPECT_TRUE(records.GetFieldValue(2, l.record).IsNull());
    // The element's descriptor is found at index 2 too; it is the count of 2 in the value that
    // makes the child null.
    EXPECT_TRUE(Field(list, 2).IsNull());
    EXPECT_TRUE(first.GetFieldValue(3, l.i16).IsNull());

    // Fixed layouts: the element at index times the size.
    ByteWriter fixed;
    fixed.Int32(7).Int32(8).Int32(9);
    Value const triple(ValueBuffer(fixed.Pointer()), l.triple);
    // Index 2 times 4 bytes gives offset 8.
    EXPECT_EQ(9, ReadInt(Field(triple, 2)));
    // The child is read through the descriptor it is given.
    EXPECT_EQ(2u, triple.GetFieldValue(1, l.i16).GetSize());
    EXPECT_TRUE(triple.GetFieldValue(1, Ptr<Descriptor>()).IsNull());
}

// Short buffers: a value is cut at the buffer's end, fields past it have no
// bytes, a dynamic array counts whole elements only, and a read of more bytes
// than the value holds fails.
TEST(BuffersValueTest, ReadsStopAtTheBuffersEnd)
{
    Layouts l;
    ByteWriter full;
    // The head is at 0, the count at 2, the elements at 6, 8 and 10 and the tail at 12, which
    // makes 16 bytes.
    full.Int16(1).Count(3).Int16(10).Int16(11).Int16(12).Int32(100);
    std::vector<unsigned char> const& b = full.Bytes();
    struct Case {
        std::size_t size;
        std::size_t listBytes;
        std::uint32_t listElements;
        std::size_t tailBytes;
    };
    // With 11 bytes the list starts at 2 and gets 9 of its 10; after the count 5 are left, enough
    // for 2 whole elements. With 5 bytes the count itself is cut to 3, so the list has bytes but
    // no elements.
    for (Case const& c : {Case{b.size(), 10, 3, 4}, Case{b.size() - 1, 10, 3, 3}, Case{12, 10, 3, 0},
                          Case{11, 9, 2, 0}, Case{6, 4, 0, 0}, Case{5, 3, 0, 0}, Case{1, 0, 0, 0}}) {
        SCOPED_TRACE(c.size);
        Value const record(ValueBuffer(ValuePointer(b.data(), c.size)), l.record);
        EXPECT_EQ(c.size, record.GetSize());
        // A complex value counts the fields of its layout, even when a single byte is left.
        ASSERT_EQ(3u, record.GetElementCount());
        Value const list = Field(record, 1);
        EXPECT_EQ(c.listBytes, list.GetSize());
        EXPECT_EQ(c.listElements, list.GetElementCount());
        Value const tail = Field(record, 2);
        EXPECT_EQ(c.tailBytes, tail.GetSize());
        EXPECT_EQ(c.tailBytes == 0, tail.IsNull());
        // Starts at a value that is not in the buffer, so the checks show that a failed read
        // leaves the target alone.
        std::int32_t x = -1;
        EXPECT_EQ(c.tailBytes == 4, tail.Read(x));
        EXPECT_EQ(c.tailBytes == 4 ? 100 : -1, x);
        if (c.size < 2) {
            std::int16_t head = -1;
            EXPECT_FALSE(Field(record, 0).Read(head));
            EXPECT_EQ(-1, head);
        }
    }

    // A stored count far past the bytes reads as what fits.
    ByteWriter lying;
    // The 9 bytes are the count and 5 more: two whole elements and one byte of a third.
    lying.Count(0xFFFFFFFFu).Int16(5).Int16(6).Int8(7);
    Value const list(ValueBuffer(lying.Pointer()), l.list);
    EXPECT_EQ(2u, list.GetElementCount());
    EXPECT_TRUE(Field(list, 2).IsNull());
    Value const records(ValueBuffer(lying.Pointer()), l.records);
    // As records, the same 5 bytes hold a head and a cut list count. The first record would need
    // 10 bytes, so no whole one fits.
    EXPECT_EQ(0u, records.GetElementCount());

    // A static array keeps its count; elements past the end have no bytes.
    ByteWriter one;
    one.Int32(7);
    Value const triple(ValueBuffer(one.Pointer()), l.triple);
    // The count comes from the layout, while the 4 bytes hold just the first element; the others
    // exist but are null.
    EXPECT_EQ(3u, triple.GetElementCount());
    EXPECT_FALSE(Field(triple, 0).IsNull());
    EXPECT_TRUE(Field(triple, 1).IsNull());

    // No bytes at all.
    for (ValuePointer const& none : {ValuePointer(), ValuePointer(b.data(), 0), ValuePointer(nullptr, 8)}) {
        // The default pointer, a length of 0 and a null address with a length must all count as no
        // bytes.
        ValueBuffer const buffer(none);
        EXPECT_TRUE(buffer.IsNull());
        Value const v(buffer, l.record);
        EXPECT_TRUE(v.IsNull());
        EXPECT_EQ(0u, v.GetSize());
        EXPECT_EQ(0u, v.GetElementCount());
        EXPECT_TRUE(v.GetFieldValue(0, l.i16).IsNull());
        std::int16_t x;
        EXPECT_FALSE(v.Read(x));
    }
    EXPECT_TRUE(Value(ValueBuffer(full.Pointer()), Ptr<Descriptor>()).IsNull());
    Value const whole(ValueBuffer(full.Pointer()), l.record);
    unsigned char out[2];
    EXPECT_FALSE(whole.Read(whole.GetSize() - 1, out, 2));
    // Adding 2 to this offset would wrap round to 1 and seem to fit, so the check must not add.
    EXPECT_FALSE(whole.Read(~std::size_t(0), out, 2));
    // The last 2 bytes end exactly at the value's end, which is the furthest a read of 2 may
    // start.
    EXPECT_TRUE(whole.Read(whole.GetSize() - 2, out, 2));
}

// Layouts of zero-size elements, huge counts and shared sub-layouts stay
// cheap to read: sizes saturate and walks are bounded by the bytes.
TEST(BuffersValueTest, DegenerateLayoutsAreReadQuickly)
{
    Layouts l;
    Ptr<Descriptor> const empty = standin::Complex("Empty", {});
    Ptr<Descriptor> const nothing = standin::DynamicArray("Nothing", empty);
    ByteWriter bytes;
    bytes.Count(0xFFFFFFFFu);
    Value const v(ValueBuffer(bytes.Pointer()), nothing);
    // The elements take no room, so the stored count stands as it is and nothing is walked.
    EXPECT_EQ(0xFFFFFFFFu, v.GetElementCount());
    // A valid index, but its place is at 4 + 0, the end of the buffer, so the value is null. The
    // offset is multiplied out, not stepped to.
    EXPECT_TRUE(v.GetFieldValue(0xFFFFFFFEu, empty).IsNull());

    // Each level holds the one below twice: 2^40 leaves if walked whole.
    Ptr<Descriptor> level = l.list;
    for (int i = 0; i < 40; ++i) {
        level = standin::Complex("Level", {{"a", level}, {"b", level}});
    }
    ByteWriter few;
    // These 10 bytes are two lists, one of 6 bytes holding a 3 and an empty one of 4.
    few.Count(1).Int16(3).Count(0);
    Value const deep(ValueBuffer(few.Pointer()), level);
    // Once the two lists have used up the bytes, each remaining field meets an empty window and
    // answers its fixed part at once. The sum is far beyond the buffer and is cut to 10.
    EXPECT_EQ(few.Bytes().size(), deep.GetSize());
    EXPECT_EQ(2u, deep.GetElementCount());

    Ptr<Descriptor> const many = standin::StaticArray("Many", l.list, 0xFFFFFFFFu);
    Value const lists(ValueBuffer(few.Pointer()), many);
    EXPECT_EQ(few.Bytes().size(), lists.GetSize());
    EXPECT_EQ(1u, Field(lists, 0).GetElementCount());
    EXPECT_EQ(0u, Field(lists, 1).GetElementCount());
    EXPECT_TRUE(Field(lists, 2).IsNull());
    // The walk towards this index stops after two lists, when the offset reaches the end.
    EXPECT_TRUE(Field(lists, 0xFFFFFFFEu).IsNull());
}

TEST(BuffersTestKitTest, ByteWriterPacksInNativeOrder)
{
    ByteWriter bytes;
    // Five kinds of value of different widths show that no padding is put between them: they start
    // at 0, 1, 3, 11 and 15.
    bytes.Int8(-1).UInt16(0x0102).Double(1.5).Count(2).Raw({0xAB});
    std::vector<unsigned char> const& b = bytes.Bytes();
    ASSERT_EQ(1u + 2 + 8 + 4 + 1, b.size());
    EXPECT_EQ(0xFF, b[0]);
    std::uint16_t u16;
    // Copied out because the value starts at an odd place in the bytes; comparing the number and
    // not its bytes holds in either byte order.
    std::memcpy(&u16, &b[1], 2);
    EXPECT_EQ(0x0102, u16);
    double d;
    std::memcpy(&d, &b[3], 8);
    EXPECT_EQ(1.5, d);
    EXPECT_EQ(0xAB, b.back());
    // The pointer gives the writer's own storage, not a copy, so later writes may move the bytes
    // away from under it.
    EXPECT_EQ(b.data(), bytes.Pointer().GetData());
    EXPECT_EQ(b.size(), bytes.Pointer().GetSize());
}

}  // namespace
