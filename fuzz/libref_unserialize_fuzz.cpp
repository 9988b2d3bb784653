// Feeds any bytes to the library-reference text reader. The reader must stay
// inside its text and stop at the first failure; whatever blocks it read must
// write a text that reads back as an equal reference and the same text.
#include <kesta/datamodel/LibRef.h>

#include <ruv/standin/testkit.h>

#include "ModuleTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {
using namespace kesta::datamodel;

// The identifier kinds that references name.
bool Setup()
{
    ruv::standin::ResetRegistry();
    return testsupport::SetUpModuleTypes().itemTypes != nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool const ready = Setup();
    if (!ready) {
        std::abort();
    }
    std::istringstream in(std::string(reinterpret_cast<char const*>(data), size));
    LibRef ref;
    ref.UnSerialize(in);

    std::ostringstream out;
    if (!ref.Serialize(out)) {
        std::abort();  // every block the reader makes can be written
    }
    std::string const written = out.str();
    std::istringstream back(written);
    LibRef again;
    if (!again.UnSerialize(back) || again != ref) {
        std::abort();
    }
    std::ostringstream rewritten;
    if (!again.Serialize(rewritten) || rewritten.str() != written) {
        std::abort();
    }
    return 0;
}
