#pragma once

#include <zan/fwk/command.h>

namespace zan {
namespace fwk {

// Told about what a command manager files. depth is the manager's complex
// depth at the call.
class ICommandManagerSink {
public:
    virtual ~ICommandManagerSink();
    // After the complex was opened; depth counts it.
    virtual void BeginComplex(CBaseCommand* complex, unsigned long long depth) = 0;
    // Before the complex closes, while it is still the current one.
    virtual void PreCloseComplex(CBaseCommand* complex, unsigned long long depth) = 0;
    // After an executed command was filed; parent is the complex it went into, or null.
    virtual void AddCommand(ICommand* command, CBaseCommand* parent, unsigned long long depth) = 0;
};

class ICommandManager {
public:
    virtual ~ICommandManager();
    virtual bool ExecuteCommand(ICommand* command, bool addToHistory) = 0;
    virtual CBaseCommand* BeginComplex(char const* name, void* reserved) = 0;
    virtual bool BeginComplexCommand(CBaseCommand* command, void* reserved, bool& openChanges) = 0;
    virtual void CloseComplex() = 0;
    virtual CBaseCommand* GetCurrentComplex() const = 0;
    virtual int GetComplexDepth() const = 0;
    virtual void AddSink(ICommandManagerSink* sink) = 0;
    virtual void RemoveSink(ICommandManagerSink* sink) = 0;
};

}  // namespace fwk
}  // namespace zan
