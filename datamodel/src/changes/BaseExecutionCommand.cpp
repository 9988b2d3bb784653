#include <kesta/datamodel/BaseExecutionCommand.h>

#include <kesta/datamodel/CommandParams.h>
#include <kesta/datamodel/Internal/ChangesGuard.h>
#include <kesta/datamodel/ItemLibraryModifierAccessor.h>

#include "changes/CommandManagerParam.h"

#include <memory>
#include <string>

namespace kesta {
namespace datamodel {
namespace modify {

namespace {

char const kLibraryParam[] = "_lib";
char const kManagerParam[] = "_cmdmanager";
char const kReturnValueParam[] = "_returnvalue";

// The parameter under name when it is of class P; else null.
template <class P>
P* FindParam(zan::fwk::ICommand const& command, char const* name)
{
    return dynamic_cast<P*>(command.GetParam(name));
}

}  // namespace

CBaseExecutionCommand::CBaseExecutionCommand(ItemLibraryAccessor const& library, char const* name)
    : zan::fwk::CBaseCommand(name), m_executed(false)
{
    if (library.IsValid()) {
        SetLibrary(library);
    }
}

CBaseExecutionCommand& CBaseExecutionCommand::operator=(CBaseExecutionCommand const& other)
{
    zan::fwk::CBaseCommand::operator=(other);
    m_executed = other.m_executed;
    return *this;
}

CBaseExecutionCommand::~CBaseExecutionCommand() = default;

ItemLibraryAccessor CBaseExecutionCommand::GetLibrary() const
{
    ItemLibraryParam const* const param = FindParam<ItemLibraryParam>(*this, kLibraryParam);
    return param != nullptr ? param->m_library : ItemLibraryAccessor();
}

void CBaseExecutionCommand::SetLibrary(BaseAccessor const& library)
{
    ItemLibraryAccessor accessor;
    accessor.AttachTo(library);
    AddParam(kLibraryParam, new ItemLibraryParam(accessor));
}

zan::fwk::ICommandManager* CBaseExecutionCommand::GetCommandManager() const
{
    CommandManagerParam const* const param = FindParam<CommandManagerParam>(*this, kManagerParam);
    return param != nullptr ? param->m_pCommandManager : nullptr;
}

void CBaseExecutionCommand::SetCommandManager(zan::fwk::ICommandManager* manager)
{
    AddParam(kManagerParam, new CommandManagerParam(manager));
}

zan::fwk::ICommandParam* CBaseExecutionCommand::GetReturnValue() const
{
    return GetParam(kReturnValueParam);
}

void CBaseExecutionCommand::SetReturnValue(zan::fwk::ICommandParam* value)
{
    AddParam(kReturnValueParam, value);
}

void CBaseExecutionCommand::CloneParamsFrom(CBaseExecutionCommand const& other)
{
    // From itself: clearing first would leave nothing to clone.
    if (&other == this) {
        return;
    }
    ClearParams();
    std::unique_ptr<zan::fwk::IParamIterator> const params(other.GetAllParams());
    for (params->First(); !params->IsDone(); params->Next()) {
        std::string name;
        zan::fwk::ICommandParam* param = nullptr;
        params->GetCurrent(name, param);
        if (param != nullptr) {
            AddParam(name.c_str(), param->Clone());
        }
    }
}

bool CBaseExecutionCommand::BeginChanges()
{
    ItemLibraryModifierAccessor modifier;
    modifier.AttachTo(GetLibrary());
    return modifier.IsValid() && modifier.BeginChanges(true, GetCommandManager());
}

void CBaseExecutionCommand::EndChanges()
{
    ItemLibraryModifierAccessor modifier;
    modifier.AttachTo(GetLibrary());
    if (modifier.IsValid()) {
        modifier.EndChanges(GetCommandManager());
    }
}

bool CBaseExecutionCommand::DoAction()
{
    if (m_executed) {
        return zan::fwk::CBaseCommand::DoAction();
    }
    zan::fwk::ICommandManager* const manager = GetCommandManager();
    if (manager == nullptr) {
        return false;
    }
    bool openChanges = false;
    bool const complex = manager->BeginComplexCommand(this, nullptr, openChanges);
    bool const changes = openChanges && BeginChanges();
    auto const close = [&] {
        if (changes) {
            EndChanges();
        }
        if (complex) {
            manager->CloseComplex();
        }
    };
    bool result = false;
    try {
        result = Execute(manager);
    } catch (...) {
        // The block and the complex do not stay open behind the exception.
        close();
        throw;
    }
    close();
    m_executed = true;
    return result;
}

bool CBaseExecutionCommand::UndoAction()
{
    return zan::fwk::CBaseCommand::UndoAction();
}

}  // namespace modify

namespace Internal {

CChangesGuard::CChangesGuard(ItemLibraryModifierAccessor* accessor, zan::fwk::ICommandManager* manager)
    : m_accessor(accessor), m_manager(manager), m_opened(false)
{
    if (m_manager != nullptr && m_accessor != nullptr) {
        m_opened = m_accessor->BeginChanges(true, m_manager);
    }
}

CChangesGuard::~CChangesGuard()
{
    if (m_manager == nullptr || !m_opened) {
        return;
    }
    try {
        m_accessor->EndChanges(m_manager);
    } catch (...) {
    }
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
