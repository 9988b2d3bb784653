// Transaction recording on a host command manager, and the scoped complex
// command that library changes run in.
#pragma once

#include <cstdint>

namespace zan {
namespace fwk {
class CBaseCommand;
class ICommandManager;
}  // namespace fwk
}  // namespace zan

namespace kesta {
namespace datamodel {

// Makes the process-wide sync manager the sink of the manager: from then on
// every transaction-aware command it runs is logged for the slaves. Only one
// manager records at a time; installing on another leaves the first.
void InstallTransactionSupportOnCommandManager(zan::fwk::ICommandManager* manager);
void UninstallTransactionSupportFromCommandManager();

namespace Internal {

// A complex command of a command manager, closed when the last copy of an
// owning handle goes. A handle that does not own the complex closes nothing.
class CManagedComplexCommand {
public:
    CManagedComplexCommand(zan::fwk::CBaseCommand* command, bool owner, zan::fwk::ICommandManager* manager);
    CManagedComplexCommand(CManagedComplexCommand const& other);
    CManagedComplexCommand& operator=(CManagedComplexCommand const& other);
    ~CManagedComplexCommand();

    operator zan::fwk::CBaseCommand*() const { return m_command; }
    bool IsOwner() const { return m_owner; }

protected:
    CManagedComplexCommand();

private:
    void Swap(CManagedComplexCommand& other);

    zan::fwk::CBaseCommand* m_command;
    bool m_owner;
    zan::fwk::ICommandManager* m_manager;
    std::uint32_t* m_sharedCount;  // shared by the copies of an owning handle; null otherwise
};

// The manager's current complex (not owned by the handle), or a new complex
// of that name that the handle closes. A null manager gives a handle on no
// complex that closes nothing.
CManagedComplexCommand GetComplexInternal(zan::fwk::ICommandManager* manager, char const* name);

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
