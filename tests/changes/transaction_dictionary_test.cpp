/*
 * Checks how a transaction dictionary maps type names to reference-counted factories, and how it
 * writes an item to a stream and makes one again from it. Factories stamp their id on the items
 * they create, so a test can tell which one answered a look-up, and count their destruction in a
 * ledger, so it can tell when the last reference went. Two tests use the platform service, the
 * others a dictionary of their own. The ledger has to outlive the factories that refer to it, so
 * it is declared before the local dictionary.
 */
#include "changes/TransactionTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace txntest;

namespace {

class TransactionDictionaryTest : public TransactionTest {};

struct Ledger {
    int destroyed = 0;
};

// A transaction with a 32-bit payload that remembers which factory made it.
struct TestItem : ITransactionSupport {
    static char const* const g_name;

    explicit TestItem(int maker) : maker(maker) {}
    char const* GetTransactionID() override { return name; }
    bool ReadFrom(CTransactionInputStream& stream) override
    {
        ReadStreamUInt32(stream, value);
        return true;
    }
    bool WriteTo(TransactionOutputStream& stream) override
    {
        WriteStreamUInt32(stream, value);
        return true;
    }

    int maker;
    std::uint32_t value = 0;
    // Held by each item, so that a test can give one item a null name without touching the shared
    // one.
    char const* name = g_name;
};
char const* const TestItem::g_name = "Test transaction";

struct TestFactory : CBaseTransactionFactory {
    TestFactory(Ledger& ledger, int id) : ledger(ledger), id(id) {}
    // Runs when the last reference is released, which makes the count in the ledger a witness of
    // leaked and of early releases.
    ~TestFactory() override { ++ledger.destroyed; }
    ITransactionSupport* Create() override { return new TestItem(id); }

    Ledger& ledger;
    int id;
};

// Takes ownership of the item and deletes it on return; the raw pointer stays usable for the cast
// until then. A null item, or one of another type, gives -1, which no factory here has as its id.
int MakerOf(ITransactionSupport* item)
{
    std::unique_ptr<ITransactionSupport> owned(item);
    auto* test = dynamic_cast<TestItem*>(item);
    return test != nullptr ? test->maker : -1;
}

TEST_F(TransactionDictionaryTest, IsThePlatformServiceOfItsName)
{
    ::TransactionDictionary* const service = Transactions();
    ASSERT_NE(service, nullptr);
    EXPECT_NE(dynamic_cast<CTransactionDictionary*>(service), nullptr);
    EXPECT_EQ(Transactions(), service);

    // Registering the service again keeps the one that holds the types.
    RegisterTransactionDictionaryService(*ruv::getServiceRegistry());
    EXPECT_EQ(Transactions(), service);
    // An empty holder would mean that the service lacks the built-in type, or that its item is no
    // IBaseNotificationInfo.
    auto const item = kesta::datamodel::AdoptRef(dynamic_cast<IBaseNotificationInfo*>(
        service->CreateTransactionItem(CBeginChangeNotification::g_pszNotificationName)));
    EXPECT_TRUE(item);
}

TEST_F(TransactionDictionaryTest, NamesAreKeyedByTextAndTheFirstFactoryStays)
{
    Ledger ledger;
    CTransactionDictionary dictionary;
    dictionary.Register("ItemNotification", new TestFactory(ledger, 1));

    // The same text at another address is the same name: the new factory,
    // whose only reference was the caller's, goes at once.
    std::string const copy = "ItemNotification";
    dictionary.Register(copy.c_str(), new TestFactory(ledger, 2));
    EXPECT_EQ(ledger.destroyed, 1);
    EXPECT_EQ(MakerOf(dictionary.CreateTransactionItem("ItemNotification")), 1);

    // A refused factory that someone else still holds survives the refusal.
    auto* held = new TestFactory(ledger, 3);
    // A new factory starts with one reference, so this makes two. Register takes over one and
    // gives it up on refusal; the Release below drops the other, which brings the count to 0 and
    // destroys the factory.
    EXPECT_EQ(held->AddRef(), 2);
    dictionary.Register("ItemNotification", held);
    EXPECT_EQ(ledger.destroyed, 1);
    EXPECT_EQ(held->Release(), 0);
    EXPECT_EQ(ledger.destroyed, 2);

    // The match is exact: neither case nor a trailing space is forgiven.
    EXPECT_EQ(dictionary.CreateTransactionItem("itemnotification"), nullptr);
    EXPECT_EQ(dictionary.CreateTransactionItem("ItemNotification "), nullptr);
}

// The dictionary notes the names it found last. Names of one length that
// differ in one byte, first, last or in between, of short names and of long
// ones, each find their own factory however the look-ups alternate.
TEST_F(TransactionDictionaryTest, NamesThatDifferInOneByteFindTheirOwnFactories)
{
    std::vector<std::string> names = {""};
    for (std::size_t const size : {1, 7, 8, 9, 16, 19, 38}) {
        std::string const base(size, 'n');
        names.push_back(base);
        // The third position starts the last eight bytes of a longer name: for size 19 the four
        // are 0, 9, 11 and 18. For size 8 they are 0, 4, 0 and 7, so the same name can come up
        // twice.
        for (std::size_t const at : {std::size_t(0), size / 2, size >= 8 ? size - 8 : 0, size - 1}) {
            std::string other = base;
            other[at] = 'x';
            // A repeated name must stay out of the list: the first factory would keep it, and the
            // maker would not match the index of the second.
            if (std::find(names.begin(), names.end(), other) == names.end()) {
                names.push_back(other);
            }
        }
    }
    Ledger ledger;
    CTransactionDictionary dictionary;
    for (std::size_t i = 0; i < names.size(); ++i) {
        dictionary.Register(names[i].c_str(), new TestFactory(ledger, static_cast<int>(i)));
    }
    // The second round starts with whatever the first left noted, so a stale note would show as a
    // wrong index.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(MakerOf(dictionary.CreateTransactionItem(names[i].c_str())), static_cast<int>(i)) << names[i];
        }
    }
    // As long as registered names, yet none of them: equal length must not be enough.
    EXPECT_EQ(dictionary.CreateTransactionItem(std::string(38, 'y').c_str()), nullptr);
}

TEST_F(TransactionDictionaryTest, WritesTheTypeNameThenThePayload)
{
    Ledger ledger;
    CTransactionDictionary dictionary;
    dictionary.Register(TestItem::g_name, new TestFactory(ledger, 7));

    // The maker is not written to the stream. It is 0 here and 7 in the factory, so the 7 found
    // after reading shows that the registered factory made the item.
    TestItem item(0);
    item.value = 2;
    Bytes bytes;
    TransactionOutputStream out(bytes);
    dictionary.WriteTransactionToStream(&item, out);
    EXPECT_EQ(Hex(bytes), Hex(Cat({Str("Test transaction"), B({0, 0, 0, 2})})));

    CTransactionInputStream in(bytes);
    std::unique_ptr<ITransactionSupport> read(dictionary.GetTransactionFromStream(in));
    auto* back = dynamic_cast<TestItem*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->maker, 7);
    EXPECT_EQ(back->value, 2u);
    EXPECT_EQ(in.GetBytesLeft(), 0u);
}

TEST_F(TransactionDictionaryTest, StreamsThatNameNoTypeGiveNull)
{
    Ledger ledger;
    CTransactionDictionary dictionary;
    dictionary.Register(TestItem::g_name, new TestFactory(ledger, 1));

    struct Case {
        char const* label;
        Bytes bytes;
        // Read offset after the attempt. "Nope" is consumed whole, 4 + 4 = 8, and its payload left
        // alone. A name cut after 6 of its 16 bytes consumes just its count. The last case
        // consumes 4 + 19 + 4 = 27: the bytes after the zero byte are skipped, though the look-up
        // ignores them.
        std::size_t stop;
        bool made;
    } const cases[] = {
        {"unregistered name", Cat({Str("Nope"), B({0, 0, 0, 2})}), 8, false},
        {"name cut short", Prefix(Str("Test transaction"), 10), 4, false},
        {"nothing", B({}), 0, false},
        {"empty name", Cat({Str(""), B({0, 0, 0, 2})}), 4, false},
        {"name up to its first zero byte", Cat({Str(std::string("Test transaction\0zz", 19)), B({0, 0, 0, 2})}), 27,
         true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        CTransactionInputStream stream(c.bytes);
        std::unique_ptr<ITransactionSupport> item(dictionary.GetTransactionFromStream(stream));
        EXPECT_EQ(item != nullptr, c.made);
        EXPECT_EQ(stream.GetReadOffset(), c.stop);
    }
}

TEST_F(TransactionDictionaryTest, NullsAreRefused)
{
    Ledger ledger;
    CTransactionDictionary dictionary;
    dictionary.Register(nullptr, new TestFactory(ledger, 1));
    EXPECT_EQ(ledger.destroyed, 1) << "the reference handed over is released";
    dictionary.Register("Null factory", nullptr);
    EXPECT_EQ(dictionary.CreateTransactionItem("Null factory"), nullptr);
    EXPECT_EQ(dictionary.CreateTransactionItem(nullptr), nullptr);

    Bytes bytes;
    TransactionOutputStream out(bytes);
    dictionary.WriteTransactionToStream(nullptr, out);
    // The null name has to be noticed before the first write, since even a lone count would leave
    // bytes behind.
    TestItem nameless(0);
    nameless.name = nullptr;
    dictionary.WriteTransactionToStream(&nameless, out);
    EXPECT_TRUE(bytes.empty());
}

TEST_F(TransactionDictionaryTest, ClearingReleasesEveryFactory)
{
    ::TransactionDictionary* const service = Transactions();
    Ledger ledger;
    service->Register(TestItem::g_name, new TestFactory(ledger, 1));
    // Found once before: nothing the dictionary remembers of it may outlive
    // the clearing.
    EXPECT_EQ(MakerOf(service->CreateTransactionItem(TestItem::g_name)), 1);
    // The service outlives this test's ledger, so clearing here also keeps the factory's
    // destructor from counting in a ledger that is gone.
    service->ClearDictionary();
    EXPECT_EQ(ledger.destroyed, 1);
    for (char const* name : {TestItem::g_name, CBeginChangeNotification::g_pszNotificationName,
                             CItemAccessStateChangedNotification::g_pszNotificationName}) {
        EXPECT_EQ(service->CreateTransactionItem(name), nullptr) << name;
    }
}

TEST_F(TransactionDictionaryTest, CopiesHoldTheirOwnReferences)
{
    Ledger ledger;
    auto original = std::make_unique<CTransactionDictionary>();
    original->Register(TestItem::g_name, new TestFactory(ledger, 1));
    // The first factory now has two references, and three after the assignment below. Dropping the
    // original and clearing the copy leaves one, enough for the assigned dictionary to go on
    // creating items until it is cleared too.
    CTransactionDictionary copy(*original);
    CTransactionDictionary assigned;
    assigned.Register("Other", new TestFactory(ledger, 2));
    assigned = copy;
    EXPECT_EQ(ledger.destroyed, 1) << "assignment releases what the target held";
    EXPECT_EQ(assigned.CreateTransactionItem("Other"), nullptr);

    original.reset();
    copy.ClearDictionary();
    EXPECT_EQ(ledger.destroyed, 1);
    EXPECT_EQ(MakerOf(assigned.CreateTransactionItem(TestItem::g_name)), 1);
    assigned.ClearDictionary();
    EXPECT_EQ(ledger.destroyed, 2);
}

TEST_F(TransactionDictionaryTest, AFailedWriteKeepsWhatWasWritten)
{
    CTransactionDictionary dictionary;
    TestItem item(0);
    Bytes bytes;
    // The name takes 4 + 16 bytes, which leaves room for 3 of the payload's 4. The payload is
    // dropped whole while the name stays. Writing needs no registered factory, as the name comes
    // from the item.
    TransactionOutputStream out(bytes, 4 + 16 + 3);
    dictionary.WriteTransactionToStream(&item, out);
    EXPECT_EQ(Hex(bytes), Hex(Str("Test transaction")));
}

}  // namespace
