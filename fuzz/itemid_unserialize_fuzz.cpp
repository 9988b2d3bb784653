// Feeds any bytes to the identifier text reader. The reader must stay inside
// its text, and whatever it accepts must write a text that reads back equal.
#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemIDImpl.h>

#include <ruv/standin/testkit.h>

#include "ModuleTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {
using namespace kesta::datamodel;

// The module's own identifier kinds, and those a host's modules add.
bool Setup()
{
    ruv::standin::ResetRegistry();
    ItemLibraryDictionary* const types = testsupport::SetUpModuleTypes().itemTypes;
    if (types == nullptr) {
        return false;
    }
    testsupport::RegisterHostIdentifierKinds(*types);
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool const ready = Setup();
    if (!ready) {
        std::abort();
    }
    // An exact-size, zero-terminated copy: one byte further is outside it.
    std::unique_ptr<char[]> text(new char[size + 1]);
    if (size != 0) {
        std::memcpy(text.get(), data, size);
    }
    text[size] = '\0';

    ItemID id;
    id.UnSerialize(text.get());
    if (id.IsEmpty()) {
        return 0;
    }
    std::string const written = id.Serialize();
    ItemID again;
    again.UnSerialize(written.c_str());
    if (!(again == id) || again.Serialize() != written) {
        std::abort();
    }
    return 0;
}
