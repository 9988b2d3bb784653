// The plug-in entry points, reached as a host reaches them: the built module
// loaded through the platform. What they register, in which order, and what
// they do without their services or when called again.
#include "library/CItemLibraryDictionary.h"

#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/Internal/CTransactionDictionary.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/PluginEntryPoints.h>
#include <kesta/datamodel/TransactionDictionary.h>

#include <ruv/platform.h>
#include <ruv/serviceregistry.h>
#include <ruv/standin/testkit.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace kesta::datamodel;
using namespace kesta::datamodel::Internal;

// Shared by both recorders so that the order across the two dictionaries shows up in one sequence.
// SetUp clears it, and tests that run the init again clear it themselves.
std::vector<std::string> g_log;

std::string Name(char const* text)
{
    return text != nullptr ? text : "(null)";
}

// The module's own dictionaries, logging each registration before they
// take it.
struct RecordingItemTypes : CItemLibraryDictionary {
    // Writes one line per call and marks only the arguments that are not null: a type with an id
    // factory alone becomes "type Kesta_item_library ids".
    void RegisterType(char const* type, char const* libRefType, DataModelObjectFactory* objectFactory,
                      ItemIDImplFactory* idFactory) override
    {
        g_log.push_back("type " + Name(type) + (libRefType != nullptr ? " libref" : "") +
                        (objectFactory != nullptr ? " objects" : "") + (idFactory != nullptr ? " ids" : ""));
        // Kept as plain addresses without ownership. The dictionary may destroy a factory later,
        // so old entries are good for comparing but not for calling.
        objectFactories.push_back(objectFactory);
        idFactories.push_back(idFactory);
        CItemLibraryDictionary::RegisterType(type, libRefType, objectFactory, idFactory);
    }
    void RegisterItemIDFactory(char const* implName, ItemIDImplFactory* factory) override
    {
        g_log.push_back("implementation " + Name(implName));
        // Goes into the same list as the types' id factories, so the list follows the order of the
        // calls.
        idFactories.push_back(factory);
        CItemLibraryDictionary::RegisterItemIDFactory(implName, factory);
    }
    std::vector<DataModelObjectFactory*> objectFactories;  // of the types, in order
    std::vector<ItemIDImplFactory*> idFactories;          // of the types, then of the names
};

// Keeps a reference of its own on every factory handed over, so that a
// factory the dictionary lets go of can still be asked for its count.
struct RecordingTransactions : CTransactionDictionary {
    void Register(char const* name, CBaseTransactionFactory* factory) override
    {
        g_log.push_back("transaction " + Name(name));
        // Takes the extra reference before passing the factory on, because the dictionary may drop
        // its own during the call below.
        factories.push_back(IntrusiveRef<CBaseTransactionFactory>::Share(factory));
        CTransactionDictionary::Register(name, factory);
    }
    std::vector<IntrusiveRef<CBaseTransactionFactory>> factories;
};

// The references a factory has.
long Holders(CBaseTransactionFactory& factory)
{
    // Adds a reference only to learn the count from Release, which leaves things as they were:
    // with two holders the count goes to 3, and Release returns 2.
    factory.AddRef();
    return factory.Release();
}

// In the order the module registers them, since the tests compare whole logs. The item library
// type has no object factory, which shows as the missing "objects".
std::vector<std::string> const kModuleTypes = {
    "type Kesta_item_library ids",
    "type Volatile_FYN_Pointer_wrapper objects ids",
    "type Volatile_FYN_TypePointer_wrapper objects ids",
    "implementation BaseItemIDImpl",
    "implementation VolatilePointerItemIDImpl",
};
// Also in registration order; later checks use the position in this list to find the matching
// factory.
std::vector<std::string> const kTransactionNames = {
    "Command manager metacommand",
    "Complex Transaction Support",
    "ItemNotification",
    "Set Item Metadata",
    "ItemLib begin change Notification",
    "ItemLib end change Notification",
    "ItemLib item added Notification",
    "ItemLib item to be removed Notification",
    "ItemLib source item to be removed Notification",
    "ItemLib item name changed Notification",
    "ItemLib item tags changed Notification",
    "ItemLib item access state changed Notification",
};

// The full log of one init call: five item entries followed by twelve transaction entries, 17 in
// all.
std::vector<std::string> Expected()
{
    std::vector<std::string> expected = kModuleTypes;
    for (std::string const& name : kTransactionNames) {
        expected.push_back("transaction " + name);
    }
    return expected;
}

class EntryPointsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ruv::standin::ResetRegistry();
        g_log.clear();
    }
    void TearDown() override { ruv::standin::ResetRegistry(); }

    // The recording dictionaries take the services' names first; the
    // module's own registrations of those names are then refused.
    void InstallRecorders()
    {
        registry.Register<RecordingItemTypes>("ItemLibraryDictionary");
        registry.Register<RecordingTransactions>("TransactionDictionary");
    }
    // Yields null if the name is held by a dictionary of another class, for instance when the
    // recorders were not installed first.
    RecordingItemTypes* ItemTypes() { return dynamic_cast<RecordingItemTypes*>(registry.Get("ItemLibraryDictionary")); }
    RecordingTransactions* TransactionTypes()
    {
        return dynamic_cast<RecordingTransactions*>(registry.Get("TransactionDictionary"));
    }
    static void Load()
    {
        std::string error;
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on and fails at its next check as well.
        ASSERT_TRUE(ruv::platform()->LoadModule(DATAMODEL_MODULE, &error)) << error;
    }

    ruv::ServiceRegistry& registry = *ruv::getServiceRegistry();
};

TEST_F(EntryPointsTest, NothingIsRegisteredBeforeTheEntryPoints)
{
    EXPECT_FALSE(registry.Has("ItemLibraryDictionary"));
    EXPECT_FALSE(registry.Has("TransactionDictionary"));
    // The invalid id is a static object and must be usable, with no implementation behind it,
    // before any entry point has run.
    EXPECT_FALSE(ItemID::kInvalidItemID.IsValid());
    EXPECT_EQ(ItemID::kInvalidItemID.GetImpl(), nullptr);
}

TEST_F(EntryPointsTest, LoadedModuleRegistersItsServicesAndKinds)
{
    Load();
    ASSERT_TRUE(registry.Has("ItemLibraryDictionary"));
    ASSERT_TRUE(registry.Has("TransactionDictionary"));
    auto* const types = GetService<ItemLibraryDictionary>("ItemLibraryDictionary");
    // The leading colons pick the transaction dictionary from the global namespace, unlike the
    // item dictionary, which comes from the namespaces opened above.
    auto* const transactions = GetService<::TransactionDictionary>("TransactionDictionary");
    ASSERT_NE(types, nullptr);
    ASSERT_NE(transactions, nullptr);

    // The item library kind has ids but no objects of its own, so null is the right answer here
    // and not a failed registration.
    EXPECT_EQ(types->GetDataModelFactory(LibType::gItemLibrary), nullptr);
    EXPECT_NE(types->GetItemIDFactoryForType(LibType::gItemLibrary), nullptr);
    for (char const* type : {LibType::gVolatileDataPointerWrapper, LibType::gVolatileTypePointerWrapper}) {
        EXPECT_NE(types->GetDataModelFactory(type), nullptr) << type;
        EXPECT_NE(types->GetItemIDFactoryForType(type), nullptr) << type;
    }
    EXPECT_NE(types->GetItemIDFactoryFromName(ItemIDImpl::g_ImplType), nullptr);
    EXPECT_NE(types->GetItemIDFactoryFromName(VolatilePointerItemIDImpl::g_ImplType), nullptr);
    // Kinds of the host's other modules are left to them.
    for (char const* type : {LibType::gType, LibType::gData, LibType::gBinaryBufferDataWrapper,
                             LibType::gBinaryBufferTypeWrapper}) {
        EXPECT_EQ(types->GetItemIDFactoryForType(type), nullptr) << type;
    }
    EXPECT_EQ(types->GetItemIDFactoryFromName(TypeItemIDImpl::g_TypeImplType), nullptr);
    EXPECT_EQ(types->GetItemIDFactoryFromName(VolatileBinaryBufferItemIDImpl::g_ImplType), nullptr);

    for (std::string const& name : kTransactionNames) {
        // Goes one step beyond a lookup: each registered factory has to produce an item.
        TransactionPtr const made(transactions->CreateTransactionItem(name.c_str()));
        EXPECT_NE(made, nullptr) << name;
    }
}

TEST_F(EntryPointsTest, ALibraryWithoutEntryPointsIsRefused)
{
    std::string error;
    EXPECT_FALSE(ruv::platform()->LoadModule(NO_ENTRY_POINTS_MODULE, &error));
    // The message names both the module and the entry point that was looked for, so the caller can
    // see why the load failed.
    EXPECT_EQ(error, std::string("module ") + NO_ENTRY_POINTS_MODULE + " has no entry point ruvPluginRegister");
    EXPECT_FALSE(registry.Has("ItemLibraryDictionary"));
}

TEST_F(EntryPointsTest, RegistrationsInTheirOrderWithDistinctFactories)
{
    InstallRecorders();
    Load();
    EXPECT_EQ(g_log, Expected());
    std::vector<ItemIDImplFactory*> const& made = ItemTypes()->idFactories;
    // Three types and two implementation names make five id factories. The set drops repeated
    // addresses, so a size of 5 means that none is shared.
    EXPECT_EQ(std::set<ItemIDImplFactory*>(made.begin(), made.end()).size(), 5u);
}

TEST_F(EntryPointsTest, SecondInitReplacesItemFactoriesAndKeepsTransactionFactories)
{
    InstallRecorders();
    Load();
    RecordingItemTypes* const types = ItemTypes();
    RecordingTransactions* const transactions = TransactionTypes();
    // Copied before the recorder's lists are cleared, so the first call's addresses remain for
    // comparison after the second.
    std::vector<DataModelObjectFactory*> const firstObjects = types->objectFactories;
    std::vector<ItemIDImplFactory*> const firstIds = types->idFactories;
    types->objectFactories.clear();
    types->idFactories.clear();
    g_log.clear();
    // Calls the init entry point directly, without loading the module again, so just the
    // registrations are repeated.
    ruvPluginInit();
    EXPECT_EQ(g_log, Expected());

    // The item side holds the second call's factories. Each was made while
    // the one it replaces still lived, so the addresses differ.
    char const* const kinds[] = {LibType::gItemLibrary, LibType::gVolatileDataPointerWrapper,
                                 LibType::gVolatileTypePointerWrapper};
    std::vector<DataModelObjectFactory*> heldObjects;
    std::vector<ItemIDImplFactory*> heldIds;
    for (char const* kind : kinds) {
        heldObjects.push_back(types->GetDataModelFactory(kind));
        heldIds.push_back(types->GetItemIDFactoryForType(kind));
    }
    // The names come after the types, matching the order in which the recorder collected the id
    // factories; the list comparison below depends on it.
    for (char const* name : {ItemIDImpl::g_ImplType, VolatilePointerItemIDImpl::g_ImplType}) {
        heldIds.push_back(types->GetItemIDFactoryFromName(name));
    }
    EXPECT_EQ(heldObjects, types->objectFactories);
    EXPECT_EQ(heldIds, types->idFactories);
    ASSERT_EQ(firstObjects.size(), heldObjects.size());
    // Starts at 1 because entry 0 is the item library, whose object factory is null both times and
    // would fail a check for difference.
    for (std::size_t i = 1; i < heldObjects.size(); ++i) {
        EXPECT_NE(firstObjects[i], heldObjects[i]) << kinds[i];
    }
    ASSERT_EQ(firstIds.size(), heldIds.size());
    for (std::size_t i = 0; i < heldIds.size(); ++i) {
        EXPECT_NE(firstIds[i], heldIds[i]) << i;
    }
    // Shows that the replacement is a working factory and not just a different address.
    ItemID const made = types->GetItemIDFactoryFromName(ItemIDImpl::g_ImplType)->CreateImpl();
    EXPECT_NE(made.GetImpl(), nullptr);

    // The transaction side keeps each name's first factory and has let go of
    // the second call's: only this recorder still holds those.
    std::vector<IntrusiveRef<CBaseTransactionFactory>> const& handed = transactions->factories;
    std::size_t const names = kTransactionNames.size();
    // The recorder has seen twelve factories per call, 24 in all. Entry i is from the first call
    // and entry names + i is from the second, under the same name.
    ASSERT_EQ(2 * names, handed.size());
    for (std::size_t i = 0; i < names; ++i) {
        // Two holders: the dictionary and this recorder.
        EXPECT_EQ(2, Holders(*handed[i])) << kTransactionNames[i];
        // One holder: the recorder alone, so the dictionary has dropped the duplicate instead of
        // leaking or keeping it.
        EXPECT_EQ(1, Holders(*handed[names + i])) << kTransactionNames[i];
        TransactionPtr const again(transactions->CreateTransactionItem(kTransactionNames[i].c_str()));
        EXPECT_NE(again, nullptr) << kTransactionNames[i];
    }
}

TEST_F(EntryPointsTest, InitWithoutAServiceSkipsItsPart)
{
    // Neither service: nothing to fill, nothing made.
    ruvPluginInit();
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(registry.Has("ItemLibraryDictionary"));

    // With only the transaction service present, the item part is skipped without stopping the
    // rest. The log is still empty from the first call, so it needs no clearing.
    registry.Register<RecordingTransactions>("TransactionDictionary");
    ruvPluginInit();
    std::vector<std::string> const all = Expected();
    // Skips the five item entries at the front of the full log and keeps the twelve transaction
    // entries.
    EXPECT_EQ(g_log, std::vector<std::string>(all.begin() + kModuleTypes.size(), all.end()));

    // Removes the transaction recorder, so that the next call finds the item service alone.
    ruv::standin::ResetRegistry();
    g_log.clear();
    registry.Register<RecordingItemTypes>("ItemLibraryDictionary");
    ruvPluginInit();
    EXPECT_EQ(g_log, kModuleTypes);

    // A service of another kind under the name counts as missing.
    ruv::standin::ResetRegistry();
    g_log.clear();
    // The two recorders swap names, so both lookups find a service but of the wrong kind. Neither
    // may be filled, and the log stays empty.
    registry.Register<RecordingItemTypes>("TransactionDictionary");
    registry.Register<RecordingTransactions>("ItemLibraryDictionary");
    ruvPluginInit();
    EXPECT_TRUE(g_log.empty());
}

}  // namespace
