// One variable-length list per row, all rows in one flat buffer. A row keeps
// the free slots it shrank out of (its slack) and grows into them in place;
// a row that outgrows its slack moves to the end of the buffer, and the
// buffer is rebuilt once more than half of it is dead.
//
// Rows past the row count read as empty; writes to them add the rows.
#pragma once

#include "SmallVector.h"  // DefaultMatch

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

// The elements of one row, for range-for; valid until the next operation
// that may move rows.
template <class E>
struct RowSpan {
    E* first;
    E* last;
    E* begin() const { return first; }
    E* end() const { return last; }
    std::size_t size() const { return static_cast<std::size_t>(last - first); }
    E& operator[](std::size_t i) const { return first[i]; }
    bool empty() const { return first == last; }
};

// Indices, sizes and counts go in and out as std::size_t; the table keeps
// them as unsigned 32-bit words, the layout its users were built for.
template <class T, class Match = DefaultMatch<T>>
class RowTable {
public:
    static constexpr std::uint32_t kSlackMask = 0x7fffffffu;
    static constexpr std::uint32_t kReservedBit = 0x80000000u;

    RowTable() : m_used(0), m_slackTotal(0) {}
    RowTable(RowTable const&) = default;
    RowTable& operator=(RowTable const&) = default;
    ~RowTable()
    {
        m_slack.clear();
        m_ranges.clear();
        m_elements.clear();
    }

    std::size_t RowCount() const { return m_ranges.size() / 2; }
    bool HasRow(std::size_t row) const { return row < RowCount(); }
    std::size_t RowBegin(std::size_t row) const { return HasRow(row) ? m_ranges[2 * row] : 0; }
    std::size_t RowEnd(std::size_t row) const { return HasRow(row) ? m_ranges[2 * row + 1] : 0; }
    std::size_t RowSize(std::size_t row) const { return RowEnd(row) - RowBegin(row); }
    void RowRange(std::size_t row, std::size_t& begin, std::size_t& end) const
    {
        begin = RowBegin(row);
        end = RowEnd(row);
    }
    T* RowData(std::size_t row) { return m_elements.empty() ? nullptr : m_elements.data() + RowBegin(row); }
    T* RowData(std::size_t row, std::size_t& size)
    {
        size = RowSize(row);
        return size == 0 ? nullptr : m_elements.data() + RowBegin(row);
    }
    RowSpan<T> Row(std::size_t row)
    {
        T* const first = RowData(row);
        return RowSpan<T>{first, first == nullptr ? nullptr : first + RowSize(row)};
    }
    RowSpan<T const> Row(std::size_t row) const
    {
        T const* const first = m_elements.empty() ? nullptr : m_elements.data() + RowBegin(row);
        return RowSpan<T const>{first, first == nullptr ? nullptr : first + RowSize(row)};
    }
    std::size_t UsedCount() const { return m_used; }
    std::size_t SlackCount(std::size_t row) const { return SlackWord(row) & kSlackMask; }
    std::size_t ReservedSlack(std::size_t row) const
    {
        std::uint32_t const word = SlackWord(row);
        return (word & kReservedBit) != 0 ? word & kSlackMask : 0;
    }
    std::size_t ElementCount() const { return m_elements.size(); }
    bool IsCompact() const { return Live() == ElementCount(); }
    bool IsFull() const { return m_used == ElementCount(); }

    // Element of the buffer by buffer index (as answered by FindInRow and
    // AppendSlot; valid until the next operation that may move rows).
    T& operator[](std::size_t index) { return m_elements[index]; }
    T const& operator[](std::size_t index) const { return m_elements[index]; }

    void SetRowCount(std::size_t n)
    {
        std::size_t const rows = RowCount();
        if (n < rows) {
            for (std::size_t row = n; row < rows; ++row) {
                m_used -= Word(RowSize(row));
                m_slackTotal -= Word(ReservedSlack(row));
            }
            m_ranges.resize(2 * n);
            if (!m_slack.empty()) {
                m_slack.resize(n);
            }
            AutoCompact();
            return;
        }
        m_ranges.resize(2 * n, 0);
        if (!m_slack.empty()) {
            m_slack.resize(n, 0);
        }
    }

    // Returns the row's begin index.
    std::size_t SetRowSize(std::size_t row, std::size_t newSize, bool keepContents,
                           std::size_t* oldSizeOut = nullptr)
    {
        if (!HasRow(row)) {
            if (oldSizeOut != nullptr) {
                *oldSizeOut = 0;
            }
            if (newSize == 0) {
                return 0;  // an absent row is already empty
            }
            SetRowCount(row + 1);
        }
        std::uint32_t const size = Word(newSize);
        std::uint32_t const begin = m_ranges[2 * row];
        std::uint32_t const end = m_ranges[2 * row + 1];
        std::uint32_t const slack = SlackWord(row) & kSlackMask;
        std::uint32_t const old = end - begin;
        if (oldSizeOut != nullptr) {
            *oldSizeOut = old;
        }
        m_used = m_used + size - old;
        if (size > old + slack) {
            // Relocate to the end of the buffer, exactly size slots.
            std::uint32_t const p = Word(ElementCount());
            m_elements.resize(static_cast<std::size_t>(p) + size);
            if (old > 0 && keepContents) {
                std::copy_n(m_elements.begin() + begin, old, m_elements.begin() + p);
            }
            m_ranges[2 * row] = p;
            m_ranges[2 * row + 1] = p + size;
            if (!m_slack.empty()) {
                m_slackTotal -= Word(ReservedSlack(row));
                m_slack[row] = 0;
            }
            return p;
        }
        if (size != old) {
            if (m_slack.empty()) {
                m_slack.assign(RowCount(), 0);
            }
            std::uint32_t const word = m_slack[row];
            std::uint32_t const newSlack = slack + old - size;
            m_slack[row] = (word & kReservedBit) | (newSlack & kSlackMask);
            if ((word & kReservedBit) != 0) {
                m_slackTotal = m_slackTotal + old - size;
            }
            m_ranges[2 * row + 1] = end + size - old;
        }
        return begin;
    }

    // SetRowSize, then AutoCompact: the row's begin read after any rebuild.
    std::size_t ResizeRow(std::size_t row, std::size_t size)
    {
        SetRowSize(row, size, true);
        AutoCompact();
        return RowBegin(row);
    }
    T* ResizeRowData(std::size_t row, std::size_t size)
    {
        std::size_t const begin = ResizeRow(row, size);
        return size == 0 ? nullptr : m_elements.data() + begin;
    }

    // True when the buffer is (now) compact enough: rebuilt, or nothing to
    // rebuild although the thresholds were reached.
    bool AutoCompact()
    {
        std::size_t const live = Live();
        if (live < 10) {
            return false;
        }
        std::size_t const dead = ElementCount() - live;
        if (dead < 2 || dead <= live) {
            return false;
        }
        if (live == ElementCount() || m_used == ElementCount()) {
            return true;
        }
        Rebuild(false);
        return true;
    }

    void Compact(bool dropReserved)
    {
        if (m_used == ElementCount()) {
            return;
        }
        if (Live() == ElementCount() && !dropReserved) {
            return;
        }
        Rebuild(dropReserved);
    }

    // Index of the new last slot of the row.
    std::size_t AppendSlot(std::size_t row)
    {
        std::size_t const old = RowSize(row);
        std::size_t const begin = SetRowSize(row, old + 1, true);
        if (AutoCompact()) {
            return RowBegin(row) + old;
        }
        return begin + old;
    }
    void Append(std::size_t row, T const& element)
    {
        T const copy = element;  // the element may live in this buffer
        std::size_t const slot = AppendSlot(row);
        m_elements[slot] = copy;
    }

    // Buffer index of the first match in the row, from its begin; kNotFound
    // if none.
    std::size_t FindInRow(std::size_t row, T const& element) const
    {
        Match match;
        std::size_t const end = RowEnd(row);
        for (std::size_t i = RowBegin(row); i < end; ++i) {
            if (match(m_elements[i], element)) {
                return i;
            }
        }
        return kNotFound;
    }

    void EraseFromRow(std::size_t row, T const& element)
    {
        std::size_t const found = FindInRow(row, element);
        if (found == kNotFound) {
            return;
        }
        std::size_t const last = RowEnd(row) - 1;
        if (found != last) {
            m_elements[found] = m_elements[last];
        }
        SetRowSize(row, RowSize(row) - 1, true);
        AutoCompact();
    }

    // Row from's elements become row to's (whose own are lost); from ends
    // empty. Moving a row onto itself changes nothing.
    void MoveRow(std::size_t from, std::size_t to)
    {
        if (from == to) {
            return;
        }
        std::size_t const n = RowSize(from);
        SetRowSize(to, n, true);
        AutoCompact();
        std::size_t const dst = RowBegin(to);
        std::size_t const src = RowBegin(from);
        for (std::size_t i = 0; i < n; ++i) {
            m_elements[dst + i] = m_elements[src + i];
        }
        SetRowSize(from, 0, true);
        AutoCompact();
    }

    // Every row gets k slots; the variant with a source fills each row with
    // a copy of the same k elements.
    void SetUniformRows(std::size_t k)
    {
        std::size_t const rows = RowCount();
        m_elements.resize(rows * k);
        m_used = Word(rows * k);
        m_slackTotal = 0;
        if (!m_slack.empty()) {
            m_slack.assign(rows, 0);
        }
        for (std::size_t row = 0; row < rows; ++row) {
            m_ranges[2 * row] = Word(row * k);
            m_ranges[2 * row + 1] = Word(row * k + k);
        }
    }
    void SetUniformRows(std::size_t k, T const* source)
    {
        SetUniformRows(k);
        for (std::size_t row = 0; row < RowCount(); ++row) {
            std::copy_n(source, k, m_elements.begin() + row * k);
        }
    }

    // Drops every element; the rows stay, all empty and without slack.
    void ClearRows()
    {
        m_elements.clear();
        m_used = 0;
        m_slackTotal = 0;
        std::fill(m_ranges.begin(), m_ranges.end(), 0u);
        if (!m_slack.empty()) {
            std::fill(m_slack.begin(), m_slack.end(), 0u);
        }
    }

private:
    static std::uint32_t Word(std::size_t value) { return static_cast<std::uint32_t>(value); }
    std::size_t Live() const { return static_cast<std::size_t>(m_used) + m_slackTotal; }
    std::uint32_t SlackWord(std::size_t row) const { return row < m_slack.size() ? m_slack[row] : 0; }

    void Rebuild(bool dropReserved)
    {
        std::vector<T> rebuilt(dropReserved ? m_used : Live());
        std::uint32_t w = 0;
        for (std::size_t row = 0; row < RowCount(); ++row) {
            std::uint32_t const begin = m_ranges[2 * row];
            std::uint32_t const size = m_ranges[2 * row + 1] - begin;
            std::copy_n(m_elements.begin() + begin, size, rebuilt.begin() + w);
            m_ranges[2 * row] = w;
            m_ranges[2 * row + 1] = w + size;
            w += size;
            if (!m_slack.empty()) {
                if (!dropReserved && (m_slack[row] & kReservedBit) != 0) {
                    w += m_slack[row] & kSlackMask;
                } else {
                    m_slack[row] = 0;
                }
            }
        }
        if (dropReserved) {
            m_slackTotal = 0;
        }
        m_elements.swap(rebuilt);
    }

    std::vector<T> m_elements;
    std::vector<std::uint32_t> m_ranges;
    std::vector<std::uint32_t> m_slack;
    std::uint32_t m_used;
    std::uint32_t m_slackTotal;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
