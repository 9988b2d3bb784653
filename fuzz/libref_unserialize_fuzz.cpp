// Feeds any bytes to the library-reference text reader. The reader must stay
// inside its text and stop at the first failure; whatever blocks it read must
// write a text that reads back as an equal reference and the same text.
#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/LibRef.h>

#include <ruv/platform.h>
#include <ruv/serviceregistry.h>
#include <ruv/standin/testkit.h>

#include "library/CItemLibraryDictionary.h"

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
    ruv::getServiceRegistry()->Register<Internal::CItemLibraryDictionary>("ItemLibraryDictionary");
    auto* dictionary = Internal::GetService<ItemLibraryDictionary>("ItemLibraryDictionary");
    if (dictionary == nullptr) {
        return false;
    }
    dictionary->RegisterType(LibType::gItemLibrary, nullptr, nullptr, new ItemIDImpl::ImplFactory());
    dictionary->RegisterType(LibType::gVolatileDataPointerWrapper, nullptr, nullptr,
                             new VolatilePointerItemIDImpl::ImplFactory());
    dictionary->RegisterItemIDFactory(ItemIDImpl::g_ImplType, new ItemIDImpl::ImplFactory());
    dictionary->RegisterItemIDFactory(VolatilePointerItemIDImpl::g_ImplType,
                                      new VolatilePointerItemIDImpl::ImplFactory());
    return true;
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
