// Accessor on a master item library (interface id 0x2C, face Internal::IMasterItemLibrary).
#pragma once

#include <kesta/datamodel/ItemLibraryAccessor.h>
#include <kesta/datamodel/SlaveItemLibraryAccessor.h>
#include <kesta/datamodel/TransactionBlock.h>

#include <cstdint>
#include <memory>

namespace kesta {
namespace datamodel {

class MasterItemLibraryAccessor : public ItemLibraryAccessor {
public:
    MasterItemLibraryAccessor();
    MasterItemLibraryAccessor(MasterItemLibraryAccessor const& other);
    MasterItemLibraryAccessor& operator=(MasterItemLibraryAccessor const& other);
    ~MasterItemLibraryAccessor() override;

    // The log version of the last commit to disk.
    std::uint64_t GetCurrentLoadVersion() const;
    // A new slave over the data as last committed, at the load version; it
    // catches up by applying blocks from its current version on. Empty when
    // the library is not a master.
    SlaveItemLibraryAccessor CreateSlave() const;
    // The log entries from from up to (not including) the smaller of to and
    // the latest version. Null without a library.
    std::unique_ptr<ITransactionBlock> GetTransactionBlock(std::uint64_t from, std::uint64_t to) const;

protected:
    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace datamodel
}  // namespace kesta
