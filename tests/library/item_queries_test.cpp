// Item queries through the library accessor: names, URI, tags, permission,
// state and metadata of every kind of identifier; identifiers built from
// object ids; the factory test's reference objects; named objects.
#include "library/ItemQueriesTestReset.h"
#include "MasterLibraryFixture.h"

#include "core/faces/IItemLibraryInternal.h"

#include <kesta/datamodel/Internal/INamedObject.h>
#include <kesta/datamodel/Internal/ItemLibraryInternalAccessor.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemIDUnlock.h>
#include <kesta/datamodel/SimpleValue.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kesta::datamodel;
using namespace kesta::datamodel::Internal;
using fyn4::standin::LookupFault;

// SetUp registers this type with null in place of the factories, so name queries have nobody to
// ask and answer "Unknown item type", while queries by object id still work.
char const kOtherType[] = "Host_other_item";
// The factory tests give one of these two ids to an asset named "reference". The source holding it
// then counts as the factory source, and either id is enough: one test creates only the second,
// another only the first.
char const kFirstReference[] = "D2BA853A-8668-704A-A121-1F7DE917B664";
char const kSecondReference[] = "34F315D3-58CF-4019-9BE3-381FCED0E983";

// Runs the queries against a master library over a small database from the base fixture. The
// accessor attached in SetUp gives access to the internal interface, which the public master
// accessor does not offer directly. It also holds the library, so a test that wants the library
// destroyed must clear it as well as the master.
class ItemQueriesTest : public testsupport::MasterLibraryFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the lines below use the type dictionary and the master
        // library that it prepares.
        MasterLibraryFixture::SetUp();
        // The result of the search for reference objects outlives a library, so without this reset
        // a factory answer could depend on which test ran before.
        ResetItemQueryStatics();
        // An item type that a host registers with identifiers but no models.
        types->RegisterType(kOtherType, nullptr, nullptr, new ItemIDImpl::ImplFactory());
        internal.AttachTo(master);
    }
    void TearDown() override
    {
        // The accessor lets go of the library before the base takes its surroundings down.
        internal.Clear();
        ResetItemQueryStatics();
        MasterLibraryFixture::TearDown();
    }

    // Dereferences without a check, so it may be called only while the internal accessor is
    // attached, not after a test has cleared it.
    IItemLibraryInternal& Lib() { return *internal.GetTypedInterface<IItemLibraryInternal>(); }

    ItemLibraryInternalAccessor internal;
};

// What every query answers for one identifier.
struct Answers {
    // The answer of GetItemName with true as its second argument; the next field is the answer
    // with false, which for a database item is its object id.
    std::string name;
    std::string text;
    std::string uri;
    // Also decides what HasItemMetaData must say: a row with empty tags expects no such entry.
    std::string tags;
    ItemLibraryAccessor::Permission permission;
    bool readOnly;
    bool dirty;
};

TEST_F(ItemQueriesTest, EveryKindOfIdentifier)
{
    // Set on the asset, yet the rows for its "count" value and for the type without factory expect
    // the same tags, because metadata is found through the object id alone.
    db.SetMetaData(asset, "Tags", db.String("red;blue"));
    std::string const location = db.source()->GetLocation(fyn4::FYNHandle<fyn4::IDbObject>());
    // Kept in a local so that the value behind the volatile identifier stays alive while the cases
    // run.
    fyn4::FYNPtr<fyn4::IValue> const count = db.At(asset, "count");

    struct Case {
        char const* label;
        ItemID item;
        // False makes database lookups throw during the queries that follow the names, so an
        // unneeded lookup fails the row even if its answer would be right.
        bool asksDatabase;
        Answers expected;
    };
    // Identifiers that lead to an object give permission 0 and are dirty, as nothing has been
    // committed yet; the others give 3 and are neither read-only nor dirty. A path changes nothing
    // here: the "count" value answers with the name, id and URI of its asset, the URI being the
    // source's location, "#" and the object id.
    std::vector<Case> const cases = {
        {"persistent asset", ValueItem(nullptr), true, {"widget", uid, location + "#" + uid, "red;blue", 0, false, true}},
        {"persistent value", ValueItem("count"), true, {"widget", uid, location + "#" + uid, "red;blue", 0, false, true}},
        {"type without factory", CSimpleItemID(uid.c_str(), kOtherType, nullptr), true,
         {"Unknown item type", uid, location + "#" + uid, "red;blue", 0, false, true}},
        {"not an object id", CSimpleItemID("not-an-id", LibType::gData, nullptr), false,
         {"(Asset not found: not-an-id)", "not-an-id", "", "", 3, false, false}},
        {"volatile", CSimpleItemID(count.GetPointee()), false, {"", "", "", "", 3, false, false}},
        {"library's own", master.GetLibraryItem(), false, {"Unknown item type", "", "", "", 3, false, false}},
        {"empty", ItemID(), false, {"Invalid ItemID", "Invalid ItemID", "", "", 3, false, false}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        Answers const& e = c.expected;
        // Names come from the item type's factory, which may look the
        // object up itself.
        EXPECT_EQ(master.GetItemName(c.item, true), e.name);
        EXPECT_EQ(master.GetItemName(c.item, false), e.text);
        // The library asks nothing of the database for identifiers that
        // name no object.
        db.SetLookupFault(c.asksDatabase ? LookupFault::kNone : LookupFault::kThrow);
        EXPECT_EQ(master.GetItemURI(c.item), e.uri);
        EXPECT_EQ(master.GetItemTags(c.item, "Tags"), e.tags);
        EXPECT_EQ(master.GetItemPermission(c.item), e.permission);
        EXPECT_EQ(master.ItemIsReadOnly(c.item), e.readOnly);
        EXPECT_EQ(master.ItemIsDirty(c.item), e.dirty);
        // No reference object exists in this database, so even the items that are found are not
        // factory items.
        EXPECT_FALSE(master.ItemIsFactory(c.item));
        EXPECT_EQ(Lib().HasItemMetaData(c.item, "Tags"), !e.tags.empty());
        // The name queries of the next row may look objects up and would otherwise meet the fault
        // left by this one.
        db.SetLookupFault(LookupFault::kNone);
    }
}

TEST_F(ItemQueriesTest, StateFollowsTheDatabase)
{
    ItemID const item = ValueItem(nullptr);
    // Committing clears the dirty state left by creating the asset; the previous test sees the
    // same item dirty because it does not commit.
    ASSERT_EQ(db.Commit(), fyn4::FYN_OK);
    EXPECT_FALSE(master.ItemIsDirty(item));
    db.SetReadOnly(asset, true);
    EXPECT_TRUE(master.ItemIsReadOnly(item));

    // The permission is the item's own source's, passed through.
    fyn4::IDataSource* const locked = db.AddSource(tmp.Sub("locked"), fyn4::IDataSource::kLocked);
    // The asset lives in a second source with its own permission. An answer taken from the
    // library's main source would be 0, as in the table above, and not kLocked.
    fyn4::standin::AssetHandle const other = db.ValueAsset("other", db.Builtin(fyn4::UID_Int32Type()),
                                                           fyn4::DbObjectId(), locked);
    std::string const otherId = other.GetDbObjectId().GetStr();
    EXPECT_EQ(master.GetItemPermission(CSimpleItemID(otherId.c_str(), LibType::gData, nullptr)),
              fyn4::IDataSource::kLocked);
}

TEST_F(ItemQueriesTest, TagsAreTextMetadataOnly)
{
    // A number under one key and a text under another, to separate "no such entry" from "entry of
    // another type".
    db.SetMetaData(asset, "Count", db.Int32(7));
    db.SetMetaData(asset, "Note", db.String("checked"));
    ItemID const item = ValueItem(nullptr);
    // The entry exists, but it is no string, so the tag query answers as for a missing key. The
    // metadata query below still returns the 7.
    EXPECT_EQ(master.GetItemTags(item, "Count"), "");
    EXPECT_EQ(master.GetItemTags(item, "Note"), "checked");
    EXPECT_EQ(master.GetItemTags(item, "Missing"), "");
    EXPECT_EQ(Lib().GetItemMetaData(item, "Count").GetInt32Value(), 7);
    EXPECT_TRUE(Lib().HasItemMetaData(item, "Count"));
    EXPECT_FALSE(Lib().HasItemMetaData(item, "Missing"));
    // A missing key yields an invalid value and no exception, so callers can test the result
    // instead of asking HasItemMetaData first.
    EXPECT_FALSE(Lib().GetItemMetaData(item, "Missing").IsValid());
}

TEST_F(ItemQueriesTest, BuildItemIDFromObjectIds)
{
    fyn4::standin::TypeHandle const type = db.ClassType("Shape", {});
    std::string const typeId = type.GetDbObjectId().GetStr();
    // Created and then deleted, with its id saved in between. The table expects such an id to
    // build a data item still and to be reported as found.
    fyn4::standin::AssetHandle const gone = db.ValueAsset("gone", type);
    std::string const goneId = gone.GetDbObjectId().GetStr();
    db.Delete(gone);
    // A fresh id that no object was stored under, unlike the id of the deleted asset.
    std::string const unknown = fyn4::DbObjectId(fyn4::DbObjectId::CreateUID).GetStr();

    struct Case {
        char const* label;
        char const* objectId;
        char const* path;
        ItemID expected;
        // The flag expected from BuildItemIDFromValue, which covers assets and values but not
        // types. A type id therefore gives false there and an empty identifier, although
        // BuildItemID makes a type item of it.
        bool found;
    };
    std::vector<Case> const cases = {
        {"asset", uid.c_str(), nullptr, CSimpleItemID(uid.c_str(), LibType::gData, nullptr), true},
        {"deleted asset", goneId.c_str(), nullptr, CSimpleItemID(goneId.c_str(), LibType::gData, nullptr), true},
        // The value is found, but no item type claims it: nothing is built.
        {"value nobody claims", uid.c_str(), "count", ItemID(), true},
        {"type", typeId.c_str(), nullptr, CSimpleItemID(typeId.c_str(), LibType::gType, nullptr), false},
        {"missing path", uid.c_str(), "nosuch", ItemID(), false},
        {"unknown id", unknown.c_str(), nullptr, ItemID(), false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        ItemID const built = master.BuildItemID(c.objectId, c.path);
        EXPECT_EQ(built, c.expected) << built.Serialize();
        // Starts as the opposite of the expected flag, so a call that leaves it unwritten fails
        // the check.
        bool found = !c.found;
        EXPECT_EQ(Lib().BuildItemIDFromValue(c.objectId, c.path, &found), c.found ? c.expected : ItemID());
        EXPECT_EQ(found, c.found);
    }
    // Equality with the expected identifier was checked above; here the type and the object id are
    // read back separately.
    ItemID const typeItem = master.BuildItemID(typeId.c_str(), nullptr);
    EXPECT_EQ(typeItem.GetType(), LibType::gType);
    EXPECT_EQ(std::string(ItemIDUnlock::GetItemIDUID(typeItem)), typeId);

    // Texts that are no object id never reach the database.
    db.SetLookupFault(LookupFault::kThrow);
    // Lookups throw at this point, so an empty result shows that the text was rejected before any
    // lookup.
    EXPECT_EQ(master.BuildItemID("not-an-id", nullptr), ItemID());
    EXPECT_EQ(master.BuildItemID(nullptr, nullptr), ItemID());
    db.SetLookupFault(LookupFault::kNone);
}

TEST_F(ItemQueriesTest, FactoryItemsByReferenceSourceOrTypeFlag)
{
    fyn4::IDataSource* const factories = db.AddSource(tmp.Sub("factories"), fyn4::IDataSource::kReadOnly);
    fyn4::standin::TypeHandle const i32 = db.Builtin(fyn4::UID_Int32Type());
    // The reference object must be in place before the first ItemIsFactory call, because the
    // outcome of that search is kept for later calls. Its presence makes the whole source a
    // factory source.
    db.ValueAsset("reference", i32, fyn4::DbObjectId(kSecondReference), factories);
    fyn4::standin::AssetHandle const shipped = db.ValueAsset("shipped", i32, fyn4::DbObjectId(), factories);
    fyn4::standin::TypeHandle const flagged = db.ClassType("Flagged", {});
    // Types have a second way to count as factory items: their own flag. Neither type is put into
    // the factory source, so only the flag tells them apart.
    db.SetFactory(flagged, true);
    fyn4::standin::TypeHandle const plain = db.ClassType("Plain", {});

    auto const asset = [](fyn4::standin::AssetHandle const& a) {
        return CSimpleItemID(a.GetDbObjectId().GetStr().c_str(), LibType::gData, nullptr);
    };
    // Goes through the library so that it decides the item type from the object, where the lambda
    // above states the data type itself.
    auto const typeItem = [this](fyn4::standin::TypeHandle const& t) {
        return master.BuildItemID(t.GetDbObjectId().GetStr().c_str(), nullptr);
    };
    EXPECT_TRUE(master.ItemIsFactory(asset(shipped)));
    EXPECT_FALSE(master.ItemIsFactory(ValueItem(nullptr)));
    EXPECT_TRUE(master.ItemIsFactory(typeItem(flagged)));
    EXPECT_FALSE(master.ItemIsFactory(typeItem(plain)));
}

TEST_F(ItemQueriesTest, ReferenceObjectsComeFromTheFirstLibraryThatAsks)
{
    // This library's database has no reference objects.
    EXPECT_FALSE(master.ItemIsFactory(ValueItem(nullptr)));

    // Declared before the database that lives in it, so it is destroyed after that database.
    fyn4::standin::TempDir otherDir;
    fyn4::standin::Database other(otherDir.Sub("db"));
    fyn4::standin::TypeHandle const i32 = other.Builtin(fyn4::UID_Int32Type());
    other.ValueAsset("reference", i32, fyn4::DbObjectId(kFirstReference));
    fyn4::standin::AssetHandle const shipped = other.ValueAsset("shipped", i32);
    ItemID const item = CSimpleItemID(shipped.GetDbObjectId().GetStr().c_str(), LibType::gData, nullptr);
    MasterItemLibraryAccessor second = InitializeMasterLibrary(other.mgr(), other.source());

    // The database of this library does hold a reference object, but the fixture's library asked
    // first and found none, and that outcome is shared. After the reset below the same question is
    // answered with true.
    EXPECT_FALSE(second.ItemIsFactory(item));
    ResetItemQueryStatics();
    EXPECT_TRUE(second.ItemIsFactory(item));
    // Ended by hand, since the fixture's tear-down cannot reach this local library.
    second.Terminate();
}

class Named : public INamedObject {
public:
    // Keeps a reference to the caller's list and writes to it on destruction, so the list must
    // outlive the object.
    Named(char const* name, std::vector<std::string>& deleted) : m_name(name), m_deleted(deleted) {}
    ~Named() override { m_deleted.push_back(m_name); }
    void OnNamedObjectRegistered() override {}
    char const* GetName() override { return m_name.c_str(); }

private:
    std::string m_name;
    std::vector<std::string>& m_deleted;
};

TEST_F(ItemQueriesTest, NamedObjectsReplacedByNameAndDeletedWithTheLibrary)
{
    // Declared ahead of the objects because their destructors append to it.
    std::vector<std::string> deleted;
    auto* const first = new Named("shapes", deleted);
    auto* const second = new Named("shapes", deleted);
    auto* const other = new Named("colours", deleted);
    // Registering hands the object over, except that a later object of the same name pushes it out
    // undeleted. After the three calls the registry holds second and other, while first is back
    // with the test.
    Lib().RegisterNamedObject(first);
    Lib().RegisterNamedObject(other);
    Lib().RegisterNamedObject(second);
    EXPECT_EQ(Lib().FindNamedObject("shapes"), second);
    EXPECT_EQ(Lib().FindNamedObject("colours"), other);
    EXPECT_EQ(Lib().FindNamedObject("sizes"), nullptr);
    EXPECT_EQ(Lib().FindNamedObject(nullptr), nullptr);

    // Termination keeps them; destruction deletes what the registry holds,
    // in name order. The pushed-out one is its registrant's again.
    master.Terminate();
    EXPECT_TRUE(deleted.empty());
    // Both this accessor and the master hold the library, so its destructor runs only once the
    // next line has dropped the second hold.
    internal.Clear();
    master = MasterItemLibraryAccessor();
    // "colours" comes before "shapes" although it was registered later. A single "shapes" shows
    // that the object pushed out was not deleted along with the rest.
    EXPECT_EQ(deleted, (std::vector<std::string>{"colours", "shapes"}));
    delete first;
}

}  // namespace
