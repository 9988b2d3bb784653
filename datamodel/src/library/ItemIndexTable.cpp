/*
 * An open-addressing hash over densely numbered entries: a bucket holds just a hash and an index +
 * 1, while the entries themselves sit in blocks of 64. Lookup and insertion share one probe, and
 * Insert is where numbering, blocks and buckets advance together. Growing rebuilds the buckets
 * alone, so indexes and references to entries survive it, whereas Clear ends both. Error text and
 * cached accessor live in a separately allocated part that an entry gets when one of them is first
 * needed.
 */
#include "ItemIndexTable.h"

#include <kesta/datamodel/ItemIDImpl.h>

#include <utility>

namespace kesta {
namespace datamodel {
namespace Internal {

namespace {

std::string const kNoError;

// Pointers are aligned, so their low bits hardly differ, yet the low bits choose the bucket. The
// multiplication carries differences upwards and the shifts bring them down again.
std::uint64_t Mix(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

constexpr std::size_t kFirstBuckets = 16;

}  // namespace

// ---------------------------------------------------------------------------
// Entries

ItemIndexTable::Entry::Entry() = default;

ItemIndexTable::Entry::Entry(ItemID const& item) : m_item(item) {}

ItemIndexTable::Entry::Entry(Entry const& other) : m_item(other.m_item), m_model(other.m_model)
{
    if (other.m_rare) {
        m_rare = std::make_unique<Rare>(*other.m_rare);
    }
}

ItemIndexTable::Entry& ItemIndexTable::Entry::operator=(Entry const& other)
{
    if (this != &other) {
        m_item = other.m_item;
        m_model = other.m_model;
        if (other.m_rare) {
            MakeRare() = *other.m_rare;
        } else if (m_rare) {
            // Emptied rather than freed, so a pointer obtained from CachedAccessor stays good.
            m_rare->error.clear();
            m_rare->accessor.Clear();
        }
    }
    return *this;
}

ItemIndexTable::Entry::~Entry() = default;

ItemIndexTable::Entry::Rare& ItemIndexTable::Entry::MakeRare()
{
    if (!m_rare) {
        m_rare = std::make_unique<Rare>();
    }
    return *m_rare;
}

std::string const& ItemIndexTable::Entry::GetError() const
{
    return m_rare ? m_rare->error : kNoError;
}

void ItemIndexTable::Entry::SetError(std::string text)
{
    // Clearing an error that was never set allocates nothing.
    if (!text.empty() || m_rare) {
        MakeRare().error = std::move(text);
    }
}

UnspecifiedAccessor& ItemIndexTable::Entry::Accessor()
{
    return MakeRare().accessor;
}

UnspecifiedAccessor* ItemIndexTable::Entry::CachedAccessor() const
{
    return m_rare ? &m_rare->accessor : nullptr;
}

// ---------------------------------------------------------------------------
// The table

ItemIndexTable::ItemIndexTable() : m_count(0), m_buckets(kFirstBuckets, Bucket{0, 0}) {}

ItemIndexTable::~ItemIndexTable()
{
    // Cleared while the members still exist, since releasing an accessor may call back into the
    // table.
    Clear();
}

std::uint32_t ItemIndexTable::HashOf(ItemID const& item)
{
    IBaseItemIDImpl* const impl = item.GetImpl().get();
    if (impl == nullptr) {
        return 0;
    }
    char const* const kind = impl->GetImplType();
    std::uint64_t h = Mix(reinterpret_cast<std::uintptr_t>(kind));
    // Kinds are told apart by the address of their name. Equal identifiers must hash alike, or
    // Probe would miss the held one and Insert would number the item twice.
    if (kind == ItemIDImpl::g_ImplType || kind == TypeItemIDImpl::g_TypeImplType) {
        if (ItemIDImpl* const persistent = ItemIDImpl::GetSafeImpl(impl)) {
            h = Mix(h ^ persistent->HashIdentity());
        }
    } else if (kind == VolatilePointerItemIDImpl::g_ImplType) {
        if (VolatilePointerItemIDImpl* const pointer = VolatilePointerItemIDImpl::GetSafeImpl(impl)) {
            h = Mix(h ^ reinterpret_cast<std::uintptr_t>(pointer->GetPointer()));
        }
    }
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::size_t ItemIndexTable::Probe(ItemID const& item, std::uint32_t hash) const
{
    std::size_t const mask = m_buckets.size() - 1;
    // The mask works because the bucket count is a power of two: with 16 buckets, hash 31 starts
    // at bucket 15 and goes on at 0. The loop ends because Room leaves empty buckets.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        Bucket const& bucket = m_buckets[at];
        if (bucket.slot == 0) {
            return at;
        }
        if (bucket.hash == hash) {
            Entry const& entry = At(bucket.slot - 1);
            // A match is asked for its model next: its counts are fetched
            // while the identifiers are compared.
            entry.m_model.Prefetch();
            // Copies of one identifier share its implementation.
            ItemID const& held = entry.m_item;
            if (held.GetImpl().get() == item.GetImpl().get() || held == item) {
                return at;
            }
        }
    }
}

std::uint64_t ItemIndexTable::FindIndex(ItemID const& item) const
{
    if (item.IsEmpty()) {
        return kNoItemIndex;
    }
    Bucket const& bucket = m_buckets[Probe(item, HashOf(item))];
    return bucket.slot != 0 ? bucket.slot - 1 : kNoItemIndex;
}

bool ItemIndexTable::Insert(Entry const& entry, std::uint64_t& index)
{
    if (entry.m_item.IsEmpty()) {
        index = kNoItemIndex;  // empty identifiers find the null entry
        return false;
    }
    std::uint32_t const hash = HashOf(entry.m_item);
    std::size_t at = Probe(entry.m_item, hash);
    if (m_buckets[at].slot != 0) {
        index = m_buckets[at].slot - 1;
        return false;
    }
    // Room first, so that a failure leaves no entry without its bucket. The
    // room grows by doubling: one bucket at a time would rebuild the whole
    // hash on every new item.
    if (m_count + 1 > Room(m_buckets.size())) {
        // With 16 buckets the room is 16 / 5 * 4 = 12, so the thirteenth item doubles them to 32,
        // with room for 24. The position found before belongs to the old buckets, hence the second
        // probe.
        Grow();
        at = Probe(entry.m_item, hash);
    }
    // True when the last block is full: at count 64, 64 >> 6 is 1, the number of blocks so far.
    if ((m_count >> kBlockBits) == m_blocks.size()) {
        m_blocks.push_back(std::make_unique<Entry[]>(kBlockSize));
    }
    At(m_count) = entry;
    index = m_count++;
    m_buckets[at] = Bucket{hash, static_cast<std::uint32_t>(index + 1)};
    return true;
}

void ItemIndexTable::Grow()
{
    std::vector<Bucket> grown(2 * m_buckets.size(), Bucket{0, 0});
    std::size_t const mask = grown.size() - 1;
    for (Bucket const& bucket : m_buckets) {
        if (bucket.slot == 0) {
            continue;
        }
        std::size_t at = bucket.hash & mask;
        while (grown[at].slot != 0) {
            at = (at + 1) & mask;
        }
        grown[at] = bucket;
    }
    // Swapped in last, so a failed allocation above leaves the table as it was.
    m_buckets.swap(grown);
}

ItemIndexTable::Entry& ItemIndexTable::GetEntry(std::uint64_t index, bool& valid)
{
    valid = IsValidIndex(index);
    return valid ? At(index) : m_null;
}

void ItemIndexTable::Clear()
{
    std::vector<Block> gone;
    gone.swap(m_blocks);
    m_count = 0;
    std::vector<Bucket>(kFirstBuckets, Bucket{0, 0}).swap(m_buckets);
    // gone is destroyed here, with the table already empty.
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
