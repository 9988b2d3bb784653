// Feeds any bytes to the transaction stream: the first byte picks between the
// transaction dictionary (typed transactions one after the other, every
// type the module registers) and a mixed run of the primitive readers. Readers
// must stay inside the input and keep the position and the bytes left
// consistent; whatever they accept must write bytes that read back to the
// same bytes.
#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/Internal/CTransactionDictionary.h>
#include <kesta/datamodel/Internal/NotificationInfo.h>
#include <kesta/datamodel/Internal/TransactionStream.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemLibraryDictionary.h>

#include <ruv/standin/testkit.h>

#include "ModuleTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
using namespace kesta::datamodel;
using namespace kesta::datamodel::Internal;
using Bytes = std::vector<unsigned char>;

bool Setup()
{
    ruv::standin::ResetRegistry();
    testsupport::ModuleServices const services = testsupport::SetUpModuleTypes();
    // Both are required: itemTypes is dereferenced just below, and half of the inputs go to the
    // transaction dictionary.
    if (services.itemTypes == nullptr || services.transactions == nullptr) {
        return false;
    }
    testsupport::RegisterHostIdentifierKinds(*services.itemTypes);
    return true;
}

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void CheckPosition(CTransactionInputStream const& stream, std::size_t size)
{
    // Checked first, because the unsigned subtraction below would wrap around if the offset were
    // past size.
    Check(stream.GetReadOffset() <= size);
    Check(stream.GetBytesLeft() == size - stream.GetReadOffset());
}

Bytes WriteTransaction(::TransactionDictionary& dictionary, ITransactionSupport* item)
{
    Bytes bytes;
    TransactionOutputStream out(bytes);
    dictionary.WriteTransactionToStream(item, out);
    return bytes;
}

// Once written, a transaction reads back whole and writes the same bytes.
void CheckRoundTrip(::TransactionDictionary& dictionary, ITransactionSupport* item)
{
    // The comparison is between two written forms, never with the fuzz input, so a reader may
    // accept bytes that differ from what the writer produces.
    Bytes const written = WriteTransaction(dictionary, item);
    CTransactionInputStream again(written);
    TransactionPtr const back(dictionary.GetTransactionFromStream(again));
    Check(back != nullptr);
    Check(again.GetBytesLeft() == 0);
    Check(back->GetTransactionID() == item->GetTransactionID());
    Check(WriteTransaction(dictionary, back.get()) == written);
}

void FuzzTransactions(Bytes const& input)
{
    ::TransactionDictionary* const dictionary = GetService<::TransactionDictionary>("TransactionDictionary");
    Check(dictionary != nullptr);
    CTransactionInputStream stream(input);
    while (stream.GetBytesLeft() != 0) {
        TransactionPtr const item(dictionary->GetTransactionFromStream(stream));
        // Runs before the null test, so the position must be consistent after a failed read too.
        CheckPosition(stream, input.size());
        if (item == nullptr) {
            break;
        }
        CheckRoundTrip(*dictionary, item.get());
    }
}

// Compares the bytes of two writes rather than the identifiers themselves. The stream functions
// return 0 for success, and the read must use up all that was written.
void CheckIDRoundTrip(ItemID const& id)
{
    Bytes written;
    TransactionOutputStream out(written);
    Check(WriteStreamItemID(out, id) == 0);
    CTransactionInputStream again(written);
    ItemID back;
    Check(ReadStreamItemID(again, back) == 0);
    Check(again.GetBytesLeft() == 0);
    Bytes rewritten;
    TransactionOutputStream out2(rewritten);
    Check(WriteStreamItemID(out2, back) == 0);
    Check(rewritten == written);
}

// Runs the eight readers in rotation over one stream, starting at the one selector picks, until
// the bytes run out or a reader fails. Selector 130 starts with the bool reader (130 % 8 = 2),
// then goes on to the 8-bit and raw byte readers.
void FuzzReaders(Bytes const& input, unsigned selector)
{
    CTransactionInputStream stream(input);
    for (unsigned step = 0; stream.GetBytesLeft() != 0; ++step) {
        std::size_t const before = stream.GetReadOffset();
        int result = 0;
        switch ((selector + step) % 8) {
        case 0: {
            std::uint32_t value = 0;
            result = ReadStreamUInt32(stream, value);
            break;
        }
        case 1: {
            std::uint64_t value = 0;
            result = ReadStreamUInt64(stream, value);
            break;
        }
        case 2: {
            bool value = false;
            result = ReadStreamBool(stream, value);
            break;
        }
        case 3: {
            std::uint8_t value = 0;
            result = ReadStreamUInt8(stream, value);
            break;
        }
        case 4: {
            unsigned char buffer[16];
            // The remainder is 0 to 16, so the end pointer never passes the buffer. Selector 130
            // gets here at step 2 and asks for 132 % 17 = 13 bytes.
            result = ReadStreamBytes(stream, buffer, buffer + (selector + step) % 17);
            break;
        }
        case 5: {
            std::string text;
            result = ReadStreamString(stream, text);
            // A string that was read whole cannot be longer than the input, whatever length the
            // stream claims.
            Check(result != 0 || text.size() <= input.size());
            break;
        }
        case 6: {
            ItemID id;
            result = ReadStreamItemID(stream, id);
            // A failed read must leave the identifier empty, not half filled.
            Check(result == 0 || id.IsEmpty());
            if (result == 0) {
                CheckIDRoundTrip(id);
            }
            break;
        }
        default: {
            std::vector<ItemID> ids;
            result = ReadStreamItemIDVector(stream, ids);
            // Holds after a failed read as well: each identifier accounts for at least 4 input
            // bytes, so 10 bytes can yield at most 2.
            Check(ids.size() <= input.size() / 4);
            break;
        }
        }
        CheckPosition(stream, input.size());
        if (result != 0) {
            break;
        }
        // Equality is allowed because a raw read may ask for 0 bytes, as with selector 204 at step
        // 0. The loop still moves on, since step picks the next reader.
        Check(stream.GetReadOffset() >= before);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // Static, so the registration runs once per process, on the first input, and later inputs
    // share it.
    static bool const ready = Setup();
    Check(ready);
    // Without a first byte there is no mode to read, and data + 1 would lie past the end.
    if (size == 0) {
        return 0;
    }
    // An exact-size copy: one byte further is outside it.
    Bytes const input(data + 1, data + size);
    unsigned const mode = data[0];
    // The upper half of the byte's range goes to the readers, and the same byte then serves as
    // their selector: 128 starts with the 32-bit reader.
    if (mode < 128) {
        FuzzTransactions(input);
    } else {
        FuzzReaders(input, mode);
    }
    return 0;
}
