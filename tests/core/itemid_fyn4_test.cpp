// Identifiers built from object-database ids, values and types.
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemIDUnlock.h>
#include <kesta/datamodel/SimpleItemID.h>

#include <fyn4/fyn4.h>
#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>
#include <ruv/standin/testkit.h>

#include "core/ItemIDTestDictionary.h"

#include <gtest/gtest.h>

#include <map>

using namespace kesta::datamodel;

namespace {

class ItemIDFromDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears what an earlier test may have left registered, so that the types are registered
        // into an empty registry for this test.
        ruv::standin::ResetRegistry();
        ASSERT_NE(itemidtest::RegisterIdentifierTypes(), nullptr);
    }
    void TearDown() override { ruv::standin::ResetRegistry(); }

    // Must stay declared before m_db, whose initialiser calls Sub on it; members are destroyed in
    // reverse order, so the database goes before its directory.
    fyn4::standin::TempDir m_dir;
    fyn4::standin::Database m_db{m_dir.Sub("db")};
};

fyn4::IPathElement* PointerOf(ItemID const& id)
{
    // The result is null for an implementation of another kind, so a null from this helper can
    // mean either the wrong kind or a wrapped null pointer.
    VolatilePointerItemIDImpl* impl = VolatilePointerItemIDImpl::GetSafeImpl(id.GetImpl().get());
    return impl != nullptr ? impl->GetPointer() : nullptr;
}

TEST_F(ItemIDFromDatabaseTest, ValuesAndTypesGiveVolatileIdentifiers)
{
    fyn4::FYNPtr<fyn4::IValue> const value = m_db.Int32(7);
    fyn4::FYNPtr<fyn4::IValue> const other = m_db.Int32(7);
    fyn4::FYNHandle<fyn4::ITypeAsset> const type = m_db.ClassType("Point", {{"x", m_db.Builtin(fyn4::UID_Int32Type())}});
    fyn4::ITypeAsset* const typePointer = (*type).GetPointee();
    ASSERT_NE(typePointer, nullptr);

    CSimpleItemID const fromRaw(value.GetPointee());
    EXPECT_EQ(fromRaw->GetType(), LibType::gVolatileDataPointerWrapper);
    EXPECT_EQ(PointerOf(fromRaw), value.GetPointee());
    EXPECT_TRUE(fromRaw->IsValid());
    // The body between the brackets is empty: neither the address nor the type is written, so this
    // text cannot lead back to the value.
    EXPECT_EQ(fromRaw->Serialize(), "VolatilePointerItemIDImpl ID[]ID");

    CSimpleItemID const fromHolder(value);
    EXPECT_TRUE(ItemID(fromHolder) == ItemID(fromRaw));
    EXPECT_FALSE(ItemID(CSimpleItemID(other)) == ItemID(fromRaw)) << "equal content, another value";

    CSimpleItemID const fromType(typePointer);
    CSimpleItemID const fromHandle(type);
    EXPECT_EQ(fromType->GetType(), LibType::gVolatileTypePointerWrapper);
    EXPECT_EQ(PointerOf(fromHandle), typePointer);
    EXPECT_TRUE(ItemID(fromType) == ItemID(fromHandle));

    std::map<ItemID, int> map{{fromRaw, 1}, {fromType, 2}, {CSimpleItemID(other), 3}};
    EXPECT_EQ(map.size(), 3u);
    // operator[] would insert a 0 for an unknown key, so reading 1 proves that the identifier made
    // from the holder finds the entry made from the raw pointer. The type handle finds its entry
    // in the same way.
    EXPECT_EQ(map[fromHolder], 1);
    EXPECT_EQ(map[fromHandle], 2);

    // An empty holder or handle gives an identifier that wraps nothing.
    EXPECT_FALSE(CSimpleItemID(fyn4::FYNPtr<fyn4::IValue>())->IsValid());
    EXPECT_FALSE(CSimpleItemID(fyn4::FYNHandle<fyn4::ITypeAsset>())->IsValid());
}

TEST_F(ItemIDFromDatabaseTest, ObjectIdsGiveTheUID)
{
    fyn4::DbObjectId const id(fyn4::DbObjectId::CreateUID);
    CSimpleItemID const fromId(id, LibType::gType, "a.b");
    EXPECT_EQ(std::string(ItemIDUnlock::GetItemIDUID(fromId)), id.GetStr());
    EXPECT_STREQ(ItemIDUnlock::GetItemIDPath(fromId), "a.b");
    EXPECT_EQ(fromId->GetType(), LibType::gType);

    fyn4::FYNHandle<fyn4::IValueAsset> const asset =
        m_db.ValueAsset("asset", m_db.Builtin(fyn4::UID_Int32Type()));
    fyn4::FYNHandle<fyn4::IDbObject> const object = fyn4::HandleCast<fyn4::IDbObject>(asset);
    ASSERT_TRUE(object.IsValid());
    CSimpleItemID const fromObject(object, LibType::gItemLibrary);
    EXPECT_EQ(std::string(ItemIDUnlock::GetItemIDUID(fromObject)), asset.GetDbObjectId().GetStr());
    EXPECT_STREQ(ItemIDUnlock::GetItemIDPath(fromObject), "");

    // The object gave a UID and an empty path. Reading the text into a new identifier must restore
    // both, along with the registered item type, or the comparison below fails.
    ItemID const back = [&] {
        ItemID read;
        read.UnSerialize(fromObject->Serialize().c_str());
        return read;
    }();
    EXPECT_TRUE(back == ItemID(fromObject));
}

}  // namespace
