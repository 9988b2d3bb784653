#include <kesta/datamodel/Internal/CTransactionSyncManager.h>
#include <kesta/datamodel/TransactionSupport.h>

#include <zan/fwk/commandmanager.h>

#include <utility>

namespace kesta {
namespace datamodel {

void InstallTransactionSupportOnCommandManager(zan::fwk::ICommandManager* manager)
{
    Internal::CTransactionSyncManager::GetManager().RegisterOnCommandMgr(manager);
}

void UninstallTransactionSupportFromCommandManager()
{
    Internal::CTransactionSyncManager::GetManager().UnregisterFromCommandMgr();
}

namespace Internal {

CManagedComplexCommand::CManagedComplexCommand()
    : m_command(nullptr), m_owner(false), m_manager(nullptr), m_sharedCount(nullptr)
{
}

CManagedComplexCommand::CManagedComplexCommand(zan::fwk::CBaseCommand* command, bool owner,
                                               zan::fwk::ICommandManager* manager)
    : m_command(command), m_owner(owner), m_manager(manager), m_sharedCount(owner ? new std::uint32_t(1) : nullptr)
{
}

CManagedComplexCommand::CManagedComplexCommand(CManagedComplexCommand const& other)
    : m_command(other.m_command),
      m_owner(other.m_owner),
      m_manager(other.m_manager),
      m_sharedCount(other.m_sharedCount)
{
    if (m_sharedCount != nullptr) {
        ++*m_sharedCount;
    }
}

CManagedComplexCommand& CManagedComplexCommand::operator=(CManagedComplexCommand const& other)
{
    // The copy takes its share first; the old share goes with it.
    CManagedComplexCommand copy(other);
    Swap(copy);
    return *this;
}

CManagedComplexCommand::~CManagedComplexCommand()
{
    if (!m_owner || m_sharedCount == nullptr) {
        return;
    }
    if (*m_sharedCount > 1) {
        --*m_sharedCount;
        return;
    }
    delete m_sharedCount;
    if (m_manager != nullptr) {
        m_manager->CloseComplex();
    }
}

void CManagedComplexCommand::Swap(CManagedComplexCommand& other)
{
    std::swap(m_command, other.m_command);
    std::swap(m_owner, other.m_owner);
    std::swap(m_manager, other.m_manager);
    std::swap(m_sharedCount, other.m_sharedCount);
}

CManagedComplexCommand GetComplexInternal(zan::fwk::ICommandManager* manager, char const* name)
{
    if (manager == nullptr) {
        return CManagedComplexCommand(nullptr, false, nullptr);
    }
    if (zan::fwk::CBaseCommand* const current = manager->GetCurrentComplex()) {
        return CManagedComplexCommand(current, false, manager);
    }
    return CManagedComplexCommand(manager->BeginComplex(name, nullptr), true, manager);
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
