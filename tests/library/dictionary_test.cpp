/*
 * These tests drive the item library dictionary through its public calls, using stub factories and
 * content infos that count their own destruction in a ledger. A test registers raw pointers,
 * checks what the lookups return, then compares the ledger with the labels that should have been
 * destroyed by then. That makes ownership visible: an entry of 1 means destroyed once, and a
 * missing entry means still alive. Most tests own a dictionary through the fixture, while the last
 * group reaches one through the platform's service registry, which must be reset around each test.
 */
#include "library/CItemLibraryDictionary.h"

#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemLibraryDictionary.h>

#include <ruv/serviceregistry.h>
#include <ruv/standin/testkit.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using kesta::datamodel::IBaseItemIDImpl;
using kesta::datamodel::ItemID;
using kesta::datamodel::ItemIDImplFactory;
using kesta::datamodel::ItemLibraryAccessor;
using kesta::datamodel::StrongRef;
using kesta::datamodel::Internal::CItemLibraryDictionary;
using kesta::datamodel::Internal::DataModelObjectFactory;
using kesta::datamodel::Internal::GetService;
using kesta::datamodel::Internal::IContentInfo;
using kesta::datamodel::Internal::IData;
using kesta::datamodel::Internal::ModelHandle;

namespace {

// How many times each labelled object was destroyed.
using Ledger = std::map<std::string, int>;

// Stands in for a real object factory with a fixed answer to every accept question. It holds a
// reference to the ledger, so the ledger has to outlive each instance and each copy of it.
struct TestObjectFactory : DataModelObjectFactory {
    TestObjectFactory(Ledger& ledger, std::string label, bool accepts = true)
        : ledger(ledger), label(std::move(label)), accepts(accepts)
    {
    }
    // A copy shares the ledger and the label, so an original and its copy count their destructions
    // under one entry.
    TestObjectFactory(TestObjectFactory const&) = default;
    // The entry first appears when something is destroyed, which is why an empty ledger proves
    // that nothing has been destroyed so far.
    ~TestObjectFactory() override { ++ledger[label]; }

    // Throws, so a test that reached it by accident would fail instead of going on with a null
    // object.
    StrongRef<IData> Create(ModelHandle const&, std::string&) override { throw std::logic_error("not used"); }
    void BuildItemID(ItemID&, char const*, char const*, char const*) override {}
    std::string GetItemName(ItemLibraryAccessor const&, ItemID const&, bool, char const*) override { return ""; }
    bool AcceptsValue(fyn4::IValue* value) override
    {
        // Stores the pointer without reading through it, so tests can pass made-up addresses and
        // later see which factories a scan reached.
        asked.push_back(value);
        return accepts;
    }
    // The two asset questions leave no trace in asked, so that list holds value questions alone.
    bool AcceptsTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const&) override { return accepts; }
    bool AcceptsValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const&) override { return accepts; }

    // Reads the instance counter that this class inherits, which lets a test follow the count
    // without touching the base class.
    static std::int32_t LiveCount() { return g_lCount; }

    Ledger& ledger;
    std::string label;
    bool accepts;
    std::vector<fyn4::IValue*> asked;
};

struct TestIdFactory : ItemIDImplFactory {
    TestIdFactory(Ledger& ledger, std::string label) : ledger(ledger), label(std::move(label)) {}
    ~TestIdFactory() override { ++ledger[label]; }
    StrongRef<IBaseItemIDImpl> CreateImpl() override { throw std::logic_error("not used"); }

    Ledger& ledger;
    std::string label;
};

// Writes to two objects it does not own: the ledger on destruction and the persisted list on each
// persist call. Both must outlive it.
struct TestContentInfo : IContentInfo {
    TestContentInfo(Ledger& ledger, std::string label, std::vector<std::string>& persisted)
        : ledger(ledger), label(std::move(label)), persisted(persisted)
    {
    }
    ~TestContentInfo() override { ++ledger[label]; }
    void LoadContent(fyn4::IDataModelMgr*) override {}
    void PersistContent(fyn4::IDataModelMgr* manager) override
    {
        // The suffix shows whether a manager was passed on: label "first" gives "first+mgr" with
        // one and plain "first" with null.
        persisted.push_back(label + (manager != nullptr ? "+mgr" : ""));
    }

    Ledger& ledger;
    std::string label;
    std::vector<std::string>& persisted;
};

// Type keys at known ascending addresses; the copies have equal texts at
// other addresses.
char const kTypes[3][8] = {"Type0", "Type1", "Type2"};
// A separate array, so its address differs from kTypes[0] although both read "Type0".
char const kType0Copy[] = "Type0";

class DictionaryTest : public ::testing::Test {
protected:
    // Returns a raw pointer whose ownership passes to the dictionary on registration. A test may
    // keep the pointer to compare addresses or change answers, but only while the dictionary still
    // holds the factory.
    TestObjectFactory* Object(std::string label, bool accepts = true)
    {
        return new TestObjectFactory(ledger, std::move(label), accepts);
    }
    TestIdFactory* Id(std::string label) { return new TestIdFactory(ledger, std::move(label)); }
    // Ends the dictionary's life while the ledger is still there to be checked. The pointer is
    // null afterwards, so no dictionary call may follow.
    void Destroy() { dictionary.reset(); }

    // Declared before the dictionary on purpose: members are destroyed in reverse order, so
    // factories that die with the dictionary can still write here.
    Ledger ledger;
    std::vector<std::string> persisted;
    std::unique_ptr<CItemLibraryDictionary> dictionary{new CItemLibraryDictionary()};
};

TEST_F(DictionaryTest, LookupsAreByKeyAddress)
{
    auto* object = Object("object");
    auto* id = Id("id");
    dictionary->RegisterType(kTypes[0], "ref0", object, id);

    EXPECT_EQ(dictionary->GetDataModelFactory(kTypes[0]), object);
    EXPECT_EQ(dictionary->GetItemIDFactoryForType(kTypes[0]), id);
    EXPECT_STREQ(dictionary->GetLibRefTypeForType(kTypes[0]), "ref0");
    // EXPECT_EQ on two char pointers compares addresses, so this demands the very key that was
    // registered. The EXPECT_STREQ check on the library reference type compares text only.
    EXPECT_EQ(dictionary->GetTypeFromLibRefType("ref0"), kTypes[0]);
    EXPECT_EQ(dictionary->GetTypeFromName("Type0"), kTypes[0]);

    // Equal text at another address is another type.
    EXPECT_EQ(dictionary->GetDataModelFactory(kType0Copy), nullptr);
    EXPECT_EQ(dictionary->GetItemIDFactoryForType(kType0Copy), nullptr);
    EXPECT_EQ(dictionary->GetLibRefTypeForType(kType0Copy), nullptr);

    // Unknown texts: null, and nothing is added.
    EXPECT_EQ(dictionary->GetTypeFromName("Type9"), nullptr);
    // Asked twice because a lookup that inserted an entry on a miss could answer differently the
    // second time.
    EXPECT_EQ(dictionary->GetTypeFromName("Type9"), nullptr);
    // "ref" is a mere prefix of the registered "ref0", so the match has to cover the whole text.
    EXPECT_EQ(dictionary->GetTypeFromLibRefType("ref"), nullptr);
    // Type names and implementation names are separate sets: registering type "Type0" with an id
    // factory does not make that factory reachable by name.
    EXPECT_EQ(dictionary->GetItemIDFactoryFromName("Type0"), nullptr);
}

TEST_F(DictionaryTest, NullArgumentsAreRefusedWithoutACrash)
{
    // The dictionary takes ownership even when it refuses the key. The factories are destroyed at
    // once, as the ledger check below shows, and the caller must not delete them again.
    dictionary->RegisterType(nullptr, "ref", Object("refused object"), Id("refused id"));
    dictionary->RegisterItemIDFactory(nullptr, Id("refused named"));
    dictionary->RegisterItemIDFactory("Impl", nullptr);
    dictionary->RegisterContentInfo(nullptr);
    EXPECT_EQ(ledger, (Ledger{{"refused id", 1}, {"refused named", 1}, {"refused object", 1}}));

    EXPECT_EQ(dictionary->GetDataModelFactory(nullptr), nullptr);
    EXPECT_EQ(dictionary->GetItemIDFactoryForType(nullptr), nullptr);
    EXPECT_EQ(dictionary->GetLibRefTypeForType(nullptr), nullptr);
    EXPECT_EQ(dictionary->GetTypeFromLibRefType(nullptr), nullptr);
    EXPECT_EQ(dictionary->GetTypeFromName(nullptr), nullptr);
    EXPECT_EQ(dictionary->GetItemIDFactoryFromName(nullptr), nullptr);
    EXPECT_EQ(dictionary->GetItemIDFactoryFromName("Impl"), nullptr);
    EXPECT_EQ(dictionary->GetTypeFromValue(nullptr), nullptr);
    EXPECT_TRUE(dictionary->GetContent(nullptr).empty());
    // Has no result to check; the test passes here if the call returns.
    dictionary->PersistContent(nullptr);
}

TEST_F(DictionaryTest, TypeWithoutLibRefType)
{
    // Registered from the highest address to the lowest, so an answer based on registration order
    // would be Type2 instead of Type0.
    dictionary->RegisterType(kTypes[2], nullptr, nullptr, nullptr);
    dictionary->RegisterType(kTypes[1], "ref1", nullptr, nullptr);
    dictionary->RegisterType(kTypes[0], nullptr, nullptr, nullptr);

    // A registered type without a library reference type answers with an empty text, while an
    // unregistered type answers with null. Callers can tell the two apart.
    EXPECT_STREQ(dictionary->GetLibRefTypeForType(kTypes[0]), "");
    EXPECT_STREQ(dictionary->GetLibRefTypeForType(kTypes[1]), "ref1");
    EXPECT_EQ(dictionary->GetLibRefTypeForType(kType0Copy), nullptr);
    EXPECT_EQ(dictionary->GetTypeFromLibRefType(""), kTypes[0]);  // the lowest address of the two
    EXPECT_EQ(dictionary->GetTypeFromLibRefType("ref1"), kTypes[1]);
    EXPECT_EQ(dictionary->GetTypeFromLibRefType("ref"), nullptr);
    EXPECT_EQ(dictionary->GetDataModelFactory(kTypes[0]), nullptr);
}

TEST_F(DictionaryTest, ScansFollowAscendingKeyAddresses)
{
    auto* reject0 = Object("reject0", false);
    auto* accept2 = Object("accept2");
    auto* accept1 = Object("accept1");
    // Registered out of address order; Type0 rejects, a null factory is skipped.
    dictionary->RegisterType(kTypes[2], nullptr, accept2, nullptr);
    dictionary->RegisterType(kTypes[0], nullptr, reject0, nullptr);
    dictionary->RegisterType(kTypes[1], nullptr, accept1, nullptr);
    // Where this key lies relative to the three others is not fixed, but with a null factory it
    // can never be the answer, so the expectations hold either way.
    dictionary->RegisterType(kType0Copy, nullptr, nullptr, nullptr);

    int marker = 0;
    auto* value = reinterpret_cast<fyn4::IValue*>(&marker);  // only passed on, never read
    fyn4::FYNHandle<fyn4::ITypeAsset> typeAsset;
    fyn4::FYNHandle<fyn4::IValueAsset> valueAsset;
    // Type0 is asked and rejects, then Type1 accepts and ends the scan. Type2 would accept too and
    // was registered first, yet it is never asked.
    EXPECT_EQ(dictionary->GetTypeFromValue(value), kTypes[1]);
    EXPECT_EQ(dictionary->GetTypeFromTypeAsset(typeAsset), kTypes[1]);
    EXPECT_EQ(dictionary->GetTypeFromValueAsset(valueAsset), kTypes[1]);
    // One entry each, because only the value scan has been recorded up to here.
    EXPECT_EQ(reject0->asked, std::vector<fyn4::IValue*>{value});
    EXPECT_EQ(accept1->asked, std::vector<fyn4::IValue*>{value});
    EXPECT_TRUE(accept2->asked.empty());  // the scan stops at the first match

    // Changes the answer of a factory already registered. The next scans must ask again and move
    // on to Type2, so an earlier result may not be remembered.
    accept1->accepts = false;
    EXPECT_EQ(dictionary->GetTypeFromValue(value), kTypes[2]);
    EXPECT_EQ(dictionary->GetTypeFromTypeAsset(typeAsset), kTypes[2]);
    accept2->accepts = false;
    EXPECT_EQ(dictionary->GetTypeFromValueAsset(valueAsset), nullptr);
}

TEST_F(DictionaryTest, ReRegisteringReplacesAndDestroysTheOldFactories)
{
    auto* object1 = Object("object1");
    dictionary->RegisterType(kTypes[0], "ref", object1, Id("id1"));
    // Found before the type is registered again: the answers follow the new
    // record all the same.
    EXPECT_EQ(dictionary->GetDataModelFactory(kTypes[0]), object1);
    // Created while object1 is still alive, so the two addresses are certain to differ and the
    // comparison below means something.
    auto* object2 = Object("object2");
    dictionary->RegisterType(kTypes[0], nullptr, object2, nullptr);

    // Registering again replaces the whole record: id1 is destroyed although null takes its place,
    // and the old "ref" no longer leads to the type.
    EXPECT_EQ(ledger, (Ledger{{"id1", 1}, {"object1", 1}}));
    EXPECT_EQ(dictionary->GetDataModelFactory(kTypes[0]), object2);
    EXPECT_EQ(dictionary->GetItemIDFactoryForType(kTypes[0]), nullptr);
    EXPECT_STREQ(dictionary->GetLibRefTypeForType(kTypes[0]), "");
    EXPECT_EQ(dictionary->GetTypeFromLibRefType("ref"), nullptr);
    EXPECT_EQ(dictionary->GetTypeFromName("Type0"), kTypes[0]);

    dictionary->RegisterItemIDFactory("Impl", Id("named1"));
    auto* named2 = Id("named2");
    dictionary->RegisterItemIDFactory("Impl", named2);
    // Indexing a missing label yields 0, so a factory that was never destroyed fails this check
    // with 0 against 1.
    EXPECT_EQ(ledger["named1"], 1);
    EXPECT_EQ(dictionary->GetItemIDFactoryFromName("Impl"), named2);
    // A null factory replaces too: the name serves nothing any more.
    dictionary->RegisterItemIDFactory("Impl", nullptr);
    EXPECT_EQ(ledger["named2"], 1);
    EXPECT_EQ(dictionary->GetItemIDFactoryFromName("Impl"), nullptr);
}

TEST_F(DictionaryTest, EqualTextsAreTwoTypesAndTheNameFollowsTheLatest)
{
    auto* original = Object("original");
    auto* copy = Object("copy");
    dictionary->RegisterType(kTypes[0], nullptr, original, nullptr);
    // Two keys with one text give two records but a single name entry, and the later registration
    // takes it over.
    dictionary->RegisterType(kType0Copy, nullptr, copy, nullptr);

    EXPECT_EQ(dictionary->GetDataModelFactory(kTypes[0]), original);
    EXPECT_EQ(dictionary->GetDataModelFactory(kType0Copy), copy);
    EXPECT_EQ(dictionary->GetTypeFromName("Type0"), kType0Copy);
    // Moves the name back to the first key. The same factory is passed again and has to survive
    // replacing its own record, hence the empty ledger below.
    dictionary->RegisterType(kTypes[0], nullptr, original, nullptr);
    EXPECT_EQ(dictionary->GetTypeFromName("Type0"), kTypes[0]);
    EXPECT_TRUE(ledger.empty());
}

TEST_F(DictionaryTest, RegisteringAHeldFactoryAgainKeepsIt)
{
    auto* object = Object("object");
    auto* id = Id("id");
    dictionary->RegisterType(kTypes[0], nullptr, object, id);
    dictionary->RegisterType(kTypes[0], "ref", object, id);
    // The id factory is now held both by a type record and under a name, so letting go of one must
    // not destroy it.
    dictionary->RegisterItemIDFactory("Impl", id);
    dictionary->RegisterItemIDFactory("Impl", id);
    EXPECT_TRUE(ledger.empty());
    EXPECT_EQ(dictionary->GetDataModelFactory(kTypes[0]), object);
    EXPECT_EQ(dictionary->GetItemIDFactoryFromName("Impl"), id);

    // Shared between two types: replacing one keeps it for the other.
    dictionary->RegisterType(kTypes[1], nullptr, object, id);
    // Type0 drops both factories, but Type1 still holds them, so nothing is destroyed yet.
    dictionary->RegisterType(kTypes[0], nullptr, nullptr, nullptr);
    dictionary->RegisterItemIDFactory("Impl", Id("other"));
    // Unlike factories nobody holds, which are destroyed on refusal, these two belong to Type1 and
    // must stay alive.
    dictionary->RegisterType(nullptr, nullptr, object, id);  // refused, but still held
    EXPECT_TRUE(ledger.empty());
    EXPECT_EQ(dictionary->GetDataModelFactory(kTypes[1]), object);

    Destroy();
    // Each factory is destroyed once, however many records held it over time.
    EXPECT_EQ(ledger, (Ledger{{"id", 1}, {"object", 1}, {"other", 1}}));
}

TEST_F(DictionaryTest, ContentInfosArePersistedInOrderAndDeletedOnce)
{
    auto* first = new TestContentInfo(ledger, "first", persisted);
    auto* second = new TestContentInfo(ledger, "second", persisted);
    dictionary->RegisterContentInfo(first);
    dictionary->RegisterContentInfo(second);
    // Registering the same content info again neither adds a second entry nor moves it behind the
    // second one.
    dictionary->RegisterContentInfo(first);
    EXPECT_EQ(dictionary->GetContent(nullptr), (std::vector<IContentInfo*>{first, second}));

    int marker = 0;
    dictionary->PersistContent(reinterpret_cast<fyn4::IDataModelMgr*>(&marker));
    EXPECT_EQ(persisted, (std::vector<std::string>{"first+mgr", "second+mgr"}));
    Destroy();
    EXPECT_EQ(ledger, (Ledger{{"first", 1}, {"second", 1}}));
}

TEST_F(DictionaryTest, DestructionDestroysEverythingExactlyOnce)
{
    // The records cover both factories, an object factory alone and an id factory alone, so each
    // combination is cleaned up.
    dictionary->RegisterType(kTypes[0], nullptr, Object("o0"), Id("i0"));
    dictionary->RegisterType(kTypes[1], "ref", Object("o1"), nullptr);
    dictionary->RegisterType(kTypes[2], nullptr, nullptr, Id("i2"));
    dictionary->RegisterItemIDFactory("A", Id("named A"));
    dictionary->RegisterItemIDFactory("B", Id("named B"));
    dictionary->RegisterContentInfo(new TestContentInfo(ledger, "content", persisted));
    EXPECT_TRUE(ledger.empty());
    Destroy();
    EXPECT_EQ(ledger, (Ledger{{"content", 1}, {"i0", 1}, {"i2", 1}, {"named A", 1}, {"named B", 1}, {"o0", 1},
                              {"o1", 1}}));
}

TEST_F(DictionaryTest, LiveFactoryCounter)
{
    // The counter is shared by the whole process, so the test compares against its starting value
    // rather than zero.
    std::int32_t const before = TestObjectFactory::LiveCount();
    {
        TestObjectFactory original(ledger, "original");
        EXPECT_EQ(TestObjectFactory::LiveCount(), before + 1);
        TestObjectFactory copy(original);
        EXPECT_EQ(TestObjectFactory::LiveCount(), before + 2);
        // Assigns the base part only, since the reference member rules out assigning the whole
        // test class. No object is created, so the count stays at two above the start.
        static_cast<DataModelObjectFactory&>(copy) = original;
        EXPECT_EQ(TestObjectFactory::LiveCount(), before + 2);
    }
    EXPECT_EQ(TestObjectFactory::LiveCount(), before);
    dictionary->RegisterType(kTypes[0], nullptr, Object("owned"), nullptr);
    EXPECT_EQ(TestObjectFactory::LiveCount(), before + 1);
    Destroy();
    EXPECT_EQ(TestObjectFactory::LiveCount(), before);
}

// Through the platform registry, as the rest of the system reaches it.
class DictionaryServiceTest : public ::testing::Test {
protected:
    // The registry is shared across the process; resetting it before and after keeps services from
    // passing between tests.
    void SetUp() override { ruv::standin::ResetRegistry(); }
    void TearDown() override { ruv::standin::ResetRegistry(); }
};

// A valid service that is no dictionary, used to show that a lookup checks the kind and not just
// the name.
struct OtherService : ruv::IService {};

TEST_F(DictionaryServiceTest, LookedUpByNameAndReleasedWithTheRegistry)
{
    EXPECT_EQ(GetService<ItemLibraryDictionary>("ItemLibraryDictionary"), nullptr);

    ruv::getServiceRegistry()->Register<CItemLibraryDictionary>("ItemLibraryDictionary");
    ruv::getServiceRegistry()->Register<OtherService>("Other");
    ItemLibraryDictionary* found = GetService<ItemLibraryDictionary>("ItemLibraryDictionary");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(GetService<ItemLibraryDictionary>("ItemLibraryDictionary"), found);
    EXPECT_EQ(GetService<ItemLibraryDictionary>("Other"), nullptr);
    EXPECT_EQ(GetService<ItemLibraryDictionary>(nullptr), nullptr);

    // The factory writes here when it is destroyed, so the release below has to happen before this
    // local goes out of scope.
    Ledger ledger;
    found->RegisterType(kTypes[0], nullptr, new TestObjectFactory(ledger, "object"), nullptr);
    ruv::getServiceRegistry()->ReleaseServices();
    EXPECT_EQ(ledger["object"], 1);

    // A fresh dictionary after the release.
    ItemLibraryDictionary* again = GetService<ItemLibraryDictionary>("ItemLibraryDictionary");
    // The registration outlives the release, so the name still yields a dictionary, but an empty
    // one. The pointer in found must not be used any more.
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetTypeFromName("Type0"), nullptr);
}

}  // namespace
