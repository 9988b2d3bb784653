// Accessor for library-level changes (interface id 0x23, face Internal::IItemLibraryModifyInternal).
// Its operations forward to the face; on an accessor without one they answer
// the empty result.
#pragma once

#include <kesta/datamodel/BaseAccessor.h>

#include <zan/fwk/commandmanager.h>

namespace kesta {
namespace datamodel {

class ItemLibraryModifierAccessor : public BaseAccessor {
public:
    ItemLibraryModifierAccessor();
    ItemLibraryModifierAccessor(ItemLibraryModifierAccessor const& other);
    ItemLibraryModifierAccessor& operator=(ItemLibraryModifierAccessor const& other);
    ~ItemLibraryModifierAccessor() override;

    // Opens a change block whose markers go into manager; blocks nest.
    // strict: only as the first command of the manager's single open
    // complex. False when no block was opened.
    bool BeginChanges(bool strict, zan::fwk::ICommandManager* manager) const;
    // Closes the innermost open block.
    void EndChanges(zan::fwk::ICommandManager* manager) const;

protected:
    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace datamodel
}  // namespace kesta
