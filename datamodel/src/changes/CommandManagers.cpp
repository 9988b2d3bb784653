#include <kesta/datamodel/CommandManagers.h>

#include "changes/CommandManagersTestReset.h"

namespace kesta {
namespace datamodel {

zan::fwk::ICommandManager* g_pApplicationCommandManager = nullptr;
zan::fwk::ICommandManager* g_pExecutionCommandManager = nullptr;

void SetApplicationCommandManager(zan::fwk::ICommandManager* manager)
{
    g_pApplicationCommandManager = manager;
}

zan::fwk::ICommandManager* GetApplicationCommandManager()
{
    return g_pApplicationCommandManager;
}

void SetExecutionCommandManager(zan::fwk::ICommandManager* manager)
{
    g_pExecutionCommandManager = manager;
}

zan::fwk::ICommandManager* GetExecutionCommandManager()
{
    return g_pExecutionCommandManager;
}

void ResetCommandManagersForTests()
{
    g_pApplicationCommandManager = nullptr;
    g_pExecutionCommandManager = nullptr;
}

}  // namespace datamodel
}  // namespace kesta
