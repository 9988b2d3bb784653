// User data and client registrations kept by a context.
#include "ContextTestDoubles.h"

#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <gtest/gtest.h>

namespace ctxtest {
namespace {

// Every test starts with a fresh fake data object and one context made on it. The tests store the
// addresses of a and b as values. key and otherKey count only by address, so they are two
// different keys although both hold 0.
struct UserDataFixture : ::testing::Test {
    UserDataFixture()
    {
        data = FakeData::Make();
        context = CreateDataPrivateContext(data);
    }
    // Gives the tests the Context class behind the interface, which they need for GetExtension and
    // Finalize.
    Context* Ctx() { return AsContext(context.get()); }

    StrongRef<FakeData> data;
    StrongRef<IContext> context;
    int a = 1, b = 2, key = 0, otherKey = 0;
};

TEST_F(UserDataFixture, OneEntryPerKeyAndIndex)
{
    // -1 and two rows (no binding: rows are added as they are written).
    for (std::uint32_t index : {kNoIndex, 0u, 4u}) {
        SCOPED_TRACE(static_cast<int>(index));
        context->SetUserData(&a, index, &key);
        // Writing again under the same index and key has to replace &a. If it appended instead,
        // the single removal below would leave an entry behind.
        context->SetUserData(&b, index, &key);
        EXPECT_EQ(&b, context->GetUserData(index, &key, nullptr));
        context->RemoveUserData(index, &key, nullptr);
        EXPECT_FALSE(context->HasUserData(index, &key, nullptr));  // there was one entry only
        EXPECT_EQ(nullptr, context->GetUserData(index, &key, nullptr));
    }
}

TEST_F(UserDataFixture, IndexesAndKeysAreIndependent)
{
    context->SetUserData(&a, kNoIndex, &key);
    context->SetUserData(&b, 0, &key);
    // The table now holds (kNoIndex, key), (0, key) and (kNoIndex, otherKey). The pair (0,
    // otherKey) was never written, so it must be absent even though its index and its key are each
    // in use.
    context->SetUserData(&b, kNoIndex, &otherKey);
    EXPECT_EQ(&a, context->GetUserData(kNoIndex, &key, nullptr));
    EXPECT_EQ(&b, context->GetUserData(0, &key, nullptr));
    EXPECT_EQ(&b, context->GetUserData(kNoIndex, &otherKey, nullptr));
    EXPECT_FALSE(context->HasUserData(0, &otherKey, nullptr));
    EXPECT_FALSE(context->HasUserData(9, &key, nullptr));  // a row the table does not have
    context->RemoveUserData(kNoIndex, &key, nullptr);
    EXPECT_EQ(&b, context->GetUserData(kNoIndex, &otherKey, nullptr));
    context->RemoveUserData(3, &key, nullptr);  // absent: nothing
    EXPECT_EQ(&b, context->GetUserData(0, &key, nullptr));
}

TEST_F(UserDataFixture, TryGetTellsAbsentFromStoredNull)
{
    // found starts as the opposite of the expected answer, here and before the second lookup, so
    // the check fails if the call leaves it untouched.
    bool found = true;
    EXPECT_EQ(nullptr, context->TryGetUserData(kNoIndex, &key, &found));
    EXPECT_FALSE(found);
    // A stored null is a real entry. The returned pointer is null before and after this line, so
    // only found and HasUserData tell the two states apart.
    context->SetUserData(nullptr, kNoIndex, &key);
    found = false;
    EXPECT_EQ(nullptr, context->TryGetUserData(kNoIndex, &key, &found));
    EXPECT_TRUE(found);
    EXPECT_TRUE(context->HasUserData(kNoIndex, &key, nullptr));
    EXPECT_EQ(nullptr, context->TryGetUserData(2, &key, nullptr));  // found may be null
}

TEST_F(UserDataFixture, ExtensionIsMadeOnFirstUseOnly)
{
    // The order matters: HasUserData must leave the context without an extension, while
    // GetUserData makes one even though it finds nothing. With the two calls swapped, the null
    // check between them would fail.
    EXPECT_FALSE(context->HasUserData(kNoIndex, &key, nullptr));
    EXPECT_EQ(nullptr, Ctx()->GetExtension());
    EXPECT_EQ(nullptr, context->GetUserData(kNoIndex, &key, nullptr));
    EXPECT_NE(nullptr, Ctx()->GetExtension());
}

TEST_F(UserDataFixture, AccessorsShareUserDataPerContextAndIndex)
{
    UnspecifiedAccessor first, second, elsewhere, row;
    first.InitializeFromContext(ContextID(context, kNoIndex));
    // first and second share both context and index, so they must see one entry. row differs only
    // in its index, and elsewhere only in its context, which is a second one on the same data
    // object.
    second.InitializeFromContext(ContextID(context, kNoIndex));
    row.InitializeFromContext(ContextID(context, 1));
    StrongRef<IContext> const otherContext = CreateDataPrivateContext(data);
    elsewhere.InitializeFromContext(ContextID(otherContext, kNoIndex));

    first.SetUserData(&a, &key);  // value first, key second
    EXPECT_EQ(&a, second.GetUserData(&key));
    EXPECT_TRUE(second.HasUserData(&key));
    EXPECT_FALSE(elsewhere.HasUserData(&key));
    EXPECT_FALSE(row.HasUserData(&key));
    row.SetUserData(&b, &key);
    bool found = false;
    EXPECT_EQ(&b, row.TryGetUserData(&key, &found));
    EXPECT_TRUE(found);
    // Removing through second takes away what first wrote, because the entry belongs to the
    // context and not to the accessor.
    second.RemoveUserData(&key);
    EXPECT_FALSE(first.HasUserData(&key));

    UnspecifiedAccessor unbound;
    // Without a context the write is dropped silently. The lookup must still set found to false
    // instead of leaving the true stored just below.
    unbound.SetUserData(&a, &key);
    found = true;
    EXPECT_EQ(nullptr, unbound.TryGetUserData(&key, &found));
    EXPECT_FALSE(found);
    EXPECT_FALSE(unbound.HasUserData(&key));
}

struct RegistrationFixture : UserDataFixture {
    // Fetches the list from the data object on each call, so the count reflects the registrations
    // at that moment for the given index alone.
    int Walk(std::uint32_t index = kNoIndex) { return CountWalk(data->GetNotifyClients(), index); }
    FakeItemClient client;
};

TEST_F(RegistrationFixture, RegisteringTwiceIsWalkedTwice)
{
    context->RegisterClient(&client, kItemChangeClientTag, kNoIndex);
    context->RegisterClient(&client, kItemChangeClientTag, kNoIndex);
    EXPECT_EQ(2, Walk());
    // Removes one of the two equal registrations, not both: the count goes from 2 to 1.
    context->UnregisterClient(&client, kItemChangeClientTag, kNoIndex);
    EXPECT_EQ(1, Walk());
}

TEST_F(RegistrationFixture, UnregisterMatchesClientAndTag)
{
    context->RegisterClient(&client, kItemLibraryClientTag, kNoIndex);
    context->RegisterClient(&client, kItemLibraryContentClientTag, kNoIndex);
    // The same client pointer is registered under two tags, so the tag must decide which
    // registration goes. The walk below must then find the content tag and nothing after it.
    context->UnregisterClient(&client, kItemLibraryClientTag, kNoIndex);
    INotifyClients::Iterator walk;
    INotifyClients* const list = data->GetNotifyClients();
    list->Begin(walk, kNoIndex);
    INotifyClients::ClientEntry entry;
    ASSERT_TRUE(list->Next(walk, entry));
    EXPECT_EQ(static_cast<std::uint32_t>(kItemLibraryContentClientTag), entry.tag);
    EXPECT_EQ(&client, entry.client);
    EXPECT_EQ(context.get(), entry.context.get());
    EXPECT_FALSE(list->Next(walk, entry));
}

TEST_F(RegistrationFixture, RowRegistrationsAreWalkedAtTheirRowOnly)
{
    context->RegisterClient(&client, kItemChangeClientTag, kNoIndex);
    context->RegisterClient(&client, kItemChangeClientTag, 2);
    // Row 2 now has two registrations and kNoIndex has one. A walk of row 2 gives 2 and not 3,
    // since registrations for the whole object are not mixed into a row's walk.
    context->RegisterClient(&client, kRowClientTag, 2);
    EXPECT_EQ(1, Walk());
    EXPECT_EQ(2, Walk(2));
    EXPECT_EQ(0, Walk(1));
    EXPECT_EQ(0, Walk(40));  // a row no table has
    context->UnregisterClient(&client, kRowClientTag, 2);
    EXPECT_EQ(1, Walk(2));
}

TEST_F(RegistrationFixture, FinalizeNullsRegistrationsAndKeepsUserData)
{
    context->RegisterClient(&client, kItemChangeClientTag, kNoIndex);
    context->RegisterClient(&client, kItemChangeClientTag, 1);
    context->SetUserData(&a, 1, &key);
    // Finalizing clears the client pointers but keeps the slots, so both registration arrays still
    // have size 1 afterwards. Code that reads them later has to expect null clients.
    Ctx()->Finalize();
    ContextExtension const* const extension = Ctx()->GetExtension();
    ASSERT_EQ(1u, extension->registrations.Size());
    EXPECT_EQ(nullptr, extension->registrations[0].client);
    std::size_t size = 0;
    RegisteredClient const* const row = Ctx()->GetExtension()->rowRegistrations.RowData(1, size);
    ASSERT_EQ(1u, size);
    EXPECT_EQ(nullptr, row[0].client);
    EXPECT_EQ(&a, context->GetUserData(1, &key, nullptr));
}

}  // namespace
}  // namespace ctxtest
