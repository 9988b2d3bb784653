#pragma once

#include <cstddef>
#include <vector>

#include <zan/fwk/commandmanager.h>

namespace zan {
namespace fwk {

// A command manager with an undo history. One thread.
//
// Only commands whose DoAction succeeded are filed, each announced to the
// sinks once: at BeginComplex when it made itself a complex through
// BeginComplexCommand, else by AddCommand. Undo and Redo are not announced.
// Copies share the history, the redo list and the open complexes (one more
// reference to each command) but not the sinks.
class CBaseUndoManager : public ICommandManager {
public:
    CBaseUndoManager();
    CBaseUndoManager(CBaseUndoManager const& other);  // the copy has no sinks
    CBaseUndoManager& operator=(CBaseUndoManager const& other);  // keeps this manager's sinks
    ~CBaseUndoManager() override;

    // Runs DoAction at once. With addToHistory and success the command is
    // filed (a reference of the manager's own) into the current complex or the
    // history. If DoAction throws, the complexes it left open are closed
    // unfiled and the exception passes on. An open complex is not run (false).
    bool ExecuteCommand(ICommand* command, bool addToHistory) override;
    // Opens a new complex, held by the manager, and returns it borrowed.
    CBaseCommand* BeginComplex(char const* name, void* reserved) override;
    // Makes command the current complex; openChanges is set true only for the
    // outermost one. Null or already open: false, openChanges untouched.
    bool BeginComplexCommand(CBaseCommand* command, void* reserved, bool& openChanges) override;
    // Closes the innermost complex. One made by BeginComplex is filed into its
    // parent (or the history) unless empty; a command given to
    // BeginComplexCommand is left to its runner to file.
    void CloseComplex() override;
    CBaseCommand* GetCurrentComplex() const override;  // null when none is open
    int GetComplexDepth() const override;
    void AddSink(ICommandManagerSink* sink) override;  // not owned; no duplicates
    void RemoveSink(ICommandManagerSink* sink) override;

    virtual bool CanUndo() const;  // history not empty and no complex open
    virtual bool CanRedo() const;  // redo list not empty and no complex open
    // A command whose UndoAction (or DoAction on redo) fails or throws is
    // dropped from both lists.
    virtual bool Undo();
    virtual bool Redo();
    virtual std::size_t GetUndoCount() const;  // stand-in's own
    // Releases the history, the redo list and the open complexes quietly; the
    // sinks stay.
    virtual void Reset();

    // Stand-in's own, for tests.
    std::size_t GetRedoCount() const { return m_redo.size(); }
    std::vector<ICommand*> const& GetHistory() const { return m_history; }

private:
    struct OpenComplex {
        CBaseCommand* command;
        bool ownComplex;  // made by BeginComplex
    };
    struct Running {
        ICommand* command;
        bool openedItself;  // announced at BeginComplex
    };

    bool IsOpen(ICommand const* command) const;
    void File(ICommand* command);  // takes over one reference
    void CloseUnfiled(std::size_t depth);
    void ClearRedo();
    template <class Call>
    void Notify(Call call);

    std::vector<ICommand*> m_history;
    std::vector<ICommand*> m_redo;
    std::vector<OpenComplex> m_open;
    std::vector<ICommandManagerSink*> m_sinks;
    std::vector<Running> m_running;  // ExecuteCommand frames, innermost last
};

}  // namespace fwk
}  // namespace zan
