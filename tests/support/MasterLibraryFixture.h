// A master item library over a stand-in database holding one value asset
// "widget" of class Widget {count: Int32 = 42, label: String = "first"}, with
// the module's item types, the asset item type and the host's identifier
// kinds registered. The library is terminated after each test.
#pragma once

#include "ModuleTypes.h"

#include "core/faces/IItemLibrary.h"

#include <kesta/datamodel/ItemLibrary.h>
#include <kesta/datamodel/SimpleItemID.h>

#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>
#include <ruv/standin/testkit.h>

#include <gtest/gtest.h>

#include <string>

namespace kesta {
namespace datamodel {
namespace testsupport {

class MasterLibraryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ruv::standin::ResetRegistry();
        types = SetUpModuleTypes().itemTypes;
        ASSERT_NE(nullptr, types);
        RegisterAssetItemType(*types);
        RegisterHostIdentifierKinds(*types);

        fyn4::standin::TypeHandle const i32 = db.Builtin(fyn4::UID_Int32Type());
        fyn4::standin::TypeHandle const str = db.Builtin(fyn4::UID_StringType());
        fyn4::standin::TypeHandle const widget = db.ClassType("Widget", {{"count", i32}, {"label", str}});
        asset = db.ValueAsset("widget", widget);
        db.SetScalar(asset, "count", 42);
        db.SetScalar(asset, "label", std::string("first"));
        uid = asset.GetDbObjectId().GetStr();
        master = InitializeMasterLibrary(db.mgr(), db.source());
        ASSERT_TRUE(master.IsValid());
    }
    void TearDown() override
    {
        if (master.IsValid()) {
            master.GetTypedInterface<Internal::IItemLibrary>()->Terminate();
        }
        master = MasterItemLibraryAccessor();
        ruv::standin::ResetRegistry();
    }

    // A value of the asset, by object id and value path (the whole asset
    // without one).
    ItemID ValueItem(char const* path) const { return CSimpleItemID(uid.c_str(), LibType::gData, path); }

    fyn4::standin::TempDir tmp;
    fyn4::standin::Database db{tmp.Sub("db")};
    ItemLibraryDictionary* types = nullptr;
    fyn4::standin::AssetHandle asset;
    std::string uid;
    MasterItemLibraryAccessor master;
};

}  // namespace testsupport
}  // namespace datamodel
}  // namespace kesta
