// Face ISlaveItemLibrary (interface id 0x2D), fetched by SlaveItemLibraryAccessor.
// Declared ahead of its implementation so that accessors and callers can
// reach it; operations in slot order, after IItemLibrary's.
#pragma once

#include "core/faces/IItemLibrary.h"

#include <cstdint>

namespace kesta {
namespace datamodel {

struct ITransactionBlock;

namespace Internal {

struct ISlaveItemLibrary : IItemLibrary {
    // The same operation as the master face's.
    virtual std::uint64_t GetCurrentLoadVersion() = 0;
    // May throw SlaveItemLibraryAccessor::OutOfSynchException.
    virtual bool ApplyTransactionBlock(ITransactionBlock* block) = 0;
    virtual void ResetSlave() = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
