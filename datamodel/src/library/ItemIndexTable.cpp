#include "ItemIndexTable.h"

#include <utility>

namespace kesta {
namespace datamodel {
namespace Internal {

ItemIndexTable::Entry::Entry() : m_item(), m_error(), m_model(), m_accessor(), m_index(kNoItemIndex) {}

ItemIndexTable::Entry::Entry(ItemID const& item)
    : m_item(item), m_error(), m_model(), m_accessor(), m_index(kNoItemIndex)
{
}

ItemIndexTable::Entry::Entry(Entry const& other) = default;
ItemIndexTable::Entry& ItemIndexTable::Entry::operator=(Entry const& other) = default;
ItemIndexTable::Entry::~Entry() = default;

ItemIndexTable::ItemIndexTable() : m_entries(), m_null(nullptr), m_slots()
{
    m_null = &m_entries.emplace(ItemID(), Entry()).first->second;
}

ItemIndexTable::~ItemIndexTable()
{
    Clear();
}

std::uint64_t ItemIndexTable::FindIndex(ItemID const& item) const
{
    if (item.IsEmpty()) {
        return kNoItemIndex;
    }
    auto const found = m_entries.find(item);
    return found != m_entries.end() ? found->second.m_index : kNoItemIndex;
}

bool ItemIndexTable::Insert(Entry const& entry, std::uint64_t& index)
{
    auto const found = m_entries.find(entry.m_item);
    if (found != m_entries.end()) {
        index = found->second.m_index;
        return false;
    }
    // Room first, so that a failure leaves no entry without its index. The
    // room grows by doubling: one slot at a time would copy the whole
    // vector on every new item.
    if (m_slots.size() == m_slots.capacity()) {
        m_slots.reserve(m_slots.empty() ? 16 : 2 * m_slots.size());
    }
    Entry& added = m_entries.emplace(entry.m_item, entry).first->second;
    added.m_index = m_slots.size();
    m_slots.push_back(&added);
    index = added.m_index;
    return true;
}

ItemIndexTable::Entry& ItemIndexTable::GetEntry(std::uint64_t index, bool& valid)
{
    valid = IsValidIndex(index);
    return valid ? *m_slots[index] : *m_null;
}

void ItemIndexTable::Clear()
{
    std::map<ItemID, Entry> gone;
    gone.swap(m_entries);
    m_slots.clear();
    // The null entry's node moves back whole: its address stays.
    m_entries.insert(gone.extract(ItemID()));
    // gone is destroyed here, with the table already empty.
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
