// The two transaction classes that exist only for the transaction log: the
// command-manager metacommand (undo, redo and the bounds of a complex command
// that is not transaction-aware) and the wrapper that logs a complex command
// whole by the transaction-aware commands under it.
#pragma once

#include <kesta/datamodel/Internal/TransactionStream.h>
#include <kesta/datamodel/TransactionDictionary.h>

#include <zan/fwk/command.h>

#include <cstdint>

namespace kesta {
namespace datamodel {
namespace Internal {

class CCommandMgrMetacommand : public ITransactionSupport {
public:
    static char const* const g_pszTransactionID;  // "Command manager metacommand"

    enum Kind : std::uint32_t {
        kUndo = 0,
        kRedo = 1,
        kBeginComplex = 2,
        kEndComplex = 3,
        // What a payload too short to hold a kind reads as: replays as nothing.
        kNone = 0xFFFFFFFFu,
    };

    struct CTransactionFactory : CBaseTransactionFactory {
        ITransactionSupport* Create() override;
    };

    // The kind comes from ReadFrom.
    CCommandMgrMetacommand() : m_kind(kNone) {}
    explicit CCommandMgrMetacommand(std::uint32_t kind) : m_kind(kind) {}

    std::uint32_t GetKind() const { return m_kind; }

    char const* GetTransactionID() override { return g_pszTransactionID; }
    // Fewer than four bytes left: kNone and false.
    bool ReadFrom(CTransactionInputStream& stream) override;
    // The kind, four bytes big-endian; true whatever the write gave.
    bool WriteTo(TransactionOutputStream& stream) override;

private:
    std::uint32_t m_kind;
};

// Logs a complex command as one transaction: its name and the
// transaction-aware commands found under it, depth-first. Read back, it
// holds a new complex command made of those transactions.
class CComplexTransactionSupportWrapper : public ITransactionSupport, public zan::fwk::ICommand {
public:
    static char const* const g_pszTransactionID;  // "Complex Transaction Support"

    struct CTransactionFactory : CBaseTransactionFactory {
        ITransactionSupport* Create() override;
    };

    // Holds no command yet and owns the one ReadFrom makes.
    CComplexTransactionSupportWrapper();
    // Wraps the command without owning it: the caller keeps it alive.
    explicit CComplexTransactionSupportWrapper(zan::fwk::CBaseCommand* command);
    CComplexTransactionSupportWrapper(CComplexTransactionSupportWrapper const&) = delete;
    CComplexTransactionSupportWrapper& operator=(CComplexTransactionSupportWrapper const&) = delete;
    // Releases the command when it owns one.
    ~CComplexTransactionSupportWrapper() override;

    zan::fwk::CBaseCommand* GetWrappedCommand() const { return m_command; }

    char const* GetTransactionID() override { return g_pszTransactionID; }
    // The name, a 64-bit count, then the typed transactions. Reading stops at
    // the first entry that does not read as a command.
    bool ReadFrom(CTransactionInputStream& stream) override;
    bool WriteTo(TransactionOutputStream& stream) override;
    // Two operations of the transaction face that nothing calls. Declared
    // before the command overrides so that their slots follow WriteTo's.
    virtual bool ReservedQuery();   // false
    virtual void ReservedAction();  // nothing

    // Counted, not atomically; deleted at zero.
    unsigned long AddRef() override;
    unsigned long Release() override;
    // Passed to the wrapped command; without one: null, nothing, false.
    char const* GetName() const override;
    void SetName(char const* name) override;
    bool DoAction() override;
    bool UndoAction() override;
    bool CanCollapse() const override;

private:
    zan::fwk::CBaseCommand* m_command;
    bool m_owns;
    std::uint32_t m_refCount;
};

// Registers the metacommand and the wrapper, in that order: the first two
// transaction types of the plug-in's registration.
void RegisterSyncTransactionTypes(::TransactionDictionary& dictionary);

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
