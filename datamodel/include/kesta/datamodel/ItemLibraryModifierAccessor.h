// Accessor for library-level changes (interface id 0x23, face
// Internal::IItemLibraryModifyInternal): change blocks, item tags,
// back-compatibility sections and the commit to disk. On an unbound accessor
// every operation answers false (or does nothing).
#pragma once

#include <kesta/datamodel/BaseAccessor.h>
#include <kesta/datamodel/ItemID.h>

#include <fyn4/QelUID.h>

#include <list>
#include <string>

#include <zan/fwk/commandmanager.h>

namespace kesta {
namespace datamodel {

class ItemLibraryModifierAccessor : public BaseAccessor {
public:
    ItemLibraryModifierAccessor();
    ItemLibraryModifierAccessor(ItemLibraryModifierAccessor const& other);
    ItemLibraryModifierAccessor& operator=(ItemLibraryModifierAccessor const& other);
    ~ItemLibraryModifierAccessor() override;

    // Opens a change block by running its begin markers in the manager;
    // clients hear only the outermost block's begin and end. strict: only as
    // the first thing of the manager's one open complex command. False, with
    // nothing run, without a manager or when strict is not met.
    bool BeginChanges(bool strict, zan::fwk::ICommandManager* manager) const;
    // Closes it by running its end markers. Nothing without a manager.
    void EndChanges(zan::fwk::ICommandManager* manager) const;
    // While a back-compatibility section is open nothing is logged for the
    // slaves. The item and the manager are not used.
    void Backcomp(bool start, ItemID const& item, zan::fwk::ICommandManager* manager) const;
    // Commits the master's data to disk when no library client vetoes it.
    // vetoed: whether one did. False for a slave, a veto or a failed commit;
    // the reason of a failed commit is appended to errors when given.
    bool CommitToDisk(bool& vetoed, std::list<std::string>* errors, bool flag, QelUID const& commitId) const;
    // Sets the item's tags under key, undoably, in the manager: in a change
    // block of its own when it is the first thing of a complex command. Tag
    // clients hear of it after the change.
    bool SetItemTags(ItemID const& item, char const* key, char const* tags, zan::fwk::ICommandManager* manager) const;

protected:
    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace datamodel
}  // namespace kesta
