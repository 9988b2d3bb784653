// One read, end to end: a master library over a stand-in database, the
// volatile item types registered the way plug-in initialisation registers
// them, the model of an asset (or a value in a typed buffer), and its whole
// tree walked through data and type accessors on transient items.
#include "core/DataDescriptor.h"
#include "core/faces/IItemLibrary.h"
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
#include <ruv/standin/testkit.h>

#include <gtest/gtest.h>

#include <map>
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
    RegisterBinaryBufferItemTypes(*GetService<ItemLibraryDictionary>("ItemLibraryDictionary"));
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

}  // namespace
