/*
 * Checks the notification payloads in two roles: as transactions that travel through the
 * dictionary, and as reference-counted objects with an identity. The table from PayloadCases
 * drives the round-trip and the truncation tests: a payload is written as its name followed by its
 * fields, read back by that name, and compared through FieldsOf. AsPayload takes ownership of what
 * the dictionary returns, so each read object is released at the end of its scope. The remaining
 * tests build streams by hand or look at kinds, equality, instance counts and null texts directly.
 */
#include "changes/TransactionTestSupport.h"

#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>

using namespace txntest;

namespace {

class NotificationInfoTest : public TransactionTest {};

using Held = kesta::datamodel::IntrusiveRef<IBaseNotificationInfo>;

// The payload face of a transaction read back (null when it is none).
Held AsPayload(ITransactionSupport* item)
{
    // A cross cast between two faces of one object: the transaction face does not derive from the
    // payload face, so the dynamic type has to be asked.
    auto* info = dynamic_cast<IBaseNotificationInfo*>(item);
    // The caller owns what the dictionary returns, so an item that is no payload is deleted here;
    // otherwise it would leak when null is returned.
    if (item != nullptr && info == nullptr) {
        delete item;
    }
    // Adopt takes over the existing reference without adding one; a null pointer gives an empty
    // Held.
    return Held::Adopt(info);
}

// Every field a payload class carries, for comparing a payload read back.
struct Fields {
    ItemID item;
    std::string text;
    // Kinds without an identifier, text or state leave the defaults, so two begin payloads compare
    // as equal sets of fields.
    long state = 0;
};

// Asks each kind in turn, since GetNotificationOfType gives null for a payload of another kind.
// `text` holds the object id for a source item and the key for changed tags. Begin and end
// payloads match no branch and return the defaults.
Fields FieldsOf(IBaseNotificationInfo* info)
{
    Fields fields;
    if (auto* p = CItemAddedNotification::GetNotificationOfType(info)) {
        fields.item = p->GetItemID();
    } else if (auto* p = CItemToBeRemovedNotification::GetNotificationOfType(info)) {
        fields.item = p->GetItemID();
    } else if (auto* p = CItemNameChangedNotification::GetNotificationOfType(info)) {
        fields.item = p->GetItemID();
    } else if (auto* p = CDBSourceItemToBeRemovedNotification::GetNotificationOfType(info)) {
        fields.text = p->GetObjectID();
    } else if (auto* p = CItemTagsChangedNotification::GetNotificationOfType(info)) {
        fields.item = p->GetItemID();
        fields.text = p->GetKey();
    } else if (auto* p = CItemAccessStateChangedNotification::GetNotificationOfType(info)) {
        fields.item = p->GetItemID();
        fields.state = p->GetAccessState();
    }
    return fields;
}

struct PayloadCase {
    char const* label;
    // Builds a fresh payload on each call, because the caller adopts the result and releases it.
    std::function<IBaseNotificationInfo*()> make;
    char const* name;
    // The bytes expected after the name, without the name itself.
    Bytes payload;
};

std::vector<PayloadCase> PayloadCases()
{
    ItemID const item = Persistent(LibType::gType, "uid-7", "p");
    // Str puts a four-byte length before the characters, so an identifier is two such strings: 4 +
    // 14 bytes for the first and 4 + 20 for the second, 42 in all.
    Bytes const itemBytes = Cat({Str("BaseItemIDImpl"), Str("3Kesta_type uid-7 p ")});
    // The [=] lambdas copy `item`, which is gone by the time a test calls them. The state is
    // written as four bytes, highest first: 3 becomes 00 00 00 03 and -2 becomes FF FF FF FE. An
    // empty identifier and an empty key each take four zero bytes.
    return {
        {"begin", [] { return new CBeginChangeNotification(); }, "ItemLib begin change Notification", B({})},
        {"end", [] { return new CEndChangeNotification(); }, "ItemLib end change Notification", B({})},
        {"added", [=] { return new CItemAddedNotification(item); }, "ItemLib item added Notification", itemBytes},
        {"to be removed", [=] { return new CItemToBeRemovedNotification(item); },
         "ItemLib item to be removed Notification", itemBytes},
        {"source item to be removed", [] { return new CDBSourceItemToBeRemovedNotification("0A-11"); },
         "ItemLib source item to be removed Notification", Str("0A-11")},
        {"name changed", [=] { return new CItemNameChangedNotification(item); },
         "ItemLib item name changed Notification", itemBytes},
        {"tags changed", [=] { return new CItemTagsChangedNotification(item, "Tags"); },
         "ItemLib item tags changed Notification", Cat({itemBytes, Str("Tags")})},
        {"tags changed, empty key", [=] { return new CItemTagsChangedNotification(item, ""); },
         "ItemLib item tags changed Notification", Cat({itemBytes, B({0, 0, 0, 0})})},
        {"access state changed", [=] { return new CItemAccessStateChangedNotification(item, 3); },
         "ItemLib item access state changed Notification", Cat({itemBytes, B({0, 0, 0, 3})})},
        {"access state changed, negative", [] { return new CItemAccessStateChangedNotification(ItemID(), -2); },
         "ItemLib item access state changed Notification", B({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFE})},
    };
}

TEST_F(NotificationInfoTest, EveryPayloadTypeTravelsThroughTheDictionary)
{
    ::TransactionDictionary* const dictionary = Transactions();
    for (PayloadCase const& c : PayloadCases()) {
        SCOPED_TRACE(c.label);
        Held const written = Held::Adopt(c.make());
        EXPECT_STREQ(written->GetNotificationName(), c.name);
        auto* transaction = dynamic_cast<ITransactionSupport*>(written.get());
        ASSERT_NE(transaction, nullptr);
        // Both sides are char pointers, so this compares addresses and not text.
        EXPECT_EQ(transaction->GetTransactionID(), written->GetNotificationName());

        Bytes bytes;
        TransactionOutputStream out(bytes);
        dictionary->WriteTransactionToStream(transaction, out);
        // Compared as hex text so that a mismatch shows the bytes in the failure message.
        EXPECT_EQ(Hex(bytes), Hex(Cat({Str(c.name), c.payload})));

        CTransactionInputStream in(bytes);
        Held const read = AsPayload(dictionary->GetTransactionFromStream(in));
        ASSERT_NE(read, nullptr);
        // A reader that left bytes behind would put the next transaction in the same stream out of
        // step.
        EXPECT_EQ(in.GetBytesLeft(), 0u);
        EXPECT_NE(read.get(), written.get());
        // Dereferencing gives typeid the dynamic type, so this catches a name registered with the
        // wrong class.
        EXPECT_EQ(typeid(*read), typeid(*written));
        EXPECT_EQ(read->GetNotificationName(), written->GetNotificationName()) << "the same name pointer";
        Fields const expected = FieldsOf(written.get());
        Fields const actual = FieldsOf(read.get());
        EXPECT_EQ(actual.item, expected.item);
        EXPECT_EQ(actual.text, expected.text);
        EXPECT_EQ(actual.state, expected.state);
    }
}

// Any cut of a payload still yields its object (with defaults for what was
// not read) once the name is whole, and never reads past the end.
TEST_F(NotificationInfoTest, CutPayloadsKeepTheirDefaults)
{
    ::TransactionDictionary* const dictionary = Transactions();
    for (PayloadCase const& c : PayloadCases()) {
        SCOPED_TRACE(c.label);
        Held const written = Held::Adopt(c.make());
        Bytes bytes;
        TransactionOutputStream out(bytes);
        dictionary->WriteTransactionToStream(dynamic_cast<ITransactionSupport*>(written.get()), out);
        // Four length bytes plus the characters. For "ItemLib end change Notification" that is 4 +
        // 31 = 35, which is also the whole stream, so each cut of that case falls inside the name
        // and yields null.
        std::size_t const nameSize = 4 + std::strlen(c.name);
        // Stops short of the full length, which the round-trip test covers.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            SCOPED_TRACE(n);
            Bytes const prefix = Prefix(bytes, n);
            CTransactionInputStream in(prefix);
            Held const read = AsPayload(dictionary->GetTransactionFromStream(in));
            // The offset must stay within the prefix even when a length field promises more bytes
            // than are there.
            EXPECT_LE(in.GetReadOffset(), n);
            if (n < nameSize) {
                EXPECT_EQ(read, nullptr);
                continue;
            }
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->GetNotificationName(), written->GetNotificationName());
            Fields const fields = FieldsOf(read.get());
            Fields const expected = FieldsOf(written.get());
            // Fields come whole or not at all; every field is read, so a
            // field after a cut identifier may read bytes of that identifier.
            EXPECT_TRUE(fields.item.IsEmpty() || fields.item == expected.item);
            EXPECT_TRUE(fields.text.empty() || fields.text == expected.text);
            // The state is judged when the identifier came whole. For the case with an empty
            // ItemID this holds at every cut, and what is left after it is then too short for a
            // state, which stays 0.
            if (fields.item == expected.item) {
                EXPECT_TRUE(fields.state == 0 || fields.state == expected.state);
            }
        }
    }
}

TEST_F(NotificationInfoTest, AccessStateCutAfterTheIdentifierStaysZero)
{
    ItemID const item = LibraryID();
    // The name goes in front because the reader below takes it off first; the stream then appends
    // the identifier to the same bytes.
    Bytes bytes = Str(CItemAccessStateChangedNotification::g_pszNotificationName);
    TransactionOutputStream out(bytes);
    ASSERT_EQ(WriteStreamItemID(out, item), 0);
    bytes.push_back(0);  // one byte of the state only

    // ReadFrom is called directly, without the dictionary, so the test has to consume the name
    // itself before handing over the stream.
    auto const payload = kesta::datamodel::MakeIntrusive<CItemAccessStateChangedNotification>();
    EXPECT_EQ(payload->GetAccessState(), 0);
    CTransactionInputStream in(bytes);
    std::string name;
    ASSERT_EQ(ReadStreamString(in, name), 0);
    // A state cut short does not make ReadFrom fail: the object keeps the identifier it read and
    // the default state.
    EXPECT_TRUE(payload->ReadFrom(in));
    EXPECT_EQ(payload->GetItemID(), item);
    EXPECT_EQ(payload->GetAccessState(), 0);
}

// An identifier of a kind unknown here fails but has consumed its bytes: the
// fields after it are still read from the right place.
TEST_F(NotificationInfoTest, FieldsAfterAnUnknownIdentifierStayAligned)
{
    ::TransactionDictionary* const dictionary = Transactions();
    // The kind and its content each carry a length, so the reader can step over "whatever" (4 + 8
    // bytes) without understanding it. "Tags" is then found at its proper start.
    Bytes const bytes = Cat({Str("ItemLib item tags changed Notification"), Str("NoSuchImpl"), Str("whatever"),
                             Str("Tags")});
    CTransactionInputStream in(bytes);
    Held const read = AsPayload(dictionary->GetTransactionFromStream(in));
    ASSERT_NE(read, nullptr);
    Fields const fields = FieldsOf(read.get());
    EXPECT_TRUE(fields.item.IsEmpty());
    EXPECT_EQ(fields.text, "Tags");
    EXPECT_EQ(in.GetBytesLeft(), 0u);
}

TEST_F(NotificationInfoTest, RegisteredTypesAreTheEightSerialisableOnes)
{
    ::TransactionDictionary* const dictionary = Transactions();
    // The test function returns the typed pointer converted to bool, so one table can hold checks
    // for eight unrelated classes.
    struct Case {
        char const* name;
        std::function<bool(IBaseNotificationInfo*)> is;
    } const cases[] = {
        {"ItemLib begin change Notification", [](auto* i) { return CBeginChangeNotification::GetNotificationOfType(i); }},
        {"ItemLib end change Notification", [](auto* i) { return CEndChangeNotification::GetNotificationOfType(i); }},
        {"ItemLib item added Notification", [](auto* i) { return CItemAddedNotification::GetNotificationOfType(i); }},
        {"ItemLib item to be removed Notification",
         [](auto* i) { return CItemToBeRemovedNotification::GetNotificationOfType(i); }},
        {"ItemLib source item to be removed Notification",
         [](auto* i) { return CDBSourceItemToBeRemovedNotification::GetNotificationOfType(i); }},
        {"ItemLib item name changed Notification",
         [](auto* i) { return CItemNameChangedNotification::GetNotificationOfType(i); }},
        {"ItemLib item tags changed Notification",
         [](auto* i) { return CItemTagsChangedNotification::GetNotificationOfType(i); }},
        {"ItemLib item access state changed Notification",
         [](auto* i) { return CItemAccessStateChangedNotification::GetNotificationOfType(i); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Read again for each case, since the object of the previous pass has been released by
        // then.
        int const before = IBaseNotificationInfo::m_sInstanceCount;
        Held const made = AsPayload(dictionary->CreateTransactionItem(c.name));
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(c.is(made.get()));
        EXPECT_TRUE(FieldsOf(made.get()).item.IsEmpty());
        // One more live instance means that creating an item leaves no second, stray payload
        // behind.
        EXPECT_EQ(IBaseNotificationInfo::m_sInstanceCount, before + 1);
    }
    for (char const* guard : {CUndoGuardNotification::g_pszNotificationName,
                              CRedoGuardNotification::g_pszNotificationName}) {
        // The two guard kinds have names but are not registered, so a stream naming one of them
        // creates nothing.
        EXPECT_EQ(dictionary->CreateTransactionItem(guard), nullptr) << guard;
    }
    EXPECT_STREQ(CUndoGuardNotification::g_pszNotificationName, "ItemLib undoguard notification");
    EXPECT_STREQ(CRedoGuardNotification::g_pszNotificationName, "ItemLib redoguard notification");
}

TEST_F(NotificationInfoTest, KindsAreNamePointers)
{
    // A payload of another module that spells a name of ours at its own
    // address, and one that lies about its name pointer.
    static char const copiedName[] = "ItemLib item added Notification";
    // Derives from the payload base directly and reports whatever pointer it is given, so name and
    // class can be made to disagree.
    struct Foreign : IBaseNotificationInfo {
        explicit Foreign(char const* name) : name(name) {}
        char const* GetNotificationName() const override { return name; }
        char const* name;
    };

    Held const added = Held::Adopt(new CItemAddedNotification(LibraryID()));
    Held const guard = Held::Adopt(new CUndoGuardNotification());
    // Same text, different address: a named array is an object of its own and cannot coincide with
    // the class's name.
    Held const lookalike = Held::Adopt(new Foreign(copiedName));
    Held const impostor = Held::Adopt(new Foreign(CItemAddedNotification::g_pszNotificationName));

    EXPECT_EQ(CItemAddedNotification::GetNotificationOfType(added.get()), added.get());
    EXPECT_EQ(CItemNameChangedNotification::GetNotificationOfType(added.get()), nullptr);
    EXPECT_EQ(CUndoGuardNotification::GetNotificationOfType(guard.get()), guard.get());
    EXPECT_EQ(CRedoGuardNotification::GetNotificationOfType(guard.get()), nullptr);
    EXPECT_EQ(CItemAddedNotification::GetNotificationOfType(lookalike.get()), nullptr);
    // Here the name pointer matches but the class does not. The answer is still null, so a caller
    // does not receive a pointer to the wrong type.
    EXPECT_EQ(CItemAddedNotification::GetNotificationOfType(impostor.get()), nullptr);
    EXPECT_EQ(CItemAddedNotification::GetNotificationOfType(nullptr), nullptr);
}

TEST_F(NotificationInfoTest, PayloadsAreEqualOnlyToThemselves)
{
    ItemID const item = LibraryID();
    Held const a = Held::Adopt(new CItemNameChangedNotification(item));
    Held const b = Held::Adopt(new CItemNameChangedNotification(item));
    // Both were built from the same identifier, yet they differ: equality means the same object,
    // not the same content.
    EXPECT_FALSE(*a == *b);
    EXPECT_TRUE(*a == *a);
    EXPECT_EQ(a->GetNotificationClassification(), nullptr);
    EXPECT_EQ(a->GetInterfaceID(), kNoInterfaceID);
    EXPECT_STREQ(IBaseNotificationInfo::kClassificationTopoChange, "Topo Change Notification");
    EXPECT_STREQ(IBaseNotificationInfo::kClassificationValueChange, "Value Change Notification");
    EXPECT_STREQ(IBaseNotificationInfo::kClassificationUIChange, "UI Change Notification");
}

TEST_F(NotificationInfoTest, CountsReferencesAndLiveInstances)
{
    // Later counts are compared with this value, as payloads may be alive elsewhere in the
    // process.
    int const before = IBaseNotificationInfo::m_sInstanceCount;
    // A raw pointer, because the test accounts for each reference by hand and a holder would
    // release one more.
    auto* info = new CItemTagsChangedNotification(LibraryID(), "k");
    EXPECT_EQ(IBaseNotificationInfo::m_sInstanceCount, before + 1);
    // The creator's reference plus this one; both are released at the end of the test.
    EXPECT_EQ(info->AddRef(), 2);

    // A copy is a payload of its own, with its creator's one reference.
    auto* copy = new CItemTagsChangedNotification(*info);
    EXPECT_EQ(IBaseNotificationInfo::m_sInstanceCount, before + 2);
    EXPECT_EQ(copy->GetKey(), "k");
    *copy = *info;
    // Release returns what remains. Had the assignment copied the count of 2 from `info`, this
    // would give 1 and the copy would stay alive.
    EXPECT_EQ(copy->Release(), 0) << "assignment left the count at 1";
    EXPECT_EQ(IBaseNotificationInfo::m_sInstanceCount, before + 1);

    // From 2 to 1: the object lives on, so the instance count does not move until the next
    // Release.
    EXPECT_EQ(info->Release(), 1);
    EXPECT_EQ(IBaseNotificationInfo::m_sInstanceCount, before + 1);
    EXPECT_EQ(info->Release(), 0);
    EXPECT_EQ(IBaseNotificationInfo::m_sInstanceCount, before);
}

TEST_F(NotificationInfoTest, NullTextsAreEmpty)
{
    // A null text has to be turned into an empty string on construction, because the getters are
    // compared as strings.
    Held const source = Held::Adopt(new CDBSourceItemToBeRemovedNotification(nullptr));
    Held const tags = Held::Adopt(new CItemTagsChangedNotification(ItemID(), nullptr));
    EXPECT_EQ(CDBSourceItemToBeRemovedNotification::GetNotificationOfType(source.get())->GetObjectID(), "");
    EXPECT_EQ(CItemTagsChangedNotification::GetNotificationOfType(tags.get())->GetKey(), "");
}

}  // namespace
