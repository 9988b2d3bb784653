// Several readers at once over the services as the plug-in leaves them: the
// item-type dictionary, identifiers made from text and compared, transactions
// read through the transaction dictionary. The readers go over the same
// objects, so that the dictionaries' recent-name slots and the identifiers'
// kept hashes are made and read by several threads; the ThreadSanitizer
// build fails on any access between them that nothing orders.
#include "changes/TransactionTestSupport.h"

#include <kesta/datamodel/Internal/CNotificationMarker.h>
#include <kesta/datamodel/Internal/CSetItemMetadata.h>
#include <kesta/datamodel/Internal/SyncTransactions.h>
#include <kesta/datamodel/IntrusiveRef.h>

#include <zan/fwk/command.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace txntest;

namespace {

constexpr std::size_t kReaders = 6;

// The first wrong answer a reader met; the rest of its run still reads.
class Findings {
public:
    void Expect(bool right, char const* what, std::size_t at)
    {
        if (!right && m_first.empty()) {
            m_first = std::string(what) + " (at " + std::to_string(at) + ")";
        }
    }
    std::string const& First() const { return m_first; }

private:
    std::string m_first;
};

// Runs read on kReaders threads, each given its index and its findings, all
// released at once so that they overlap; every reader must find nothing
// wrong.
void ReadTogether(std::function<void(std::size_t reader, Findings& findings)> const& read)
{
    std::vector<Findings> findings(kReaders);
    std::atomic<std::size_t> waiting{kReaders};
    std::vector<std::thread> readers;
    for (std::size_t r = 0; r < kReaders; ++r) {
        readers.emplace_back([&, r] {
            waiting.fetch_sub(1, std::memory_order_acq_rel);
            while (waiting.load(std::memory_order_acquire) != 0) {
                std::this_thread::yield();
            }
            read(r, findings[r]);
        });
    }
    for (std::thread& reader : readers) {
        reader.join();
    }
    for (std::size_t r = 0; r < kReaders; ++r) {
        EXPECT_EQ(findings[r].First(), "") << "reader " << r;
    }
}

// 0 for an identifier that is not a persistent one.
std::uint64_t HashOf(ItemID const& id)
{
    ItemIDImpl const* const impl = ItemIDImpl::GetSafeImpl(id.GetImpl().get());
    return impl != nullptr ? impl->HashIdentity() : 0;
}

class ConcurrentReadersTest : public TransactionTest {};

// Names asked for as text at other addresses than the registered ones, each
// reader asking for another one at the same moment, so that they note over
// one another's recent names. Among them are texts that no type has, two of
// them of the length and nearly the text of a known one.
TEST_F(ConcurrentReadersTest, ItemTypesLookedUpTogether)
{
    struct TypeCase {
        std::string name;
        char const* type;       // null: no type of that name
        char const* implType;   // what its identifier factory makes
        bool hasModels;         // an object factory is registered
    };
    std::vector<TypeCase> const types = {
        {"Kesta_item_library", LibType::gItemLibrary, ItemIDImpl::g_ImplType, false},
        {"Kesta_type", LibType::gType, ItemIDImpl::g_ImplType, false},
        {"kesta_type", nullptr, nullptr, false},
        {"Volatile_FYN_Pointer_wrapper", LibType::gVolatileDataPointerWrapper, VolatilePointerItemIDImpl::g_ImplType,
         true},
        {"Volatile_FYN_TypePointer_wrapper", LibType::gVolatileTypePointerWrapper,
         VolatilePointerItemIDImpl::g_ImplType, true},
        {"BinaryBuffer_Data_wrapper", LibType::gBinaryBufferDataWrapper, VolatileBinaryBufferItemIDImpl::g_ImplType,
         true},
        {"BinaryBuffer_Type_wrapper", LibType::gBinaryBufferTypeWrapper, VolatileBinaryBufferItemIDImpl::g_ImplType,
         true},
        {"BinaryBuffer_Type_wrappeR", nullptr, nullptr, false},
        {"Generic_FYN_wrapper", nullptr, nullptr, false},
    };
    struct FactoryCase {
        std::string name;
        char const* implType;  // null: no factory of that name
    };
    std::vector<FactoryCase> const factories = {
        {"BaseItemIDImpl", ItemIDImpl::g_ImplType},
        {"BaseItemIDImpX", nullptr},
        {"VolatilePointerItemIDImpl", VolatilePointerItemIDImpl::g_ImplType},
        {"VolatileBinaryBufferItemIDImpl", VolatileBinaryBufferItemIDImpl::g_ImplType},
        {"TypeItemIDImpl", nullptr},
    };
    constexpr std::size_t kRounds = 2000;

    ReadTogether([&](std::size_t reader, Findings& findings) {
        for (std::size_t round = 0; round < kRounds; ++round) {
            // Each reader starts elsewhere, so that at any moment several
            // names are asked for at once.
            std::size_t const at = round + reader;
            TypeCase const& t = types[at % types.size()];
            ItemLibraryDictionary* const dictionary = ItemTypes();
            findings.Expect(dictionary != nullptr, "the service", round);
            if (dictionary == nullptr) {
                return;
            }
            findings.Expect(dictionary->GetTypeFromName(t.name.c_str()) == t.type, "the type of a name", at);
            if (t.type != nullptr) {
                ItemIDImplFactory* const idFactory = dictionary->GetItemIDFactoryForType(t.type);
                StrongRef<IBaseItemIDImpl> const made =
                    idFactory != nullptr ? idFactory->CreateImpl() : StrongRef<IBaseItemIDImpl>();
                findings.Expect(made && made->GetImplType() == t.implType, "the identifier factory of a type", at);
                findings.Expect((dictionary->GetDataModelFactory(t.type) != nullptr) == t.hasModels,
                                "the object factory of a type", at);
                char const* const libRefType = dictionary->GetLibRefTypeForType(t.type);
                findings.Expect(libRefType != nullptr && *libRefType == '\0', "the library-reference type", at);
            }

            FactoryCase const& f = factories[at % factories.size()];
            ItemIDImplFactory* const byName = dictionary->GetItemIDFactoryFromName(f.name.c_str());
            findings.Expect((byName != nullptr) == (f.implType != nullptr), "a factory by name", at);
            if (byName != nullptr) {
                findings.Expect(byName->CreateImpl()->GetImplType() == f.implType, "what a named factory makes", at);
            }
        }
    });
}

// Identifiers made from the text of shared ones and compared with them. The
// shared ones are hashed first inside the readers, all walking them in the
// same order; the expected hashes come from clones made beforehand.
TEST_F(ConcurrentReadersTest, IdentifiersMadeFromTextMatchSharedOnes)
{
    constexpr std::size_t kIdentifiers = 300;
    constexpr std::size_t kPasses = 3;
    std::vector<ItemID> shared;
    std::vector<std::string> texts;
    std::vector<std::uint64_t> hashes;
    for (std::size_t i = 0; i < kIdentifiers; ++i) {
        // Short texts kept inside the identifier and long ones on the heap.
        std::string const uid = "uid-" + std::to_string(i);
        std::string const path = i % 3 == 0 ? "/a/path/long/enough/to/leave/the/inline/room/" + std::to_string(i) : "p";
        shared.push_back(Persistent(i % 2 == 0 ? LibType::gType : LibType::gItemLibrary, uid.c_str(), path.c_str()));
        texts.push_back(shared.back().Serialize());
        hashes.push_back(HashOf(shared.back().Clone()));
    }
    std::vector<bool> lessThanNext;
    for (std::size_t i = 0; i < kIdentifiers; ++i) {
        lessThanNext.push_back(shared[i] < shared[(i + 1) % kIdentifiers]);
    }

    ReadTogether([&](std::size_t, Findings& findings) {
        for (std::size_t pass = 0; pass < kPasses; ++pass) {
            for (std::size_t i = 0; i < kIdentifiers; ++i) {
                ItemID const& mine = shared[i];
                ItemID const& next = shared[(i + 1) % kIdentifiers];
                ItemID made;
                made.UnSerialize(texts[i].c_str());
                findings.Expect(made == mine && mine == made, "equality with the shared identifier", i);
                findings.Expect(!(made < mine) && !(mine < made), "order against the shared identifier", i);
                findings.Expect(HashOf(mine) == hashes[i], "the shared identifier's hash", i);
                findings.Expect(HashOf(made) == hashes[i], "the hash of one made from its text", i);
                findings.Expect(made != next && (made < next) == lessThanNext[i], "against the next identifier", i);
                ItemID const copy = mine;
                findings.Expect(copy.Clone() == mine && copy.GetType() == mine.GetType(), "a clone of a copy", i);
            }
        }
    });
}

// Typed transactions of every kind the module registers, read from the same
// byte vectors through the service, each written again and compared byte by
// byte with what it was read from.
TEST_F(ConcurrentReadersTest, TransactionsReadBackAsWritten)
{
    ::TransactionDictionary* const dictionary = Transactions();
    ASSERT_NE(dictionary, nullptr);
    std::vector<Bytes> written;
    auto const write = [&](ITransactionSupport* item) {
        written.emplace_back();
        TransactionOutputStream out(written.back());
        dictionary->WriteTransactionToStream(item, out);
    };
    for (std::uint32_t kind = CCommandMgrMetacommand::kUndo; kind <= CCommandMgrMetacommand::kEndComplex; ++kind) {
        CCommandMgrMetacommand metacommand(kind);
        write(&metacommand);
    }
    ItemID const items[] = {LibraryID(), Persistent(LibType::gType, "uid-1", "/types/a"),
                            Persistent(LibType::gType, "uid-2", "/a/path/long/enough/to/leave/the/inline/room")};
    using Payload = IntrusiveRef<IBaseNotificationInfo>;
    std::vector<Payload> payloads = {MakeIntrusive<CBeginChangeNotification>(),
                                     MakeIntrusive<CEndChangeNotification>(),
                                     MakeIntrusive<CDBSourceItemToBeRemovedNotification>("0A-11")};
    for (ItemID const& item : items) {
        payloads.push_back(MakeIntrusive<CItemAddedNotification>(item));
        payloads.push_back(MakeIntrusive<CItemToBeRemovedNotification>(item));
        payloads.push_back(MakeIntrusive<CItemNameChangedNotification>(item));
        payloads.push_back(MakeIntrusive<CItemTagsChangedNotification>(item, "Tags"));
        payloads.push_back(MakeIntrusive<CItemAccessStateChangedNotification>(item, 3));
    }
    for (Payload const& payload : payloads) {
        write(dynamic_cast<ITransactionSupport*>(payload.get()));
    }
    // A logged complex command holding another one: read back, each level is
    // a wrapper that owns a new complex command.
    auto const inner = MakeIntrusive<zan::fwk::CBaseCommand>("inner");
    auto const outer = MakeIntrusive<zan::fwk::CBaseCommand>("outer");
    outer->AddCommand(new CComplexTransactionSupportWrapper(inner.get()), false);
    CComplexTransactionSupportWrapper logged(outer.get());
    write(&logged);
    // A marker with its clients and both payloads, and a metadata record, as
    // a slave reads them (without a library of its own).
    written.emplace_back();
    {
        TransactionOutputStream out(written.back());
        WriteStreamString(out, CNotificationMarker::g_pszTransactionID);
        WriteStreamItemIDVector(out, {items[0], items[2]});
        WriteStreamUInt32(out, 3);
        for (Payload const& payload : {payloads[3], payloads[7]}) {
            WriteStreamBool(out, true);
            dictionary->WriteTransactionToStream(dynamic_cast<ITransactionSupport*>(payload.get()), out);
        }
    }
    written.push_back(Cat({Str(CSetItemMetadataTransactionInfo::g_pszTransactionID), Str("0A-11"), Str("colour"),
                           Str("red green")}));
    constexpr std::size_t kRounds = 60;

    ReadTogether([&](std::size_t reader, Findings& findings) {
        for (std::size_t round = 0; round < kRounds; ++round) {
            for (std::size_t n = 0; n < written.size(); ++n) {
                std::size_t const at = (n + reader) % written.size();
                ::TransactionDictionary* const service = Transactions();
                findings.Expect(service == dictionary, "the service", at);
                if (service == nullptr) {
                    return;
                }
                CTransactionInputStream in(written[at]);
                TransactionPtr const read(service->GetTransactionFromStream(in));
                findings.Expect(read != nullptr && in.GetBytesLeft() == 0, "a whole transaction read", at);
                if (read == nullptr) {
                    continue;
                }
                Bytes again;
                TransactionOutputStream out(again);
                service->WriteTransactionToStream(read.get(), out);
                findings.Expect(again == written[at], "the transaction written again", at);
            }
        }
    });
}

}  // namespace
