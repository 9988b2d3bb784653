// Base of the host's commands that change an item library through a command
// manager. It keeps what it needs as named parameters: its library ("_lib"),
// the manager that runs it ("_cmdmanager") and an optional result
// ("_returnvalue"). Its first DoAction makes it the current complex command
// of its manager, opens a library change block when the manager asks for
// one, runs Execute and closes both; the commands Execute runs through the
// manager become its children, which every later DoAction and UndoAction
// redo or undo.
#pragma once

#include <kesta/datamodel/BaseAccessor.h>
#include <kesta/datamodel/ItemLibraryAccessor.h>

#include <zan/fwk/command.h>
#include <zan/fwk/commandmanager.h>

namespace kesta {
namespace datamodel {
namespace modify {

class CBaseExecutionCommand : public zan::fwk::CBaseCommand {
public:
    // "_lib" is set only from a bound library that answers its interface.
    CBaseExecutionCommand(ItemLibraryAccessor const& library, char const* name);
    CBaseExecutionCommand(CBaseExecutionCommand const& other) = default;
    CBaseExecutionCommand& operator=(CBaseExecutionCommand const& other);
    ~CBaseExecutionCommand() override;

    // A copy of the "_lib" accessor; empty without one.
    ItemLibraryAccessor GetLibrary() const;
    // "_lib" becomes the library accessor at the position of library.
    void SetLibrary(BaseAccessor const& library);
    // Null without "_cmdmanager". Not owned.
    zan::fwk::ICommandManager* GetCommandManager() const;
    void SetCommandManager(zan::fwk::ICommandManager* manager);
    // Null without one; the command owns it.
    zan::fwk::ICommandParam* GetReturnValue() const;
    // Takes the parameter over.
    void SetReturnValue(zan::fwk::ICommandParam* value);

    // This command's parameters become clones of the other's, in its order.
    void CloneParamsFrom(CBaseExecutionCommand const& other);

    // A change block on the library, opened strictly (only as the first
    // command of the manager's single open complex). False when none opened.
    bool BeginChanges();
    void EndChanges();

    // The first call with a manager runs Execute as described above and
    // answers its result; later calls redo the recorded children. False,
    // and nothing run, without a manager.
    bool DoAction() override;
    // Undoes the recorded children.
    bool UndoAction() override;

protected:
    // The subclass's work. What it runs through manager is recorded as this
    // command's children.
    virtual bool Execute(zan::fwk::ICommandManager* manager) = 0;

private:
    bool m_executed;
};

}  // namespace modify
}  // namespace datamodel
}  // namespace kesta
