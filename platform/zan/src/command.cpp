#include <zan/fwk/command.h>

#include <atomic>
#include <cstring>

namespace zan {
namespace fwk {

namespace standin {
namespace detail {
namespace {

std::atomic<unsigned long long> g_nextIdentifier{1};

unsigned long long NewIdentifier()
{
    return g_nextIdentifier.fetch_add(1, std::memory_order_relaxed);
}

// Walks a snapshot, so that adding parameters meanwhile cannot invalidate it.
class ParamIterator : public IParamIterator {
public:
    explicit ParamIterator(std::vector<std::pair<std::string, ICommandParam*>> params) : m_params(std::move(params))
    {
    }
    void First() override { m_index = 0; }
    bool IsDone() const override { return m_index >= m_params.size(); }
    void GetCurrent(std::string& name, ICommandParam*& param) const override
    {
        if (IsDone()) {
            name.clear();
            param = nullptr;
            return;
        }
        name = m_params[m_index].first;
        param = m_params[m_index].second;
    }
    void Next() override
    {
        if (!IsDone())
            ++m_index;
    }

private:
    std::vector<std::pair<std::string, ICommandParam*>> m_params;
    std::size_t m_index = 0;
};

// Keeps the commands alive while they run, whatever they do to their parent.
class HeldCommands {
public:
    explicit HeldCommands(std::vector<ICommand*> const& commands) : m_commands(commands)
    {
        for (ICommand* command : m_commands)
            command->AddRef();
    }
    ~HeldCommands()
    {
        for (ICommand* command : m_commands)
            command->Release();
    }
    HeldCommands(HeldCommands const&) = delete;
    HeldCommands& operator=(HeldCommands const&) = delete;
    std::vector<ICommand*> const& Get() const { return m_commands; }

private:
    std::vector<ICommand*> m_commands;
};

}  // namespace
}  // namespace detail
}  // namespace standin

// ICommand

ICommand::ICommand() : m_identifier(standin::detail::NewIdentifier()) {}

ICommand::ICommand(ICommand const& other)
    : m_identifier(standin::detail::NewIdentifier()), m_params(CloneParams(other.m_params))
{
}

ICommand& ICommand::operator=(ICommand const& other)
{
    if (this != &other) {
        Params clones = CloneParams(other.m_params);
        std::swap(m_params, clones);
        DeleteParams(clones);
    }
    return *this;
}

ICommand::~ICommand()
{
    DeleteParams(m_params);
}

ICommand::Params ICommand::CloneParams(Params const& params)
{
    Params clones;
    clones.reserve(params.size());
    try {
        for (auto const& entry : params) {
            if (ICommandParam* clone = entry.second->Clone())
                clones.emplace_back(entry.first, clone);
        }
    } catch (...) {
        DeleteParams(clones);
        throw;
    }
    return clones;
}

void ICommand::DeleteParams(Params& params)
{
    Params doomed;
    std::swap(doomed, params);
    for (auto& entry : doomed)
        delete entry.second;
}

unsigned long long ICommand::GetCommandIdentifier() const
{
    return m_identifier;
}

bool ICommand::CanCollapse() const
{
    return false;
}

void ICommand::AddParam(char const* name, ICommandParam* param)
{
    if (!name || !param) {
        delete param;
        return;
    }
    // Handed in again (under any name): move it, never delete what we keep.
    for (auto it = m_params.begin(); it != m_params.end(); ++it) {
        if (it->second == param) {
            if (it->first == name)
                return;
            m_params.erase(it);
            break;
        }
    }
    for (auto& entry : m_params) {
        if (entry.first == name) {
            ICommandParam* old = entry.second;
            entry.second = param;
            delete old;
            return;
        }
    }
    try {
        m_params.emplace_back(name, param);
    } catch (...) {
        delete param;
        throw;
    }
}

ICommandParam* ICommand::GetParam(char const* name) const
{
    if (!name)
        return nullptr;
    for (auto const& entry : m_params) {
        if (entry.first == name)
            return entry.second;
    }
    return nullptr;
}

IParamIterator* ICommand::GetAllParams() const
{
    return new standin::detail::ParamIterator(m_params);
}

void ICommand::ClearParams()
{
    DeleteParams(m_params);
}

bool ICommand::operator==(ICommand const& other) const
{
    return m_identifier == other.GetCommandIdentifier();
}

// CBaseCommand

CBaseCommand::CBaseCommand(char const* name) : m_name(name ? name : "") {}

CBaseCommand::CBaseCommand(CBaseCommand const& other)
    : ICommand(other), m_name(other.m_name), m_transient(other.m_transient), m_commands(other.m_commands)
{
    for (ICommand* command : m_commands)
        command->AddRef();
}

CBaseCommand& CBaseCommand::operator=(CBaseCommand const& other)
{
    if (this == &other)
        return *this;
    ICommand::operator=(other);
    m_name = other.m_name;
    m_transient = other.m_transient;
    // Take the new references before dropping the old: the lists may share.
    std::vector<ICommand*> commands = other.m_commands;
    for (ICommand* command : commands)
        command->AddRef();
    std::swap(m_commands, commands);
    for (ICommand* command : commands)
        command->Release();
    return *this;
}

CBaseCommand::~CBaseCommand()
{
    ClearCommands();
}

unsigned long CBaseCommand::AddRef()
{
    return ++m_refCount;
}

unsigned long CBaseCommand::Release()
{
    unsigned long const count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

char const* CBaseCommand::GetName() const
{
    return m_name.c_str();
}

void CBaseCommand::SetName(char const* name)
{
    m_name = name ? name : "";
}

bool CBaseCommand::DoAction()
{
    // All run even after a failure: each sub-command is independent of the others.
    standin::detail::HeldCommands held(m_commands);
    bool all = true;
    for (ICommand* command : held.Get()) {
        if (!command->DoAction())
            all = false;
    }
    return all;
}

bool CBaseCommand::UndoAction()
{
    standin::detail::HeldCommands held(m_commands);
    bool all = true;
    for (auto it = held.Get().rbegin(); it != held.Get().rend(); ++it) {
        if (!(*it)->UndoAction())
            all = false;
    }
    return all;
}

bool CBaseCommand::IsTransient() const
{
    return m_transient;
}

void CBaseCommand::SetTransient(bool transient)
{
    m_transient = transient;
}

bool CBaseCommand::Equals(ICommand const& other) const
{
    return *this == other;
}

bool CBaseCommand::Holds(ICommand const* command) const
{
    for (ICommand const* sub : m_commands) {
        if (sub == command)
            return true;
        if (auto const* base = dynamic_cast<CBaseCommand const*>(sub)) {
            if (base->Holds(command))
                return true;
        }
    }
    return false;
}

void CBaseCommand::AddCommand(ICommand* command, bool addRef)
{
    if (!command || command == this)
        return;
    if (auto const* base = dynamic_cast<CBaseCommand const*>(command)) {
        if (base->Holds(this))
            return;
    }
    m_commands.push_back(command);
    if (addRef)
        command->AddRef();
}

bool CBaseCommand::IsEmpty() const
{
    return m_commands.empty();
}

void CBaseCommand::ClearCommands()
{
    std::vector<ICommand*> doomed;
    std::swap(doomed, m_commands);
    for (ICommand* command : doomed)
        command->Release();
}

}  // namespace fwk
}  // namespace zan
