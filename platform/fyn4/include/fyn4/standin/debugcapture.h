#pragma once

#include <string>
#include <vector>

namespace fyn4 {
namespace standin {

// Collects what PrintDebugString prints while alive; restores the previous
// sink at scope end.
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(DebugCapture const&) = delete;
    DebugCapture& operator=(DebugCapture const&) = delete;
    std::vector<std::string> const& Messages() const { return m_messages; }
    void Clear() { m_messages.clear(); }

private:
    static void Sink(char const* text, void* self);
    std::vector<std::string> m_messages;
    void (*m_previous)(char const*, void*) = nullptr;
    void* m_previousContext = nullptr;
};

// Replaces the print's sink (null: stderr); answers the previous one.
void SetDebugSink(void (*sink)(char const*, void*), void* context, void (**previous)(char const*, void*),
                  void** previousContext);

}  // namespace standin
}  // namespace fyn4
