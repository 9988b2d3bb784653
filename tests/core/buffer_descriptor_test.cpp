// Typed-buffer value and layout descriptors read through DataAccessor and
// TypeAccessor. The buffer item types are registered as a host module does;
// a library double models transient items through those factories.
#include "core/BinaryBufferDescriptors.h"
#include "core/DescriptorChecks.h"
#include "core/ModelTestDoubles.h"
#include "ModuleTypes.h"

#include <kesta/datamodel/DataAccessor.h>
#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/SimpleItemID.h>
#include <kesta/datamodel/TypeAccessor.h>

#include <buffers/buffers.h>
#include <buffers/standin/testkit.h>
#include <fyn4/fyn4.h>
#include <ruv/serviceregistry.h>
#include <ruv/standin/testkit.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace modeltest {
namespace {

using buffers::standin::ByteWriter;
using Layout = Lumenkast::Ptr<buffers::Descriptor>;

struct BufferDescriptorFixture : ::testing::Test {
    void SetUp() override
    {
        ruv::standin::ResetRegistry();
        ItemLibraryDictionary* const itemTypes = testsupport::SetUpModuleTypes().itemTypes;
        ASSERT_NE(nullptr, itemTypes);
        kesta::datamodel::testsupport::RegisterBinaryBufferItemTypes(*itemTypes);
    }
    void TearDown() override { ruv::standin::ResetRegistry(); }

    DataAccessor Data(buffers::Database& database, buffers::ValuePointer const& place, std::uint32_t id)
    {
        DataAccessor data;
        data.AttachTo(binding.library->GetModel(CSimpleItemID(database, place, id), nullptr));
        return data;
    }
    DataAccessor Data(buffers::ValuePointer const& place, std::uint32_t id) { return Data(db, place, id); }
    DataAccessor Data(ByteWriter const& bytes, Layout const& layout) { return Data(bytes.Pointer(), db.Add(layout)); }
    TypeAccessor Type(std::uint32_t id)
    {
        TypeAccessor type;
        type.AttachTo(binding.library->GetModel(CSimpleItemID(db, id), nullptr));
        return type;
    }

    // The database before the library: models point into it.
    buffers::Database db;
    TransientBinding binding;

    Layout const i16 = buffers::standin::Base(buffers::kTypeInt16, "Int16", 2);
    Layout const i32 = buffers::standin::Base(buffers::kTypeInt32, "Int32", 4);
    Layout const dbl = buffers::standin::Base(buffers::kTypeDouble, "Double", 8);
    Layout const triple = buffers::standin::StaticArray("Triple", i32, 3);
    Layout const samples = buffers::standin::DynamicArray("Samples", i16);
    // Reading { id: Int32, weights: Double[2] named "w", samples: Int16[] }
    Layout const weights = buffers::standin::StaticArray("Weights", dbl, 2, "w");
    Layout const reading =
        buffers::standin::Complex("Reading", {{"id", i32}, {"weights", weights}, {"samples", samples}});
};

std::vector<unsigned char> Repeat(unsigned char byte, std::size_t n)
{
    return std::vector<unsigned char>(n, byte);
}

// Every base type id from known bytes, and each from one byte too few.
TEST_F(BufferDescriptorFixture, BaseValuesByTypeId)
{
    struct Case {
        std::uint64_t typeId;
        std::vector<unsigned char> bytes;
        CSimpleValue::eType kind;  // eFYNValue: no value
        std::string text;
    };
    float const f = 1.5f;
    double const d = -2.25;
    std::vector<unsigned char> floatBytes(sizeof f);
    std::vector<unsigned char> doubleBytes(sizeof d);
    std::memcpy(floatBytes.data(), &f, sizeof f);
    std::memcpy(doubleBytes.data(), &d, sizeof d);
    std::vector<Case> const cases = {
        {buffers::kTypeBool, {0x00}, CSimpleValue::eBool, "0"},
        {buffers::kTypeBool, {0x01}, CSimpleValue::eBool, "1"},
        {buffers::kTypeBool, {0x02}, CSimpleValue::eBool, "1"},
        {buffers::kTypeInt8, {0xFF}, CSimpleValue::eInt8, "-1"},
        {buffers::kTypeInt8, {0x7F}, CSimpleValue::eInt8, "127"},
        {buffers::kTypeInt16, {0xFF, 0xFF}, CSimpleValue::eInt16, "-1"},
        {buffers::kTypeInt32, Repeat(0xFF, 4), CSimpleValue::eInt32, "-1"},
        {buffers::kTypeInt64, Repeat(0xFF, 8), CSimpleValue::eInt64, "-1"},
        {buffers::kTypeUInt8, {0xFF}, CSimpleValue::eUInt8, "255"},
        {buffers::kTypeUInt16, {0xFF, 0xFF}, CSimpleValue::eUInt16, "65535"},
        {buffers::kTypeUInt32, Repeat(0xFF, 4), CSimpleValue::eUInt32, "4294967295"},
        {buffers::kTypeUInt64, Repeat(0xFF, 8), CSimpleValue::eUInt64, "18446744073709551615"},
        {buffers::kTypeSize, Repeat(0xFF, 8), CSimpleValue::eUInt64, "18446744073709551615"},
        {buffers::kTypeAddress, Repeat(0xFF, 8), CSimpleValue::eUInt64, "18446744073709551615"},
        {buffers::kTypeFloat, floatBytes, CSimpleValue::eFloat, "1.5"},
        {buffers::kTypeDouble, doubleBytes, CSimpleValue::eDouble, "-2.25"},
        {buffers::kTypeChar, {0x41}, CSimpleValue::eFYNValue, ""},
        {99, Repeat(0x01, 8), CSimpleValue::eFYNValue, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.typeId << ", " << c.bytes.size() << " bytes");
        // One database per case: a database keeps one layout per type id.
        buffers::Database database;
        Layout const layout = buffers::standin::Base(c.typeId, "Scalar", c.bytes.size());
        ByteWriter bytes;
        bytes.Raw(c.bytes);
        DataAccessor data = Data(database, bytes.Pointer(), database.Add(layout));
        ASSERT_TRUE(data.IsValid());
        EXPECT_EQ(DataAccessor::eBaseValue, data.GetType());
        EXPECT_EQ(0u, data.GetNbMembers());
        CSimpleValue const value = data.GetValue();
        bool const expected = c.kind != CSimpleValue::eFYNValue;
        EXPECT_EQ(expected, value.IsValid());
        if (expected) {
            EXPECT_EQ(c.kind, value.GetType());
            EXPECT_EQ(c.text, value.GetStringRepresentation(-1));
        }

        // One byte short, in the buffer or in the layout: no value, and no
        // read past the short end (the sanitizer build checks).
        std::vector<unsigned char> const shortBytes(c.bytes.begin(), c.bytes.end() - 1);
        std::uint32_t const id = database.Add(layout);
        EXPECT_FALSE(Data(database, buffers::ValuePointer(shortBytes.data(), shortBytes.size()), id)
                         .GetValue()
                         .IsValid());
        buffers::Database narrowDatabase;
        Layout const narrow = buffers::Descriptor::MakeBase(c.typeId, "Narrow", c.bytes.size() - 1);
        EXPECT_FALSE(Data(narrowDatabase, bytes.Pointer(), narrowDatabase.Add(narrow)).GetValue().IsValid());
    }
    EXPECT_EQ(-1, Data(ByteWriter().Int16(-1), i16).GetValue().GetInt16ValueWithDefault(0));
    EXPECT_EQ(0.0, Data(ByteWriter().Double(0.0), dbl).GetValue().GetDoubleValueWithDefault(1.0));
}

TEST_F(BufferDescriptorFixture, KindsCountsAndContentTypes)
{
    ByteWriter bytes;
    bytes.Int32(7).Double(0.5).Double(1.5).Count(3).Int16(1).Int16(2).Int16(3);
    struct Case {
        Layout layout;
        DataAccessor::eType kind;
        std::uint64_t members;
        TypeAccessor::eType content;
    };
    for (Case const& c : {Case{i32, DataAccessor::eBaseValue, 0, TypeAccessor::eBaseType},
                          Case{reading, DataAccessor::eComplexValue, 3, TypeAccessor::eComplexType},
                          Case{weights, DataAccessor::eStaticArray, 2, TypeAccessor::eStaticArrayType},
                          Case{samples, DataAccessor::eDynamicArray, 7, TypeAccessor::eDynamicArrayType}}) {
        SCOPED_TRACE(c.layout->GetName());
        DataAccessor data = Data(bytes, c.layout);
        ASSERT_TRUE(data.IsValid());
        EXPECT_EQ(c.kind, data.GetType());
        EXPECT_EQ(nullptr, data.GetModifier());
        TypeAccessor type = data.GetDataType();
        ASSERT_TRUE(type.IsValid());
        EXPECT_EQ(c.content, type.GetContentType());
        // Read from the start, the dynamic array's count is the Int32's 7.
        EXPECT_EQ(c.members, data.GetNbMembers());
    }
    DataAccessor reads = Data(bytes, reading);
    EXPECT_EQ(3u, reads.GetMemberAt(2).GetNbMembers());
    EXPECT_EQ(3, reads.GetMemberAt(2).GetMemberAt(2).GetValue().GetInt16ValueWithDefault(0));
    // A stored count larger than the bytes hold counts the whole elements.
    ByteWriter lying;
    lying.Count(1000).Int16(1).Int16(2).Int8(3);
    EXPECT_EQ(2u, Data(lying, samples).GetNbMembers());
}

TEST_F(BufferDescriptorFixture, MembersAreNamedByFieldOrIndex)
{
    Layout const pairs = buffers::standin::StaticArray("Pairs", i16, 2, "ab");
    Layout const shortName = buffers::standin::StaticArray("Short", i16, 2, "a");
    Layout const noName = buffers::standin::DynamicArray("Unnamed", i16, nullptr);
    Layout const mixed = buffers::standin::Complex("Mixed", {{"pairs", pairs},
                                                             {"short", shortName},
                                                             {"unnamed", noName},
                                                             {nullptr, i16},
                                                             {"w", weights}});
    ByteWriter bytes;
    bytes.Int16(1).Int16(2).Int16(3).Int16(4).Count(2).Int16(5).Int16(6).Int16(7).Double(8).Double(9);
    DataAccessor root = Data(bytes, mixed);
    EXPECT_EQ("value of Mixed", root.GetDisplayName());

    std::vector<std::string> names;
    std::vector<std::string> elementNames;
    for (std::uint64_t i = 0; i < root.GetNbMembers(); ++i) {
        DataAccessor member = root.GetMemberAt(i);
        ASSERT_TRUE(member.IsValid()) << i;
        names.push_back(member.GetDisplayName());
        for (std::uint64_t j = 0; j < member.GetNbMembers(); ++j) {
            elementNames.push_back(member.GetMemberAt(j).GetDisplayName());
        }
    }
    // A field without a name shows its layout's name.
    EXPECT_EQ((std::vector<std::string>{"pairs", "short", "unnamed", "value of Int16", "w"}), names);
    EXPECT_EQ((std::vector<std::string>{"0:", "1:", "value of Int16", "value of Int16", "value of Int16",
                                        "value of Int16", "value of Double", "value of Double"}),
              elementNames);
    EXPECT_EQ(4, root.GetMemberAt(1).GetMemberAt(1).GetValue().GetInt16ValueWithDefault(0));
    EXPECT_EQ(9.0, root.GetMemberAt(4).GetMemberAt(1).GetValue().GetDoubleValueWithDefault(0));

    // An override set later wins; removing it leaves the layout's name, and
    // the parent names a new member item again.
    DataAccessor element = root.GetMemberAt(0).GetMemberAt(1);
    element.SetDisplayNameOverride("second");
    EXPECT_EQ("second", element.GetDisplayName());
    element.SetDisplayNameOverride(nullptr);
    EXPECT_EQ("value of Int16", element.GetDisplayName());
    EXPECT_EQ("1:", root.GetMemberAt(0).GetMemberAt(1).GetDisplayName());

    // At and past the end: unbound.
    for (std::uint64_t index : {std::uint64_t(5), std::uint64_t(1) << 32, ~std::uint64_t(0)}) {
        EXPECT_FALSE(root.GetMemberAt(index).IsValidContext()) << index;
    }
    EXPECT_FALSE(Data(bytes, i16).GetMemberAt(0).IsValidContext());
}

// Each member is a transient item of its own: the place of its bytes in the
// buffer and the id of its layout, which the database learns on the way.
TEST_F(BufferDescriptorFixture, MembersAreTransientItemsAtTheirPlace)
{
    ByteWriter bytes;
    bytes.Int32(7).Double(0.5).Double(1.5).Count(2).Int16(1).Int16(2);
    DataAccessor root = Data(bytes, reading);
    ASSERT_EQ(1u, db.GetDescriptorCount());
    binding.library->requests.clear();
    DataAccessor samplesData = root.GetMemberAt(2);
    DataAccessor again = root.GetMemberAt(2);
    ASSERT_EQ(2u, binding.library->requests.size());
    VolatileBinaryBufferItemIDImpl* const item =
        VolatileBinaryBufferItemIDImpl::GetSafeImpl(binding.library->requests[0].GetImpl().get());
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(LibType::gBinaryBufferDataWrapper, item->GetItemType());
    EXPECT_EQ(&db, item->GetDB());
    EXPECT_EQ(bytes.Bytes().data() + 20, item->GetPtr()->GetData());
    EXPECT_EQ(8u, item->GetPtr()->GetSize());
    EXPECT_EQ(db.GetDescriptorID(samples->GetTypeID()), item->GetDescID());
    EXPECT_EQ(2u, db.GetDescriptorCount());
    EXPECT_NE(GetAccessorContext(samplesData).get(), GetAccessorContext(again).get());

    // The id of a field's layout: known ids are found, unknown ones added.
    auto* const descriptor = static_cast<CBinaryBufferDataDescriptor*>(root.GetTypedInterface<IDataDescriptor>());
    EXPECT_EQ(item->GetDescID(), descriptor->GetMemberDescriptorID(2));
    std::uint32_t const weightsID = descriptor->GetMemberDescriptorID(1);
    EXPECT_EQ(3u, db.GetDescriptorCount());
    EXPECT_EQ(weights, db.GetDescriptor(weightsID));
    EXPECT_EQ(0u, descriptor->GetMemberDescriptorID(3));
}

TEST_F(BufferDescriptorFixture, DataTypeIsTheLayoutAndIsKept)
{
    ByteWriter bytes;
    bytes.Int32(7).Double(0.5).Double(1.5).Count(0);
    DataAccessor root = Data(bytes, reading);
    binding.library->requests.clear();
    TypeAccessor first = root.GetDataType();
    TypeAccessor second = root.GetDataType();
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(1u, binding.library->requests.size());
    EXPECT_EQ(GetAccessorContext(first).get(), GetAccessorContext(second).get());
    EXPECT_EQ(LibType::gBinaryBufferTypeWrapper, binding.library->requests[0].GetImpl()->GetItemType());

    EXPECT_EQ("Reading", first.GetTypeAsString(true));
    EXPECT_EQ("Reading", first.GetTypeAsString(false));
    fyn4::DbObjectId id("E0000000-0000-4000-8000-000000000001");
    std::string idText = "x";
    std::string name = "y";
    first.GetTypeRepresentation(&id, &idText, &name);
    EXPECT_TRUE(id.IsNil());
    EXPECT_EQ("", idText);
    EXPECT_EQ("", name);
    first.GetTypeRepresentation(nullptr, nullptr, nullptr);
    std::map<int, std::string> items{{1, "one"}};
    first.GetEnumDefinition(items);
    EXPECT_EQ((std::map<int, std::string>{{1, "one"}}), items);
    EXPECT_FALSE(first.GetAliasedType().IsValidContext());
    EXPECT_EQ("Double", root.GetMemberAt(1).GetMemberAt(0).GetDataType().GetTypeAsString(true));

    // Without a model from the library the cache stays empty and is tried
    // again on the next call.
    DataAccessor other = Data(bytes, weights);
    binding.library->refuseModels = true;
    EXPECT_FALSE(other.GetDataType().IsValidContext());
    EXPECT_FALSE(root.GetMemberAt(0).IsValidContext());
    binding.library->refuseModels = false;
    EXPECT_EQ(TypeAccessor::eStaticArrayType, other.GetDataType().GetContentType());
    EXPECT_TRUE(first.IsValid());
}

// No layout of the id, no bytes, or an identifier of another kind: every
// operation answers empty and nothing is read.
TEST_F(BufferDescriptorFixture, MissingLayoutsAndBytesAnswerEmpty)
{
    ByteWriter bytes;
    bytes.Int32(7).Double(0.5).Double(1.5).Count(1).Int16(1);
    std::uint32_t const readingID = db.Add(reading);

    std::string error = "untouched";
    ItemID noPlace;
    noPlace.UnSerialize("VolatileBinaryBufferItemIDImpl ID[]ID");
    ASSERT_NE(nullptr, VolatileBinaryBufferItemIDImpl::GetSafeImpl(noPlace.GetImpl().get()));
    std::vector<DataAccessor> empty;
    for (std::uint32_t missing : {0u, readingID + 1, std::numeric_limits<std::uint32_t>::max()}) {
        empty.push_back(Data(bytes.Pointer(), missing));
    }
    for (ItemID const& item : {noPlace, ItemID()}) {
        DataAccessor data;
        CreateClientContextForIData(
            CreateBinaryBufferDataDescriptor(ModelHandle(binding.accessor, ModelHandle::kNoItemIndex, item), error),
            data);
        empty.push_back(data);
    }
    binding.library->requests.clear();
    for (DataAccessor& data : empty) {
        ASSERT_TRUE(data.IsValid());
        ExpectNothingToRead(data);
        data.SetDisplayNameOverride("named");
        EXPECT_EQ("named", data.GetDisplayName());
    }
    EXPECT_TRUE(binding.library->requests.empty());
    EXPECT_EQ("untouched", error);

    std::vector<TypeAccessor> types{Type(readingID + 1)};
    for (ItemID const& item : {noPlace, ItemID()}) {
        TypeAccessor type;
        CreateClientContextForIData(
            CreateBinaryBufferTypeDescriptor(ModelHandle(binding.accessor, ModelHandle::kNoItemIndex, item), error),
            type);
        types.push_back(type);
    }
    for (TypeAccessor& type : types) {
        ASSERT_TRUE(type.IsValid());
        EXPECT_EQ(TypeAccessor::eBaseType, type.GetContentType());
        EXPECT_EQ("", type.GetTypeAsString(true));
        EXPECT_EQ("", type.GetTypeAsString(false));
    }
    EXPECT_EQ("untouched", error);

    // A layout but no bytes (a null or empty place): a kind and a name, no
    // value and no members.
    for (buffers::ValuePointer const& place :
         {buffers::ValuePointer(), buffers::ValuePointer(bytes.Bytes().data(), 0)}) {
        for (Layout const& layout : {reading, i32}) {
            DataAccessor data = Data(place, db.Add(layout));
            ASSERT_TRUE(data.IsValid());
            EXPECT_EQ(layout == i32 ? DataAccessor::eBaseValue : DataAccessor::eComplexValue, data.GetType());
            EXPECT_FALSE(data.GetValue().IsValid());
            EXPECT_EQ(0u, data.GetNbMembers());
            EXPECT_FALSE(data.GetMemberAt(0).IsValidContext());
            EXPECT_EQ("value of " + layout->GetName(), data.GetDisplayName());
            EXPECT_TRUE(data.GetDataType().IsValid());
        }
    }
}

// A buffer shorter than its layout: the members past the end have no bytes
// (an unset place) and read empty; those inside still read.
TEST_F(BufferDescriptorFixture, ShortBuffersReadOnlyWhatTheyHold)
{
    ByteWriter full;
    full.Int32(7).Double(0.5).Double(1.5).Count(2).Int16(1).Int16(2);
    for (std::size_t size = 0; size <= full.Bytes().size(); ++size) {
        SCOPED_TRACE(size);
        // A heap copy of exactly size bytes, so that a read past it is caught.
        std::vector<unsigned char> const bytes(full.Bytes().begin(), full.Bytes().begin() + size);
        DataAccessor root = Data(buffers::ValuePointer(bytes.data(), bytes.size()), db.Add(reading));
        std::uint64_t const members = root.GetNbMembers();
        EXPECT_EQ(size == 0 ? 0u : 3u, members);
        for (std::uint64_t i = 0; i < members; ++i) {
            DataAccessor member = root.GetMemberAt(i);
            ASSERT_TRUE(member.IsValid());
            for (std::uint64_t j = 0; j < member.GetNbMembers(); ++j) {
                (void)member.GetMemberAt(j).GetValue();
            }
        }
        EXPECT_EQ(size >= 4, root.GetMemberAt(0).GetValue().IsValid());
        DataAccessor w = size > 0 ? root.GetMemberAt(1) : DataAccessor();
        EXPECT_EQ(size >= 20 ? 1.5 : -1.0, w.GetMemberAt(1).GetValue().GetDoubleValueWithDefault(-1.0));
        EXPECT_EQ(size >= 28 ? 2u : size >= 26 ? 1u : 0u,
                  size > 0 ? root.GetMemberAt(2).GetNbMembers() : 0u);
    }
}

TEST_F(BufferDescriptorFixture, EachDescriptorAnswersItsOwnFace)
{
    ByteWriter bytes;
    bytes.Int32(1);
    DataAccessor data = Data(bytes, i32);
    ExpectDescriptorFaces(data, data.GetDataType());
}

}  // namespace
}  // namespace modeltest
