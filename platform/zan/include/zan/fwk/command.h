#pragma once

#include <string>
#include <utility>
#include <vector>

#include <zan/fwk/commandparam.h>

namespace zan {
namespace fwk {

// An undoable action. Holds the identifier and the named parameters; the
// reference count is left to the implementing class.
class ICommand {
public:
    virtual unsigned long AddRef() = 0;
    virtual unsigned long Release() = 0;
    virtual ~ICommand();
    // A process-unique serial given at construction; copies get a new one.
    virtual unsigned long long GetCommandIdentifier() const;
    virtual char const* GetName() const = 0;
    virtual void SetName(char const* name) = 0;
    virtual bool DoAction() = 0;
    virtual bool UndoAction() = 0;
    virtual bool CanCollapse() const;  // false: nothing collapses
    // Takes ownership of param. A name held already is replaced in place (the
    // old parameter deleted); a null name or param is ignored (param deleted).
    virtual void AddParam(char const* name, ICommandParam* param);
    virtual ICommandParam* GetParam(char const* name) const;  // null when absent
    virtual IParamIterator* GetAllParams() const;  // new iterator, insertion order; the caller deletes it
    virtual void ClearParams();
    // Identity: the same identifier.
    virtual bool operator==(ICommand const& other) const;

protected:
    ICommand();
    // A copy has its own identifier and clones of the parameters.
    ICommand(ICommand const& other);
    // Takes clones of the other's parameters and keeps this identifier.
    ICommand& operator=(ICommand const& other);

private:
    using Params = std::vector<std::pair<std::string, ICommandParam*>>;
    static Params CloneParams(Params const& params);
    static void DeleteParams(Params& params);

    unsigned long long m_identifier;
    Params m_params;
};

// The usual command: named, reference counted (one thread), with an optional
// list of sub-commands that DoAction and UndoAction run.
class CBaseCommand : public ICommand {
public:
    // Holds one reference, its creator's.
    explicit CBaseCommand(char const* name);
    // Copies take the name, the transient flag, the sub-commands (one more
    // reference each) and clones of the parameters; a copy's count starts at 1.
    CBaseCommand(CBaseCommand const& other);
    // Keeps this identifier and reference count.
    CBaseCommand& operator=(CBaseCommand const& other);
    ~CBaseCommand() override;

    unsigned long AddRef() override;
    unsigned long Release() override;  // deletes at zero
    char const* GetName() const override;
    void SetName(char const* name) override;
    // Runs every sub-command first to last; true only if all answered true.
    bool DoAction() override;
    // Undoes every sub-command last to first; true only if all answered true.
    bool UndoAction() override;

    virtual bool IsTransient() const;  // stored only; the managers ignore it
    virtual void SetTransient(bool transient);
    virtual bool Equals(ICommand const& other) const;  // *this == other
    // Appends a sub-command. addRef false takes over the caller's reference.
    // Ignored, the caller keeping its reference: null, this command, or a
    // command that holds this one (a cycle would never be released).
    virtual void AddCommand(ICommand* command, bool addRef = true);
    virtual bool IsEmpty() const;  // no sub-commands
    virtual void ClearCommands();  // releases them

    // Stand-in's own: the sub-commands in order.
    std::vector<ICommand*> const& GetCommands() const { return m_commands; }

private:
    bool Holds(ICommand const* command) const;

    unsigned long m_refCount = 1;
    std::string m_name;
    bool m_transient = false;
    std::vector<ICommand*> m_commands;
};

}  // namespace fwk
}  // namespace zan
