// The entries of a map from name texts that were found last, each in a slot
// chosen by a hash of its text: streams and identifier texts name the same
// few types over and over, and the map's own search compares long common
// prefixes at every step. Forgotten whenever the map changes.
//
// The slots hold addresses of the map's entries, which stay where they are
// until erased. Readers on several threads may note and find at once (as the
// map may be read at once); changing the map while it is read is not
// allowed anyway.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kesta {
namespace datamodel {
namespace Internal {

template <class Map>
class RecentNames {
public:
    using Entry = typename Map::value_type;

    RecentNames() = default;
    RecentNames(RecentNames const&) : RecentNames() {}
    RecentNames& operator=(RecentNames const&)
    {
        Forget();
        return *this;
    }

    // The map's entry of that name, found in the map when not noted.
    Entry const* Find(Map const& map, std::string_view name) const
    {
        std::atomic<Entry const*>& slot = m_slots[SlotOf(name)];
        Entry const* const noted = slot.load(std::memory_order_relaxed);
        if (noted != nullptr && SameText(noted->first, name)) {
            return noted;
        }
        auto const found = map.find(name);
        if (found == map.end()) {
            return nullptr;
        }
        slot.store(&*found, std::memory_order_relaxed);
        return &*found;
    }

    void Forget()
    {
        for (std::atomic<Entry const*>& slot : m_slots) {
            slot.store(nullptr, std::memory_order_relaxed);
        }
    }

private:
    static constexpr unsigned kSlotBits = 4;
    static constexpr std::size_t kSlots = std::size_t(1) << kSlotBits;

    // Names of one family share their length and most of their text ("...
    // item name changed Notification", "... item tags changed Notification"):
    // every byte counts. Eight at a time, each word folded in after a turn of
    // what came before, then one multiply, whose top bits pick the slot.
    static std::size_t SlotOf(std::string_view name) noexcept
    {
        std::size_t const size = name.size();
        std::uint64_t h = size;
        if (size < 8) {
            for (std::size_t at = 0; at < size; ++at) {
                h = (h << 8) ^ static_cast<unsigned char>(name[at]);
            }
        } else {
            // The last word overlaps the one before when the size is not a
            // multiple of eight.
            for (std::size_t at = 0; at + 8 < size; at += 8) {
                h = ((h << 7) | (h >> 57)) ^ WordAt(name, at);
            }
            h = ((h << 7) | (h >> 57)) ^ WordAt(name, size - 8);
        }
        h *= 0x9e3779b97f4a7c15ull;
        return static_cast<std::size_t>(h >> (64 - kSlotBits));
    }

    // Both texts equal, compared a word at a time as SlotOf reads them: the
    // names are short, and a call to compare them costs more than the
    // comparison.
    static bool SameText(std::string_view a, std::string_view b) noexcept
    {
        std::size_t const size = a.size();
        if (size != b.size()) {
            return false;
        }
        if (size < 8) {
            return size == 0 || std::memcmp(a.data(), b.data(), size) == 0;
        }
        std::uint64_t differ = 0;
        for (std::size_t at = 0; at + 8 < size; at += 8) {
            differ |= WordAt(a, at) ^ WordAt(b, at);
        }
        differ |= WordAt(a, size - 8) ^ WordAt(b, size - 8);
        return differ == 0;
    }

    // The eight bytes of the text from at on.
    static std::uint64_t WordAt(std::string_view text, std::size_t at) noexcept
    {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        return word;
    }

    mutable std::atomic<Entry const*> m_slots[kSlots] = {};
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
