// A range of a master library's transaction log, handed by the host from the
// master to a slave (MasterItemLibraryAccessor::GetTransactionBlock, then
// SlaveItemLibraryAccessor::ApplyTransactionBlock). The asker owns it.
#pragma once

namespace kesta {
namespace datamodel {

struct ITransactionBlock {
    virtual ~ITransactionBlock();
    // A class-static pointer naming the block's kind; kinds compare by address.
    virtual char const* GetBlockType() const = 0;
};

}  // namespace datamodel
}  // namespace kesta
