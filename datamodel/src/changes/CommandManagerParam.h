// The command manager that runs an execution command, carried as its
// "_cmdmanager" parameter. Internal: hosts never build or read it.
#pragma once

#include <zan/fwk/commandmanager.h>
#include <zan/fwk/commandparam.h>

#include <string>

namespace kesta {
namespace datamodel {
namespace modify {

struct CommandManagerParam : zan::fwk::ICommandParam {
    // Not owned.
    explicit CommandManagerParam(zan::fwk::ICommandManager* manager);

    char const* GetType() const override;
    CommandManagerParam* Clone() const override;
    using zan::fwk::ICommandParam::GetParamInReadableForm;
    using zan::fwk::ICommandParam::SetParamFromReadableForm;
    // "CmdManager"; reading does nothing.
    std::string GetParamInReadableForm(zan::fwk::ICommandParamTranslator* translator) const override;
    void SetParamFromReadableForm(zan::fwk::ICommandParamTranslator* translator, char const* text) override;

    zan::fwk::ICommandManager* m_pCommandManager;

private:
    static char const* const g_pszItemType;
};

}  // namespace modify
}  // namespace datamodel
}  // namespace kesta
