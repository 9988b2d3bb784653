// Notify-client lists: re-entrant walks, the purge and the fan-outs, with
// callbacks that change the list and drop references while it runs.
#include "ContextTestDoubles.h"

#include <kesta/datamodel/DataAccessor.h>
#include <kesta/datamodel/ItemAccessor.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <gtest/gtest.h>

#include <memory>

namespace ctxtest {
namespace {

// A data object with one client context, reached through an accessor.
struct NotifyFixture : ::testing::Test {
    NotifyFixture()
    {
        data = FakeData::Make(&journal, "data");
        accessor.reset(new UnspecifiedAccessor());
        CreateClientContextForIData(data, *accessor);
        context = GetAccessorContext(*accessor);
    }
    INotifyClients* List() { return data->GetNotifyClients(); }
    ContextNotifyList* NotifyList() { return data->List(); }
    ContextExtension* Extension() { return AsContext(context.get())->GetExtension(); }

    Journal journal;
    StrongRef<FakeData> data;
    std::unique_ptr<UnspecifiedAccessor> accessor;
    StrongRef<IContext> context;
};

// Unregisters itself from its context when called.
class SelfRemovingClient : public FakeItemClient {
public:
    void Call()
    {
        ++calls;
        if (context) {
            context->UnregisterClient(static_cast<IBaseClassificationItemNotification*>(this), kItemChangeClientTag,
                                      kNoIndex);
        }
    }
    StrongRef<IContext> context;
    int calls = 0;
};

TEST_F(NotifyFixture, ClientUnregisteringItselfMidWalk)
{
    SelfRemovingClient leaving, staying;
    leaving.context = context;
    context->RegisterClient(static_cast<IBaseClassificationItemNotification*>(&leaving), kItemChangeClientTag,
                            kNoIndex);
    context->RegisterClient(static_cast<IBaseClassificationItemNotification*>(&staying), kItemChangeClientTag,
                            kNoIndex);

    ForEachItemChangeClient(List(), [&](IBaseClassificationItemNotification* client, ItemAccessor&) {
        static_cast<SelfRemovingClient*>(client)->Call();
        if (client == &leaving) {
            // Still stored, as a hole, while the walk runs.
            ASSERT_EQ(2u, Extension()->registrations.Size());
            EXPECT_EQ(nullptr, Extension()->registrations[0].client);
        }
    });
    EXPECT_EQ(1, leaving.calls);
    EXPECT_EQ(1, staying.calls);
    EXPECT_EQ(1u, Extension()->registrations.Size());  // the purge at the end removed the hole
    EXPECT_EQ(&staying, Extension()->registrations[0].client);

    ForEachItemChangeClient(List(), [&](IBaseClassificationItemNotification* client, ItemAccessor&) {
        static_cast<SelfRemovingClient*>(client)->Call();
    });
    EXPECT_EQ(1, leaving.calls);
    EXPECT_EQ(2, staying.calls);
}

TEST_F(NotifyFixture, NestedWalksPurgeOnlyAtTheOuterEnd)
{
    FakeItemClient client;
    context->RegisterClient(&client, kItemChangeClientTag, kNoIndex);
    INotifyClients* const list = List();

    INotifyClients::Iterator outer;
    list->Begin(outer, kNoIndex);
    {
        INotifyClients::Iterator inner;
        list->Begin(inner, kNoIndex);
        EXPECT_EQ(2u, NotifyList()->GetDepth());
        context->UnregisterClient(&client, kItemChangeClientTag, kNoIndex);
        context.reset();
        accessor.reset();  // the only client context finalizes
        EXPECT_FALSE(data->GetNotifyClients() == nullptr);
        list->End(inner);
        // Still held by the outer walk.
        EXPECT_EQ(list, data->GetNotifyClients());
        EXPECT_EQ(1u, NotifyList()->GetDepth());
        EXPECT_EQ(1u, NotifyList()->GetClientCount());
    }  // the inner iterator's destructor ends nothing twice
    ASSERT_NE(nullptr, NotifyList());
    EXPECT_EQ(1u, NotifyList()->GetDepth());
    list->End(outer);
    EXPECT_EQ(nullptr, data->GetNotifyClients());
}

TEST_F(NotifyFixture, SecondEndDoesNothing)
{
    FakeItemClient client;
    context->RegisterClient(&client, kItemChangeClientTag, kNoIndex);
    {
        INotifyClients::Iterator walk;
        List()->Begin(walk, kNoIndex);
        List()->End(walk);
        List()->End(walk);
        EXPECT_EQ(0u, NotifyList()->GetDepth());
        INotifyClients::ClientEntry entry;
        EXPECT_FALSE(List()->Next(walk, entry));  // an ended walk stays ended
    }
    EXPECT_EQ(0u, NotifyList()->GetDepth());
    // Purging still works: an unregistration outside walks erases at once,
    // and one during a walk is purged at its end.
    {
        INotifyClients::Iterator walk;
        List()->Begin(walk, kNoIndex);
        context->UnregisterClient(&client, kItemChangeClientTag, kNoIndex);
        EXPECT_EQ(1u, Extension()->registrations.Size());
    }
    EXPECT_EQ(0u, Extension()->registrations.Size());
}

TEST_F(NotifyFixture, ConstructedIteratorYieldsNothingAndBalancesTheDepth)
{
    FakeItemClient client;
    context->RegisterClient(&client, kItemChangeClientTag, kNoIndex);
    {
        INotifyClients::Iterator iterator(List(), kNoIndex);
        EXPECT_EQ(1u, NotifyList()->GetDepth());
        INotifyClients::ClientEntry entry;
        EXPECT_FALSE(List()->Next(iterator, entry));
        INotifyClients::Iterator copy(iterator);
        EXPECT_EQ(2u, NotifyList()->GetDepth());
    }
    EXPECT_EQ(0u, NotifyList()->GetDepth());
}

TEST_F(NotifyFixture, ContextBoundDuringAWalkIsVisitedByTheNextOne)
{
    FakeItemClient client;
    context->RegisterClient(&client, kItemChangeClientTag, kNoIndex);
    StrongRef<IContext> late;
    int visits = 0;
    ForEachItemChangeClient(List(), [&](IBaseClassificationItemNotification*, ItemAccessor&) {
        ++visits;
        if (!late) {
            late = CreateDataPrivateContext(data);
            late->RegisterClient(&client, kItemChangeClientTag, kNoIndex);
        }
    });
    EXPECT_EQ(1, visits);
    visits = 0;
    ForEachItemChangeClient(List(), [&](IBaseClassificationItemNotification*, ItemAccessor&) { ++visits; });
    EXPECT_EQ(2, visits);
}

TEST_F(NotifyFixture, LastContextLeavingOutsideAWalkDropsTheListAtOnce)
{
    std::weak_ptr<INotifyClients> const weakList = data->GetNotifyClientsShared();
    context.reset();
    accessor.reset();
    EXPECT_EQ(nullptr, data->GetNotifyClients());
    EXPECT_TRUE(weakList.expired());
}

TEST_F(NotifyFixture, PurgeKeepsTheOrderOfRowRegistrations)
{
    FakeItemClient first, second, third;
    for (FakeItemClient* client : {&first, &second, &third}) {
        context->RegisterClient(client, kItemChangeClientTag, 1);
    }
    {
        INotifyClients::Iterator walk;
        List()->Begin(walk, 1);
        context->UnregisterClient(&first, kItemChangeClientTag, 1);
        INotifyClients::ClientEntry entry;
        ASSERT_TRUE(List()->Next(walk, entry));
        EXPECT_EQ(&second, entry.client);  // the hole is passed over
    }
    std::vector<void*> order;
    INotifyClients::Iterator walk;
    List()->Begin(walk, 1);
    INotifyClients::ClientEntry entry;
    while (List()->Next(walk, entry)) {
        order.push_back(entry.client);
    }
    EXPECT_EQ((std::vector<void*>{&second, &third}), order);
}

TEST_F(NotifyFixture, DataReleaseTellsReleaseAndRowClientsThenFinalizesTheContexts)
{
    // A data-private setup, so that the data object can go while contexts
    // stay: the client context of the fixture lets go of it first.
    context.reset();
    accessor.reset();
    StrongRef<IContext> finalizing = CreateDataPrivateContext(data);
    StrongRef<IContext> const other = CreateDataPrivateContext(data);
    FakeRowClient releaseClient(journal, "release"), rowClient(journal, "row");
    FakeItemClient itemClient;
    finalizing->RegisterClient(releaseClient.AsReleaseClient(), kDataReleaseClientTag, kNoIndex);
    finalizing->RegisterClient(rowClient.AsRowClient(), kRowClientTag, kNoIndex);
    finalizing->RegisterClient(&itemClient, kItemChangeClientTag, kNoIndex);
    bool destroyed = false;
    data->destroyed = &destroyed;

    // The data object goes while `finalizing` is being finalized.
    std::vector<IContext*> told;
    data->onContextFinalize = [this, &told](StrongRef<IContext> const& finalized) {
        told.push_back(finalized.get());
        data.reset();
    };
    AsContext(finalizing.get())->Finalize();

    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(journal.Has("release released"));
    EXPECT_TRUE(journal.Has("row released"));
    EXPECT_TRUE(AsContext(other.get())->IsFinalizing());
    EXPECT_FALSE(other->GetData());
    // The finalizing one was left to finish on its own: each told once.
    EXPECT_EQ((std::vector<IContext*>{finalizing.get(), other.get()}), told);
}

TEST_F(NotifyFixture, ForwardGoesToRowClientsOnly)
{
    FakeRowClient rowClient(journal, "row"), releaseClient(journal, "release");
    context->RegisterClient(rowClient.AsRowClient(), kRowClientTag, kNoIndex);
    context->RegisterClient(releaseClient.AsReleaseClient(), kDataReleaseClientTag, kNoIndex);
    List()->ForwardToClients(nullptr, 17);
    EXPECT_EQ((std::vector<std::string>{"row forwarded 17"}), journal.events);
}

// The fan-outs hold the list and its owner until they end: callbacks that
// drop the last references free nothing under them.
TEST_F(NotifyFixture, CallbacksDropTheLastReferencesDuringFanOuts)
{
    bool destroyed = false;
    data->destroyed = &destroyed;
    FakeRowClient rowClient(journal, "row");
    context->RegisterClient(rowClient.AsRowClient(), kRowClientTag, kNoIndex);
    StrongRef<IContext> const privateContext = CreateDataPrivateContext(data);
    FakeRowClient second(journal, "second");
    privateContext->RegisterClient(second.AsRowClient(), kRowClientTag, kNoIndex);
    INotifyClients* const list = List();

    rowClient.action = [&] {
        // The client context's last accessor, and the test's own data reference.
        context.reset();
        accessor.reset();
        data.reset();
    };
    list->ClearRow(nullptr, 0, StrongRef<IContext>());
    EXPECT_TRUE(journal.Has("second cleared 0"));  // the walk went on
    EXPECT_TRUE(destroyed);  // once the fan-out ended
    EXPECT_TRUE(journal.Has("second released"));
    EXPECT_TRUE(AsContext(privateContext.get())->IsFinalizing());
}

TEST(ContextNotifyTest, CallbacksDropTheLastReferencesDuringOtherFanOuts)
{
    // Each fan-out in turn, with a callback that lets go of everything.
    enum Kind { kMove, kResize, kForward, kItemWalk };
    for (Kind kind : {kMove, kResize, kForward, kItemWalk}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Journal journal;
        bool destroyed = false;
        auto data = FakeData::Make(&journal);
        data->destroyed = &destroyed;
        FakeFace itemFace;
        data->faces[kItemInterfaceID] = &itemFace;
        auto accessor = std::make_unique<UnspecifiedAccessor>();
        CreateClientContextForIData(data, *accessor);
        StrongRef<IContext> context = GetAccessorContext(*accessor);
        FakeRowClient client(journal);
        FakeItemClient itemClient;
        context->RegisterClient(client.AsRowClient(), kRowClientTag, kNoIndex);
        context->RegisterClient(&itemClient, kItemChangeClientTag, kNoIndex);
        auto dropAll = [&] {
            context.reset();
            accessor.reset();
            data.reset();
        };
        client.action = dropAll;
        INotifyClients* const list = data->GetNotifyClients();
        switch (kind) {
        case kMove:
            list->MoveRow(nullptr, 0, 1);
            break;
        case kResize:
            list->ResizeRows(nullptr, 3, StrongRef<IContext>());
            break;
        case kForward:
            list->ForwardToClients(nullptr, 1);
            break;
        case kItemWalk:
            ForEachItemChangeClient(list, [&](IBaseClassificationItemNotification*, ItemAccessor& item) {
                dropAll();
                EXPECT_TRUE(item.IsValid());  // the item accessor still holds its context
            });
            break;
        }
        EXPECT_TRUE(destroyed);
    }
}

}  // namespace
}  // namespace ctxtest
