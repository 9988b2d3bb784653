#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace fyn4 {

// Walks a snapshot of a map, so edits during the walk are harmless.
template <class K, class V>
class ConstMapIterator {
public:
    ConstMapIterator() = default;
    explicit ConstMapIterator(std::vector<std::pair<K, V>> entries) : m_entries(std::move(entries)) {}
    bool AtEnd() const { return m_pos >= m_entries.size(); }
    K const& Key() const { return m_entries[m_pos].first; }
    V const& Value() const { return m_entries[m_pos].second; }
    void Next()
    {
        if (!AtEnd()) {
            ++m_pos;
        }
    }

private:
    std::vector<std::pair<K, V>> m_entries;
    std::size_t m_pos = 0;
};

}  // namespace fyn4
