/*
 * Defines two transactions that travel through streams by name: a metacommand that is a single
 * number, and a wrapper that carries a whole command tree. Writing flattens the tree into a list
 * of its transaction-aware commands; reading rebuilds them, through the transaction dictionary, as
 * direct children of one new command. Both types have to be registered before the dictionary can
 * create them from a stream.
 */
#include <kesta/datamodel/Internal/SyncTransactions.h>

#include <kesta/datamodel/GetService.h>

#include <string>
#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

namespace {

::TransactionDictionary* Transactions()
{
    return GetService<::TransactionDictionary>("TransactionDictionary");
}

}  // namespace

// --- metacommand ----------------------------------------------------------

char const* const CCommandMgrMetacommand::g_pszTransactionID = "Command manager metacommand";

ITransactionSupport* CCommandMgrMetacommand::CTransactionFactory::Create()
{
    return new CCommandMgrMetacommand();
}

bool CCommandMgrMetacommand::ReadFrom(CTransactionInputStream& stream)
{
    std::uint32_t kind = 0;
    if (ReadStreamUInt32(stream, kind) != 0) {
        // A failed read resets the kind, so a reused object does not keep its earlier one. A
        // number that was read is stored without a range check.
        m_kind = kNone;
        return false;
    }
    m_kind = kind;
    return true;
}

bool CCommandMgrMetacommand::WriteTo(TransactionOutputStream& stream)
{
    WriteStreamUInt32(stream, m_kind);
    return true;
}

// --- complex-command wrapper ----------------------------------------------

char const* const CComplexTransactionSupportWrapper::g_pszTransactionID = "Complex Transaction Support";

ITransactionSupport* CComplexTransactionSupportWrapper::CTransactionFactory::Create()
{
    return new CComplexTransactionSupportWrapper();
}

// Made empty for ReadFrom to fill. It counts as owning from the start, and the null command keeps
// the destructor from releasing anything.
CComplexTransactionSupportWrapper::CComplexTransactionSupportWrapper()
    : m_command(nullptr), m_owns(true), m_refCount(1)
{
}

// Borrows a live command without taking a reference, so the command must outlive the wrapper or be
// replaced by ReadFrom.
CComplexTransactionSupportWrapper::CComplexTransactionSupportWrapper(zan::fwk::CBaseCommand* command)
    : m_command(command), m_owns(false), m_refCount(1)
{
}

CComplexTransactionSupportWrapper::~CComplexTransactionSupportWrapper()
{
    if (m_owns && m_command != nullptr) {
        m_command->Release();
    }
}

bool CComplexTransactionSupportWrapper::ReadFrom(CTransactionInputStream& stream)
{
    std::string name;
    if (ReadStreamString(stream, name) != 0) {
        name.clear();
    }
    auto* const command = new zan::fwk::CBaseCommand(name.c_str());
    // A command from an earlier read is released here; a borrowed one is just let go. The new
    // command exists by now, so a throw while making it leaves the wrapper unchanged.
    if (m_owns && m_command != nullptr) {
        m_command->Release();
    }
    m_command = command;
    m_owns = true;

    std::uint64_t count = 0;
    // The name alone is enough: with no count or no dictionary the result is an empty command,
    // still reported as read.
    if (ReadStreamUInt64(stream, count) != 0) {
        return true;
    }
    ::TransactionDictionary* const dictionary = Transactions();
    if (dictionary == nullptr) {
        return true;
    }
    // Each entry takes at least its name's four bytes, so the count never
    // drives more reads than the bytes can hold.
    for (std::uint64_t i = 0; i < count && stream.GetBytesLeft() != 0; ++i) {
        // Null for an unknown name or for nesting that is too deep. Until release() below, the
        // pointer drops an item that turns out not to be a command.
        TransactionPtr item(dictionary->GetTransactionFromStream(stream));
        auto* const sub = dynamic_cast<zan::fwk::ICommand*>(item.get());
        if (sub == nullptr) {
            // An unknown type leaves its payload unread: nothing after it can
            // be found again.
            break;
        }
        // The item's one reference passes to the command, hence the false in the next call: no
        // second reference is to be taken.
        item.release();
        command->AddCommand(sub, false);
    }
    return true;
}

bool CComplexTransactionSupportWrapper::WriteTo(TransactionOutputStream& stream)
{
    char const* const name = GetName();
    WriteStreamString(stream, name != nullptr ? std::string(name) : std::string());

    // Depth-first, in order: a transaction-aware command is taken whole, a
    // complex command is descended into.
    std::vector<ITransactionSupport*> found;
    // A stack, so children are pushed in reverse to come off in order. For a root holding B and C,
    // where B holds D and E: C then B are pushed, B is popped, E then D are pushed, and the list
    // ends up as D, E, C.
    std::vector<zan::fwk::ICommand*> pending;
    if (m_command != nullptr) {
        pending.push_back(m_command);
    }
    while (!pending.empty()) {
        zan::fwk::ICommand* const command = pending.back();
        pending.pop_back();
        // Tested before the complex case because a command can be both; descending into it would
        // write its parts and lose its own record. A command that is neither is left out of the
        // stream.
        if (auto* const transaction = dynamic_cast<ITransactionSupport*>(command)) {
            found.push_back(transaction);
        } else if (auto* const complex = dynamic_cast<zan::fwk::CBaseCommand*>(command)) {
            std::vector<zan::fwk::ICommand*> const& subs = complex->GetCommands();
            pending.insert(pending.end(), subs.rbegin(), subs.rend());
        }
    }

    // The count goes ahead of the entries because the reader loops by it, so the whole list has to
    // be gathered before the first entry is written.
    WriteStreamUInt64(stream, found.size());
    for (ITransactionSupport* const transaction : found) {
        if (::TransactionDictionary* const dictionary = Transactions()) {
            dictionary->WriteTransactionToStream(transaction, stream);
        }
    }
    return true;
}

bool CComplexTransactionSupportWrapper::ReservedQuery()
{
    return false;
}

void CComplexTransactionSupportWrapper::ReservedAction() {}

unsigned long CComplexTransactionSupportWrapper::AddRef()
{
    return ++m_refCount;
}

unsigned long CComplexTransactionSupportWrapper::Release()
{
    // Kept in a local because the member is gone once the object is deleted.
    unsigned long const count = --m_refCount;
    if (count == 0) {
        delete this;
    }
    return count;
}

char const* CComplexTransactionSupportWrapper::GetName() const
{
    return m_command != nullptr ? m_command->GetName() : nullptr;
}

void CComplexTransactionSupportWrapper::SetName(char const* name)
{
    if (m_command != nullptr) {
        m_command->SetName(name);
    }
}

bool CComplexTransactionSupportWrapper::DoAction()
{
    // A wrapper without a command reports failure rather than an action that did nothing.
    return m_command != nullptr && m_command->DoAction();
}

bool CComplexTransactionSupportWrapper::UndoAction()
{
    return m_command != nullptr && m_command->UndoAction();
}

bool CComplexTransactionSupportWrapper::CanCollapse() const
{
    return m_command != nullptr && m_command->CanCollapse();
}

// Each new factory's first reference is handed over to the dictionary, so nothing is released
// here.
void RegisterSyncTransactionTypes(::TransactionDictionary& dictionary)
{
    dictionary.Register(CCommandMgrMetacommand::g_pszTransactionID, new CCommandMgrMetacommand::CTransactionFactory());
    dictionary.Register(CComplexTransactionSupportWrapper::g_pszTransactionID,
                        new CComplexTransactionSupportWrapper::CTransactionFactory());
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
