// Transaction-aware commands built from a record: the command is logged as
// its record, and replayed on a slave it rebuilds its inside from the record
// against the slave's own library at its first run. "Set Item Metadata" sets
// one metadata entry of an item this way.
#pragma once

#include <kesta/datamodel/Internal/ItemLibraryInternalAccessor.h>
#include <kesta/datamodel/Internal/TransactionStream.h>
#include <kesta/datamodel/SimpleValue.h>
#include <kesta/datamodel/TransactionDictionary.h>

#include <zan/fwk/command.h>

#include <string>

namespace kesta {
namespace datamodel {
namespace Internal {

// What "Set Item Metadata" needs to rebuild its command: the library, the
// item's object-id text, the key and the value in the database's text form.
struct CSetItemMetadataTransactionInfo {
    static char const* const g_pszTransactionID;  // "Set Item Metadata"

    ItemLibraryInternalAccessor m_library;
    std::string m_itemObjectId;
    std::string m_key;
    std::string m_value;
};

// The three strings in order; the first negative code of the stream, else 0.
int WriteTransactionInfo(TransactionOutputStream& stream, CSetItemMetadataTransactionInfo const& info);
int ReadTransactionInfo(CTransactionInputStream& stream, CSetItemMetadataTransactionInfo& info);

// The transaction face of a command built from a record of type Info. Info
// has an m_library accessor, g_pszTransactionID, and the free functions
// WriteTransactionInfo and ReadTransactionInfo.
template <class Info>
class CCommandBaseTransactionSupport_Base : public ITransactionSupport {
public:
    ~CCommandBaseTransactionSupport_Base() override = default;

    char const* GetTransactionID() override { return Info::g_pszTransactionID; }
    // Binds the record to the stream's library, then reads it. A record cut
    // short is not usable: the command then runs as nothing (false).
    bool ReadFrom(CTransactionInputStream& stream) override
    {
        m_info.m_library.AttachTo(stream.GetLibraryAccessor());
        m_complete = ReadTransactionInfo(stream, m_info) == 0;
        return m_complete;
    }
    // True whatever the stream gave.
    bool WriteTo(TransactionOutputStream& stream) override
    {
        WriteTransactionInfo(stream, m_info);
        return true;
    }
    virtual Info* GetTransactionInfo() { return &m_info; }
    // Builds the command's inside from the record; once.
    virtual void BuildSubCommands() {}

protected:
    CCommandBaseTransactionSupport_Base() = default;

    Info m_info;
    bool m_built = false;
    bool m_complete = true;
};

template <class Info>
class CCommandBaseTransactionSupport : public zan::fwk::CBaseCommand, public CCommandBaseTransactionSupport_Base<Info> {
public:
    // Its inside first, then the record.
    ~CCommandBaseTransactionSupport() override { ClearCommands(); }

    // Built at the first run when it is not yet; false for a record read cut
    // short and for a record that builds nothing.
    bool DoAction() override { return Prepare() && CBaseCommand::DoAction(); }
    bool UndoAction() override { return Prepare() && CBaseCommand::UndoAction(); }

protected:
    explicit CCommandBaseTransactionSupport(char const* name) : CBaseCommand(name) {}

private:
    bool Prepare()
    {
        if (!this->m_complete) {
            return false;
        }
        if (!this->m_built) {
            this->BuildSubCommands();
            this->m_built = true;
        }
        return !IsEmpty();
    }
};

class CSetItemMetadata : public CCommandBaseTransactionSupport<CSetItemMetadataTransactionInfo> {
public:
    struct CTransactionFactory : CBaseTransactionFactory {
        ITransactionSupport* Create() override;
    };

    // Records the item's object id, the key and the value as the text of the
    // library's database, and builds the command at once. Database errors of
    // the text form and the building pass on, with nothing left allocated.
    CSetItemMetadata(ItemLibraryInternalAccessor const& library, char const* itemObjectId, char const* key,
                     CSimpleValue const& value);
    CSetItemMetadata(CSetItemMetadata const&) = delete;
    CSetItemMetadata& operator=(CSetItemMetadata const&) = delete;
    ~CSetItemMetadata() override;

    // Rebuilds the value from its text in the record's library and makes the
    // metadata command, its only sub-command. A library without a database
    // or a text that describes no value builds nothing.
    void BuildSubCommands() override;

protected:
    // For the transaction factory: empty record, built at its first run.
    CSetItemMetadata();

private:
    static int s_liveCount;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
