// The entries of a map from name texts that were found last, each in a slot
// chosen by its length: streams and identifier texts name the same few types
// over and over, and the map's own search compares long common prefixes at
// every step. Forgotten whenever the map changes.
//
// The slots hold addresses of the map's entries, which stay where they are
// until erased. Readers on several threads may note and find at once (as the
// map may be read at once); changing the map while it is read is not
// allowed anyway.
#pragma once

#include <atomic>
#include <cstddef>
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
        std::atomic<Entry const*>& slot = m_slots[name.size() % kSlots];
        Entry const* const noted = slot.load(std::memory_order_relaxed);
        if (noted != nullptr && std::string_view(noted->first) == name) {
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
    static constexpr std::size_t kSlots = 8;

    mutable std::atomic<Entry const*> m_slots[kSlots] = {};
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
