// One read, end to end: a master library over a stand-in database, the
// volatile item types registered the way plug-in initialisation registers
// them, the model of an asset (or a value in a typed buffer), and its whole
// tree walked through data and type accessors on transient items.
#include "core/DataDescriptor.h"
#include "core/VolatileObjectFactories.h"
#include "core/faces/IItemLibrary.h"
#include "library/ItemLibrary.h"
#include "ModuleTypes.h"

#include <kesta/datamodel/DataAccessor.h>
#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemLibrary.h>
#include <kesta/datamodel/Internal/ModelHandle.h>
#include <kesta/datamodel/SimpleItemID.h>
#include <kesta/datamodel/TypeAccessor.h>

#include <buffers/buffers.h>
#include <buffers/standin/testkit.h>
#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>
#include <ruv/serviceregistry.h>
#include <ruv/standin/testkit.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace kesta::datamodel;
using namespace kesta::datamodel::Internal;
using fyn4::standin::TypeHandle;

struct ReadRoadTest : ::testing::Test {
    void SetUp() override
    {
        ruv::standin::ResetRegistry();
        ItemLibraryDictionary* const types = testsupport::SetUpModuleTypes().itemTypes;
        ASSERT_NE(nullptr, types);
        testsupport::RegisterAssetItemType(*types);  // what a host module registers for its assets
    }
    void TearDown() override { ruv::standin::ResetRegistry(); }

    fyn4::standin::TempDir tmp;
    fyn4::standin::Database db{tmp.Sub("db")};
};

// Every value under data, one line each: the display names from the root,
// the type's name and, for values without members, the value's text.
void Walk(DataAccessor data, std::string const& path, std::vector<std::string>& lines)
{
    std::string line = path + " : " + data.GetDataType().GetTypeAsString(true);
    std::uint64_t const members = data.GetNbMembers();
    if (members == 0) {
        line += " = " + data.GetValue().GetStringRepresentation(-1);
    }
    lines.push_back(line);
    for (std::uint64_t i = 0; i < members; ++i) {
        DataAccessor member = data.GetMemberAt(i);
        ASSERT_TRUE(member.IsValid()) << path << " member " << i;
        Walk(member, path + "/" + member.GetDisplayName(), lines);
    }
}

TEST_F(ReadRoadTest, AssetTreeThroughAccessors)
{
    TypeHandle const dbl = db.Builtin(fyn4::UID_DoubleType());
    TypeHandle const joint = db.ClassType("Joint", {{"angle", dbl}});
    TypeHandle const joints = db.ArrayType("Joints", joint, 0);
    TypeHandle const side = db.EnumType("Side", {{"Left", 1}, {"Right", 2}});
    TypeHandle const label = db.TypeDef("Label", db.Builtin(fyn4::UID_StringType()));
    TypeHandle const pose = db.ClassType("Pose", {{"name", label}, {"joints", joints}, {"side", side}});
    fyn4::standin::AssetHandle const asset = db.ValueAsset("arm", pose);
    db.SetScalar(asset, "name", std::string("reach"));
    db.SetScalar(asset, "side", 2);
    fyn4::FYNPtr<fyn4::IDynArrayVal> const list{db.At(asset, "joints")};
    for (std::uint32_t i = 0; i < 2; ++i) {
        list->Insert(i);
        db.SetScalar(asset, "joints[" + std::to_string(i) + "].angle", 0.5 * (i + 1));
    }

    MasterItemLibraryAccessor master = InitializeMasterLibrary(db.mgr(), db.source());
    ASSERT_TRUE(master.IsValid());
    {
        std::string error;
        UnspecifiedAccessor const model =
            master.GetModel(CSimpleItemID(asset.GetDbObjectId(), LibType::gData, nullptr), &error);
        EXPECT_EQ("", error);
        DataAccessor root;
        root.AttachTo(model);
        ASSERT_TRUE(root.IsValid());
        EXPECT_EQ(DataAccessor::eComplexValue, root.GetType());

        std::vector<std::string> lines;
        Walk(root, "", lines);
        EXPECT_EQ((std::vector<std::string>{
                      " : Pose",
                      "/name : Label = reach",
                      "/joints : Joints",
                      "/joints/0 : Joint",
                      "/joints/0/angle : Double = 0.5",
                      "/joints/1 : Joint",
                      "/joints/1/angle : Double = 1",
                      "/side : Side = 2",
                  }),
                  lines);

        // Types of the members, read through their type items.
        TypeAccessor name = root.GetMemberAt(0).GetDataType();
        EXPECT_EQ(TypeAccessor::eTypedefType, name.GetContentType());
        TypeAccessor aliased = name.GetAliasedType();
        EXPECT_EQ(fyn4::UID_StringType().GetStr(), aliased.GetTypeAsString(false));
        EXPECT_EQ(TypeAccessor::eDynamicArrayType, root.GetMemberAt(1).GetDataType().GetContentType());
        std::map<int, std::string> sides;
        root.GetMemberAt(2).GetDataType().GetEnumDefinition(sides);
        EXPECT_EQ((std::map<int, std::string>{{1, "Left"}, {2, "Right"}}), sides);

        // A transient item is not an asset: asking with an invalid one fails.
        UnspecifiedAccessor const none =
            master.GetModel(CSimpleItemID(static_cast<fyn4::IValue*>(nullptr)), &error);
        EXPECT_FALSE(none.IsValidContext());
        EXPECT_EQ("Invalid ItemID", error);
    }
    master.GetTypedInterface<IItemLibrary>()->Terminate();
}

// A typed buffer read through the same accessors: its item types registered
// as a host module that uses typed buffers does.
TEST_F(ReadRoadTest, TypedBufferTreeThroughAccessors)
{
    testsupport::RegisterBinaryBufferItemTypes(*GetService<ItemLibraryDictionary>("ItemLibraryDictionary"));
    namespace kit = buffers::standin;
    auto const i16 = kit::Base(buffers::kTypeInt16, "Int16", 2);
    auto const dbl = kit::Base(buffers::kTypeDouble, "Double", 8);
    auto const reading = kit::Complex("Reading", {{"id", kit::Base(buffers::kTypeUInt32, "UInt32", 4)},
                                                  {"position", kit::StaticArray("Position", dbl, 2, "axis")},
                                                  {"samples", kit::DynamicArray("Samples", i16, "s")}});
    kit::ByteWriter bytes;
    bytes.UInt32(7).Double(1.0).Double(-2.5).Count(2).Int16(-3).Int16(12);
    buffers::Database buffers;
    std::uint32_t const id = buffers.Add(reading);

    MasterItemLibraryAccessor master = InitializeMasterLibrary(db.mgr(), db.source());
    {
        std::string error;
        DataAccessor root;
        root.AttachTo(master.GetModel(CSimpleItemID(buffers, bytes.Pointer(), id), &error));
        ASSERT_TRUE(root.IsValid()) << error;
        EXPECT_EQ("value of Reading", root.GetDisplayName());
        std::vector<std::string> lines;
        Walk(root, "", lines);
        EXPECT_EQ((std::vector<std::string>{
                      " : Reading",
                      "/id : UInt32 = 7",
                      "/position : Position",
                      "/position/0: : Double = 1",
                      "/position/1: : Double = -2.5",
                      "/samples : Samples",
                      "/samples/value of Int16 : Int16 = -3",
                      "/samples/value of Int16 : Int16 = 12",
                  }),
                  lines);
        // The library gives a new model for every transient item, but the
        // value keeps its type's.
        EXPECT_NE(GetAccessorContext(root.GetMemberAt(0)).get(), GetAccessorContext(root.GetMemberAt(0)).get());
        EXPECT_EQ(GetAccessorContext(root.GetDataType()).get(), GetAccessorContext(root.GetDataType()).get());
    }
    master.GetTypedInterface<IItemLibrary>()->Terminate();
}

// ---------------------------------------------------------------------------
// What callers of the read road see, whatever is kept or reused underneath:
// every member, data type and transient model is a new model on a new client
// context, transient items stay out of the index, and the dictionary's
// factories are asked at every use, so a later registration counts at once.

// The value factory of the transient items, counting its calls.
struct CountingValueFactory : VolatileDataObjectFactory {
    explicit CountingValueFactory(int& calls) : m_calls(calls) {}
    StrongRef<IData> Create(ModelHandle const& handle, std::string& error) override
    {
        ++m_calls;
        return VolatileDataObjectFactory::Create(handle, error);
    }
    int& m_calls;
};

// The identifier factory of the transient items, counting its calls.
struct CountingPointerIDFactory : VolatilePointerItemIDImpl::ImplFactory {
    explicit CountingPointerIDFactory(int& calls) : m_calls(calls) {}
    StrongRef<IBaseItemIDImpl> CreateImpl() override
    {
        ++m_calls;
        return VolatilePointerItemIDImpl::ImplFactory::CreateImpl();
    }
    int& m_calls;
};

// An asset { values: Int32[] (0, 10, ... 190), point: Point { x: 3, y: 4 } }.
struct ReadRoadSharingTest : ReadRoadTest {
    void SetUp() override
    {
        ReadRoadTest::SetUp();
        TypeHandle const int32 = db.Builtin(fyn4::UID_Int32Type());
        TypeHandle const values = db.ArrayType("Values", int32, 0);
        TypeHandle const point = db.ClassType("Point", {{"x", int32}, {"y", int32}});
        asset = db.ValueAsset("holder", db.ClassType("Holder", {{"values", values}, {"point", point}}));
        fyn4::FYNPtr<fyn4::IDynArrayVal> const list{db.At(asset, "values")};
        for (std::uint32_t i = 0; i < kValues; ++i) {
            fyn4::standin::SetScalarValue(list->Insert(i), 10LL * i);
        }
        db.SetScalar(asset, "point.x", 3);
        db.SetScalar(asset, "point.y", 4);
        master = InitializeMasterLibrary(db.mgr(), db.source());
        root.AttachTo(master.GetModel(CSimpleItemID(asset.GetDbObjectId(), LibType::gData, nullptr)));
        ASSERT_TRUE(root.IsValid());
    }
    void TearDown() override
    {
        root.Clear();
        master.GetTypedInterface<IItemLibrary>()->Terminate();
        master.Clear();
        ReadRoadTest::TearDown();
    }

    static IData* DataOf(BaseAccessor const& accessor)
    {
        StrongRef<IContext> const context = GetAccessorContext(accessor);
        return context ? context->GetData().get() : nullptr;
    }
    DataAccessor Values() { return root.GetMemberAt(0); }
    std::uint64_t Slots() const
    {
        ItemLibraryInternalAccessor internal;
        internal.AttachTo(master);
        return static_cast<ItemLibrary*>(internal.GetTypedInterface<IItemLibraryInternal>())
            ->GetItemIndexTable()
            .GetSlotCount();
    }

    static constexpr std::uint32_t kValues = 20;
    fyn4::standin::AssetHandle asset;
    MasterItemLibraryAccessor master;
    DataAccessor root;
};

TEST_F(ReadRoadSharingTest, EveryMemberTypeAndTransientModelIsNewWhileTheOthersLive)
{
    DataAccessor values = Values();
    std::uint64_t const slots = Slots();
    std::vector<DataAccessor> members;
    std::vector<TypeAccessor> types;
    std::vector<UnspecifiedAccessor> transients;
    for (int round = 0; round < 2; ++round) {
        for (std::uint32_t i = 0; i < kValues; ++i) {
            members.push_back(values.GetMemberAt(i));
            types.push_back(members.back().GetDataType());
            transients.push_back(master.GetModel(CSimpleItemID(fyn4::standin::Value(db.At(asset, "point")))));
        }
    }
    auto const distinct = [](auto const& accessors) {
        std::set<IContext*> contexts;
        std::set<IData*> models;
        for (BaseAccessor const& accessor : accessors) {
            EXPECT_TRUE(accessor.IsValid());
            contexts.insert(GetAccessorContext(accessor).get());
            models.insert(DataOf(accessor));
        }
        return std::make_pair(contexts.size(), models.size());
    };
    std::size_t const made = 2 * kValues;
    EXPECT_EQ(std::make_pair(made, made), distinct(members));
    EXPECT_EQ(std::make_pair(made, made), distinct(types));
    EXPECT_EQ(std::make_pair(made, made), distinct(transients));
    for (std::uint32_t i = 0; i < made; ++i) {
        EXPECT_EQ(10 * static_cast<int>(i % kValues), members[i].GetValue().GetInt32ValueWithDefault(-1)) << i;
        EXPECT_EQ("Int32", types[i].GetTypeAsString(true)) << i;
    }
    EXPECT_EQ(slots, Slots());  // transient items never enter the index
}

TEST_F(ReadRoadSharingTest, AMemberMadeAfterAnotherWentStartsFresh)
{
    DataAccessor values = Values();
    for (int round = 0; round < 3; ++round) {
        DataAccessor member = values.GetMemberAt(5);
        ASSERT_TRUE(member.IsValid());
        EXPECT_EQ("5", member.GetDisplayName()) << round;
        EXPECT_EQ(50, member.GetValue().GetInt32ValueWithDefault(-1));
        EXPECT_FALSE(member.HasUserData(this)) << round;
        member.SetDisplayNameOverride("renamed");
        member.SetUserData(&values, this);
        EXPECT_EQ("renamed", member.GetDisplayName());
    }
    DataAccessor point = root.GetMemberAt(1);
    DataAccessor x = point.GetMemberAt(0);
    EXPECT_EQ("x", x.GetDisplayName());
    EXPECT_EQ(3, x.GetValue().GetInt32ValueWithDefault(-1));
}

TEST_F(ReadRoadSharingTest, LaterRegistrationsAreHonouredAtOnce)
{
    DataAccessor values = Values();
    ASSERT_TRUE(values.GetMemberAt(0).IsValid());
    ItemLibraryDictionary* const types = GetService<ItemLibraryDictionary>("ItemLibraryDictionary");
    ASSERT_NE(nullptr, types);

    int models = 0;
    int identifiers = 0;
    types->RegisterType(LibType::gVolatileDataPointerWrapper, nullptr, new CountingValueFactory(models),
                        new CountingPointerIDFactory(identifiers));
    DataAccessor first = values.GetMemberAt(1);
    EXPECT_EQ(10, first.GetValue().GetInt32ValueWithDefault(-1));
    EXPECT_EQ(1, models);
    EXPECT_EQ(1, identifiers);

    // No factory for the type any more: no model, although one was made a
    // moment ago.
    types->RegisterType(LibType::gVolatileDataPointerWrapper, nullptr, nullptr,
                        new VolatilePointerItemIDImpl::ImplFactory());
    EXPECT_FALSE(values.GetMemberAt(2).IsValidContext());
    EXPECT_TRUE(first.IsValid());
}

TEST_F(ReadRoadSharingTest, ADictionaryMadeAnewIsTheOneAsked)
{
    DataAccessor values = Values();
    ASSERT_TRUE(values.GetMemberAt(0).IsValid());
    // The registry destroys its services and makes them again on request.
    ruv::getServiceRegistry()->ReleaseServices();
    EXPECT_FALSE(values.GetMemberAt(0).IsValidContext());  // the new dictionary is empty yet
    ItemLibraryDictionary* const types = testsupport::SetUpModuleTypes().itemTypes;
    ASSERT_NE(nullptr, types);
    int models = 0;
    types->RegisterType(LibType::gVolatileDataPointerWrapper, nullptr, new CountingValueFactory(models),
                        new VolatilePointerItemIDImpl::ImplFactory());
    EXPECT_EQ(30, values.GetMemberAt(3).GetValue().GetInt32ValueWithDefault(-1));
    EXPECT_EQ(1, models);
}

}  // namespace
