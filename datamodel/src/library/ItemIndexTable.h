// The item index of a library: numbers the items it has handed models for,
// from 0 in order of first request, and keeps for each its model (weakly),
// the accessor cached for it and the error text of a failed creation.
// Not locked: used from one thread at a time.
#pragma once

#include <kesta/datamodel/Internal/IData.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/StrongRef.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

class ItemIndexTable {
public:
    static constexpr std::uint64_t kNoItemIndex = ~std::uint64_t(0);

    // Copies attach their accessor to the source's context and row.
    struct Entry {
        Entry();
        explicit Entry(ItemID const& item);
        Entry(Entry const& other);
        Entry& operator=(Entry const& other);
        ~Entry();

        ItemID m_item;
        std::string m_error;  // empty unless a creation failed
        SoftRef<IData> m_model;
        UnspecifiedAccessor m_accessor;  // bound only for type items
        std::uint64_t m_index;
    };

    ItemIndexTable();
    ~ItemIndexTable();
    ItemIndexTable(ItemIndexTable const&) = delete;
    ItemIndexTable& operator=(ItemIndexTable const&) = delete;

    // All bits set when no entry has an equal identifier, or it is empty.
    std::uint64_t FindIndex(ItemID const& item) const;
    // A copy of entry under the next index (true); when an equal identifier
    // is there already nothing changes and index is that entry's (false).
    bool Insert(Entry const& entry, std::uint64_t& index);
    // The null entry (valid false) for an index past the end. Entries stay
    // where they are until the table is cleared.
    Entry& GetEntry(std::uint64_t index, bool& valid);
    bool IsValidIndex(std::uint64_t index) const { return index < m_slots.size(); }
    std::uint64_t GetSlotCount() const { return m_slots.size(); }
    // Slots there is room for before the table grows again.
    std::uint64_t GetSlotRoom() const { return m_slots.capacity(); }
    // Every entry but the null one goes; numbering starts again at 0. The
    // entries are destroyed after the table is empty, so that what their
    // accessors release finds a consistent table.
    void Clear();

private:
    std::map<ItemID, Entry> m_entries;  // unique by identifier, the null entry among them
    Entry* m_null;
    std::vector<Entry*> m_slots;  // the entry of index i at i
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
