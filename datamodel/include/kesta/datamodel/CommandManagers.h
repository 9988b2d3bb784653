// The host's application and execution command managers: process-wide
// pointers that the library only stores and hands back. Null until set; never
// owned, counted or locked.
#pragma once

#include <zan/fwk/commandmanager.h>

namespace kesta {
namespace datamodel {

void SetApplicationCommandManager(zan::fwk::ICommandManager* manager);
zan::fwk::ICommandManager* GetApplicationCommandManager();
void SetExecutionCommandManager(zan::fwk::ICommandManager* manager);
zan::fwk::ICommandManager* GetExecutionCommandManager();

}  // namespace datamodel
}  // namespace kesta
