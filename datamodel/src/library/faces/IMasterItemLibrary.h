// Face IMasterItemLibrary (interface id 0x2C), fetched by MasterItemLibraryAccessor.
// Declared ahead of its implementation so that accessors and callers can
// reach it; operations in slot order, after IItemLibrary's.
#pragma once

#include "core/faces/IItemLibrary.h"

#include <kesta/datamodel/SlaveItemLibraryAccessor.h>

#include <cstdint>

namespace kesta {
namespace datamodel {

struct ITransactionBlock;

namespace Internal {

struct IMasterItemLibrary : IItemLibrary {
    virtual std::uint64_t GetCurrentLoadVersion() = 0;
    // Empty when this library is not a master.
    virtual SlaveItemLibraryAccessor CreateSlave() = 0;
    // A new block, owned by the caller.
    virtual ITransactionBlock* GetTransactionBlock(std::uint64_t from, std::uint64_t to) = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
