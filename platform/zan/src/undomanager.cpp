#include <zan/fwk/undomanager.h>

#include <zan/fwk/refcountedautoptr.h>

#include <algorithm>
#include <type_traits>
#include <utility>

namespace zan {
namespace fwk {

ICommandManagerSink::~ICommandManagerSink() = default;

ICommandManager::~ICommandManager() = default;

namespace standin {
namespace detail {
namespace {

void ReleaseAll(std::vector<ICommand*>& commands)
{
    std::vector<ICommand*> doomed;
    std::swap(doomed, commands);
    // Newest first, as they were made.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        (*it)->Release();
}

template <class T>
std::vector<T> SharedCopy(std::vector<T> const& items)
{
    std::vector<T> copy = items;
    for (T& item : copy) {
        if constexpr (std::is_pointer_v<T>)
            item->AddRef();
        else
            item.command->AddRef();
    }
    return copy;
}

}  // namespace
}  // namespace detail
}  // namespace standin

CBaseUndoManager::CBaseUndoManager() = default;

CBaseUndoManager::CBaseUndoManager(CBaseUndoManager const& other)
    : m_history(standin::detail::SharedCopy(other.m_history))
{
    // Each list takes its references as it is built, so a throw leaks nothing
    // that the destructor would not release.
    try {
        m_redo = standin::detail::SharedCopy(other.m_redo);
        m_open = standin::detail::SharedCopy(other.m_open);
    } catch (...) {
        Reset();
        throw;
    }
}

CBaseUndoManager& CBaseUndoManager::operator=(CBaseUndoManager const& other)
{
    if (this == &other)
        return *this;
    CBaseUndoManager copy(other);
    Reset();
    std::swap(m_history, copy.m_history);
    std::swap(m_redo, copy.m_redo);
    std::swap(m_open, copy.m_open);
    return *this;
}

CBaseUndoManager::~CBaseUndoManager()
{
    Reset();
}

template <class Call>
void CBaseUndoManager::Notify(Call call)
{
    // A sink may add or remove sinks while it is told; one removed meanwhile
    // is not told any more.
    std::vector<ICommandManagerSink*> const sinks = m_sinks;
    for (ICommandManagerSink* sink : sinks) {
        if (std::find(m_sinks.begin(), m_sinks.end(), sink) != m_sinks.end())
            call(sink);
    }
}

bool CBaseUndoManager::IsOpen(ICommand const* command) const
{
    return std::any_of(m_open.begin(), m_open.end(),
                       [command](OpenComplex const& open) { return open.command == command; });
}

void CBaseUndoManager::ClearRedo()
{
    standin::detail::ReleaseAll(m_redo);
}

void CBaseUndoManager::File(ICommand* command)
{
    RefCountedAutoPtr<ICommand> reference(command);
    if (CBaseCommand* parent = GetCurrentComplex()) {
        parent->AddCommand(command, false);
        std::vector<ICommand*> const& children = parent->GetCommands();
        if (!children.empty() && children.back() == command)
            reference.Release();
        return;
    }
    m_history.push_back(command);
    reference.Release();
    ClearRedo();
}

void CBaseUndoManager::CloseUnfiled(std::size_t depth)
{
    while (m_open.size() > depth) {
        OpenComplex const top = m_open.back();
        Notify([&](ICommandManagerSink* sink) { sink->PreCloseComplex(top.command, m_open.size()); });
        auto it = std::find_if(m_open.begin(), m_open.end(),
                               [&](OpenComplex const& open) { return open.command == top.command; });
        if (it == m_open.end())
            continue;  // a sink closed it already
        m_open.erase(it);
        top.command->Release();
    }
}

bool CBaseUndoManager::ExecuteCommand(ICommand* command, bool addToHistory)
{
    // An open complex is a parent of what runs now; filing it would nest it in itself.
    if (!command || IsOpen(command))
        return false;
    command->AddRef();
    RefCountedAutoPtr<ICommand> reference(command);
    std::size_t const depth = m_open.size();
    m_running.push_back({command, false});
    bool result = false;
    try {
        result = command->DoAction();
    } catch (...) {
        m_running.pop_back();
        CloseUnfiled(depth);
        throw;
    }
    bool const openedItself = m_running.back().openedItself;
    m_running.pop_back();
    // It made itself a complex and left it open: close it here, so that it
    // can be filed among its siblings.
    while (IsOpen(command))
        CloseComplex();
    if (!addToHistory || !result)
        return result;
    CBaseCommand* const parent = GetCurrentComplex();
    File(reference.Release());
    if (!openedItself) {
        unsigned long long const current = m_open.size();
        Notify([&](ICommandManagerSink* sink) { sink->AddCommand(command, parent, current); });
    }
    return true;
}

CBaseCommand* CBaseUndoManager::BeginComplex(char const* name, void* reserved)
{
    auto* complex = new CBaseCommand(name);
    try {
        m_open.push_back({complex, true});
    } catch (...) {
        complex->Release();
        throw;
    }
    unsigned long long const depth = m_open.size();
    Notify([&](ICommandManagerSink* sink) { sink->BeginComplex(complex, depth); });
    return complex;
}

bool CBaseUndoManager::BeginComplexCommand(CBaseCommand* command, void* reserved, bool& openChanges)
{
    if (!command || IsOpen(command))
        return false;
    m_open.push_back({command, false});
    command->AddRef();
    openChanges = m_open.size() == 1;
    for (Running& running : m_running) {
        if (running.command == command)
            running.openedItself = true;
    }
    unsigned long long const depth = m_open.size();
    Notify([&](ICommandManagerSink* sink) { sink->BeginComplex(command, depth); });
    return true;
}

void CBaseUndoManager::CloseComplex()
{
    if (m_open.empty())
        return;
    OpenComplex const top = m_open.back();
    unsigned long long const depth = m_open.size();
    Notify([&](ICommandManagerSink* sink) { sink->PreCloseComplex(top.command, depth); });
    if (m_open.empty() || m_open.back().command != top.command)
        return;  // a sink closed it already
    m_open.pop_back();
    // Empty complexes are dropped: they are no undo step, and a slave that
    // replays one must not get a step its master does not have.
    if (top.ownComplex && !top.command->IsEmpty())
        File(top.command);
    else
        top.command->Release();
}

CBaseCommand* CBaseUndoManager::GetCurrentComplex() const
{
    return m_open.empty() ? nullptr : m_open.back().command;
}

int CBaseUndoManager::GetComplexDepth() const
{
    return static_cast<int>(m_open.size());
}

void CBaseUndoManager::AddSink(ICommandManagerSink* sink)
{
    if (sink && std::find(m_sinks.begin(), m_sinks.end(), sink) == m_sinks.end())
        m_sinks.push_back(sink);
}

void CBaseUndoManager::RemoveSink(ICommandManagerSink* sink)
{
    m_sinks.erase(std::remove(m_sinks.begin(), m_sinks.end(), sink), m_sinks.end());
}

bool CBaseUndoManager::CanUndo() const
{
    return !m_history.empty() && m_open.empty();
}

bool CBaseUndoManager::CanRedo() const
{
    return !m_redo.empty() && m_open.empty();
}

bool CBaseUndoManager::Undo()
{
    if (!CanUndo())
        return false;
    // Taken off first: the undo may run commands through this manager.
    ICommand* const command = m_history.back();
    m_history.pop_back();
    RefCountedAutoPtr<ICommand> held(command);
    if (!command->UndoAction())
        return false;  // its state is unknown now: not offered for redo
    m_redo.push_back(command);
    held.Release();
    return true;
}

bool CBaseUndoManager::Redo()
{
    if (!CanRedo())
        return false;
    ICommand* const command = m_redo.back();
    m_redo.pop_back();
    RefCountedAutoPtr<ICommand> held(command);
    if (!command->DoAction())
        return false;
    m_history.push_back(command);
    held.Release();
    return true;
}

std::size_t CBaseUndoManager::GetUndoCount() const
{
    return m_history.size();
}

void CBaseUndoManager::Reset()
{
    std::vector<OpenComplex> open;
    std::swap(open, m_open);
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        it->command->Release();
    standin::detail::ReleaseAll(m_history);
    standin::detail::ReleaseAll(m_redo);
}

}  // namespace fwk
}  // namespace zan
