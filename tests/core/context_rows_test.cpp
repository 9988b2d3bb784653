// Attaching accessors and ContextIDs to contexts, and the row operations.
#include "ContextTestDoubles.h"
#include "LibRefTestSupport.h"

#include <kesta/datamodel/DataAccessor.h>
#include <kesta/datamodel/ItemAccessor.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace ctxtest {
namespace {

// An accessor kind without typed interface.
class NoInterfaceAccessor : public BaseAccessor {
protected:
    // Attaching asks for this ID to decide which interface to fetch. With kNoInterfaceID an
    // accessor is still recorded with its context but gets no interface, so IsValidContext() is
    // true while IsValid() is false.
    eInterfaceID GetAccessorInterfaceID() const override { return kNoInterfaceID; }
};

// Positions are indexes into the context's list of attached accessors: a, b and c take 0, 1 and 2.
// Clearing a moves the last one, c, from 2 to 0, and b stays at 1. A moved accessor must have its
// stored position rewritten, or its own later detach would remove the wrong entry.
TEST(ContextAttachTest, DetachSwapsTheLastIntoTheFreedPosition)
{
    auto data = FakeData::Make();
    UnspecifiedAccessor a;
    CreateClientContextForIData(data, a);
    UnspecifiedAccessor b(a), c(a);
    EXPECT_EQ(0u, a.GetContainerPosition());
    EXPECT_EQ(2u, c.GetContainerPosition());

    a.Clear();
    // All bits set marks an accessor that is not recorded in any context.
    EXPECT_EQ(0xffffffffu, a.GetContainerPosition());
    EXPECT_EQ(0u, c.GetContainerPosition());
    EXPECT_EQ(1u, b.GetContainerPosition());
    EXPECT_FALSE(a.IsValidContext());
    EXPECT_EQ(nullptr, a.GetTypedInterface<IUnspecified>());

    b.Clear();  // the last one: the others keep their places
    EXPECT_EQ(0u, c.GetContainerPosition());
    // With only c left, at 0, the next accessor takes position 1, which shows that the list shrank
    // with each detach and kept no holes.
    UnspecifiedAccessor d(c);
    EXPECT_EQ(1u, d.GetContainerPosition());
}

TEST(ContextAttachTest, NoInterfaceIdNeverAsksTheDataObject)
{
    auto data = FakeData::Make();
    StrongRef<IContext> const context = CreateDataPrivateContext(data);
    // Taken after the context exists, so that only requests caused by the attachment itself can
    // change the count.
    int const before = data->interfaceRequests;
    NoInterfaceAccessor accessor;
    accessor.InitializeFromContext(ContextID(context, kNoIndex));
    EXPECT_TRUE(accessor.IsValidContext());
    EXPECT_FALSE(accessor.IsValid());
    EXPECT_EQ(before, data->interfaceRequests);
}

// A row index sends the interface request to the binding, not to the data object. The fake data
// has no faces here, so a valid row accessor can only have got its interface from the binding.
TEST(ContextAttachTest, RowAccessorsTakeTheirInterfaceFromTheBinding)
{
    auto data = FakeData::Make();
    FakeBinding binding(2);
    data->binding = &binding;
    StrongRef<IContext> const context = CreateDataPrivateContext(data);

    DataAccessor row1;
    row1.InitializeFromContext(ContextID(context, 1));
    EXPECT_TRUE(row1.IsValid());
    EXPECT_EQ(binding.FaceOf(1), row1.GetTypedInterface<FakeFace>());
    EXPECT_EQ(1u, row1.GetIndex());

    // Past the binding's row count: the table grows.
    DataAccessor row5;
    row5.InitializeFromContext(ContextID(context, 5));
    EXPECT_EQ(binding.FaceOf(5), row5.GetTypedInterface<FakeFace>());

    // Finalizing has to reach both a row the binding reported at the start and a row the table
    // grew to hold, so row 1 and row 5 are both checked.
    AsContext(context.get())->Finalize();
    EXPECT_FALSE(row1.IsValidContext());
    EXPECT_FALSE(row5.IsValidContext());
    EXPECT_EQ(1u, row1.GetIndex());  // the index stays
}

// kNoIndex means the data object itself and is answered by its own faces; a real row such as 1 is
// answered by the binding.
TEST(ContextAttachTest, GetInterfaceAtAsksTheDataOrTheBinding)
{
    FakeFace face;
    auto data = FakeData::Make();
    data->faces[kDataInterfaceID] = &face;
    FakeBinding binding(2);
    data->binding = &binding;
    StrongRef<IContext> const context = CreateDataPrivateContext(data);
    EXPECT_EQ(&face, context->GetInterfaceAt(kDataInterfaceID, kNoIndex));
    EXPECT_EQ(binding.FaceOf(1), context->GetInterfaceAt(kDataInterfaceID, 1));
    // The context does not keep its data object alive. Once this last reference is gone the
    // request yields null, although the context itself still exists.
    data.reset();
    EXPECT_EQ(nullptr, context->GetInterfaceAt(kDataInterfaceID, kNoIndex));
}

TEST(ContextAttachTest, RowsWithoutBindingAreRecordedWithoutInterface)
{
    auto data = FakeData::Make();
    StrongRef<IContext> const context = CreateDataPrivateContext(data);
    DataAccessor row;
    row.InitializeFromContext(ContextID(context, 3));
    EXPECT_TRUE(row.IsValidContext());
    EXPECT_EQ(nullptr, row.GetTypedInterface<IUnspecified>());
    DataAccessor copy(row);
    // Copying an accessor without an interface still attaches the copy to the same context and
    // row, and the two compare equal.
    EXPECT_TRUE(copy == row);

    // Recorded: finalization unbinds them.
    AsContext(context.get())->Finalize();
    EXPECT_FALSE(row.IsValidContext());
    EXPECT_FALSE(copy.IsValidContext());

    ContextID holder;
    StrongRef<IContext> const other = CreateDataPrivateContext(data);
    other->AttachContextID(&holder);
    // Without a binding there is no row index to take, so the attached ContextID designates the
    // data object itself.
    EXPECT_EQ(kNoIndex, holder.m_index);
    other->DetachContextID(&holder);
}

TEST(ContextAttachTest, ARecordedContextIDLeavesItsContextWhenItGoesOrMoves)
{
    auto data = FakeData::Make();
    FakeBinding binding;
    data->binding = &binding;
    StrongRef<IContext> const first = CreateDataPrivateContext(data);
    StrongRef<IContext> const second = CreateDataPrivateContext(data);

    // Destroyed while recorded; its copy was never recorded.
    auto gone = std::make_unique<ContextID>();
    first->AttachContextID(gone.get());
    // Copying takes over the context and index but not the registration, so this copy still has
    // its context after first is finalized, unlike a recorded holder.
    ContextID const copy(*gone);
    gone.reset();
    // A library reference destroyed while its registration is recorded.
    auto reference = std::make_unique<testsupport::OpenLibRef>();
    first->AttachContextID(&reference->GetContextID());
    reference.reset();
    // Given another context while recorded.
    ContextID moved;
    first->AttachContextID(&moved);
    // Assigning a different context takes moved out of first's records without entering it in
    // those of second. That is why finalizing first leaves it at second and row 3, and finalizing
    // second does not unbind it either.
    moved = ContextID(second, 3);
    // Recorded again elsewhere: one context at a time.
    ContextID again;
    first->AttachContextID(&again);
    // Attaching to second must remove the entry in first. Otherwise finalizing first would clear a
    // ContextID that by then belongs to second.
    second->AttachContextID(&again);
    // Given the same context: stays recorded.
    ContextID kept;
    first->AttachContextID(&kept);
    // Only the index changes here, from the attached one to 5. The registration with first has to
    // survive the assignment, so finalizing first still unbinds kept.
    kept = ContextID(first, 5);

    // Finalizing writes through every recorded holder: none may be gone.
    AsContext(first.get())->Finalize();
    EXPECT_TRUE(copy.HasContext());
    EXPECT_EQ(second.get(), moved.m_context.get());
    EXPECT_EQ(3u, moved.m_index);
    EXPECT_EQ(second.get(), again.m_context.get());
    EXPECT_FALSE(kept.HasContext());

    AsContext(second.get())->Finalize();
    EXPECT_FALSE(again.HasContext());
    EXPECT_TRUE(moved.HasContext());  // assignment does not record
}

// The index of an attached ContextID comes from the binding, which reports 7 here. Detaching
// unbinds a holder at once, while finalizing the context unbinds those still recorded; the index
// remains readable afterwards.
TEST(ContextAttachTest, ContextIDsTakeTheBindingIndexAndAreUnboundByFinalize)
{
    auto data = FakeData::Make();
    FakeBinding binding;
    data->binding = &binding;
    StrongRef<IContext> const context = CreateDataPrivateContext(data);
    ContextID held, dropped;
    context->AttachContextID(&held);
    context->AttachContextID(&dropped);
    EXPECT_EQ(context.get(), held.m_context.get());
    EXPECT_EQ(7u, held.m_index);

    context->DetachContextID(&dropped);
    EXPECT_FALSE(dropped.HasContext());
    AsContext(context.get())->Finalize();
    EXPECT_FALSE(held.HasContext());
    EXPECT_EQ(7u, held.m_index);
}

TEST(ContextAttachTest, ForwardingBindingTakesRowAttachmentsOver)
{
    auto data = FakeData::Make();
    // The second argument makes the binding take row attachments itself. The context then hands it
    // the row and the accessor and does no recording of its own.
    FakeBinding binding(2, true);
    data->binding = &binding;
    StrongRef<IContext> const context = CreateDataPrivateContext(data);
    DataAccessor row;
    row.InitializeFromContext(ContextID(context, 1));
    ASSERT_EQ(1u, binding.forwarded.size());
    EXPECT_EQ(1u, binding.forwarded[0].first);
    EXPECT_EQ(&row, binding.forwarded[0].second);
    EXPECT_FALSE(row.IsValidContext());  // the context did not touch it
}

// Rebinding moves the context from one data object to another while its accessors stay attached.
// Their cached interfaces belong to the old object, so they must be fetched again from the new
// one; user data belongs to the accessor and is kept.
TEST(ContextAttachTest, RebindKeepsAccessorsAndFetchesTheirInterfacesAgain)
{
    FakeFace oldFace, newFace;
    auto oldData = FakeData::Make();
    auto newData = FakeData::Make();
    oldData->faces[kDataInterfaceID] = &oldFace;
    newData->faces[kDataInterfaceID] = &newFace;
    StrongRef<IContext> const context = CreateDataPrivateContext(oldData);
    DataAccessor accessor;
    accessor.InitializeFromContext(ContextID(context, kNoIndex));
    int userValue = 1;
    accessor.SetUserData(&userValue, &oldFace);
    ASSERT_EQ(&oldFace, accessor.GetTypedInterface<FakeFace>());

    context->RebindData(newData);
    // The old data object sees the departure as a finalization of the context, although the
    // context lives on with newData.
    EXPECT_EQ(1, oldData->contextFinalizations);
    EXPECT_EQ(nullptr, oldData->GetNotifyClients());  // it lost its only context
    EXPECT_EQ(&newFace, accessor.GetTypedInterface<FakeFace>());
    // &oldFace serves only as the key of the user data, so it still finds the value after the
    // interface has been replaced.
    EXPECT_EQ(&userValue, accessor.GetUserData(&oldFace));
}

TEST(ContextAttachTest, SetOwnerSwitchesEveryContext)
{
    FakeFace oldFace, newFace;
    auto oldData = FakeData::Make();
    auto newData = FakeData::Make();
    oldData->faces[kDataInterfaceID] = &oldFace;
    newData->faces[kDataInterfaceID] = &newFace;
    DataAccessor accessor;
    CreateClientContextForIData(oldData, accessor);
    StrongRef<IContext> const privateContext = CreateDataPrivateContext(oldData);

    // newData takes its share of the list before oldData gives up its own, so the list has an
    // owner throughout. SetOwner then switches the contexts in it, here the client context and the
    // private one, which makes the client count 2.
    newData->SetNotifyClients(oldData->GetNotifyClientsShared());
    newData->GetNotifyClients()->SetOwner(newData);
    oldData->SetNotifyClients(nullptr);
    EXPECT_EQ(newData.get(), ContextOf(accessor)->GetData().get());
    EXPECT_EQ(newData.get(), privateContext->GetData().get());
    EXPECT_EQ(&newFace, accessor.GetTypedInterface<FakeFace>());
    EXPECT_EQ(2u, newData->List()->GetClientCount());
}

// A context with a binding of two rows: accessors, a child and a row client
// on row 1.
struct RowFixture : ::testing::Test {
    // Row 1 gets two accessors, a child context and user data, so that an operation on it has one
    // of each kind to handle. Row 0 gets a single accessor as the neighbour that must stay
    // untouched unless it is the row moved.
    RowFixture()
    {
        data = FakeData::Make(&journal, "data");
        data->binding = &binding;
        context = CreateDataPrivateContext(data);
        row1.InitializeFromContext(ContextID(context, 1));
        row1b.InitializeFromContext(ContextID(context, 1));
        row0.InitializeFromContext(ContextID(context, 0));
        childData = FakeData::Make(&journal, "child");
        child = context->GetOrCreateChildContext(childData, 1, 0);
        context->RegisterClient(client.AsRowClient(), kRowClientTag, kNoIndex);
        context->SetUserData(&journal, 1, &binding);
    }
    ContextNotifyList* List() { return data->List(); }
    Context* Ctx() { return AsContext(context.get()); }

    // The journal and the binding are declared ahead of the data object that points to them.
    // Members are destroyed in reverse order, so both outlive it.
    Journal journal;
    FakeBinding binding{2};
    StrongRef<FakeData> data;
    StrongRef<FakeData> childData;
    StrongRef<IContext> context;
    StrongRef<IContext> child;
    // row1 and row1b share row 1, which shows that an operation reaches every accessor of a row
    // and not just the first.
    DataAccessor row0, row1, row1b;
    FakeRowClient client{journal};
};

TEST_F(RowFixture, ClearRowTellsRowClientsFirstThenUnbindsAndFinalizes)
{
    // Starts false, so the check fails both when the client is told after the unbinding and when
    // it is not told at all.
    bool boundWhenTold = false;
    client.action = [&] { boundWhenTold = row1.IsValid(); };
    List()->ClearRow(nullptr, 1, StrongRef<IContext>());
    EXPECT_TRUE(boundWhenTold);
    EXPECT_TRUE(journal.Has("client cleared 1"));
    EXPECT_FALSE(row1.IsValidContext());
    EXPECT_FALSE(row1b.IsValidContext());
    EXPECT_EQ(1u, row1.GetIndex());
    EXPECT_TRUE(row0.IsValid());
    EXPECT_TRUE(journal.Has("finalize context of child"));
    ContextID up;
    // Level 1 asks the child for its parent's ContextID. An empty result shows that the cleared
    // row has cut the link to its parent.
    child->MakeContextID(up, 1);
    EXPECT_FALSE(up.HasContext());  // orphaned
    // User data of the row stays.
    EXPECT_EQ(&journal, context->GetUserData(1, &binding, nullptr));
}

// A context given to ClearRow limits both the client calls and the unbinding to that context. An
// empty reference means every context of the data object, which the second call relies on.
TEST_F(RowFixture, ClearRowWithAContextTouchesOnlyThatContext)
{
    StrongRef<IContext> const other = CreateDataPrivateContext(data);
    DataAccessor otherRow;
    otherRow.InitializeFromContext(ContextID(other, 1));
    FakeRowClient otherClient(journal, "other");
    other->RegisterClient(otherClient.AsRowClient(), kRowClientTag, kNoIndex);

    List()->ClearRow(nullptr, 1, other);
    EXPECT_TRUE(journal.Has("other cleared 1"));
    EXPECT_FALSE(journal.Has("client cleared 1"));
    EXPECT_FALSE(otherRow.IsValidContext());
    EXPECT_TRUE(row1.IsValid());

    List()->ClearRow(nullptr, 1, StrongRef<IContext>());
    EXPECT_TRUE(journal.Has("client cleared 1"));
    EXPECT_FALSE(row1.IsValidContext());
}

// The binding starts with rows 0 and 1, so target row 3 lies past the tables and they have to grow
// first. Everything kept for row 1 then goes to row 3: both accessors, the registration, the user
// data and the child.
TEST_F(RowFixture, MoveRowGrowsTheTablesAndRewritesIndexes)
{
    int marker = 0;
    FakeItemClient rowItemClient;
    context->RegisterClient(&rowItemClient, kItemChangeClientTag, 1);
    // Reads the index at the moment of the call: 3 means the contexts had already moved the row,
    // whereas ClearRow tells its clients before it changes anything.
    client.action = [&] { marker = static_cast<int>(row1.GetIndex()); };

    List()->MoveRow(nullptr, 1, 3);
    EXPECT_EQ(3, marker);  // told after the contexts moved the row
    EXPECT_TRUE(journal.Has("client moved 1>3"));
    EXPECT_EQ(3u, row1.GetIndex());
    EXPECT_EQ(3u, row1b.GetIndex());
    // The interface is fetched again for the new row; keeping the cached one would leave the
    // accessor on the face of row 1.
    EXPECT_EQ(binding.FaceOf(3), row1.GetTypedInterface<FakeFace>());
    EXPECT_TRUE(row0.IsValid());
    ContextID up;
    child->MakeContextID(up, 1);
    // The child records its position in the parent, so this has to be rewritten along with the
    // accessors' indexes.
    EXPECT_EQ(ContextID(context, 3), up);

    // Registrations and user data went along.
    EXPECT_EQ(0, CountWalk(List(), 1));
    EXPECT_EQ(1, CountWalk(List(), 3));
    EXPECT_FALSE(context->HasUserData(1, &binding, nullptr));
    EXPECT_EQ(&journal, context->GetUserData(3, &binding, nullptr));

    // Row 3's children are found there now.
    EXPECT_EQ(child.get(), context->GetOrCreateChildContext(childData, 3, 0).get());
}

// A move clears its target row first. With source and target the same, that would unbind row 1's
// accessors and finalize its child, so the call has to end before it clears anything.
TEST_F(RowFixture, MoveRowOntoItselfChangesNothing)
{
    Ctx()->MoveRow(1, 1);
    EXPECT_TRUE(row1.IsValid());
    EXPECT_EQ(1u, row1.GetIndex());
    EXPECT_FALSE(journal.Has("finalize context of child"));
    EXPECT_EQ(child.get(), context->GetOrCreateChildContext(childData, 1, 0).get());
    EXPECT_EQ(&journal, context->GetUserData(1, &binding, nullptr));
}

// -1 designates the data object itself, never a row: nothing moves.
TEST_F(RowFixture, MoveRowFromOrToNoRowChangesNothing)
{
    // Both directions are tried on the same fixture, so damage done by the first move would also
    // show up in the second round.
    for (auto const& move : {std::make_pair(1u, kNoIndex), std::make_pair(kNoIndex, 1u)}) {
        List()->MoveRow(nullptr, move.first, move.second);
        EXPECT_EQ(1u, row1.GetIndex());
        EXPECT_TRUE(row1.IsValid());
        EXPECT_TRUE(row0.IsValid());
        EXPECT_EQ(&journal, context->GetUserData(1, &binding, nullptr));
        EXPECT_EQ(child.get(), context->GetOrCreateChildContext(childData, 1, 0).get());
        // The one registration found is the fixture's row client, which is registered for the data
        // object and not for a row.
        EXPECT_EQ(1, CountWalk(List()));
    }
    // Row 1's accessors are still recorded there: clearing it unbinds them.
    Ctx()->ClearRow(1);
    EXPECT_FALSE(row1.IsValidContext());
    EXPECT_TRUE(row0.IsValid());
}

// Moving row 0 onto row 1 first unbinds the accessors of row 1 and finalizes its child. Only then
// does row0 take index 1, so old and new occupants are not mixed in one row.
TEST_F(RowFixture, MoveRowOverAnOccupiedRowClearsItFirst)
{
    Ctx()->MoveRow(0, 1);
    EXPECT_FALSE(row1.IsValidContext());
    EXPECT_TRUE(journal.Has("finalize context of child"));
    EXPECT_EQ(1u, row0.GetIndex());
    EXPECT_TRUE(row0.IsValid());
}

TEST_F(RowFixture, ResizeRowsWithAContextResizesThatContextOnly)
{
    StrongRef<IContext> const other = CreateDataPrivateContext(data);
    DataAccessor otherRow;
    otherRow.InitializeFromContext(ContextID(other, 1));
    FakeRowClient otherClient(journal, "other");
    other->RegisterClient(otherClient.AsRowClient(), kRowClientTag, kNoIndex);

    // A count of 1 leaves only row 0. The entries of row 1 are dropped along with its user data
    // and child, but its accessors are not told and keep their context.
    List()->ResizeRows(nullptr, 1, context);
    EXPECT_TRUE(journal.Has("client resized 1"));
    EXPECT_FALSE(journal.Has("other resized 1"));
    // Row 1 is gone from this context's tables without being unbound.
    EXPECT_FALSE(context->HasUserData(1, &binding, nullptr));
    EXPECT_TRUE(row1.IsValidContext());
    row1.Clear();  // detaching from a row that no longer exists is harmless
    EXPECT_FALSE(row1.IsValidContext());
    // The old child is no longer listed under row 1, so the same request creates a new context
    // instead of finding it.
    EXPECT_NE(child.get(), context->GetOrCreateChildContext(childData, 1, 0).get());

    // Without a context the resize reaches all of them, so the client of other is told now as
    // well.
    List()->ResizeRows(nullptr, 4, StrongRef<IContext>());
    EXPECT_TRUE(journal.Has("other resized 4"));
}

TEST_F(RowFixture, RefreshRowFetchesThroughTheGivenBinding)
{
    FakeBinding replacement(2);
    NoInterfaceAccessor none;
    // Puts an accessor without an interface on row 1, so the refresh also passes one for which
    // there is nothing to fetch.
    none.InitializeFromContext(ContextID(context, 1));
    // The binding argument is used for this fetch in place of the one the data object holds: row 1
    // gets its face from the replacement, while row 0 keeps its old one.
    List()->RefreshRow(&replacement, 1);
    EXPECT_EQ(replacement.FaceOf(1), row1.GetTypedInterface<FakeFace>());
    EXPECT_EQ(binding.FaceOf(0), row0.GetTypedInterface<FakeFace>());
    EXPECT_FALSE(journal.Has("client cleared 1"));  // no client is called
}

// The row index selects whose children are finalized, with kNoIndex for those of the data object
// itself. Both children belong to childData, so its counter goes to 1 for dataChild and to 2 for
// the fixture's child on row 1.
TEST_F(RowFixture, FinalizeRowFinalizesTheChildrenOfOneRow)
{
    StrongRef<IContext> const dataChild = context->GetOrCreateChildContext(childData, kNoIndex, 0);
    context->FinalizeRow(kNoIndex);
    EXPECT_EQ(1, childData->contextFinalizations);
    context->FinalizeRow(1);
    EXPECT_EQ(2, childData->contextFinalizations);
    EXPECT_TRUE(row1.IsValid());  // accessors are not touched
    context->FinalizeRow(9);      // a row the table does not have
}

TEST(ContextRowsTest, ClearRowHoldsTheContextWhileItUnbinds)
{
    auto data = FakeData::Make();
    FakeBinding binding(2);
    data->binding = &binding;
    StrongRef<IContext> context = CreateDataPrivateContext(data);
    SoftRef<IContext> const weak = context;
    // A plain pointer holds no reference, so the accessors alone decide how long the context
    // lives.
    Context* const raw = AsContext(context.get());
    DataAccessor a, b;
    a.InitializeFromContext(ContextID(context, 1));
    b.InitializeFromContext(ContextID(context, 1));
    context.reset();  // the two accessors are all that hold it

    // Unbinding a and b releases the last references to the context while its own method is still
    // running. ClearRow therefore has to hold a reference itself until it ends, or it would go on
    // working in a destroyed object.
    raw->ClearRow(1);
    EXPECT_FALSE(a.IsValidContext());
    EXPECT_FALSE(b.IsValidContext());
    EXPECT_TRUE(weak.IsExpired());  // gone once the clear was over
    // The context was the only one of the data object, so the notify list went with it.
    EXPECT_EQ(nullptr, data->GetNotifyClients());
}

// A child's finalization may reach back into the row being cleared (here
// through its data object's hook); the children finalized before it are
// still listed there, so they must still exist.
TEST(ContextRowsTest, ClearRowKeepsFinalizedChildrenUntilTheRowIsEmpty)
{
    auto data = FakeData::Make();
    FakeBinding binding(2);
    data->binding = &binding;
    StrongRef<IContext> const context = CreateDataPrivateContext(data);
    auto firstData = FakeData::Make();
    auto secondData = FakeData::Make();
    UnspecifiedAccessor firstHolder;  // all that holds the first child
    // The temporary reference to the child ends with this statement, leaving firstHolder as its
    // only owner. Finalizing the child unbinds firstHolder, which would destroy the child unless
    // ClearRow keeps it.
    firstHolder.InitializeFromContext(ContextID(context->GetOrCreateChildContext(firstData, 1, 0), kNoIndex));
    SoftRef<IContext> const weakFirst = GetAccessorContext(firstHolder);
    StrongRef<IContext> const second = context->GetOrCreateChildContext(secondData, 1, 0);
    bool firstAliveThen = false;
    secondData->onContextFinalize = [&](StrongRef<IContext> const&) {
        firstAliveThen = !weakFirst.IsExpired();
        // Re-enters the row while ClearRow is still going through it. This walks the same child
        // list, including the first child, which is already finalized.
        context->FinalizeRow(1);
        // A child being finalized is still listed in its row, so the request finds it and does not
        // create a second one in the middle of the clear.
        EXPECT_EQ(second.get(), context->GetOrCreateChildContext(secondData, 1, 0).get());
    };

    AsContext(context.get())->ClearRow(1);
    // The last check creates another child for secondData. Its finalization must not run this hook
    // again, since the expectations in it hold only during the clear.
    secondData->onContextFinalize = nullptr;
    EXPECT_TRUE(firstAliveThen);
    EXPECT_FALSE(firstHolder.IsValidContext());
    EXPECT_TRUE(weakFirst.IsExpired());  // gone once the row was empty
    EXPECT_NE(second.get(), context->GetOrCreateChildContext(secondData, 1, 0).get());
}

// The walk visits clients registered under the item change tag for the index walked, here the data
// object. Of the four registrations that leaves first and second: library has another tag, and the
// second registration of first is for row 0.
TEST(ContextRowsTest, ForEachItemChangeClientHandsEachClientAFreshItemAccessor)
{
    FakeFace itemFace;
    auto data = FakeData::Make();
    data->faces[kItemInterfaceID] = &itemFace;
    UnspecifiedAccessor holder;
    CreateClientContextForIData(data, holder);
    StrongRef<IContext> const context = GetAccessorContext(holder);
    FakeItemClient first, second, library;
    context->RegisterClient(static_cast<IBaseClassificationItemNotification*>(&first), kItemChangeClientTag, kNoIndex);
    context->RegisterClient(&library, kItemLibraryClientTag, kNoIndex);
    context->RegisterClient(static_cast<IBaseClassificationItemNotification*>(&second), kItemChangeClientTag,
                            kNoIndex);
    context->RegisterClient(static_cast<IBaseClassificationItemNotification*>(&first), kItemChangeClientTag, 0);

    std::vector<IBaseClassificationItemNotification*> called;
    std::vector<ItemAccessor*> accessors;
    ForEachItemChangeClient(data->GetNotifyClients(),
                            [&](IBaseClassificationItemNotification* client, ItemAccessor& item) {
                                called.push_back(client);
                                accessors.push_back(&item);
                                EXPECT_TRUE(item.IsValid());
                                EXPECT_EQ(&itemFace, item.GetTypedInterface<FakeFace>());
                                EXPECT_EQ(context.get(), GetAccessorContext(item).get());
                                // The holder has position 0. Both clients see 1, so the item
                                // accessor made for the first client was detached before the one
                                // for the second was attached.
                                EXPECT_EQ(1u, item.GetContainerPosition());  // behind the holder
                            });
    EXPECT_EQ((std::vector<IBaseClassificationItemNotification*>{&first, &second}), called);
    // Nothing survives the walk: a new accessor takes the next position.
    UnspecifiedAccessor next(holder);
    EXPECT_EQ(1u, next.GetContainerPosition());
    // A data object without contexts has no list, so a null list must be accepted and call nobody.
    ForEachItemChangeClient(nullptr, [&](IBaseClassificationItemNotification*, ItemAccessor&) { FAIL(); });
}

}  // namespace
}  // namespace ctxtest
