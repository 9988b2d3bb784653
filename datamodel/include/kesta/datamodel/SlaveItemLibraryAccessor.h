// Accessor on a slave item library (interface id 0x2D, face Internal::ISlaveItemLibrary). Its slave
// operations come with the master and slave libraries.
#pragma once

#include <kesta/datamodel/ItemLibraryAccessor.h>

#include <exception>

namespace kesta {
namespace datamodel {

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

protected:
    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace datamodel
}  // namespace kesta
