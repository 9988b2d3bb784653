#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <zan/fwk/command.h>
#include <zan/fwk/commandmanager.h>
#include <zan/fwk/commandparam.h>

namespace zan {
namespace fwk {
namespace standin {

// A command whose DoAction and UndoAction run the given functions (an empty
// one answers true) and count their calls. It does not run sub-commands.
class FunctionCommand : public CBaseCommand {
public:
    explicit FunctionCommand(char const* name = "FunctionCommand", std::function<bool()> doAction = {},
                             std::function<bool()> undoAction = {})
        : CBaseCommand(name), m_do(std::move(doAction)), m_undo(std::move(undoAction))
    {
    }
    ~FunctionCommand() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }

    bool DoAction() override
    {
        ++m_doCount;
        return m_do ? m_do() : true;
    }
    bool UndoAction() override
    {
        ++m_undoCount;
        return m_undo ? m_undo() : true;
    }

    void SetDoAction(std::function<bool()> doAction) { m_do = std::move(doAction); }
    void SetUndoAction(std::function<bool()> undoAction) { m_undo = std::move(undoAction); }
    // *flag becomes true when the command is deleted.
    void SetDestroyedFlag(bool* flag) { m_destroyed = flag; }
    int DoCount() const { return m_doCount; }
    int UndoCount() const { return m_undoCount; }

private:
    std::function<bool()> m_do;
    std::function<bool()> m_undo;
    bool* m_destroyed = nullptr;
    int m_doCount = 0;
    int m_undoCount = 0;
};

// Records every call a command manager makes.
class RecordingSink : public ICommandManagerSink {
public:
    enum class Kind { BeginComplex, PreCloseComplex, AddCommand };
    struct Call {
        Kind kind;
        ICommand* command;     // the complex for BeginComplex and PreCloseComplex
        CBaseCommand* parent;  // AddCommand only; else null
        unsigned long long depth;
        std::string name;  // the command's name at the call, readable after it is gone

        // The name is not compared.
        bool operator==(Call const& other) const
        {
            return kind == other.kind && command == other.command && parent == other.parent &&
                   depth == other.depth;
        }
        friend std::ostream& operator<<(std::ostream& out, Call const& call)
        {
            static char const* const kinds[] = {"BeginComplex", "PreCloseComplex", "AddCommand"};
            return out << kinds[static_cast<int>(call.kind)] << "(" << call.name << " " << call.command << ", parent "
                       << call.parent << ", depth " << call.depth << ")";
        }
    };

    void BeginComplex(CBaseCommand* complex, unsigned long long depth) override
    {
        Record(Kind::BeginComplex, complex, nullptr, depth);
    }
    void PreCloseComplex(CBaseCommand* complex, unsigned long long depth) override
    {
        Record(Kind::PreCloseComplex, complex, nullptr, depth);
    }
    void AddCommand(ICommand* command, CBaseCommand* parent, unsigned long long depth) override
    {
        Record(Kind::AddCommand, command, parent, depth);
    }

    std::vector<Call> const& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

private:
    void Record(Kind kind, ICommand* command, CBaseCommand* parent, unsigned long long depth)
    {
        m_calls.push_back({kind, command, parent, depth, command && command->GetName() ? command->GetName() : ""});
    }

    std::vector<Call> m_calls;
};

// Records the translator calls and answers a set text.
class RecordingTranslator : public ICommandParamTranslator {
public:
    enum class Kind { ParamToText, ParamFromText };
    struct Call {
        Kind kind;
        ICommandParam const* param;
        std::string text;  // ParamFromText's text
        int typeCode;      // ParamFromText's type code; else 0
    };

    explicit RecordingTranslator(std::string answer = std::string()) : m_answer(std::move(answer)) {}

    std::string ParamToText(ICommandParam const* param) override
    {
        m_calls.push_back({Kind::ParamToText, param, std::string(), 0});
        return m_answer;
    }
    void ParamFromText(ICommandParam* param, char const* text, int typeCode) override
    {
        m_calls.push_back({Kind::ParamFromText, param, text ? text : "", typeCode});
    }

    void SetAnswer(std::string answer) { m_answer = std::move(answer); }
    std::vector<Call> const& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

private:
    std::string m_answer;
    std::vector<Call> m_calls;
};

}  // namespace standin
}  // namespace fwk
}  // namespace zan
