/*
 * Implements the exception texts, the debug print and the per-thread switch for error reporting.
 * PrintDebugString hands its text to one process-wide sink, or to stderr when none is set.
 * SetDebugSink swaps that sink under the same mutex, and DebugCapture uses it to install itself
 * and later put back what it displaced.
 */
#include <fyn4/base.h>
#include <fyn4/standin/debugcapture.h>

#include <cstdio>
#include <mutex>
#include <utility>

namespace fyn4 {

ExBase::ExBase(std::string text) : m_text(std::move(text)) {}
ExBase::~ExBase() = default;
std::string ExBase::GetText() const { return m_text; }
char const* ExBase::what() const noexcept { return m_text.c_str(); }

namespace {
std::string NullPtrText(char const* function, char const* file, int line)
{
    return std::string("fyn4::ExBase::NullPtr in ") + (function != nullptr ? function : "") + " (" +
           (file != nullptr ? file : "") + ", line " + std::to_string(line) + ")";
}
}  // namespace

ExBase::NullPtr::NullPtr(char const* function, char const* file, int line)
    : ExBase(NullPtrText(function, file, line)),
      m_function(function != nullptr ? function : ""),
      m_file(file != nullptr ? file : ""),
      m_line(line)
{
}
ExBase::NullPtr::~NullPtr() = default;

DbCacheEx::DbCacheEx(std::string text) : ExBase(std::move(text)) {}
DbCacheEx::~DbCacheEx() = default;
DbCacheEx::NullHandle::NullHandle() : DbCacheEx("fyn4::DbCacheEx::NullHandle") {}
DbCacheEx::NullHandle::~NullHandle() = default;

namespace {
std::mutex& SinkMutex()
{
    static std::mutex m;
    return m;
}
void (*g_sink)(char const*, void*) = nullptr;
void* g_sinkContext = nullptr;

// A depth rather than a flag, so nested guards keep reporting off until the outermost ends: 0, 1,
// 2, 1, 0.
thread_local int t_guardDepth = 0;
}  // namespace

void PrintDebugString(char const* text)
{
    char const* t = text != nullptr ? text : "";
    // Held through the sink call, so a sink must not print or swap sinks itself: the mutex is not
    // recursive.
    std::lock_guard<std::mutex> lock(SinkMutex());
    if (g_sink != nullptr) {
        g_sink(t, g_sinkContext);
        return;
    }
    std::fprintf(stderr, "%s\n", t);
    std::fflush(stderr);
}

DisableErrorReportingGuard::DisableErrorReportingGuard() { ++t_guardDepth; }
DisableErrorReportingGuard::~DisableErrorReportingGuard() { --t_guardDepth; }
bool DisableErrorReportingGuard::IsErrorReportingDisabled() { return t_guardDepth > 0; }

namespace standin {

void SetDebugSink(void (*sink)(char const*, void*), void* context, void (**previous)(char const*, void*),
                  void** previousContext)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    if (previous != nullptr) {
        *previous = g_sink;
    }
    if (previousContext != nullptr) {
        *previousContext = g_sinkContext;
    }
    g_sink = sink;
    g_sinkContext = context;
}

DebugCapture::DebugCapture() { SetDebugSink(&DebugCapture::Sink, this, &m_previous, &m_previousContext); }
// Overlapping captures must end in reverse order, as each restores the sink it found. The swap
// waits for a running print, so Sink is finished before m_messages is destroyed.
DebugCapture::~DebugCapture() { SetDebugSink(m_previous, m_previousContext, nullptr, nullptr); }
void DebugCapture::Sink(char const* text, void* self) { static_cast<DebugCapture*>(self)->m_messages.emplace_back(text); }

}  // namespace standin
}  // namespace fyn4
