// The transaction block of this library: the log entries [from, to) of the
// sync manager, shared with the log, so the block stays readable after the
// log is cleared.
#pragma once

#include <kesta/datamodel/Internal/CTransactionSyncManager.h>
#include <kesta/datamodel/TransactionBlock.h>

#include <cstdint>
#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

class CTransactionBlock : public ITransactionBlock {
public:
    static char const* const g_pszBlockType;  // "Internal Transaction Block"

    CTransactionBlock(std::uint64_t from, std::uint64_t to) : m_entries(), m_from(from), m_to(to) {}

    // The block as one of ours; null for null or a block of another kind.
    static CTransactionBlock* FromBlock(ITransactionBlock* block);

    char const* GetBlockType() const override { return g_pszBlockType; }

    std::vector<TransactionLogEntry>& GetEntries() { return m_entries; }
    std::vector<TransactionLogEntry> const& GetEntries() const { return m_entries; }
    std::uint64_t GetFrom() const { return m_from; }
    std::uint64_t GetTo() const { return m_to; }

private:
    std::vector<TransactionLogEntry> m_entries;
    std::uint64_t m_from;
    std::uint64_t m_to;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
