// Accessor on a slave item library (interface id 0x2D, face Internal::ISlaveItemLibrary).
#pragma once

#include <kesta/datamodel/ItemLibraryAccessor.h>

#include <cstdint>
#include <exception>

namespace kesta {
namespace datamodel {

struct ITransactionBlock;

class SlaveItemLibraryAccessor : public ItemLibraryAccessor {
public:
    // Raised by a slave whose master committed since the slave was set up:
    // the slave makes no model and replays nothing until it is reset.
    struct OutOfSynchException : std::exception {
        OutOfSynchException();
        explicit OutOfSynchException(char const* message);
        // Always the same text, whatever message was given.
        char const* what() const noexcept override;
    };

    SlaveItemLibraryAccessor();
    SlaveItemLibraryAccessor(SlaveItemLibraryAccessor const& other);
    SlaveItemLibraryAccessor& operator=(SlaveItemLibraryAccessor const& other);
    ~SlaveItemLibraryAccessor() override;

    // The log version of the commit the slave was set up from.
    std::uint64_t GetCurrentLoadVersion() const;
    // Replays the block's entries from the slave's current version on. False,
    // with nothing changed, for a null or foreign block, one that starts past
    // the current version, or a slave whose master is gone; false when a
    // replayed transaction fails or throws, after which every block is
    // refused until ResetSlave. Throws OutOfSynchException when the master
    // committed since the slave was set up.
    bool ApplyTransactionBlock(ITransactionBlock* block) const;
    // Sets the slave up again over the master's last commit, keeping its id
    // and its contexts; its item index starts again from the library's item.
    void ResetSlave() const;

protected:
    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace datamodel
}  // namespace kesta
