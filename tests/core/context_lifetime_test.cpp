// Contexts: creation, the data reference of each kind, the parent chain and
// finalization.
#include "ContextTestDoubles.h"

#include <kesta/datamodel/DataAccessor.h>
#include <kesta/datamodel/Internal/DataReference.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ctxtest {
namespace {

TEST(ContextLifetimeTest, ClientContextLivesAsLongAsItsLastAccessorAndFinalizesBeforeItsData)
{
    Journal journal;
    bool destroyed = false;
    SoftRef<IContext> weakContext;
    {
        auto data = FakeData::Make(&journal, "D");
        data->destroyed = &destroyed;
        auto first = std::make_unique<UnspecifiedAccessor>();
        CreateClientContextForIData(data, *first);
        EXPECT_EQ(data.get(), first->GetTypedInterface<IUnspecified>());
        EXPECT_TRUE(first->IsValid());
        weakContext = GetAccessorContext(*first);
        ASSERT_NE(nullptr, data->GetNotifyClients());

        UnspecifiedAccessor second(*first);
        data.reset();  // the context alone holds the data now
        first.reset();
        EXPECT_FALSE(destroyed);
        EXPECT_FALSE(weakContext.IsExpired());
        EXPECT_TRUE(journal.events.empty());
    }
    // The last accessor went: the context finalized, then the data died.
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(weakContext.IsExpired());
    int const finalized = journal.IndexOf("finalize context of D");
    int const last = journal.IndexOf("last reference D");
    int const gone = journal.IndexOf("destroyed D");
    ASSERT_GE(finalized, 0);
    EXPECT_LT(finalized, last);
    EXPECT_LT(last, gone);
}

TEST(ContextLifetimeTest, DataPrivateContextDoesNotKeepItsData)
{
    bool destroyed = false;
    auto data = FakeData::Make();
    data->destroyed = &destroyed;
    StrongRef<IContext> const context = CreateDataPrivateContext(data);
    EXPECT_EQ(data.get(), context->GetData().get());
    EXPECT_EQ(1u, data.use_count());

    std::vector<StrongRef<IContext>> attached;
    GetAttachedContexts(data, attached);
    EXPECT_TRUE(attached.empty());  // data-private contexts are left out

    data.reset();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(context->GetData());
    EXPECT_EQ(nullptr, context->GetDataReference()->Raw());
    EXPECT_TRUE(AsContext(context.get())->IsFinalizing());  // told by the data's release
}

TEST(ContextLifetimeTest, GetAttachedContextsListsTheClientContexts)
{
    auto data = FakeData::Make();
    std::vector<StrongRef<IContext>> attached;
    GetAttachedContexts(data, attached);
    EXPECT_TRUE(attached.empty());  // no list yet

    UnspecifiedAccessor a, b;
    CreateClientContextForIData(data, a);
    CreateClientContextForIData(data, b);
    StrongRef<IContext> const privateContext = CreateDataPrivateContext(data);
    GetAttachedContexts(data, attached);
    ASSERT_EQ(2u, attached.size());
    EXPECT_EQ(GetAccessorContext(a).get(), attached[0].get());
    EXPECT_EQ(GetAccessorContext(b).get(), attached[1].get());
}

TEST(ContextLifetimeTest, CreateClientContextMovesAnAccessorBoundElsewhere)
{
    auto oldData = FakeData::Make();
    auto newData = FakeData::Make();
    FakeFace face;
    newData->faces[kDataInterfaceID] = &face;
    DataAccessor keeper;
    CreateClientContextForIData(oldData, keeper);
    DataAccessor moving(keeper);
    Context* const oldContext = ContextOf(keeper);

    CreateClientContextForIData(newData, moving);
    EXPECT_NE(oldContext, ContextOf(moving));
    EXPECT_EQ(newData.get(), ContextOf(moving)->GetData().get());
    EXPECT_EQ(kNoIndex, moving.GetIndex());
    EXPECT_EQ(&face, moving.GetTypedInterface<FakeFace>());
    EXPECT_EQ(0u, keeper.GetContainerPosition());  // the old context kept only the keeper
}

TEST(ContextLifetimeTest, EmptyDataMakesNoContext)
{
    UnspecifiedAccessor fresh;
    CreateClientContextForIData(StrongRef<IData>(), fresh);
    EXPECT_FALSE(GetAccessorContext(fresh));
    EXPECT_FALSE(fresh.IsValid());
    EXPECT_EQ(nullptr, fresh.GetTypedInterface<IUnspecified>());

    // An accessor bound elsewhere stays where it was.
    auto data = FakeData::Make();
    UnspecifiedAccessor bound;
    CreateClientContextForIData(data, bound);
    Context* const before = ContextOf(bound);
    CreateClientContextForIData(StrongRef<IData>(), bound);
    EXPECT_EQ(before, ContextOf(bound));
    EXPECT_EQ(data.get(), bound.GetTypedInterface<IUnspecified>());

    EXPECT_FALSE(CreateDataPrivateContext(StrongRef<IData>()));
}

TEST(ContextLifetimeTest, ContextIDPositions)
{
    auto rootData = FakeData::Make();
    auto childData = FakeData::Make();
    StrongRef<IContext> const root = CreateDataPrivateContext(rootData);
    FakeBinding binding(4);
    rootData->binding = &binding;
    root->RebindData(rootData);  // picks up the binding
    StrongRef<IContext> const child = root->GetOrCreateChildContext(childData, 2, 5);

    ContextID position;
    child->MakeContextID(position, 0);
    EXPECT_EQ(ContextID(child, kNoIndex), position);
    child->MakeContextID(position, 1);
    EXPECT_EQ(ContextID(root, 2), position);
    child->MakeContextID(position, 2);
    EXPECT_FALSE(position.HasContext());
    EXPECT_EQ(kNoIndex, position.m_index);
    root->MakeContextID(position, 1);
    EXPECT_FALSE(position.HasContext());

    // Ordering of positions: by context, then by signed index.
    EXPECT_TRUE(ContextID(root, kNoIndex) < ContextID(root, 0));
}

TEST(ContextLifetimeTest, FindContextWithInterfaceLooksOutwardsOnly)
{
    FakeFace rootFace;
    auto rootData = FakeData::Make();
    auto childData = FakeData::Make();
    rootData->faces[kDataInterfaceID] = &rootFace;
    childData->faces[kDataInterfaceID] = &rootFace;  // never asked: the start is skipped
    FakeBinding binding(3);
    rootData->binding = &binding;
    StrongRef<IContext> const root = CreateDataPrivateContext(rootData);
    StrongRef<IContext> const child = root->GetOrCreateChildContext(childData, 1, 0);

    int const childAsked = childData->interfaceRequests;  // its binding, when bound
    ContextID found;
    IUnspecified* face = &rootFace;
    // From (child, -1) the walk asks the parent's row 1 first (the binding).
    child->FindContextWithInterface(found, kDataInterfaceID, kNoIndex, &face);
    EXPECT_EQ(ContextID(root, 1), found);
    EXPECT_EQ(binding.FaceOf(1), face);
    EXPECT_EQ(childAsked, childData->interfaceRequests);

    // The binding knows no such id: the walk goes on to the root's data.
    child->FindContextWithInterface(found, kNoInterfaceID, kNoIndex, &face);
    EXPECT_FALSE(found.HasContext());
    EXPECT_EQ(nullptr, face);

    rootData->binding = nullptr;
    root->RebindData(rootData);
    child->FindContextWithInterface(found, kDataInterfaceID, kNoIndex, &face);
    EXPECT_FALSE(found.HasContext());  // a row without binding ends the search
}

TEST(ContextLifetimeTest, RebaseContextMirrorsTheChainBelowANewRoot)
{
    auto a = FakeData::Make();
    auto b = FakeData::Make();
    auto c = FakeData::Make();
    StrongRef<IContext> const root = CreateDataPrivateContext(a);
    StrongRef<IContext> const mid = root->GetOrCreateChildContext(b, kNoIndex, 3);
    StrongRef<IContext> const leaf = mid->GetOrCreateChildContext(c, kNoIndex, 4);
    StrongRef<IContext> const newRoot = CreateDataPrivateContext(a);

    StrongRef<IContext> out;
    root->RebaseContext(out, root, newRoot);
    EXPECT_EQ(newRoot.get(), out.get());

    root->RebaseContext(out, leaf, newRoot);
    ASSERT_TRUE(out);
    EXPECT_NE(leaf.get(), out.get());
    EXPECT_EQ(c.get(), out->GetData().get());
    EXPECT_EQ(4, out->GetCreationFlag());
    ContextID up;
    out->MakeContextID(up, 2);
    EXPECT_EQ(newRoot.get(), up.m_context.get());
    // The mirrored middle level is found again, not made twice.
    StrongRef<IContext> again;
    root->RebaseContext(again, leaf, newRoot);
    EXPECT_EQ(out.get(), again.get());

    StrongRef<IContext> const stranger = CreateDataPrivateContext(b);
    root->RebaseContext(out, stranger, newRoot);
    EXPECT_FALSE(out);
}

TEST(ContextLifetimeTest, ChildContextsAreFoundAgainAndTakeTheirKind)
{
    auto own = FakeData::Make();
    auto other = FakeData::Make();
    StrongRef<IContext> const parent = CreateDataPrivateContext(own);
    StrongRef<IContext> const first = parent->GetOrCreateChildContext(other, kNoIndex, 1);
    EXPECT_EQ(first.get(), parent->GetOrCreateChildContext(other, kNoIndex, 9).get());
    EXPECT_EQ(1, first->GetCreationFlag());  // the second call's flag is ignored
    EXPECT_EQ(kClientContext, AsContext(first.get())->GetKind());

    StrongRef<IContext> const same = parent->GetOrCreateChildContext(own, kNoIndex, 0);
    EXPECT_EQ(kDataPrivateContext, AsContext(same.get())->GetKind());

    // Rows: another data object in the same row is a second child.
    StrongRef<IContext> const row0 = parent->GetOrCreateChildContext(other, 0, 0);
    StrongRef<IContext> const row0b = parent->GetOrCreateChildContext(own, 0, 0);
    EXPECT_NE(row0.get(), row0b.get());
    EXPECT_EQ(row0.get(), parent->GetOrCreateChildContext(other, 0, 0).get());
    EXPECT_NE(first.get(), row0.get());
}

// Finalizing a parent finalizes every child, most recently recorded first,
// each before its own children, and leaves no accessor bound.
TEST(ContextLifetimeTest, FinalizeOrderOfAChainOfChildren)
{
    Journal journal;
    auto rootData = FakeData::Make(&journal, "root");
    auto aData = FakeData::Make(&journal, "a");
    auto bData = FakeData::Make(&journal, "b");
    auto grandData = FakeData::Make(&journal, "grand");
    auto rowData = FakeData::Make(&journal, "row");
    FakeBinding binding(2);
    rootData->binding = &binding;

    StrongRef<IContext> root = CreateDataPrivateContext(rootData);
    StrongRef<IContext> const a = root->GetOrCreateChildContext(aData, kNoIndex, 2);
    StrongRef<IContext> const b = root->GetOrCreateChildContext(bData, kNoIndex, 0);
    StrongRef<IContext> const grand = a->GetOrCreateChildContext(grandData, kNoIndex, 0);
    StrongRef<IContext> const row = root->GetOrCreateChildContext(rowData, 1, 0);

    UnspecifiedAccessor onRoot, onGrand, onRow;
    onRoot.InitializeFromContext(ContextID(root, kNoIndex));
    onGrand.InitializeFromContext(ContextID(grand, kNoIndex));
    onRow.InitializeFromContext(ContextID(row, kNoIndex));
    ASSERT_TRUE(onGrand.IsValid());

    AsContext(root.get())->Finalize();
    EXPECT_EQ((std::vector<std::string>{"finalize context of root", "finalize context of b",
                                        "finalize context of a", "finalize context of grand",
                                        "finalize context of row"}),
              journal.events);
    for (BaseAccessor const* accessor : {static_cast<BaseAccessor*>(&onRoot), static_cast<BaseAccessor*>(&onGrand),
                                         static_cast<BaseAccessor*>(&onRow)}) {
        EXPECT_FALSE(accessor->IsValidContext());
        EXPECT_EQ(nullptr, accessor->GetTypedInterface<IUnspecified>());
    }
    ContextID up;
    grand->MakeContextID(up, 1);
    EXPECT_FALSE(up.HasContext());  // orphaned

    // A second finalization does not tell the data object again.
    AsContext(a.get())->Finalize();
    EXPECT_EQ(1, aData->contextFinalizations);
    EXPECT_EQ(2, a->GetCreationFlag());
}

TEST(ContextLifetimeTest, LastReferenceHookFinalizesOnceAndKeepsTheCreationFlag)
{
    auto parentData = FakeData::Make();
    auto childData = FakeData::Make();
    StrongRef<IContext> const parent = CreateDataPrivateContext(parentData);
    StrongRef<IContext> child = parent->GetOrCreateChildContext(childData, kNoIndex, 6);
    SoftRef<IContext> const weakChild = child;
    StrongRef<IContext> extra = child;  // not the last: no hook
    child.reset();
    EXPECT_EQ(0, childData->contextFinalizations);
    extra.reset();
    EXPECT_EQ(1, childData->contextFinalizations);
    EXPECT_TRUE(weakChild.IsExpired());
    // The parent no longer records it: a new child is made.
    EXPECT_EQ(6, parent->GetOrCreateChildContext(childData, kNoIndex, 6)->GetCreationFlag());
}

// The hook called by hand, while accessors still hold the context, unbinds
// them as finalization does; the context goes once that is done (the
// sanitizer build catches a use after it went).
TEST(ContextLifetimeTest, HookCalledWhileAccessorsHoldTheContext)
{
    for (std::size_t const count : {std::size_t(1), std::size_t(2)}) {
        auto data = FakeData::Make();
        std::vector<UnspecifiedAccessor> held(count);
        CreateClientContextForIData(data, held[0]);
        for (std::size_t i = 1; i < count; ++i) {
            held[i] = held[0];
        }
        SoftRef<IContext> const weak = GetAccessorContext(held[0]);
        IContext* const raw = GetAccessorContext(held[0]).get();
        raw->OnLastReferenceReleased();
        for (UnspecifiedAccessor const& accessor : held) {
            EXPECT_FALSE(accessor.IsValid()) << count;
        }
        EXPECT_TRUE(weak.IsExpired()) << count;
        EXPECT_GE(data->contextFinalizations, 1) << count;
    }
}

TEST(ContextLifetimeTest, DataReleaseFinalizesTheTreeOfADataPrivateRoot)
{
    Journal journal;
    auto rootData = FakeData::Make(&journal, "root");
    auto childData = FakeData::Make(&journal, "child");
    StrongRef<IContext> const root = CreateDataPrivateContext(rootData);
    UnspecifiedAccessor onChild;
    onChild.InitializeFromContext(ContextID(root->GetOrCreateChildContext(childData, kNoIndex, 0), kNoIndex));
    childData.reset();  // the child (a client context) holds it now
    ASSERT_TRUE(onChild.IsValid());

    rootData.reset();
    // The root finalized with its data's release and took the child along,
    // whose data went once its context let it go.
    EXPECT_FALSE(onChild.IsValidContext());
    EXPECT_TRUE(journal.Has("destroyed child"));
    EXPECT_TRUE(journal.Has("destroyed root"));
    EXPECT_LT(journal.IndexOf("finalize context of child"), journal.IndexOf("destroyed child"));
}

}  // namespace
}  // namespace ctxtest
