// Data-object factories: the live count, the asset factory's identifiers and
// item names, and the volatile factories' answers.
#include "core/ItemIDTestDictionary.h"
#include "core/VolatileObjectFactories.h"
#include "core/ModelTestDoubles.h"

#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/ItemIDUnlock.h>
#include <kesta/datamodel/ItemLibraryAccessor.h>
#include <kesta/datamodel/SimpleItemID.h>

#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>
#include <ruv/standin/testkit.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace modeltest {
namespace {

// SetUp registers this type name and Asset builds items with it. Both have to use the same text,
// or the items would be of an unregistered type.
char const* const kAssetItemType = "Test_asset_item";

// Factories are abstract until they make models: these make none.
struct AssetFactory : BaseAssetDataModelObjectFactory {
    StrongRef<IData> Create(ModelHandle const&, std::string&) override { return StrongRef<IData>(); }
    bool AcceptsValue(fyn4::IValue*) override { return false; }
    bool AcceptsTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const&) override { return false; }
    bool AcceptsValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const&) override { return false; }

    // Gives the tests access to the counter that the factories inherit. It is one number shared by
    // all kinds of factories, not one for each class.
    static std::int32_t Count() { return g_lCount; }
};

// Replaces only Create, so the calls made through it to the other methods reach the volatile
// factory's own answers.
template <class Factory>
struct Makeless : Factory {
    StrongRef<IData> Create(ModelHandle const&, std::string&) override { return StrongRef<IData>(); }
};

TEST(FactoryCountTest, CopiesCountAndAssignmentDoesNot)
{
    // The counter is global and other factories may be alive already, so the test compares against
    // this starting value and not against zero.
    std::int32_t const before = AssetFactory::Count();
    {
        auto original = std::make_unique<AssetFactory>();
        Makeless<VolatileDataObjectFactory> data;
        Makeless<VolatileTypeObjectFactory> type;
        EXPECT_EQ(before + 3, AssetFactory::Count());
        auto copy = std::make_unique<AssetFactory>(*original);
        // Copy construction makes a fourth live object and must count it; otherwise its
        // destruction would bring the total below the true number.
        EXPECT_EQ(before + 4, AssetFactory::Count());
        *copy = *original;
        // Assignment creates no object, so the count stays at four above the start.
        EXPECT_EQ(before + 4, AssetFactory::Count());
        original.reset();
        copy.reset();
        // The two asset factories are gone, and data and type live on until the end of the block.
        EXPECT_EQ(before + 2, AssetFactory::Count());
    }
    EXPECT_EQ(before, AssetFactory::Count());
}

struct FactoryFixture : ::testing::Test {
    void SetUp() override
    {
        ruv::standin::ResetRegistry();
        // Registered with a plain implementation factory, so that BuildItemID can make items of
        // this type.
        itemidtest::RegisterIdentifierTypes()->RegisterType(kAssetItemType, nullptr, nullptr,
                                                            new ItemIDImpl::ImplFactory());
        binding.library->manager = db.mgr();
        // Lets the library double answer name questions through the asset factory. The lambda uses
        // the fixture's factory and binding, so it is valid only as long as the fixture lives.
        binding.library->itemName = [this](ItemID const& id, bool name, char const* text) {
            return factory.GetItemName(binding.accessor, id, name, text);
        };
    }
    void TearDown() override { ruv::standin::ResetRegistry(); }

    ItemID Asset(char const* uid)
    {
        ItemID id;
        factory.BuildItemID(id, kAssetItemType, uid, nullptr);
        return id;
    }

    fyn4::standin::TempDir tmp;
    fyn4::standin::Database db{tmp.Sub("db")};
    // These initializers run in declaration order, and each needs the one before it: the database
    // for the type, the type for the asset, and the assets for their id texts.
    fyn4::standin::TypeHandle shape = db.ClassType("Shape", {});
    fyn4::standin::AssetHandle circle = db.ValueAsset("circle", shape);
    std::string const circleId = circle.GetDbObjectId().GetStr();
    std::string const shapeId = shape.GetDbObjectId().GetStr();
    // A newly created id that is given to no object, so looking it up finds nothing.
    std::string const missingId = fyn4::DbObjectId(fyn4::DbObjectId::CreateUID).GetStr();
    // Declared before the binding, so that it outlives the library that calls it for names.
    AssetFactory factory;
    LibraryBinding binding;
};

TEST_F(FactoryFixture, BuildItemIDSetsTypeObjectIdAndPath)
{
    ItemID id;
    factory.BuildItemID(id, kAssetItemType, circleId.c_str(), "radius");
    EXPECT_EQ(kAssetItemType, id.GetType());
    // The item keeps the id text exactly as it was passed in, and the path is stored separately
    // from it.
    EXPECT_EQ(circleId, ItemIDUnlock::GetItemIDUID(id));
    EXPECT_EQ(std::string("radius"), ItemIDUnlock::GetItemIDPath(id));
}

TEST_F(FactoryFixture, AssetItemNames)
{
    struct Case {
        std::string uid;
        std::string name;  // flag true
    };
    Case const cases[] = {
        {circleId, "circle"},
        {missingId, "(Asset not found: " + missingId + ")"},
        {shapeId, "(Asset not found: " + shapeId + ")"},  // found, but no value
        {"not-an-object-id", "(Asset not found: not-an-object-id)"},
    };
    // With the flag true the name needs a lookup, and each kind of failure gives the same message
    // around the id. With the flag false the id text comes back as it is, even when it is no
    // object id, and the extra text plays no part.
    for (Case const& c : cases) {
        ItemID const id = Asset(c.uid.c_str());
        EXPECT_EQ(c.name, factory.GetItemName(binding.accessor, id, true, nullptr)) << c.uid;
        EXPECT_EQ(c.uid, factory.GetItemName(binding.accessor, id, false, "ignored")) << c.uid;
    }
}

// Whatever the factory cannot look up is not found, never a crash.
TEST_F(FactoryFixture, AssetNameWithoutObjectIdOrManager)
{
    fyn4::standin::Value const value = db.Int32(3);
    // This item is not empty, as it points at a value, but it has no object id. It is treated like
    // the empty item: the message has nothing to show after the colon.
    ItemID const volatileId = CSimpleItemID(value);
    ASSERT_FALSE(volatileId.IsEmpty());
    for (ItemID const& id : {ItemID(), volatileId}) {
        EXPECT_EQ("(Asset not found: )", factory.GetItemName(binding.accessor, id, true, nullptr));
        EXPECT_EQ("", factory.GetItemName(binding.accessor, id, false, nullptr));
    }
    ItemID const circleItem = Asset(circleId.c_str());
    std::string const notFound = "(Asset not found: " + circleId + ")";
    // The same item that is found in AssetItemNames is reported as not found here, first without a
    // library and then with a library that has no manager.
    EXPECT_EQ(notFound, factory.GetItemName(ItemLibraryAccessor(), circleItem, true, nullptr));
    binding.library->manager = nullptr;
    EXPECT_EQ(notFound, factory.GetItemName(binding.accessor, circleItem, true, nullptr));
}

// The model's error-report name through the library and the asset factory.
TEST_F(FactoryFixture, ErrorReportNameOfAssetItems)
{
    ModelHandle const found = binding.Handle(1, Asset(circleId.c_str()));
    // A found asset gets its id added after the name. The message for a missing one contains the
    // id already and is used as it stands.
    EXPECT_EQ("circle ( " + circleId + " )", found.GetNameForErrorReport());
    ModelHandle const missing = binding.Handle(2, Asset(missingId.c_str()));
    EXPECT_EQ("(Asset not found: " + missingId + ")", missing.GetNameForErrorReport());
}

TEST_F(FactoryFixture, VolatileFactoriesClaimNothingAndNameNothing)
{
    Makeless<VolatileDataObjectFactory> data;
    Makeless<VolatileTypeObjectFactory> type;
    fyn4::standin::Value const value = db.Int32(3);
    for (DataModelObjectFactory* volatileFactory : {static_cast<DataModelObjectFactory*>(&data),
                                                    static_cast<DataModelObjectFactory*>(&type)}) {
        ItemID id = Asset(circleId.c_str());
        // The pointer is kept to show that BuildItemID leaves the item's very implementation in
        // place and does not swap in an equal one.
        IBaseItemIDImpl* const impl = id.GetImpl().get();
        // Passes an id other than the item's own, so a factory that did build something would be
        // caught by the check of the id below.
        volatileFactory->BuildItemID(id, kAssetItemType, missingId.c_str(), "path");
        EXPECT_EQ(impl, id.GetImpl().get());
        EXPECT_EQ(circleId, ItemIDUnlock::GetItemIDUID(id));
        EXPECT_EQ("", volatileFactory->GetItemName(binding.accessor, id, true, nullptr));
        EXPECT_EQ("", volatileFactory->GetItemName(binding.accessor, id, false, "text"));
        // Even a value that could be wrapped in a transient item is not claimed.
        EXPECT_FALSE(volatileFactory->AcceptsValue(value.GetPointee()));
        EXPECT_FALSE(volatileFactory->AcceptsTypeAsset(shape));
        EXPECT_FALSE(volatileFactory->AcceptsValueAsset(circle));
    }
}

}  // namespace
}  // namespace modeltest
