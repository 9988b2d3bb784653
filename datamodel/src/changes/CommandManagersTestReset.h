// The settings behind kesta/datamodel/CommandManagers.h, and their reset.
// Test support only; no host header includes this one.
#pragma once

#include <zan/fwk/commandmanager.h>

namespace kesta {
namespace datamodel {

extern zan::fwk::ICommandManager* g_pApplicationCommandManager;
extern zan::fwk::ICommandManager* g_pExecutionCommandManager;

// Both settings back to null.
void ResetCommandManagersForTests();

}  // namespace datamodel
}  // namespace kesta
