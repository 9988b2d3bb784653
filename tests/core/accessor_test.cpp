// Accessors: copying, rebinding, comparison, the typed kinds and client
// registrations.
#include "ContextTestDoubles.h"

#include <kesta/datamodel/DataAccessor.h>
#include <kesta/datamodel/ItemAccessor.h>
#include <kesta/datamodel/ItemLibraryAccessor.h>
#include <kesta/datamodel/ItemLibraryModifierAccessor.h>
#include <kesta/datamodel/Internal/ClientRegistration.h>
#include <kesta/datamodel/Internal/ItemLibraryInternalAccessor.h>
#include <kesta/datamodel/LowLevelItemLibraryAccessor.h>
#include <kesta/datamodel/MasterItemLibraryAccessor.h>
#include <kesta/datamodel/SlaveItemLibraryAccessor.h>
#include <kesta/datamodel/TypeAccessor.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ctxtest {
namespace {

// Exercises accessors against fake data objects whose faces the tests choose. An accessor is bound
// to a position, that is a context and an index, and then holds the face that the data answers for
// the accessor's kind. The tests follow this through copying, rebinding and comparison, and count
// face requests or compare face pointers to see what was fetched. DyingSourceFixture covers
// rebinding from a source that the rebinding itself destroys. The last fixture checks that client
// registrations are added and removed in step with the objects holding them.
struct AnswerFace : IUnspecified {
    virtual int Answer(int x) { return x + 1; }
    virtual std::string Name() const { return "face"; }
    virtual std::string Label() { return "label"; }
};

// A kind of the tests' own: reaches the protected members and forwards to
// AnswerFace like the typed kinds forward to theirs.
class ProbeAccessor : public BaseAccessor {
public:
    ProbeAccessor() = default;
    // The copy runs in the body, not in the base constructor: virtual calls reach
    // GetAccessorInterfaceID of this class only once the base part is built.
    ProbeAccessor(ProbeAccessor const& other) : BaseAccessor() { CopyFromOtherBaseAccessor(other); }
    ProbeAccessor& operator=(ProbeAccessor const& other)
    {
        BaseAccessor::operator=(other);
        return *this;
    }
    using BaseAccessor::IsItemAccessor;
    using BaseAccessor::ResetContext;

    // Forwards an argument to a non-const member; Name covers a const member and LabelOr a
    // caller-chosen fallback. Without a face they give 0, "" and "none".
    int Answer(int x) const { return CallInterface(&AnswerFace::Answer, x); }
    std::string Name() const { return CallInterface(&AnswerFace::Name); }
    std::string LabelOr() const { return CallInterfaceOr(std::string("none"), &AnswerFace::Label); }

protected:
    // Same id as DataAccessor, so a probe attached to the fixture's data finds dataFace.
    eInterfaceID GetAccessorInterfaceID() const override { return kDataInterfaceID; }
};

// One data object that answers a value face and a type face, with bound already attached to it as
// a value.
struct AccessorFixture : ::testing::Test {
    AccessorFixture()
    {
        data = FakeData::Make();
        data->faces[kDataInterfaceID] = &dataFace;
        data->faces[kTypeInterfaceID] = &typeFace;
        CreateClientContextForIData(data, bound);
    }
    // The data stores plain pointers to the faces, so they are declared before data and bound and
    // are destroyed after them.
    AnswerFace dataFace;
    FakeFace typeFace;
    StrongRef<FakeData> data;
    DataAccessor bound;
};

TEST_F(AccessorFixture, CopyAttachesWithoutAskingTheDataAgain)
{
    ASSERT_EQ(&dataFace, bound.GetTypedInterface<AnswerFace>());
    // Read after the face has been used once, so the request that fetched it is not counted
    // against the copies.
    int const asked = data->interfaceRequests;
    DataAccessor copy(bound);
    EXPECT_EQ(asked, data->interfaceRequests);
    EXPECT_TRUE(copy == bound);
    EXPECT_EQ(&dataFace, copy.GetTypedInterface<AnswerFace>());
    EXPECT_EQ(1u, copy.GetContainerPosition());

    DataAccessor assigned;
    assigned = bound;
    EXPECT_EQ(asked, data->interfaceRequests);
    EXPECT_EQ(&dataFace, assigned.GetTypedInterface<AnswerFace>());

    // Same position again: only the interface pointer is copied.
    assigned = copy;
    // Positions count from 0 in order of attachment: bound has 0, copy 1 and assigned 2. Assigning
    // from copy leaves assigned at 2.
    EXPECT_EQ(2u, assigned.GetContainerPosition());
    EXPECT_EQ(asked, data->interfaceRequests);
}

TEST_F(AccessorFixture, CopyToAnotherKindFetchesItsOwnInterface)
{
    int const asked = data->interfaceRequests;
    // The kinds differ, so the face held by bound is of no use here. The new accessor makes one
    // request for its own id and gets the data object itself.
    UnspecifiedAccessor sliced(bound);  // a DataAccessor copied as an UnspecifiedAccessor
    EXPECT_EQ(data.get(), sliced.GetTypedInterface<IData>());
    EXPECT_EQ(asked + 1, data->interfaceRequests);

    UnspecifiedAccessor assigned;
    assigned = bound;
    EXPECT_EQ(data.get(), assigned.GetTypedInterface<IData>());
    assigned = sliced;  // same position, same kind
    EXPECT_EQ(data.get(), assigned.GetTypedInterface<IData>());
    DataAccessor back;
    // The assignment is called through the base type, yet the target is still a DataAccessor, so
    // it ends up with the value face and not with the data object that sliced holds.
    static_cast<UnspecifiedAccessor&>(back) = sliced;  // from another kind
    EXPECT_EQ(&dataFace, back.GetTypedInterface<AnswerFace>());
}

TEST_F(AccessorFixture, RebindingAsAnotherKind)
{
    // A data object that answers only the type face, so the same position suits one kind and not
    // the other.
    auto typeData = FakeData::Make();
    typeData->faces[kTypeInterfaceID] = &typeFace;
    UnspecifiedAccessor model;
    CreateClientContextForIData(typeData, model);

    DataAccessor asData;
    asData.AttachTo(model);
    EXPECT_TRUE(asData.IsValidContext());
    EXPECT_FALSE(asData.IsValid());  // a type answers no value face
    TypeAccessor asType;
    // Takes the position over from an accessor that has no face, which shows that context and
    // index are enough to bind another kind.
    asType.InitializeFromContext(Internal::ContextID(GetAccessorContext(asData), asData.GetIndex()));
    EXPECT_TRUE(asType.IsValid());
    EXPECT_EQ(&typeFace, asType.GetTypedInterface<FakeFace>());
    // Equality looks at the position and not at the kind or face, so these two match although one
    // is invalid.
    EXPECT_TRUE(asType == asData);

    // An empty position unbinds: both the context and the face are gone.
    asType.InitializeFromContext(ContextID());
    EXPECT_FALSE(asType.IsValidContext());
    EXPECT_EQ(nullptr, asType.GetTypedInterface<FakeFace>());
}

TEST_F(AccessorFixture, TypedOperationsWithoutInterfaceAnswerEmpty)
{
    ProbeAccessor probe;
    EXPECT_EQ(0, probe.Answer(5));
    EXPECT_EQ("", probe.Name());
    EXPECT_EQ("none", probe.LabelOr());
    // After attaching, the same calls reach dataFace, where Answer(5) returns 5 + 1 = 6.
    probe.AttachTo(bound);
    EXPECT_EQ(6, probe.Answer(5));
    EXPECT_EQ("face", probe.Name());
    EXPECT_EQ("label", probe.LabelOr());
}

TEST_F(AccessorFixture, ComparisonsAndIdentity)
{
    StrongRef<IContext> const context = GetAccessorContext(bound);
    // A second context on the same data. It separates the comparisons that look at the context
    // from the _NoContext ones, which look at the data and the index.
    StrongRef<IContext> const otherContext = CreateDataPrivateContext(data);
    ProbeAccessor dataLevel, row0, row1, elsewhere0;
    dataLevel.InitializeFromContext(ContextID(context, kNoIndex));
    row0.InitializeFromContext(ContextID(context, 0));
    row1.InitializeFromContext(ContextID(context, 1));
    elsewhere0.InitializeFromContext(ContextID(otherContext, 0));

    EXPECT_TRUE(dataLevel < row0);  // -1 first
    EXPECT_FALSE(row0 < dataLevel);
    EXPECT_TRUE(row0 < row1);
    // Same data and same row 0, but different contexts, so the plain comparison differs while
    // Equals_NoContext agrees.
    EXPECT_TRUE(elsewhere0 != row0);
    EXPECT_TRUE(elsewhere0.Equals_NoContext(row0));
    EXPECT_FALSE(elsewhere0.Lesser_NoContext(row0));
    EXPECT_TRUE(row0.Lesser_NoContext(row1));
    EXPECT_TRUE(dataLevel.Lesser_NoContext(row0));
    // A row and the data level do not match, whereas rows 0 and 1 do, even across the two
    // contexts.
    EXPECT_FALSE(row0.HasSameDataOrContainer(dataLevel));
    EXPECT_TRUE(row0.HasSameDataOrContainer(row1));
    EXPECT_TRUE(elsewhere0.HasSameDataOrContainer(row1));
    // The answer is false even for an accessor compared with itself, so this call cannot serve as
    // an equality test.
    EXPECT_FALSE(row0.IsDataEquivalent(row0));

    // Clear keeps the index.
    row1.Clear();
    // IsItemAccessor depends on the index alone, so row 1 still counts as an item after its
    // context is gone.
    EXPECT_TRUE(row1.IsItemAccessor());
    EXPECT_FALSE(row1.IsValidContext());
    EXPECT_FALSE(dataLevel.IsItemAccessor());
    // Unbound accessors compare by a null context and identity 0.
    ProbeAccessor unbound;
    EXPECT_TRUE(unbound < dataLevel);
    EXPECT_FALSE(unbound.Equals_NoContext(dataLevel));
}

TEST_F(AccessorFixture, ResetContext)
{
    StrongRef<IContext> const context = GetAccessorContext(bound);
    ProbeAccessor probe;
    // Index -1 is the data level, where the value face is found.
    probe.ResetContext(context, -1);
    EXPECT_EQ(&dataFace, probe.GetTypedInterface<AnswerFace>());
    EXPECT_FALSE(probe.IsItemAccessor());
    // Moving to row 2 within the same context must drop the old face: keeping dataFace would let
    // the probe answer for the wrong position.
    probe.ResetContext(GetAccessorContext(probe), 2);  // same context, another row
    EXPECT_TRUE(probe.IsItemAccessor());
    EXPECT_EQ(nullptr, probe.GetTypedInterface<AnswerFace>());  // no binding
    probe.ResetContext(StrongRef<IContext>(), -1);
    EXPECT_FALSE(probe.IsValidContext());
}

// A data object that is held only by the context of `victim` and owns the
// source of the rebinding: detaching `victim` destroys the source.
struct DyingSourceFixture : ::testing::Test {
    // Builds the ownership chain. Once the constructor returns, only the context of victim holds
    // the dying object, which in turn owns an accessor, a context reference and a position that
    // all lead to target.
    DyingSourceFixture()
    {
        target = FakeData::Make();
        target->faces[kDataInterfaceID] = &face;
        CreateClientContextForIData(target, keeper);

        auto dying = FakeData::Make();
        dying->destroyed = &destroyed;
        // Copies of keeper's binding, one for each way of rebinding that the tests try.
        dying->ownedAccessor.reset(new UnspecifiedAccessor(keeper));
        dying->ownedContext = GetAccessorContext(keeper);
        dying->ownedPosition.reset(new ContextID(GetAccessorContext(keeper), kNoIndex));
        source = dying.get();
        CreateClientContextForIData(dying, victim);
    }

    AnswerFace face;
    StrongRef<FakeData> target;
    // Keeps target's context alive on its own, so the destination of the rebinding survives the
    // source.
    UnspecifiedAccessor keeper;
    ProbeAccessor victim;
    // Does not own. It may be used only until the last accessor on the dying object lets go.
    FakeData* source = nullptr;
    bool destroyed = false;
};

TEST_F(DyingSourceFixture, AssignmentFromASourceThatDetachingDestroys)
{
    // An accessor of the same kind as the source is needed here, and victim is a ProbeAccessor. So
    // sameKind joins first and victim lets go, leaving sameKind as the only holder.
    UnspecifiedAccessor sameKind;
    CreateClientContextForIData(source->GetSelf(), sameKind);
    UnspecifiedAccessor* const from = source->ownedAccessor.get();
    victim.Clear();
    ASSERT_FALSE(destroyed);  // sameKind still holds it
    // The assignment has to secure what it needs from the source before it detaches, because
    // afterwards `from` points into a destroyed object.
    sameKind = *from;         // detaching sameKind ends `from`
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(GetAccessorContext(keeper).get(), GetAccessorContext(sameKind).get());
    EXPECT_EQ(target.get(), sameKind.GetTypedInterface<IData>());
}

TEST_F(DyingSourceFixture, InitializeFromAPositionThatDetachingDestroys)
{
    // The argument lives inside the object that victim is about to release, so the position must
    // be secured before detaching.
    victim.InitializeFromContext(*source->ownedPosition);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(&face, victim.GetTypedInterface<AnswerFace>());
}

TEST_F(DyingSourceFixture, ResetContextToAReferenceThatDetachingDestroys)
{
    // Here the context reference itself is a member of the dying object. Its target has to be held
    // before the old context is dropped.
    victim.ResetContext(source->ownedContext, -1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(&face, victim.GetTypedInterface<AnswerFace>());
}

// Each kind fetches the face of its own id.
TEST(AccessorKindsTest, EveryKindFetchesTheFaceOfItsId)
{
    // Each face is allocated separately, so the pointers stored in data stay valid when the vector
    // grows. Declared before data, the faces also outlive it.
    std::vector<std::unique_ptr<FakeFace>> faces;
    auto data = FakeData::Make();
    for (eInterfaceID id : {kDataInterfaceID, kTypeInterfaceID, kItemLibraryInterfaceID,
                            kItemLibraryInternalInterfaceID, kLowLevelItemLibraryInterfaceID,
                            kItemLibraryModifierInterfaceID, kItemInterfaceID, kMasterItemLibraryInterfaceID,
                            kSlaveItemLibraryInterfaceID}) {
        // Every face carries its interface id as a number, so the face an accessor ends up with
        // tells which id it asked for.
        faces.emplace_back(new FakeFace(static_cast<int>(id)));
        data->faces[id] = faces.back().get();
    }
    UnspecifiedAccessor model;
    CreateClientContextForIData(data, model);
    EXPECT_EQ(data.get(), model.GetTypedInterface<IData>());

    // Takes a fresh accessor of any kind by value, attaches it to the model and reports the id of
    // the face it found, or -1 for none.
    auto idOf = [&](auto accessor) {
        accessor.AttachTo(model);
        FakeFace* const face = accessor.template GetTypedInterface<FakeFace>();
        return face != nullptr ? face->id : -1;
    };
    // Written as numbers, not as enum names, so a changed id value fails here as well as a kind
    // that fetches the wrong face.
    EXPECT_EQ(0x12, idOf(DataAccessor()));
    EXPECT_EQ(0x13, idOf(TypeAccessor()));
    EXPECT_EQ(0x20, idOf(ItemLibraryAccessor()));
    EXPECT_EQ(0x21, idOf(Internal::ItemLibraryInternalAccessor()));
    EXPECT_EQ(0x22, idOf(LowLevelItemLibraryAccessor()));
    EXPECT_EQ(0x23, idOf(ItemLibraryModifierAccessor()));
    EXPECT_EQ(0x24, idOf(ItemAccessor()));
    EXPECT_EQ(0x2C, idOf(MasterItemLibraryAccessor()));
    EXPECT_EQ(0x2D, idOf(SlaveItemLibraryAccessor()));

    // Faces themselves answer "no typed interface".
    EXPECT_EQ(kNoInterfaceID, faces[0]->GetInterfaceID());
    EXPECT_EQ(kNoInterfaceID, data->GetInterfaceID());
    EXPECT_EQ(kUnspecifiedInterfaceID, model.GetAccessorInterfaceID());
}

struct RegistrationHolderFixture : ::testing::Test {
    RegistrationHolderFixture()
    {
        data = FakeData::Make();
        CreateClientContextForIData(data, model);
    }
    // Counts the data-level clients; rows are counted by passing an index to CountWalk.
    int Registered() { return CountWalk(data->GetNotifyClients()); }

    StrongRef<FakeData> data;
    UnspecifiedAccessor model;
    FakeItemClient client;
};

TEST_F(RegistrationHolderFixture, CopiesRegisterAndReleaseUnregisters)
{
    {
        ClientRegistration empty;
        // Without a client the position is kept and copied, but nothing is registered, so the
        // count stays 0.
        ClientRegistration noClient(model, nullptr);
        ClientRegistration copy(noClient);
        EXPECT_TRUE(copy.IsValidContext());
        EXPECT_EQ(0, Registered());
    }
    {
        ClientRegistration registration(model, &client);
        EXPECT_EQ(1, Registered());
        // A copy makes a registration of its own, so one client is now listed twice, and each
        // holder removes only its own entry.
        ClientRegistration copy(registration);
        EXPECT_EQ(2, Registered());
        EXPECT_EQ(&client, copy.GetClient());
        copy.Release();
        EXPECT_EQ(1, Registered());
        EXPECT_FALSE(copy.IsValidContext());
        EXPECT_EQ(nullptr, copy.GetClient());
        copy = registration;  // release (nothing), then copy
        EXPECT_EQ(2, Registered());
        copy = registration;  // release, then copy: still two
        EXPECT_EQ(2, Registered());
        ClientRegistration other;
        // Assigning an empty registration just releases: the count falls from 2 to 1, and the end
        // of the scope removes the last one.
        copy = other;
        EXPECT_EQ(1, Registered());
    }
    EXPECT_EQ(0, Registered());
}

TEST_F(RegistrationHolderFixture, UnregistersAlsoWithoutInterface)
{
    // Changed after model was bound, so the accessor attached below has a context but no
    // interface. Registering and unregistering must work from the context and index alone.
    data->answerSelf = false;  // the position gives no interface
    {
        UnspecifiedAccessor position;
        position.AttachTo(model);
        ASSERT_FALSE(position.IsValid());
        ClientRegistration registration(position, &client);
        ClientRegistration rowRegistration;
        {
            UnspecifiedAccessor row;
            row.InitializeFromContext(ContextID(GetAccessorContext(model), 2));
            // The temporary is gone after this statement and row after the block, yet one row
            // registration remains: the holder keeps its own position.
            rowRegistration = ClientRegistration(row, &client);
        }
        // Clients of the data level and of row 2 are counted apart, one each.
        EXPECT_EQ(1, Registered());
        EXPECT_EQ(1, CountWalk(data->GetNotifyClients(), 2));
    }
    EXPECT_EQ(0, Registered());
    EXPECT_EQ(0, CountWalk(data->GetNotifyClients(), 2));
}

TEST_F(RegistrationHolderFixture, GetAccessorContext)
{
    StrongRef<IContext> const context = GetAccessorContext(model);
    ASSERT_TRUE(context);
    EXPECT_EQ(data.get(), context->GetData().get());
    // Works for a bare position too, and the index plays no part in which context comes back.
    EXPECT_EQ(context.get(), GetAccessorContext(ContextID(context, 3)).get());
    // An unbound accessor gives an empty reference, so callers must check before using it.
    EXPECT_FALSE(GetAccessorContext(UnspecifiedAccessor()));
}

}  // namespace
}  // namespace ctxtest
