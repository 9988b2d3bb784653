// The item index of a library: numbers the items it has handed models for,
// from 0 in order of first request, and keeps for each its model (weakly),
// the accessor cached for it and the error text of a failed creation.
// Not locked: used from one thread at a time.
//
// Entries are found by a hash of their identifier, which reads what the
// identifier's equality reads for the module's own kinds (the kind, then
// item type, UID and path, or the pointer) and the kind alone for others.
#pragma once

#include <kesta/datamodel/Internal/IData.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/StrongRef.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

class ItemIndexTable {
public:
    static constexpr std::uint64_t kNoItemIndex = ~std::uint64_t(0);

    // Copies copy the error text, and attach their accessor to the source's
    // context and row.
    struct Entry {
        Entry();
        explicit Entry(ItemID const& item);
        Entry(Entry const& other);
        Entry& operator=(Entry const& other);
        ~Entry();

        // "" unless a creation failed.
        std::string const& GetError() const;
        void SetError(std::string text);
        // The accessor cached for a type item (made on first use), or null
        // while none was made.
        UnspecifiedAccessor& Accessor();
        UnspecifiedAccessor* CachedAccessor() const;

        ItemID m_item;
        SoftRef<IData> m_model;

    private:
        // What few entries have: most items are not type items, and most
        // creations succeed.
        struct Rare {
            std::string error;
            UnspecifiedAccessor accessor;
        };
        Rare& MakeRare();

        std::unique_ptr<Rare> m_rare;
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
    bool IsValidIndex(std::uint64_t index) const { return index < m_count; }
    std::uint64_t GetSlotCount() const { return m_count; }
    // Entries there is room for before the table grows again.
    std::uint64_t GetSlotRoom() const { return Room(m_buckets.size()); }
    // Every entry but the null one goes; numbering starts again at 0. The
    // entries are destroyed after the table is empty, so that what their
    // accessors release finds a consistent table.
    void Clear();

private:
    // An entry's place in the hash: its index + 1 (0 for none) and its hash.
    struct Bucket {
        std::uint32_t hash;
        std::uint32_t slot;
    };

    static std::uint32_t HashOf(ItemID const& item);
    static std::uint64_t Room(std::size_t buckets) { return buckets / 5 * 4; }
    // The bucket holding the item, or the empty one where it would go.
    std::size_t Probe(ItemID const& item, std::uint32_t hash) const;
    void Grow();

    // Entries live in blocks that never move: a reference to one stays valid
    // while the table grows.
    static constexpr std::size_t kBlockBits = 6;
    static constexpr std::size_t kBlockSize = std::size_t(1) << kBlockBits;
    using Block = std::unique_ptr<Entry[]>;
    Entry& At(std::uint64_t index) { return m_blocks[index >> kBlockBits][index & (kBlockSize - 1)]; }
    Entry const& At(std::uint64_t index) const { return m_blocks[index >> kBlockBits][index & (kBlockSize - 1)]; }

    std::vector<Block> m_blocks;  // the entry of index i at At(i)
    std::uint64_t m_count;
    Entry m_null;
    std::vector<Bucket> m_buckets;  // a power of two of them, at most four fifths used
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
