// The item library object: master set-up, faces, lifetime, the item index and
// model creation, the resolvers, and the library's item-change answers.
#include "core/BaseModel.h"
#include "library/ItemLibrary.h"
#include "ModuleTypes.h"

#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/Internal/ContextFunctions.h>
#include <kesta/datamodel/Internal/IDataReleaseClient.h>
#include <kesta/datamodel/Internal/ItemLibraryInternalAccessor.h>
#include <kesta/datamodel/Internal/ModelHandle.h>
#include <kesta/datamodel/ItemAccessor.h>
#include <kesta/datamodel/ItemIDUnlock.h>
#include <kesta/datamodel/ItemLibrary.h>
#include <kesta/datamodel/ItemLibraryAccessor.h>
#include <kesta/datamodel/ItemLibraryDictionary.h>
#include <kesta/datamodel/LowLevelItemLibraryAccessor.h>
#include <kesta/datamodel/MasterItemLibraryAccessor.h>
#include <kesta/datamodel/SimpleItemID.h>
#include <kesta/datamodel/SlaveItemLibraryAccessor.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>
#include <ruv/standin/testkit.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kesta::datamodel;
using namespace kesta::datamodel::Internal;

// Two persistent probe types let tests build identifiers with the same object id and path that
// still differ by type.
char const kProbeType[] = "Probe_item";
char const kOtherProbeType[] = "Other_probe_item";
// The library appends the item's name for error reports to this text when a creation fails without
// giving a reason of its own.
char const kUnknownError[] = "Unknown error while initializing item ";
// All 64 bits set, the index reported for items that have no entry in the table. It can't collide
// with a real slot number.
constexpr std::uint64_t kNone = ~std::uint64_t(0);

// A model in the manner of the descriptors: tied to its item by the handle
// the library gives its factory.
class ProbeModel : public BaseModel {
public:
    // Runs the callback while the model is going away, which lets a test call into the library in
    // the middle of a removal. Most models have none, and calling an empty std::function would
    // throw, hence the check.
    ~ProbeModel() override
    {
        if (onDestroy) {
            onDestroy();
        }
    }
    // Binds the model to its library, index and item. The handle also holds the library's context,
    // so a bound model keeps the library alive.
    void Init(ModelHandle const& handle) { SetModelHandle(handle); }
    // Breaks the model's hold on its library.
    void Untie() { SetModelHandle(ModelHandle()); }

    std::function<void()> onDestroy;
};

// Owned by the dictionary; the fixture steers it through raw pointers.
struct ProbeFactory : DataModelObjectFactory {
    // The ways a creation can end: a model, an empty result with or without text, and an exception
    // before or after text was written. The library treats them differently, so each has its own
    // mode.
    enum Mode { kMake, kFailWithText, kFailSilently, kThrow, kWriteThenThrow };

    StrongRef<IData> Create(ModelHandle const& handle, std::string& error) override
    {
        // Counted before the mode is looked at, so failed attempts count too. Tests use this to
        // show that a remembered failure isn't tried again.
        ++calls;
        switch (mode) {
        case kMake: {
            StrongRef<ProbeModel> const model = MakeDataObject<ProbeModel>();
            model->Init(handle);
            // Kept as a soft reference, so this list does not prolong a model's life and the tests
            // about expired models still work.
            made.push_back(StrongRef<IData>(model));
            return model;
        }
        case kFailWithText:
            error = "no such shape";
            return StrongRef<IData>();
        case kFailSilently:
            return StrongRef<IData>();
        case kThrow:
            throw std::runtime_error("factory failure");
        case kWriteThenThrow:
            // The text is written before the exception leaves, and the library is expected to
            // prefer it to its unknown-error text.
            error = "half made";
            throw std::runtime_error("factory failure");
        }
        return StrongRef<IData>();
    }
    void BuildItemID(ItemID& id, char const* itemType, char const* objectId, char const* valuePath) override
    {
        ItemIDUnlock::Set(id, itemType, objectId, valuePath);
    }
    std::string GetItemName(ItemLibraryAccessor const&, ItemID const&, bool, char const*) override
    {
        return std::string();
    }
    // The probes claim no value, type or asset, so the library won't choose them by itself; the
    // tests name the item type in the identifiers they build.
    bool AcceptsValue(fyn4::IValue*) override { return false; }
    bool AcceptsTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const&) override { return false; }
    bool AcceptsValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const&) override { return false; }

    Mode mode = kMake;
    int calls = 0;
    std::vector<SoftRef<IData>> made;
};

// The data object an accessor is bound to, null when unbound.
IData* DataOf(BaseAccessor const& accessor)
{
    // The context is held only inside this function. The returned pointer stays good only while
    // the accessor or another owner holds the data, so it serves mainly for comparing identity.
    StrongRef<IContext> const context = GetAccessorContext(accessor);
    return context ? context->GetData().get() : nullptr;
}

StrongRef<ItemLibrary> LibraryOf(BaseAccessor const& accessor)
{
    StrongRef<IContext> const context = GetAccessorContext(accessor);
    // The cast gives null when the accessor is bound to something other than a library, so callers
    // get null for both that and an unbound accessor.
    return context ? DynamicCast<ItemLibrary>(context->GetData()) : StrongRef<ItemLibrary>();
}

// Holds a master library whose factories are probes. SetUp replaces the registrations before it
// creates the library; tests then ask for models through the master accessor and look at the table
// through the raw library pointer. TearDown has to cut the models loose before it drops the
// master, or library and kept models would hold each other.
struct ItemLibraryTest : ::testing::Test {
    void SetUp() override
    {
        // Registrations are shared by the whole process, so they are cleared before and after a
        // test.
        ruv::standin::ResetRegistry();
        // The module's types, then probes in place of the factories under test.
        ItemLibraryDictionary* const dictionary = testsupport::SetUpModuleTypes().itemTypes;
        ASSERT_NE(nullptr, dictionary);
        // The assignment inside the argument list keeps a raw pointer for steering while the
        // dictionary takes ownership. The tests must not delete these factories.
        dictionary->RegisterType(LibType::gType, nullptr, typeFactory = new ProbeFactory(),
                                 new ItemIDImpl::ImplFactory());
        dictionary->RegisterType(kProbeType, nullptr, factory = new ProbeFactory(), new ItemIDImpl::ImplFactory());
        dictionary->RegisterType(kOtherProbeType, nullptr, otherFactory = new ProbeFactory(),
                                 new ItemIDImpl::ImplFactory());
        dictionary->RegisterType(LibType::gVolatileDataPointerWrapper, nullptr, volatileFactory = new ProbeFactory(),
                                 new VolatilePointerItemIDImpl::ImplFactory());
        // Transient type items have no data-object factory here.
        dictionary->RegisterType(LibType::gVolatileTypePointerWrapper, nullptr, nullptr,
                                 new VolatilePointerItemIDImpl::ImplFactory());

        // Same type and path, different object ids, so the two are distinct items and A sorts
        // before B.
        shapeA = Item(kProbeType, "5A1B0C2D-0000-4000-8000-00000000000A", "root");
        shapeB = Item(kProbeType, "5A1B0C2D-0000-4000-8000-00000000000B", "root");
        master = InitializeMasterLibrary(db.mgr(), db.source());
        // The temporary strong reference ends on this line; from here on the master accessor keeps
        // the library alive. A test that drops the last accessor must not use this pointer
        // afterwards.
        library = LibraryOf(master).get();
    }

    void TearDown() override
    {
        // Models kept by the library (type items) hold it in turn; the
        // library's termination, which breaks that, is not used here.
        for (ProbeFactory* each : {factory, otherFactory, typeFactory, volatileFactory}) {
            for (SoftRef<IData> const& made : each->made) {
                // Models that have already gone can't be locked and are skipped. Only survivors
                // need untying.
                if (StrongRef<ProbeModel> const model = DynamicCast<ProbeModel>(made.Lock())) {
                    model->Untie();
                }
            }
        }
        // Cleared before the master goes, since the next line may destroy the library it points
        // to.
        library = nullptr;
        master = MasterItemLibraryAccessor();
        ruv::standin::ResetRegistry();
    }

    // Writes type, object id and path into a fresh identifier without a database lookup, so the
    // object ids need not exist. Used only after the types are registered.
    static ItemID Item(char const* type, char const* uid, char const* path = "")
    {
        ItemID id;
        ItemIDUnlock::Set(id, type, uid, path);
        return id;
    }
    // Looks in the table without adding anything, unlike the library's GetItemIndex, which enters
    // an unknown item.
    std::uint64_t IndexOf(ItemID const& item) const { return library->GetItemIndexTable().FindIndex(item); }
    // Includes the library's own entry, so two requested items make three slots.
    std::uint64_t Slots() const { return library->GetItemIndexTable().GetSlotCount(); }
    // Builds a handle on the spot to obtain the same report name that the library appends to its
    // unknown-error text. The index must be the one the library used.
    std::string ReportName(std::uint64_t index, ItemID const& item)
    {
        return ModelHandle(library->GetAccessor(), index, item).GetNameForErrorReport();
    }

    // Must stay ahead of the database: members are initialised in order of declaration, and the
    // database takes its path from this one. In reverse, the directory is removed last.
    fyn4::standin::TempDir tmp;
    fyn4::standin::Database db{tmp.Sub("db")};
    ProbeFactory* factory = nullptr;
    ProbeFactory* otherFactory = nullptr;
    ProbeFactory* typeFactory = nullptr;
    ProbeFactory* volatileFactory = nullptr;
    MasterItemLibraryAccessor master;
    ItemLibrary* library = nullptr;
    ItemID shapeA;  // set once the dictionary is there
    ItemID shapeB;
};

// ---------------------------------------------------------------------------
// Set-up, faces and lifetime

TEST_F(ItemLibraryTest, MasterSetUpEntersTheLibrarysOwnItemAtIndexZero)
{
    ASSERT_TRUE(master.IsValid());
    ASSERT_NE(nullptr, library);
    EXPECT_TRUE(library->IsMaster());
    EXPECT_EQ(db.mgr(), library->GetDataModelMgr());
    EXPECT_EQ(db.source(), library->GetLowLevelDataSource());
    EXPECT_NE(nullptr, library->GetCppService());
    // The library serves as its own dispatcher. The cast picks the right base, as the object has
    // several interface bases at different addresses.
    EXPECT_EQ(static_cast<INotificationDispatch*>(library), library->GetNotificationDispatch());

    ItemID const& own = master.GetLibraryItem();
    // Compared by address: the accessor hands out the library's own identifier, not an equal one.
    EXPECT_EQ(&library->GetLibraryItem(), &own);
    EXPECT_EQ(LibType::gItemLibrary, own.GetType());
    EXPECT_STREQ("", ItemIDUnlock::GetItemIDUID(own));
    EXPECT_STREQ("_ItemLibrary", ItemIDUnlock::GetItemIDPath(own));
    // Slot 0 is taken from the start, so the first item a test asks for gets index 1.
    EXPECT_EQ(1u, Slots());
    EXPECT_EQ(0u, IndexOf(own));

    // Its model is the library, without any factory.
    std::string error = "untouched";
    // The text is preset so that an unwanted write shows. Success is expected to leave it as it
    // was.
    UnspecifiedAccessor const model = master.GetModel(own, &error);
    ASSERT_TRUE(model.IsValid());
    EXPECT_EQ(static_cast<IData*>(library), DataOf(model));
    EXPECT_EQ("untouched", error);
    EXPECT_EQ(static_cast<IData*>(library), library->GetItemModelAt(0, nullptr).get());

    // The library's own accessor is on the set-up's client context.
    ItemLibraryInternalAccessor const self = library->GetAccessor();
    EXPECT_TRUE(self.IsValid());
    // Equal contexts mean that no second client context was made for the library itself.
    EXPECT_EQ(GetAccessorContext(master).get(), GetAccessorContext(self).get());
}

TEST_F(ItemLibraryTest, EachLibraryIdGetsItsFaceAndOthersNone)
{
    StrongRef<IContext> const none;
    // The common base is reachable through several interface bases, so the expected pointer
    // depends on the path of the cast. Going through the internal interface gives the address that
    // two of the ids share.
    IUnspecified* const internalFace = static_cast<IItemLibraryInternal*>(library);
    struct Case {
        eInterfaceID id;
        IUnspecified* face;
    } const cases[] = {
        {kUnspecifiedInterfaceID, static_cast<IData*>(library)},
        {kItemLibraryInterfaceID, internalFace},
        {kItemLibraryInternalInterfaceID, internalFace},
        {kLowLevelItemLibraryInterfaceID, static_cast<ILowLevelItemLibrary*>(library)},
        {kItemLibraryModifierInterfaceID, static_cast<IItemLibraryModifyInternal*>(library)},
        {kMasterItemLibraryInterfaceID, static_cast<IMasterItemLibrary*>(library)},
        {kSlaveItemLibraryInterfaceID, static_cast<ISlaveItemLibrary*>(library)},
        {kItemInterfaceID, nullptr},
        {kDataInterfaceID, nullptr},
        {kTypeInterfaceID, nullptr},
        {kNoInterfaceID, nullptr},
        {kContextBindingInterfaceID, nullptr},
        {kNotifyHandlerInterfaceID, nullptr},
        {kItemInternalInterfaceID, nullptr},
    };
    for (Case const& c : cases) {
        // A wrong face would be a pointer to another base within the same object, so the exact
        // address is compared and not just non-null.
        EXPECT_EQ(c.face, library->GetInterface(c.id, none)) << c.id;
    }

    // Accessors of each kind reach the library's one behaviour through their
    // own face.
    ItemLibraryAccessor plain;
    // Attaching shares the data of the master accessor and asks it for the interface of the new
    // accessor's kind.
    plain.AttachTo(master);
    LowLevelItemLibraryAccessor lowLevel;
    lowLevel.AttachTo(master);
    SlaveItemLibraryAccessor slaveKind;
    slaveKind.AttachTo(master);
    ItemAccessor itemKind;
    itemKind.AttachTo(master);
    EXPECT_TRUE(plain.IsValid());
    EXPECT_TRUE(lowLevel.IsValid());
    EXPECT_TRUE(slaveKind.IsValid());
    // The library answers null for the item interface, so an item accessor attached to it is not
    // valid.
    EXPECT_FALSE(itemKind.IsValid());
    EXPECT_EQ(&library->GetLibraryItem(), &plain.GetLibraryItem());
    EXPECT_EQ(&library->GetLibraryItem(), &lowLevel.GetLibraryItem());
    EXPECT_EQ(&library->GetLibraryItem(), &slaveKind.GetLibraryItem());
    EXPECT_EQ(db.mgr(), lowLevel.GetTypedInterface<ILowLevelItemLibrary>()->GetDataModelMgr());
    // Asking the master accessor gives the address of the master interface's base, while the
    // library's answer for the unspecified id in the table above is that of the data base.
    EXPECT_EQ(static_cast<IUnspecified*>(static_cast<IMasterItemLibrary*>(library)),
              master.GetTypedInterface<IUnspecified>());
}

TEST_F(ItemLibraryTest, UnboundAccessorAnswersEmpty)
{
    ItemLibraryAccessor unbound;
    std::string error = "untouched";
    // An unbound accessor answers with an empty model and writes no error, so a caller can't tell
    // this case from the text.
    EXPECT_FALSE(unbound.GetModel(shapeA, &error).IsValidContext());
    EXPECT_EQ("untouched", error);
    EXPECT_TRUE(unbound.GetLibraryItem().IsEmpty());
}

// The accessors (and models holding library accessors) keep the library;
// the library's own weak hold on its client context does not.
TEST_F(ItemLibraryTest, LibraryLivesWhileAClientContextHoldsIt)
{
    // Watches the library without holding it.
    SoftRef<IData> const weak = GetAccessorContext(master)->GetData();
    // The raw pointer would dangle once the last holder below has gone.
    library = nullptr;
    MasterItemLibraryAccessor copy = master;
    UnspecifiedAccessor model = master.GetModel(shapeA);
    ASSERT_TRUE(model.IsValid());

    master = MasterItemLibraryAccessor();
    EXPECT_FALSE(weak.IsExpired());
    copy = MasterItemLibraryAccessor();
    EXPECT_FALSE(weak.IsExpired()) << "the model's handle is on the library's context";
    // The last hold goes here: the accessor drops the model, the model's handle drops the
    // library's context, and the context drops the library.
    model = UnspecifiedAccessor();
    EXPECT_TRUE(weak.IsExpired());
}

TEST_F(ItemLibraryTest, NullManagerThrowsAndLeavesNothing)
{
    // Keeps the expected failure from being reported as an error while it is provoked.
    fyn4::DisableErrorReportingGuard const quiet;
    EXPECT_THROW(InitializeMasterLibrary(nullptr, db.source()), fyn4::ExBase::NullPtr);
}

// ---------------------------------------------------------------------------
// The item index

TEST_F(ItemLibraryTest, IndexesFollowTheOrderOfFirstRequest)
{
    // B is asked for first and gets 1, A gets 2, although A sorts first. The number depends on the
    // order of requests alone.
    UnspecifiedAccessor const b = master.GetModel(shapeB);
    UnspecifiedAccessor const a = master.GetModel(shapeA);
    ASSERT_TRUE(a.IsValid());
    ASSERT_TRUE(b.IsValid());
    EXPECT_EQ(1u, IndexOf(shapeB));
    EXPECT_EQ(2u, IndexOf(shapeA));
    // The clone is a separate identifier with the same content. Items are found by value, so no
    // new slot is made.
    EXPECT_EQ(1u, library->GetItemIndex(shapeB.Clone()));
    EXPECT_EQ(3u, Slots());

    // The model's handle carries its index and item.
    std::uint64_t index = 0;
    StrongRef<IData> const model = library->GetItemModel(shapeA, &index, nullptr);
    EXPECT_EQ(2u, index);
    EXPECT_EQ(DataOf(a), model.get());
    IItemInternal* const item = static_cast<IItemInternal*>(model->GetInterface(kItemInternalInterfaceID, {}));
    ASSERT_NE(nullptr, item);
    // A model can report its own slot and item because the handle given to the factory already
    // carried them; the entry is therefore made before the factory is called.
    EXPECT_EQ(2u, item->GetItemIndex());
    EXPECT_EQ(shapeA, item->GetItemID());

    // An empty identifier names the null entry and adds nothing.
    EXPECT_EQ(kNone, library->GetItemIndex(ItemID()));
    EXPECT_FALSE(library->GetItemModel(ItemID(), &index, nullptr));
    // The output is overwritten too: it held 2 from the call above and must not be left looking
    // like a valid slot.
    EXPECT_EQ(kNone, index);
    EXPECT_EQ(3u, Slots());

    // Asking by index only: a new item is entered without a model.
    ItemID const shapeC = Item(kProbeType, "5A1B0C2D-0000-4000-8000-00000000000C");
    // Slots 0 to 2 are taken by the library, B and A, so C gets 3. The factory has still been
    // called just twice.
    EXPECT_EQ(3u, library->GetItemIndex(shapeC));
    EXPECT_EQ(2, factory->calls);
    EXPECT_FALSE(library->FindItemModel(shapeC));
}

TEST_F(ItemLibraryTest, LiveModelIsReturnedWithoutAnotherCreation)
{
    UnspecifiedAccessor const first = master.GetModel(shapeA);
    UnspecifiedAccessor const second = master.GetModel(shapeA.Clone());
    ASSERT_TRUE(first.IsValid());
    ASSERT_TRUE(second.IsValid());
    EXPECT_EQ(1, factory->calls);
    EXPECT_EQ(DataOf(first), DataOf(second));
    // One model, but a client context for each request. Two accessors may therefore have their own
    // clients while they share data.
    EXPECT_NE(GetAccessorContext(first).get(), GetAccessorContext(second).get());
    EXPECT_EQ(DataOf(first), library->FindItemModel(shapeA).get());
    // Item A was the first request in this test, so it sits at index 1.
    EXPECT_EQ(DataOf(first), DataOf(library->GetModelFromIndex(1, nullptr)));
}

TEST_F(ItemLibraryTest, DeadModelIsMadeAgainUnderTheSameIndex)
{
    UnspecifiedAccessor model = master.GetModel(shapeA);
    ASSERT_TRUE(model.IsValid());
    SoftRef<IData> const firstModel = GetAccessorContext(model)->GetData();
    // This was the only holder. The entry for an ordinary item keeps its model weakly, so the
    // model ends here while the entry stays.
    model = UnspecifiedAccessor();
    EXPECT_TRUE(firstModel.IsExpired());
    EXPECT_FALSE(library->FindItemModel(shapeA));

    model = master.GetModel(shapeA);
    ASSERT_TRUE(model.IsValid());
    EXPECT_EQ(2, factory->calls);
    // The second model takes over the old slot: index 1 again, and two slots in all, so indexes
    // given out earlier stay valid.
    EXPECT_EQ(1u, IndexOf(shapeA));
    EXPECT_EQ(2u, Slots());
}

// Released from the library: the entry forgets it, the next request makes a
// new model under the same index, and the released model's end does not
// touch the new one.
TEST_F(ItemLibraryTest, ReleasedModelIsReplacedUnderTheSameIndex)
{
    UnspecifiedAccessor held = master.GetModel(shapeA);
    ASSERT_TRUE(held.IsValid());
    // Held in addition to the accessor so that the model outlives its release from the library and
    // both models exist at once.
    StrongRef<IData> released = GetAccessorContext(held)->GetData();
    INotifyHandler* const handler =
        static_cast<INotifyHandler*>(released->GetInterface(kNotifyHandlerInterfaceID, {}));
    ASSERT_NE(nullptr, handler);
    // Cuts the tie between the entry and the model without destroying the model, which its holders
    // can go on using.
    handler->ReleaseFromLibrary();
    EXPECT_FALSE(library->FindItemModel(shapeA));

    UnspecifiedAccessor const fresh = master.GetModel(shapeA);
    ASSERT_TRUE(fresh.IsValid());
    EXPECT_NE(released.get(), DataOf(fresh));
    EXPECT_EQ(2, factory->calls);
    EXPECT_EQ(1u, IndexOf(shapeA));

    SoftRef<IData> const watch = released;
    // Both holds on the old model have to go before it can end; the strong reference follows on
    // the next line.
    held = UnspecifiedAccessor();
    released.reset();
    EXPECT_TRUE(watch.IsExpired());
    // If the old model's end cleared the entry by index alone, it would wipe out the new model,
    // since both use index 1.
    EXPECT_EQ(DataOf(fresh), library->FindItemModel(shapeA).get());
}

// Type items are kept by the library: their cached accessor is handed out.
TEST_F(ItemLibraryTest, TypeItemKeepsItsModelThroughTheCachedAccessor)
{
    ItemID const type = Item(LibType::gType, "5A1B0C2D-0000-4000-8000-0000000000FF");
    UnspecifiedAccessor first = master.GetModel(type);
    UnspecifiedAccessor const second = master.GetModel(type);
    ASSERT_TRUE(first.IsValid());
    // The same context comes back for both requests, where an ordinary item gets a new one each
    // time.
    EXPECT_EQ(GetAccessorContext(first).get(), GetAccessorContext(second).get());
    EXPECT_EQ(1, typeFactory->calls);

    SoftRef<IData> const model = GetAccessorContext(first)->GetData();
    first = UnspecifiedAccessor();
    EXPECT_FALSE(model.IsExpired());
    // The entry is found to hold the same model that the accessors were given.
    EXPECT_EQ(model.Lock().get(), library->FindItemModel(type).get());
}

TEST_F(ItemLibraryTest, TransientItemsStayOutOfTheTable)
{
    fyn4::standin::Value const value = db.Int32(4);
    // Built from a pointer to a value that sits in no asset, so there is no object id by which a
    // table could find it again.
    ItemID const transient = CSimpleItemID(value.GetPointee());
    ASSERT_TRUE(transient.IsVolatile());

    UnspecifiedAccessor const first = master.GetModel(transient);
    UnspecifiedAccessor const second = master.GetModel(transient);
    ASSERT_TRUE(first.IsValid());
    ASSERT_TRUE(second.IsValid());
    // With no entry to remember a model, two requests for the same value give two models and two
    // factory calls.
    EXPECT_NE(DataOf(first), DataOf(second));
    EXPECT_NE(GetAccessorContext(first).get(), GetAccessorContext(second).get());
    EXPECT_EQ(2, volatileFactory->calls);
    EXPECT_EQ(1u, Slots());
    EXPECT_EQ(kNone, IndexOf(transient));

    // An arbitrary mark. For a transient item the index output is left alone, in contrast to an
    // empty identifier, where it becomes the no-index value.
    std::uint64_t index = 5;
    EXPECT_TRUE(library->GetItemModel(transient, &index, nullptr));
    EXPECT_EQ(5u, index);
    IItemInternal* const item = static_cast<IItemInternal*>(DataOf(first)->GetInterface(kItemInternalInterfaceID, {}));
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(kNone, item->GetItemIndex());
    EXPECT_EQ(value.GetPointee(), item->GetItemValue());

    // No factory for the type: empty, error text as it was.
    ItemID const transientType = CSimpleItemID(db.ClassType("Shape", {}));
    std::string error = "untouched";
    EXPECT_FALSE(master.GetModel(transientType, &error).IsValidContext());
    EXPECT_EQ("untouched", error);
    EXPECT_EQ(1u, Slots());
}

TEST_F(ItemLibraryTest, TransientFactoryFailuresBecomeTheErrorText)
{
    ItemID const transient = CSimpleItemID(db.Int32(4).GetPointee());
    struct Case {
        ProbeFactory::Mode mode;
        std::string expected;  // empty: the unknown-error text
    } const cases[] = {
        {ProbeFactory::kThrow, ""},
        {ProbeFactory::kWriteThenThrow, "half made"},
        {ProbeFactory::kFailWithText, "no such shape"},
    };
    for (Case const& c : cases) {
        // The same identifier serves all the cases, which works only because failures of transient
        // items are not remembered.
        volatileFactory->mode = c.mode;
        std::string error = "untouched";
        UnspecifiedAccessor model;
        EXPECT_NO_THROW(model = master.GetModel(transient, &error)) << c.mode;
        EXPECT_FALSE(model.IsValidContext());
        // When the factory gave no text, the expected one is composed with the no-index value,
        // since a transient item has no slot to name.
        std::string const expected =
            c.expected.empty() ? kUnknownError + ReportName(ModelHandle::kNoItemIndex, transient) : c.expected;
        EXPECT_EQ(expected, error) << c.mode;
        // The error text is optional. A factory exception must be swallowed even when there is
        // nowhere to put a message.
        EXPECT_NO_THROW(master.GetModel(transient)) << "without an error text";
    }
    // A silent empty answer leaves the text alone.
    volatileFactory->mode = ProbeFactory::kFailSilently;
    std::string error = "untouched";
    EXPECT_FALSE(master.GetModel(transient, &error).IsValidContext());
    EXPECT_EQ("untouched", error);
}

// A failure is remembered for the entry: the same text, no second try.
TEST_F(ItemLibraryTest, FailedCreationIsRememberedWithItsText)
{
    struct Case {
        ProbeFactory::Mode mode;
        std::string expected;
    } const cases[] = {
        {ProbeFactory::kFailWithText, "no such shape"},
        {ProbeFactory::kWriteThenThrow, "half made"},
        {ProbeFactory::kFailSilently, ""},
        {ProbeFactory::kThrow, ""},
    };
    // Numbers the items so that each mode gets an entry of its own; a failure remembered from one
    // case would otherwise hide the next.
    int n = 0;
    for (Case const& c : cases) {
        ItemID const item = Item(kProbeType, ("5A1B0C2D-0000-4000-8000-00000000010" + std::to_string(n++)).c_str());
        factory->mode = c.mode;
        factory->calls = 0;
        std::string error;
        EXPECT_FALSE(master.GetModel(item, &error).IsValidContext()) << c.mode;
        // Computed after the first request, because only then does the item have an index. A
        // silent failure also gets the unknown-error text here, whereas for a transient item the
        // text is left alone.
        std::string const expected = c.expected.empty() ? kUnknownError + ReportName(IndexOf(item), item) : c.expected;
        EXPECT_EQ(expected, error) << c.mode;

        // From here the factory would succeed, so an empty answer can come only from the
        // remembered failure.
        factory->mode = ProbeFactory::kMake;
        std::string again;
        EXPECT_FALSE(master.GetModel(item, &again).IsValidContext()) << c.mode;
        EXPECT_EQ(expected, again) << c.mode;
        // Asking by index takes the same path and does not retry either.
        EXPECT_FALSE(library->GetItemModelAt(IndexOf(item), nullptr)) << c.mode;
        EXPECT_EQ(1, factory->calls) << c.mode;
    }
}

TEST_F(ItemLibraryTest, ItemWithoutFactoryFailsWithTheUnknownErrorText)
{
    char const unregistered[] = "Unregistered_item";
    // An item type gets its identifier implementation when it is registered. This one isn't, so
    // the implementation is created and filled by hand.
    ItemID id = ItemIDImpl::ImplFactory().CreateImpl();
    ASSERT_TRUE(ItemIDUnlock::SetImpl(*ItemIDImpl::GetSafeImpl(id.GetImpl().get()), unregistered, "X", ""));
    std::string error;
    EXPECT_FALSE(master.GetModel(id, &error).IsValidContext());
    // The item's name and identifying text, as the library's queries give
    // them for a type without factory.
    EXPECT_EQ(std::string(kUnknownError) + "Unknown item type ( X )", error);
    // The failed item keeps its slot, which is where the failure is remembered.
    EXPECT_EQ(1u, IndexOf(id));
}

TEST_F(ItemLibraryTest, InvalidIdentifiersAreRefused)
{
    // An implementation without a type: the identifier is not empty, yet not valid either. This
    // needs a check of its own beside the empty one.
    ItemID const typeless = ItemIDImpl::ImplFactory().CreateImpl();
    ASSERT_FALSE(typeless.IsEmpty());
    ASSERT_FALSE(typeless.IsValid());
    for (ItemID const& id : {ItemID(), typeless}) {
        std::string error;
        EXPECT_FALSE(master.GetModel(id, &error).IsValidContext());
        EXPECT_EQ("Invalid ItemID", error);
        EXPECT_NO_THROW(master.GetModel(id, nullptr));
    }
    // Refused before the table is touched, so only the library's own slot remains and no number is
    // used up.
    EXPECT_EQ(1u, Slots());
    EXPECT_EQ(0, factory->calls);
}

TEST_F(ItemLibraryTest, IndexPastTheEndAnswersEmptyAndLeavesTheText)
{
    std::string error = "untouched";
    // Slot 0 is the only one, so 1 is the first index past the end; the line below tries the
    // largest possible index.
    EXPECT_FALSE(library->GetItemModelAt(1, &error));
    EXPECT_FALSE(library->GetModelFromIndex(kNone, &error).IsValidContext());
    EXPECT_EQ("untouched", error);
    // Releasing a slot that doesn't exist must do nothing, and in particular must not enlarge the
    // table.
    library->ReleaseItemModel(1);
    EXPECT_EQ(1u, Slots());
}

TEST_F(ItemLibraryTest, OutOfSyncRefusesNewModelsOnly)
{
    UnspecifiedAccessor const before = master.GetModel(shapeA);
    ASSERT_TRUE(before.IsValid());
    library->SetOutOfSync(true);

    UnspecifiedAccessor again;
    // The model is alive, so no creation is needed and the out-of-sync state does not matter.
    EXPECT_NO_THROW(again = master.GetModel(shapeA));
    EXPECT_EQ(DataOf(before), DataOf(again));
    // Here an exception does reach the caller, unlike one thrown by a factory, which becomes an
    // error text. It is caught by hand so that its message can be compared.
    try {
        master.GetModel(shapeB);
        ADD_FAILURE() << "no exception";
    } catch (SlaveItemLibraryAccessor::OutOfSynchException const& e) {
        EXPECT_STREQ("Database was committed by the MasterItemLibrary; SlaveItemLibrary must be reset", e.what());
    }
    EXPECT_EQ(1, factory->calls);

    // Nothing of the entry changed: once in sync it is made.
    library->SetOutOfSync(false);
    std::string error;
    // The refusal was not stored as a failed creation, otherwise this request would return the old
    // failure.
    EXPECT_TRUE(master.GetModel(shapeB, &error).IsValid());
    EXPECT_EQ("", error);
    EXPECT_EQ(2u, IndexOf(shapeB));
}

TEST_F(ItemLibraryTest, ClearingTheTableRestartsTheNumbering)
{
    UnspecifiedAccessor const model = master.GetModel(shapeA);
    // A table on its own, without the library's entry, so the first item gets index 0 instead of
    // 1.
    ItemIndexTable table;
    // A value that no insertion below yields, to show that the output is written.
    std::uint64_t index = 7;
    ItemIndexTable::Entry entry(shapeA);
    entry.Accessor() = model;
    EXPECT_TRUE(table.Insert(entry, index));
    EXPECT_EQ(0u, index);
    // The equal item is refused, but the index of the existing entry is reported, so a caller can
    // use it whether or not the insertion took place.
    EXPECT_FALSE(table.Insert(ItemIndexTable::Entry(shapeA.Clone()), index));
    EXPECT_EQ(0u, index);
    EXPECT_FALSE(table.Insert(ItemIndexTable::Entry(ItemID()), index));
    EXPECT_EQ(kNone, index);

    bool valid = false;
    ItemIndexTable::Entry& stored = table.GetEntry(0, valid);
    EXPECT_TRUE(valid);
    ASSERT_NE(nullptr, stored.CachedAccessor());
    // The stored entry holds the accessor that was put into it, on the same context, and not a
    // newly made one.
    EXPECT_EQ(GetAccessorContext(model).get(), GetAccessorContext(*stored.CachedAccessor()).get());
    // An index outside the table yields an empty entry, so a caller must look at the flag before
    // using or changing the result.
    EXPECT_TRUE(table.GetEntry(1, valid).m_item.IsEmpty());
    EXPECT_FALSE(valid);

    table.Clear();
    EXPECT_EQ(0u, table.GetSlotCount());
    EXPECT_EQ(kNone, table.FindIndex(shapeA));
    // A different item takes index 0 after clearing. Indexes saved before a clear therefore may
    // name other items later.
    EXPECT_TRUE(table.Insert(ItemIndexTable::Entry(shapeB), index));
    EXPECT_EQ(0u, index);
}

// Entering a new item must not copy the whole index: the room for slots
// doubles whenever it is full, so 100000 items regrow it a dozen times
// (growing it by one slot copied the whole index for every new item).
TEST_F(ItemLibraryTest, ItemIndexRoomDoublesWhenFull)
{
    constexpr std::uint64_t kItems = 100000;
    std::vector<ItemID> items;
    // The identifiers are prepared ahead of the measured loop, which then does nothing but enter
    // them.
    items.reserve(kItems);
    for (std::uint64_t i = 0; i < kItems; ++i) {
        items.push_back(Item(kProbeType, ("ITEM-" + std::to_string(i)).c_str()));
    }
    std::uint64_t room = library->GetItemIndexTable().GetSlotRoom();
    std::size_t growths = 0;
    for (std::uint64_t i = 0; i < kItems; ++i) {
        // The offset of one is the library's own slot: item 0 gets 1, and the last gets 100000. A
        // fatal check stops at the first mismatch instead of reporting thousands.
        ASSERT_EQ(i + 1, library->GetItemIndex(items[i])) << "item " << i;
        std::uint64_t const now = library->GetItemIndexTable().GetSlotRoom();
        ASSERT_GE(now, Slots());
        if (now != room) {
            // Room may grow by more than a factor of two, but not by less. That bounds the number
            // of copies by the logarithm of the item count.
            ASSERT_GE(now, 2 * room) << "after " << Slots() << " slots";
            ++growths;
            room = now;
        }
    }
    // Fourteen doublings multiply the room by 16384, so even a start of 7 slots reaches 114688,
    // enough for the 100001 needed.
    EXPECT_LE(growths, 14u);
    EXPECT_EQ(kItems + 1, Slots());
    EXPECT_EQ(kItems, IndexOf(items.back().Clone()));
    // Entering items by index makes no models, so the test does not depend on the cost of
    // creation.
    EXPECT_EQ(0, factory->calls);
}

// ---------------------------------------------------------------------------
// The resolvers

TEST_F(ItemLibraryTest, ResolversFindTypesAssetsAndValuesByItemKind)
{
    fyn4::standin::TypeHandle const type = db.ClassType("Shape", {{"x", db.Builtin(fyn4::UID_Int32Type())}});
    fyn4::standin::AssetHandle const asset = db.ValueAsset("circle", type);
    std::string const typeId = type.GetDbObjectId().GetStr();
    std::string const assetId = asset.GetDbObjectId().GetStr();
    // A value inside the asset, to be found again through the path "x".
    fyn4::standin::Value const x = db.At(asset, "x");
    ASSERT_TRUE(x.IsValid());
    // A value outside any asset, reachable only through an identifier that carries its pointer.
    fyn4::standin::Value const free = db.Int32(9);

    ItemID const typeItem = Item(LibType::gType, typeId.c_str());
    ItemID const assetItem = Item(kProbeType, assetId.c_str());
    ItemID const valueItem = Item(kProbeType, assetId.c_str(), "x");
    ItemID const transientValue = CSimpleItemID(free.GetPointee());
    ItemID const transientType = CSimpleItemID(type);

    EXPECT_TRUE(library->ResolveFYNType(typeItem) == type);
    // The id names a real object, but the item's kind decides which resolver answers. The others
    // give null and don't convert.
    EXPECT_TRUE(library->ResolveFYNAsset(typeItem).IsNull());
    EXPECT_EQ(nullptr, library->ResolveFYNValue(typeItem));

    EXPECT_TRUE(library->ResolveFYNType(assetItem).IsNull());
    EXPECT_TRUE(library->ResolveFYNAsset(assetItem) == asset);
    // Without a path the asset's root value is meant; with "x", as on the next line, the value
    // below the root.
    EXPECT_EQ(asset->GetRootValue().GetPointee(), library->ResolveFYNValue(assetItem));
    EXPECT_EQ(x.GetPointee(), library->ResolveFYNValue(valueItem));

    EXPECT_EQ(free.GetPointee(), library->ResolveFYNValue(transientValue));
    EXPECT_TRUE(library->ResolveFYNType(transientValue).IsNull());
    EXPECT_TRUE(library->ResolveFYNAsset(transientValue).IsNull());
    EXPECT_TRUE(library->ResolveFYNType(transientType) == type);
    EXPECT_EQ(nullptr, library->ResolveFYNValue(transientType));

    ItemID const typeless = ItemIDImpl::ImplFactory().CreateImpl();
    // Three ways to name nothing: no identifier, no type, and an object id that can't be read as
    // one. Each resolver answers null for them without an exception.
    for (ItemID const& unusable : {ItemID(), typeless, Item(kProbeType, "not an id")}) {
        EXPECT_TRUE(library->ResolveFYNType(unusable).IsNull());
        EXPECT_TRUE(library->ResolveFYNAsset(unusable).IsNull());
        EXPECT_EQ(nullptr, library->ResolveFYNValue(unusable));
    }

    // Models reach them through their handles.
    UnspecifiedAccessor const model = master.GetModel(valueItem);
    IItemInternal* const item = static_cast<IItemInternal*>(DataOf(model)->GetInterface(kItemInternalInterfaceID, {}));
    ASSERT_NE(nullptr, item);
    // The same pointer as from the resolver directly: the handle passes the model's item to the
    // library and adds no copy.
    EXPECT_EQ(x.GetPointee(), item->GetItemValue());
}

// ---------------------------------------------------------------------------
// Masters and slaves

struct SlaveProbe : IDataReleaseClient {
    // Called while the slave is being released, the only moment at which its state during the
    // master's end can be seen. The result is stored and checked by the test after the call.
    void OnDataReleased(StrongRef<IData> const& data, StrongRef<IContext> const&) override
    {
        StrongRef<ItemLibrary> const slave = DynamicCast<ItemLibrary>(data);
        released = true;
        masterWhileReleased = slave && slave->IsMaster();
    }
    bool released = false;
    // Starts with the failing value, so the check can't pass if the callback is not called.
    bool masterWhileReleased = true;
};

TEST_F(ItemLibraryTest, SlaveIsNoMasterWhileItsMasterGoes)
{
    // Repeats the set-up of a slave in the order it needs: initialise, create a client context,
    // tell the library about that context, then tie slave and master in both directions. The
    // client context must exist before AddSlave, which takes the accessor on it.
    auto makeSlave = [this](std::uint32_t id, SlaveItemLibraryAccessor& accessor) {
        StrongRef<ItemLibrary> const slave = MakeDataObject<ItemLibrary>();
        slave->Initialize(db.mgr(), db.source());
        // Initialising alone gives the library no client context, so its own accessor is still
        // unbound.
        EXPECT_FALSE(slave->GetAccessor().IsValidContext());
        CreateClientContextForIData(StrongRef<IData>(slave), accessor);
        slave->SetClientContext(GetAccessorContext(accessor));
        // This makes it a slave: IsMaster answers false as long as a master is set.
        slave->SetMasterLibrary(DynamicCast<ItemLibrary>(library->GetSelf()));
        library->AddSlave(id, accessor, slave);
        // Returned as a soft reference so that the test itself holds neither slave, and their
        // lives depend on the master and the two accessors.
        return SoftRef<ItemLibrary>(slave);
    };
    SlaveItemLibraryAccessor dropped;
    SlaveItemLibraryAccessor kept;
    SoftRef<ItemLibrary> const goes = makeSlave(1, dropped);
    SoftRef<ItemLibrary> const stays = makeSlave(2, kept);
    EXPECT_TRUE(library->IsMaster());
    EXPECT_FALSE(goes.Lock()->IsMaster());
    EXPECT_FALSE(stays.Lock()->IsMaster());

    SlaveProbe probe;
    StrongRef<IContext> const observer = CreateDataPrivateContext(goes.Lock());
    // The observer context registers the probe for the release without keeping the slave alive, as
    // the expiry check below shows.
    observer->RegisterClient(static_cast<IDataReleaseClient*>(&probe), kDataReleaseClientTag, kNoIndex);
    dropped = SlaveItemLibraryAccessor();  // only the master holds it now
    ASSERT_FALSE(goes.IsExpired());

    library = nullptr;
    // Destroys the master, which lets go of its slaves. The first has no other holder and ends
    // with it; the second is still held by its accessor.
    master = MasterItemLibraryAccessor();
    EXPECT_TRUE(probe.released);
    EXPECT_FALSE(probe.masterWhileReleased) << "released by its going master, it is still a slave";
    EXPECT_TRUE(goes.IsExpired());

    // The one that others hold is on its own now.
    ASSERT_FALSE(stays.IsExpired());
    // Once the master has gone, the survivor counts as a master itself and remains usable. A slave
    // must not keep relying on a master that no longer exists.
    EXPECT_TRUE(stays.Lock()->IsMaster());
    EXPECT_TRUE(kept.IsValid());
}

// ---------------------------------------------------------------------------
// Item-change answers

TEST_F(ItemLibraryTest, TopoChangeDropsTheCachedReferencesOfTheSameObject)
{
    char const* const uid = "5A1B0C2D-0000-4000-8000-00000000000A";
    // Differs from A by type only. Both name the same object and path, which is what a topology
    // change goes by.
    ItemID const sameObjectOtherType = Item(kOtherProbeType, uid, "root");
    ItemID const otherPath = Item(kProbeType, uid, "elsewhere");
    ASSERT_NE(shapeA, sameObjectOtherType);
    // Held by the test, while the models of the next two cached items are held by the cache alone.
    UnspecifiedAccessor const changed = master.GetModel(shapeA);
    library->AddToReferenceCache(shapeA, changed);
    library->AddToReferenceCache(sameObjectOtherType, master.GetModel(sameObjectOtherType));
    library->AddToReferenceCache(otherPath, master.GetModel(otherPath));
    library->AddToReferenceCache(shapeB, master.GetModel(shapeB));
    // B already has an entry, so the second addition is refused and the size stays at 4.
    EXPECT_FALSE(library->AddToReferenceCache(shapeB, changed));
    ASSERT_EQ(4u, library->GetReferenceCacheSize());

    // A transient item changes nothing.
    ItemAccessor transient;
    // Has no object id for cached references to match, so the change below must leave all four.
    transient.AttachTo(master.GetModel(CSimpleItemID(db.Int32(1).GetPointee())));
    ASSERT_TRUE(transient.IsValid());
    library->OnTopoChange(transient);
    EXPECT_EQ(4u, library->GetReferenceCacheSize());

    ItemAccessor item;
    item.AttachTo(changed);
    ASSERT_TRUE(item.IsValid());
    // Changes of value or UI don't affect what a reference points to, so they keep the cache; only
    // the topology change further down drops entries.
    library->OnValueChange(item);
    library->OnUIChange(item);
    EXPECT_EQ(4u, library->GetReferenceCacheSize());
    library->OnTopoChange(item);
    // Four entries less the two for object A at path "root". The entry with the same object but
    // path "elsewhere" stays, so the path counts and the type doesn't.
    EXPECT_EQ(2u, library->GetReferenceCacheSize());
    EXPECT_FALSE(library->IsInReferenceCache(shapeA));
    EXPECT_FALSE(library->IsInReferenceCache(sameObjectOtherType));
    EXPECT_TRUE(library->IsInReferenceCache(otherPath));
    EXPECT_TRUE(library->IsInReferenceCache(shapeB));
    // The dropped model that only the cache held is gone.
    EXPECT_FALSE(library->FindItemModel(sameObjectOtherType));
}

// A model that goes with its cached accessor may call back into the cache,
// here dropping the entry that follows its own.
TEST_F(ItemLibraryTest, TopoChangeSurvivesCallsBackIntoTheCache)
{
    ItemID const sameObjectOtherType = Item(kOtherProbeType, "5A1B0C2D-0000-4000-8000-00000000000A", "root");
    ItemID const next = Item(kOtherProbeType, "5A1B0C2D-0000-4000-8000-00000000000D", "root");
    ItemID const shapeC = Item(kProbeType, "5A1B0C2D-0000-4000-8000-00000000000C");
    // The scenario needs the entry removed by the callback to come after the one being dropped.
    // This check guards that order against a change of the identifiers.
    ASSERT_TRUE(sameObjectOtherType < next);

    UnspecifiedAccessor const changed = master.GetModel(shapeA);
    UnspecifiedAccessor const following = master.GetModel(next);
    library->AddToReferenceCache(shapeA, changed);
    library->AddToReferenceCache(sameObjectOtherType, master.GetModel(sameObjectOtherType));
    library->AddToReferenceCache(next, following);
    library->AddToReferenceCache(shapeB, master.GetModel(shapeB));
    ItemAccessor nextItem;
    // The callback needs an item accessor for its nested change. It is captured by reference, so
    // it must live until the model has been destroyed.
    nextItem.AttachTo(following);

    // The other-type model is held by the cache alone.
    StrongRef<ProbeModel> going = DynamicCast<ProbeModel>(library->FindItemModel(sameObjectOtherType));
    ASSERT_TRUE(going);
    ItemLibrary* const lib = library;
    // Runs in the middle of the outer topology change. It removes the following entry and inserts
    // a new one, so a loop that kept a position in the cache across the model's destruction could
    // be left with an invalid one.
    going->onDestroy = [lib, &nextItem, shapeC] {
        lib->OnTopoChange(nextItem);
        lib->AddToReferenceCache(shapeC, lib->GetModel(shapeC, nullptr));
    };
    SoftRef<IData> const watch = StrongRef<IData>(going);
    going.reset();

    ItemAccessor item;
    item.AttachTo(changed);
    // Four entries at the start. The change drops A and the other-type item; the end of the
    // latter's model drops the next item and adds C. What remains is B and C.
    library->OnTopoChange(item);
    EXPECT_TRUE(watch.IsExpired());
    EXPECT_EQ(2u, library->GetReferenceCacheSize());
    EXPECT_TRUE(library->IsInReferenceCache(shapeB));
    EXPECT_TRUE(library->IsInReferenceCache(shapeC));
}

}  // namespace
