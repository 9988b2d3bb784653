// Data objects and item models: creation, the interface tables, the model's
// tie to its library item and the fan-out of classified notifications.
#include "core/ItemIDTestDictionary.h"
#include "core/ContextTestDoubles.h"
#include "core/ModelTestDoubles.h"

#include <kesta/datamodel/IBaseClassificationItemNotification.h>
#include <kesta/datamodel/ItemAccessor.h>
#include <kesta/datamodel/ItemIDUnlock.h>
#include <kesta/datamodel/Internal/NotificationInfo.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>
#include <ruv/standin/testkit.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace modeltest {
namespace {

// ---------------------------------------------------------------------------
// Creation

int g_live = 0;

// Counts the instances that exist, in g_live. Copying is deleted because an implicit copy would
// lower the count on destruction without having raised it.
struct Live {
    Live() { ++g_live; }
    Live(Live const&) = delete;
    ~Live() { --g_live; }
};

// Records what the creation hook sees and how often the last reference is reported. throwInHook
// and lastReference are static because one is set before any object exists and the other is read
// after the object is gone.
struct CreationProbe : BaseData {
    void OnCreated() override
    {
        ++created;
        // Held in a local so that the count read below includes it: one reference for the creator
        // and one for this lock make 2.
        StrongRef<IData> const self = GetSelf();
        selfWasThis = self.get() == static_cast<IData*>(this);
        useCountInHook = self.use_count();
        // Throwing comes last, with self still held. Unwinding gives up that reference first, and
        // the creator's reference is then the last one.
        if (throwInHook) {
            throw std::runtime_error("hook");
        }
    }
    void OnLastReferenceReleased() override
    {
        ++lastReference;
        // The base implementation still has to run; the override only adds the count in front of
        // it.
        BaseData::OnLastReferenceReleased();
    }

    // Destroyed together with the other members, so a g_live of 1 inside a callback shows that the
    // probe's destruction has not reached its members.
    Live live;
    int created = 0;
    bool selfWasThis = false;
    std::uint32_t useCountInHook = 0;
    static bool throwInHook;
    static int lastReference;
};
bool CreationProbe::throwInHook = false;
int CreationProbe::lastReference = 0;

struct ThrowingConstruction : BaseData {
    // live is built before this body runs, so g_live reaches 1 before the throw. Unwinding
    // destroys the member again, which is how the test sees that nothing stays behind.
    ThrowingConstruction() { throw std::runtime_error("construction"); }
    Live live;
};

struct CreationTest : ::testing::Test {
    void SetUp() override
    {
        // The statics outlive each object and each test, so they are reset here to let the tests
        // compare against absolute counts.
        g_live = 0;
        CreationProbe::throwInHook = false;
        CreationProbe::lastReference = 0;
    }
    // Runs after a failed ASSERT as well, so the switch never stays on after a test that ended
    // early.
    void TearDown() override { CreationProbe::throwInHook = false; }
};

TEST_F(CreationTest, HookRunsOnceWithAWorkingSelfReference)
{
    StrongRef<CreationProbe> object = MakeDataObject<CreationProbe>();
    ASSERT_TRUE(object);
    EXPECT_EQ(1, object->created);
    EXPECT_TRUE(object->selfWasThis);
    EXPECT_EQ(2u, object->useCountInHook);  // ours and the hook's lock
    // The hook's own reference ended when the hook returned, so the count has dropped from 2 to 1.
    EXPECT_EQ(1u, object.use_count());
    EXPECT_EQ(static_cast<IData*>(object.get()), object->GetSelf().get());

    // The strong reference returned by GetSelf is a temporary that ends with this statement. The
    // reset below therefore drops the last reference, and weak must not keep the object alive.
    SoftRef<IData> const weak = object->GetSelf();
    object.reset();
    EXPECT_EQ(1, CreationProbe::lastReference);
    EXPECT_TRUE(weak.IsExpired());
    EXPECT_EQ(0, g_live);
}

TEST_F(CreationTest, ThrowingConstructorLeavesNothing)
{
    EXPECT_THROW(MakeDataObject<ThrowingConstruction>(), std::runtime_error);
    EXPECT_EQ(0, g_live);
}

TEST_F(CreationTest, ThrowingHookReleasesTheNewObject)
{
    CreationProbe::throwInHook = true;
    EXPECT_THROW(MakeDataObject<CreationProbe>(), std::runtime_error);
    // The object was already complete when the hook threw, so it goes the normal way: the last
    // reference is reported once, and then it is destroyed. ThrowingConstruction never gets that
    // far.
    EXPECT_EQ(1, CreationProbe::lastReference);
    EXPECT_EQ(0, g_live);
}

// ---------------------------------------------------------------------------
// BaseData

TEST_F(CreationTest, BaseDataAnswersItselfForIdZeroOnly)
{
    StrongRef<CreationProbe> const object = MakeDataObject<CreationProbe>();
    StrongRef<IContext> const none;
    // Interfaces are compared by address, so the expected value is cast through IData to name the
    // exact IUnspecified part that must come back.
    EXPECT_EQ(static_cast<IUnspecified*>(static_cast<IData*>(object.get())),
              object->GetInterface(kUnspecifiedInterfaceID, none));
    // Even kDataInterfaceID gets null, although the object implements IData. A derived class has
    // to answer further ids itself.
    for (eInterfaceID id : {kContextBindingInterfaceID, kNotifyHandlerInterfaceID, kItemInterfaceID,
                            kItemInternalInterfaceID, kDataInterfaceID, kNoInterfaceID}) {
        EXPECT_EQ(nullptr, object->GetInterface(id, none)) << id;
    }
    EXPECT_EQ(nullptr, object->GetContextData(none));
}

// The list hears of the last reference while the object is still whole, and
// forgets its owner when the object is gone.
TEST_F(CreationTest, LastReferenceToldToTheListBeforeDestruction)
{
    ctxtest::Journal journal;
    ctxtest::FakeRowClient client(journal);
    StrongRef<CreationProbe> object = MakeDataObject<CreationProbe>();
    // The context does not keep the object alive: the test holds observer to the end, and the
    // reset below still releases the last reference.
    StrongRef<IContext> const observer = CreateDataPrivateContext(object);
    observer->RegisterClient(client.AsReleaseClient(), kDataReleaseClientTag, kNoIndex);
    ASSERT_NE(nullptr, object->GetNotifyClients());
    int seenWhole = 0;
    // Samples the live count during the release callback. A value of 1 means the object's members
    // still exist; 0 would mean the client was told too late, or not at all.
    client.action = [&] { seenWhole = g_live; };

    object.reset();
    EXPECT_TRUE(journal.Has("client released"));
    EXPECT_EQ(1, seenWhole);
    EXPECT_EQ(0, g_live);
    // The context outlives its data object and must then answer with no data instead of a stale
    // pointer.
    EXPECT_FALSE(observer->GetData());
}

// A data object bound to one context may not hold a list yet; whoever asks
// for the list, and the object's own release, find that context in it.
TEST_F(CreationTest, TheOnlyBoundContextIsInTheListWhenAskedFor)
{
    ctxtest::Journal journal;
    ctxtest::FakeRowClient client(journal);
    StrongRef<CreationProbe> object = MakeDataObject<CreationProbe>();

    {
        // Both accessors live in this block only, so their contexts are given up at its end and
        // the list must be null again afterwards.
        UnspecifiedAccessor first;
        CreateClientContextForIData(object, first);
        std::vector<StrongRef<IContext>> attached;
        GetAttachedContexts(object, attached);
        EXPECT_EQ((std::vector<StrongRef<IContext>>{GetAccessorContext(first)}), attached);
        UnspecifiedAccessor second;
        CreateClientContextForIData(object, second);
        // The vector is passed in again without being cleared and must end with exactly two
        // entries, so the call replaces the contents. Appending would give first, first, second.
        GetAttachedContexts(object, attached);
        EXPECT_EQ((std::vector<StrongRef<IContext>>{GetAccessorContext(first), GetAccessorContext(second)}),
                  attached);
    }
    EXPECT_EQ(nullptr, object->GetNotifyClients());

    // A registration made and unregistered on the only context leaves nothing.
    StrongRef<IContext> const observer = CreateDataPrivateContext(object);
    observer->RegisterClient(client.AsRowClient(), kRowClientTag, kNoIndex);
    // Takes the row client out again before the release. The exact comparison of the journal below
    // would show any event still sent to it.
    observer->UnregisterClient(client.AsRowClient(), kRowClientTag, kNoIndex);
    observer->RegisterClient(client.AsReleaseClient(), kDataReleaseClientTag, kNoIndex);

    object.reset();
    EXPECT_EQ((std::vector<std::string>{"client released"}), journal.events);
    EXPECT_EQ(0, g_live);
    EXPECT_FALSE(observer->GetData());
    // Losing the data object also starts finalizing the context, even though the test still holds
    // a reference to it.
    EXPECT_TRUE(AsContext(observer.get())->IsFinalizing());
}

// ---------------------------------------------------------------------------
// Models and their handles

struct ModelFixture : ::testing::Test {
    // The registry is emptied first, because resetting it later would also drop the identifier
    // types registered here. The item is set once its types are known.
    void SetUp() override
    {
        ruv::standin::ResetRegistry();
        itemidtest::RegisterIdentifierTypes();
        ItemIDUnlock::Set(item, LibType::gType, "2E7F6A51-3C1B-4D7A-9E55-0A1B2C3D4E5F", "root.path");
    }
    void TearDown() override { ruv::standin::ResetRegistry(); }

    // Makes a model and ties it to the bound library. The index is the position that the model
    // later reports to the library when it is released or destroyed.
    StrongRef<TestModel> Model(std::uint64_t index)
    {
        StrongRef<TestModel> model = MakeDataObject<TestModel>();
        model->Init(binding.Handle(index, item));
        return model;
    }

    LibraryBinding binding;
    ItemID item;
};

TEST_F(ModelFixture, InterfaceTable)
{
    StrongRef<TestModel> const model = Model(3);
    StrongRef<IContext> const none;
    IUnspecified* const itemFace = model->ItemFace();
    EXPECT_EQ(static_cast<IUnspecified*>(static_cast<IData*>(model.get())),
              model->GetInterface(kUnspecifiedInterfaceID, none));
    EXPECT_EQ(static_cast<IUnspecified*>(model->Handler()), model->GetInterface(kNotifyHandlerInterfaceID, none));
    // Both item ids must give the same pointer, so it does not matter whether a caller asks for
    // the plain or the internal face.
    EXPECT_EQ(itemFace, model->GetInterface(kItemInterfaceID, none));
    EXPECT_EQ(itemFace, model->GetInterface(kItemInternalInterfaceID, none));
    // The library ids are refused as well: a model is not its library, which is reached through
    // the accessors that the item face returns.
    for (eInterfaceID id : {kContextBindingInterfaceID, kDataInterfaceID, kTypeInterfaceID, kItemLibraryInterfaceID,
                            kItemLibraryInternalInterfaceID, kNoInterfaceID}) {
        EXPECT_EQ(nullptr, model->GetInterface(id, none)) << id;
    }
    EXPECT_EQ(nullptr, model->GetContextData(none));

    // Through an accessor as clients reach it.
    ItemAccessor accessor;
    // Goes the way a client does: a context is made for the model, and the typed lookup on the
    // accessor must end at the same item.
    CreateClientContextForIData(model, accessor);
    ASSERT_TRUE(accessor.IsValid());
    EXPECT_EQ(item, accessor.GetTypedInterface<IItem>()->GetItemID());
}

TEST_F(ModelFixture, ItemFacesForwardTheHandlesItem)
{
    fyn4::standin::TempDir tmp;
    fyn4::standin::Database db(tmp.Sub("db"));
    fyn4::standin::Value const value = db.Int32(7);
    fyn4::standin::TypeHandle const type = db.ClassType("Shape", {});
    binding.library->value = value.GetPointee();
    binding.library->type = type;
    binding.library->asset = db.ValueAsset("circle", type);
    binding.library->metaData = CSimpleValue("meta");
    binding.library->hasMetaData = true;

    StrongRef<TestModel> const model = Model(4);
    IItemInternal* const face = model->ItemFace();
    UnspecifiedAccessor asking;  // not used by the handle
    EXPECT_EQ(item, face->GetItemID());
    EXPECT_EQ(4u, face->GetItemIndex());
    EXPECT_EQ(value.GetPointee(), face->GetItemValue());
    EXPECT_EQ(std::string("meta"), face->GetItemMetaData(asking, "color").GetStringValue());
    EXPECT_TRUE(face->HasItemMetaData(asking, "size"));
    ModelMainHandle& handle = model->Handle();
    EXPECT_EQ(type.GetDbObjectId(), handle.GetFYNType().GetDbObjectId());
    EXPECT_EQ(binding.library->asset.GetDbObjectId(), handle.GetFYNAsset().GetDbObjectId());
    // Seven questions were asked above but the library saw five: value, metadata, metadata
    // presence, type and asset. The item id and the index are answered without it.
    ASSERT_EQ(5u, binding.library->asked.size());
    for (ItemID const& asked : binding.library->asked) {
        // Compares the implementation pointers and not just equality, so the library must be
        // handed the handle's own shared item rather than an equal one built anew.
        EXPECT_EQ(item.GetImpl().get(), asked.GetImpl().get());
    }
    EXPECT_EQ((std::vector<std::string>{"color", "size"}), binding.library->keys);
}

TEST_F(ModelFixture, LibraryAccessorsOfTheItemShareTheHandlesContext)
{
    StrongRef<TestModel> const model = Model(1);
    // Taken after the model exists, so that requests made while setting it up do not count.
    int const requests = binding.library->interfaceRequests;
    ItemLibraryInternalAccessor const internal = model->ItemFace()->GetItemLibraryInternalAccessor();
    EXPECT_EQ(requests, binding.library->interfaceRequests);  // copied, not fetched
    ItemLibraryAccessor const library = model->ItemFace()->GetItemLibraryAccessor();
    for (BaseAccessor const* accessor : {static_cast<BaseAccessor const*>(&internal),
                                         static_cast<BaseAccessor const*>(&library)}) {
        EXPECT_TRUE(accessor->IsValid());
        // Both accessors must sit on the context that the binding already has, at kNoIndex; a
        // context made anew would fail here.
        EXPECT_EQ(GetAccessorContext(binding.accessor).get(), GetAccessorContext(*accessor).get());
        EXPECT_EQ(kNoIndex, accessor->GetIndex());
    }
    EXPECT_EQ(static_cast<IItemLibrary*>(binding.library->InternalFace()),
              library.GetTypedInterface<IItemLibrary>());
}

// A handle without a library, or on a context whose data answers no library
// face, answers empty results and never reaches a library.
TEST_F(ModelFixture, UnboundHandlesAnswerEmpty)
{
    // The false argument gives a library whose data answers no library face. The handle made from
    // it has a valid context but no usable interface, whereas the default handle has no context at
    // all. Both must behave alike in the loop below.
    LibraryBinding facelessLibrary(false);
    ModelHandle const faceless = facelessLibrary.Handle(9, item);
    ASSERT_TRUE(faceless.m_library.IsValidContext());
    ModelHandle const unbound;
    EXPECT_EQ(ModelHandle::kNoItemIndex, unbound.m_itemIndex);
    EXPECT_TRUE(unbound.m_item.IsEmpty());
    for (ModelHandle const* handle : {&unbound, &faceless}) {
        EXPECT_EQ(nullptr, handle->GetFYNValue());
        EXPECT_TRUE(handle->GetFYNAsset().IsNull());
        EXPECT_TRUE(handle->GetFYNType().IsNull());
        EXPECT_EQ("", handle->GetNameForErrorReport());

        // Declared outside the block because the model writes to it through a pointer while being
        // destroyed at the end of that block.
        bool destroyed = false;
        {
            StrongRef<TestModel> model = MakeDataObject<TestModel>();
            model->destroyed = &destroyed;
            model->Init(*handle);
            IItemInternal* const face = model->ItemFace();
            UnspecifiedAccessor asking;
            EXPECT_FALSE(face->GetItemLibraryAccessor().IsValid());
            EXPECT_FALSE(face->GetItemLibraryInternalAccessor().IsValid());
            EXPECT_FALSE(face->GetItemMetaData(asking, "key").IsValid());
            EXPECT_FALSE(face->HasItemMetaData(asking, "key"));
            EXPECT_EQ(nullptr, face->GetItemValue());
            // Releasing without a library to tell must do no harm, and neither must the
            // destruction that follows.
            model->ReleaseFromLibrary();
        }
        EXPECT_TRUE(destroyed);
    }
    EXPECT_TRUE(facelessLibrary.library->asked.empty());
    EXPECT_TRUE(facelessLibrary.library->nameRequests.empty());
    // The faceless handle carried index 9, yet no release was recorded: an index alone is not
    // enough for the library to be told.
    EXPECT_TRUE(facelessLibrary.library->released.empty());
}

TEST_F(ModelFixture, HandleCopiesShareItemAndPosition)
{
    ModelHandle const source = binding.Handle(5, item);
    ModelHandle const copy(source);
    EXPECT_EQ(source.m_item.GetImpl().get(), copy.m_item.GetImpl().get());
    EXPECT_EQ(5u, copy.m_itemIndex);
    EXPECT_TRUE(copy.m_library == source.m_library);
    EXPECT_TRUE(copy.m_library.IsValid());

    // Self-assignment changes nothing.
    ModelHandle self = binding.Handle(6, item);
    ModelHandle& alias = self;
    // An assignment that cleared its target before reading the source would lose the item and the
    // index here.
    self = alias;
    EXPECT_EQ(6u, self.m_itemIndex);
    EXPECT_TRUE(self.m_library.IsValid());
    EXPECT_EQ(item.GetImpl().get(), self.m_item.GetImpl().get());

    // On another context the target moves over; on the same one only the
    // item, index and interface are taken, without asking the library.
    LibraryBinding other;
    // Starts on a different library's context with index 7 and an empty item, so each value
    // checked after the assignment must have come from source.
    ModelHandle target(other.Handle(7, ItemID()));
    target = source;
    EXPECT_TRUE(target.m_library == source.m_library);
    EXPECT_TRUE(target.m_library.IsValid());
    EXPECT_EQ(5u, target.m_itemIndex);
    EXPECT_EQ(item.GetImpl().get(), target.m_item.GetImpl().get());
    // Counted before sameContext is made, so neither making that handle nor assigning to it may
    // ask the library for its interface.
    int const requests = binding.library->interfaceRequests;
    ModelHandle sameContext = binding.Handle(8, ItemID());
    sameContext = source;
    EXPECT_EQ(requests, binding.library->interfaceRequests);
    EXPECT_EQ(5u, sameContext.m_itemIndex);
    EXPECT_TRUE(sameContext.m_library.IsValid());

    // An unbound source unbinds the target.
    target = ModelHandle();
    // The context itself must be let go, not just the interface; the check is on IsValidContext
    // for that reason.
    EXPECT_FALSE(target.m_library.IsValidContext());
    EXPECT_TRUE(target.m_item.IsEmpty());
}

TEST_F(ModelFixture, NameForErrorReport)
{
    // One row per naming rule. A normal name is followed by a second request for the text, giving
    // "circle ( 2E7F )". Both names that contain "not found:" are returned unchanged after one
    // request. An empty name still gets the second request, hence the leading space in " ( 2E7F
    // )".
    struct Case {
        std::string name;
        std::string text;
        std::string expected;
        std::size_t requests;
    };
    Case const cases[] = {
        {"circle", "2E7F", "circle ( 2E7F )", 2},
        {"(Asset not found: 2E7F)", "2E7F", "(Asset not found: 2E7F)", 1},
        {"Part not found: here", "x", "Part not found: here", 1},
        {"", "2E7F", " ( 2E7F )", 2},
    };
    for (Case const& c : cases) {
        binding.library->nameRequests.clear();
        // Stands in for the library's naming: the flag chooses between the name and the text of
        // the current row.
        binding.library->itemName = [&c](ItemID const&, bool name, char const*) { return name ? c.name : c.text; };
        ModelHandle const handle = binding.Handle(2, item);
        EXPECT_EQ(c.expected, handle.GetNameForErrorReport()) << c.name;
        auto const& requests = binding.library->nameRequests;
        ASSERT_EQ(c.requests, requests.size()) << c.name;
        EXPECT_EQ(item, requests[0].item);
        EXPECT_TRUE(requests[0].name);
        EXPECT_FALSE(requests[0].hasText);
        // The first request asks for the name and carries no text argument. The second has the
        // flag off and passes the key along.
        if (requests.size() == 2) {
            EXPECT_FALSE(requests[1].name);
            EXPECT_EQ("compound_specialization", requests[1].text);
        }
    }
}

// A model tied to a library index tells the library once, whichever of
// release and destruction comes first, and never twice.
TEST_F(ModelFixture, LibraryToldOnceOfTheReleasedIndex)
{
    // expected lists the indexes that the library should hear of over the model's whole life, so
    // {5} after two releases and a destruction means the repeats were swallowed.
    struct Case {
        char const* name;
        std::uint64_t index;
        int releases;  // ReleaseFromLibrary calls before destruction
        std::vector<std::uint64_t> expected;
    };
    Case const cases[] = {
        {"destroyed", 5, 0, {5}},
        {"released then destroyed", 5, 1, {5}},
        {"released twice", 5, 2, {5}},
        {"no index", ModelHandle::kNoItemIndex, 0, {}},
        {"no index, released", ModelHandle::kNoItemIndex, 1, {}},
    };
    for (Case const& c : cases) {
        binding.library->released.clear();
        StrongRef<TestModel> model = Model(c.index);
        for (int i = 0; i < c.releases; ++i) {
            model->ReleaseFromLibrary();
            // The first release resets the index to kNoItemIndex. This is what keeps a second
            // release or the destructor from telling the library again.
            EXPECT_EQ(ModelHandle::kNoItemIndex, model->ItemFace()->GetItemIndex()) << c.name;
        }
        // Ends the model inside the round, so that a report made by its destructor is in the list
        // before it is compared.
        model.reset();
        EXPECT_EQ(c.expected, binding.library->released) << c.name;
    }
}

// Releasing from the library tells the data-release clients and finalizes
// the contexts; when they held the model's only references it is destroyed
// once the release is done, not during it.
TEST_F(ModelFixture, ReleaseFromLibraryOutlivesItsLastHolder)
{
    bool destroyed = false;
    // Starts as true so that the check below also fails when the callback never runs.
    bool destroyedInCallback = true;
    ctxtest::Journal journal;
    ctxtest::FakeRowClient client(journal);
    client.action = [&] { destroyedInCallback = destroyed; };

    auto holder = std::make_unique<UnspecifiedAccessor>();
    INotifyHandler* handler = nullptr;
    {
        StrongRef<TestModel> const model = Model(3);
        model->destroyed = &destroyed;
        // A plain pointer that owns nothing. After this block the context in holder is all that
        // keeps the model alive, and the handler with it.
        handler = model->Handler();
        CreateClientContextForIData(model, *holder);
    }
    GetAccessorContext(*holder)->RegisterClient(client.AsReleaseClient(), kDataReleaseClientTag, kNoIndex);
    ASSERT_FALSE(destroyed);

    // This call finalizes the context that holds the last reference, so the model is gone when it
    // returns and handler must not be used again. The client is told earlier, while the model
    // still exists.
    handler->ReleaseFromLibrary();
    EXPECT_TRUE(journal.Has("client released"));
    EXPECT_FALSE(destroyedInCallback);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(holder->IsValidContext());  // its context was finalized
    EXPECT_EQ(std::vector<std::uint64_t>{3}, binding.library->released);
}

// ---------------------------------------------------------------------------
// Classified notifications

struct ClassifiedInfo : IBaseNotificationInfo {
    // Keeps the pointer as given instead of copying the text, because the receiver tells
    // classifications apart by address.
    explicit ClassifiedInfo(char const* classification) : classification(classification) {}
    char const* GetNotificationName() const override { return "Test classified notification"; }
    char const* GetNotificationClassification() const override { return classification; }
    char const* classification;
};

// Notes each callback in three parallel vectors, so the same position in heard, items and contexts
// describes one call. An optional action then lets a test interfere from inside the notification.
class RecordingClient : public IBaseClassificationItemNotification {
public:
    void OnTopoChange(ItemAccessor& item) override { Record("topo", item); }
    void OnValueChange(ItemAccessor& item) override { Record("value", item); }
    void OnUIChange(ItemAccessor& item) override { Record("ui", item); }

    // A void pointer carries no type, so the address must be that of the interface itself.
    // Registering and unregistering both go through here and so always pass the same value.
    void* AsClient() { return static_cast<IBaseClassificationItemNotification*>(this); }

    std::vector<std::string> heard;
    std::vector<ItemID> items;
    std::vector<IContext*> contexts;
    std::function<void(ItemAccessor&)> action;

private:
    void Record(char const* what, ItemAccessor& item)
    {
        heard.push_back(what);
        // An accessor without a usable item is recorded as an empty ItemID, which keeps the
        // vectors equally long and lets the test report the mismatch.
        IItem* const face = item.IsValid() ? item.GetTypedInterface<IItem>() : nullptr;
        items.push_back(face != nullptr ? face->GetItemID() : ItemID());
        // Stored as a raw pointer for comparison only; a counted reference would keep the context
        // alive and disturb the lifetime tests.
        contexts.push_back(GetAccessorContext(item).get());
        // Runs after everything is recorded, since an action may clear the accessor it is given.
        if (action) {
            action(item);
        }
    }
};

struct NotificationFixture : ModelFixture {
    void SetUp() override
    {
        // Must come first: the model made next needs the registered types and the item.
        ModelFixture::SetUp();
        model = Model(2);
        CreateClientContextForIData(model, clientAccessor);
        context = GetAccessorContext(clientAccessor);
    }
    void TearDown() override
    {
        // Gives up the context, the accessor and the model before the base class resets the
        // registry. A test may already have emptied them, as the one with the dropped reference
        // does.
        context.reset();
        clientAccessor.Clear();
        model.reset();
        ModelFixture::TearDown();
    }
    // Registers on the fixture's own context unless the caller names another one; an empty
    // reference means the default.
    void Register(RecordingClient& client, std::uint32_t tag = kItemChangeClientTag,
                  StrongRef<IContext> const& where = StrongRef<IContext>())
    {
        (where ? where : context)->RegisterClient(client.AsClient(), tag, kNoIndex);
    }

    StrongRef<TestModel> model;
    UnspecifiedAccessor clientAccessor;
    StrongRef<IContext> context;
};

TEST_F(NotificationFixture, ClassificationSelectsTheOperationByAddress)
{
    std::string const valueText = IBaseNotificationInfo::kClassificationValueChange;  // same text, other address
    struct Case {
        char const* classification;
        std::vector<std::string> heard;
    };
    Case const cases[] = {
        {IBaseNotificationInfo::kClassificationTopoChange, {"topo"}},
        {IBaseNotificationInfo::kClassificationValueChange, {"value"}},
        {IBaseNotificationInfo::kClassificationUIChange, {"ui"}},
        {valueText.c_str(), {}},
        {nullptr, {}},
    };
    // A fresh client in every round hears that round's notification alone. A copied text and a
    // null classification must both leave it silent.
    for (Case const& c : cases) {
        RecordingClient client;
        Register(client);
        ClassifiedInfo info(c.classification);
        model->Handler()->HandleNotification(&info);
        EXPECT_EQ(c.heard, client.heard) << (c.classification != nullptr ? c.classification : "null");
        // The client is local to this round and the registration refers to it by pointer, so it
        // has to be taken out before the client goes away.
        context->UnregisterClient(client.AsClient(), kItemChangeClientTag, kNoIndex);
    }
    // A null notification must be accepted without any effect.
    model->Handler()->HandleNotification(nullptr);
}

// Each item-change client gets an accessor of its own on its registration's
// context; clients of other tags hear nothing.
TEST_F(NotificationFixture, EachItemChangeClientGetsItsOwnAccessor)
{
    RecordingClient first, second, library, content, elsewhere;
    first.action = [](ItemAccessor& item) { item.Clear(); };  // spoils only its own
    Register(first);
    Register(library, kItemLibraryClientTag);
    Register(second);
    Register(content, kItemLibraryContentClientTag);
    UnspecifiedAccessor otherAccessor;
    // A second context on the same model. One notification has to reach the clients of both
    // contexts, each with an accessor on its own.
    CreateClientContextForIData(model, otherAccessor);
    StrongRef<IContext> const otherContext = GetAccessorContext(otherAccessor);
    Register(elsewhere, kItemChangeClientTag, otherContext);

    ClassifiedInfo info(IBaseNotificationInfo::kClassificationTopoChange);
    model->Handler()->HandleNotification(&info);

    for (RecordingClient* client : {&first, &second}) {
        ASSERT_EQ(std::vector<std::string>{"topo"}, client->heard);
        EXPECT_EQ(item, client->items[0]);
        // second is told after first has cleared its accessor, yet it must still see the item and
        // the context. A shared accessor would arrive empty.
        EXPECT_EQ(context.get(), client->contexts[0]);
    }
    ASSERT_EQ(std::vector<std::string>{"topo"}, elsewhere.heard);
    EXPECT_EQ(item, elsewhere.items[0]);
    EXPECT_EQ(otherContext.get(), elsewhere.contexts[0]);
    EXPECT_TRUE(library.heard.empty());
    EXPECT_TRUE(content.heard.empty());
}

TEST_F(ModelFixture, ModelWithoutListIgnoresNotifications)
{
    StrongRef<TestModel> const model = Model(1);
    ASSERT_EQ(nullptr, model->GetNotifyClients());
    ClassifiedInfo info(IBaseNotificationInfo::kClassificationValueChange);
    model->Handler()->HandleNotification(&info);
    // Handling a notification must not create the list as a side effect when nobody has
    // registered.
    EXPECT_EQ(nullptr, model->GetNotifyClients());
}

// A client drops the last outside reference to the model; the walk goes on
// to the next client and the model goes only after the call.
TEST_F(NotificationFixture, ClientDroppingTheLastReferenceMidWalk)
{
    bool destroyed = false;
    model->destroyed = &destroyed;
    // Fetched while model is still set; from the reset below on, this pointer is the test's only
    // way to the model.
    INotifyHandler* const handler = model->Handler();
    model.reset();  // the client context is the model's only holder now
    context.reset();

    RecordingClient dropping, next;
    bool destroyedInCallback = true;
    // Clearing the fixture's accessor gives up the last outside hold on the context, and through
    // it on the model, in the middle of the walk.
    dropping.action = [&](ItemAccessor&) { clientAccessor.Clear(); };
    next.action = [&](ItemAccessor&) { destroyedInCallback = destroyed; };
    // A temporary hold, used for the two registrations. It is reset before the notification,
    // because otherwise it would keep the context and the model alive past the call.
    StrongRef<IContext> where = GetAccessorContext(clientAccessor);
    Register(dropping, kItemChangeClientTag, where);
    Register(next, kItemChangeClientTag, where);
    where.reset();

    ClassifiedInfo info(IBaseNotificationInfo::kClassificationUIChange);
    handler->HandleNotification(&info);
    EXPECT_EQ(std::vector<std::string>{"ui"}, dropping.heard);
    EXPECT_EQ(std::vector<std::string>{"ui"}, next.heard);
    // next ran after the reference was dropped and still found the model alive, so the call itself
    // must keep the model until the walk is over.
    EXPECT_FALSE(destroyedInCallback);
    EXPECT_TRUE(destroyed);
    // Destroying the model tells the library about its index 2 once, though nobody called
    // ReleaseFromLibrary.
    EXPECT_EQ(std::vector<std::uint64_t>{2}, binding.library->released);
}

}  // namespace
}  // namespace modeltest
