// Brackets a stretch of work with a library change block: opened (strictly)
// at construction when there is a manager, closed at destruction when it was
// opened.
#pragma once

#include <kesta/datamodel/ItemLibraryModifierAccessor.h>

#include <zan/fwk/commandmanager.h>

namespace kesta {
namespace datamodel {
namespace Internal {

class CChangesGuard {
public:
    // Neither is owned; the accessor outlives the guard. manager may be null.
    CChangesGuard(ItemLibraryModifierAccessor* accessor, zan::fwk::ICommandManager* manager);
    CChangesGuard(CChangesGuard const&) = delete;
    CChangesGuard& operator=(CChangesGuard const&) = delete;
    // A failure to close is swallowed: destructors do not throw.
    ~CChangesGuard();

    bool IsOpen() const { return m_opened; }

private:
    ItemLibraryModifierAccessor* m_accessor;
    zan::fwk::ICommandManager* m_manager;
    bool m_opened;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
