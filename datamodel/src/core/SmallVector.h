// Short lists kept inside their owner: N inline slots, then an overflow
// vector. Contexts and client lists hold mostly zero to a handful of entries
// and search them linearly, newest (last) first.
#pragma once

#include <kesta/datamodel/ContainerAwareData.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

// How two elements are matched by the searches; instances that match on part
// of an element (the key of a user-data entry) give their own.
template <class T>
struct DefaultMatch {
    bool operator()(T const& a, T const& b) const { return a == b; }
};

template <class T, std::size_t N, class Match = DefaultMatch<T>>
class SmallVector {
public:
    static constexpr std::size_t kInlineCapacity = N;

    SmallVector() : m_count(0), m_inline() {}
    SmallVector(SmallVector const&) = default;
    SmallVector& operator=(SmallVector const&) = default;
    ~SmallVector()
    {
        // Overflow first, then the inline slots (members go in reverse).
        m_overflow.clear();
    }

    std::uint64_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }

    T& operator[](std::size_t i) { return i < N ? m_inline[i] : m_overflow[i - N]; }
    T const& operator[](std::size_t i) const { return i < N ? m_inline[i] : m_overflow[i - N]; }
    T* At(std::size_t i) { return &(*this)[i]; }

    void PushBack(T const& element)
    {
        if (m_count < N) {
            m_inline[m_count] = element;
        } else {
            m_overflow.push_back(element);
        }
        ++m_count;
    }

    void Resize(std::uint64_t n)
    {
        if (n >= N) {
            m_overflow.resize(static_cast<std::size_t>(n - N));
            m_count = n;
            return;
        }
        if (n >= m_count) {
            m_count = n;
            return;
        }
        if (m_count > N) {
            m_overflow.clear();
            m_count = N;
        }
        while (m_count > n) {
            --m_count;
            m_inline[m_count] = T();
        }
        m_count = n;
    }

    // From the back: the most recently added match wins. -1 when absent.
    std::int32_t FindValue(T const& element) const
    {
        Match match;
        for (std::uint64_t i = m_count; i-- > 0;) {
            if (match((*this)[static_cast<std::size_t>(i)], element)) {
                return static_cast<std::int32_t>(i);
            }
        }
        return -1;
    }

    // The last element fills the hole: order is not kept.
    void EraseValue(T const& element)
    {
        std::int32_t const found = FindValue(element);
        if (found < 0) {
            return;
        }
        std::uint64_t const last = m_count - 1;
        if (static_cast<std::uint64_t>(found) != last) {
            (*this)[static_cast<std::size_t>(found)] = (*this)[static_cast<std::size_t>(last)];
        }
        Resize(last);
    }

    void Clear() { Resize(0); }

private:
    std::uint64_t m_count;
    T m_inline[N];
    std::vector<T> m_overflow;
};

// Pointers to elements that know their own position (ContainerAwareData), so
// that removing one is a swap with the last, without a search.
template <class T, std::size_t N = 5>
class IndexedSmallVector {
public:
    static constexpr std::uint32_t kNoPosition = 0xffffffffu;

    IndexedSmallVector() = default;
    IndexedSmallVector(IndexedSmallVector const&) = delete;
    IndexedSmallVector& operator=(IndexedSmallVector const&) = delete;
    ~IndexedSmallVector() { Clear(); }

    std::uint64_t Size() const { return m_items.Size(); }
    T* operator[](std::size_t i) const { return m_items[i]; }

    void PushBack(T* element)
    {
        SetPosition(element, static_cast<std::uint32_t>(m_items.Size()));
        m_items.PushBack(element);
    }

    void Remove(T* element)
    {
        std::int32_t const p = static_cast<std::int32_t>(GetPosition(element));
        // A position that does not lead back to the element belongs to some
        // other list: nothing of ours to remove.
        if (p < 0 || static_cast<std::uint64_t>(p) >= m_items.Size() ||
            m_items[static_cast<std::size_t>(p)] != element) {
            return;
        }
        std::uint64_t const last = m_items.Size() - 1;
        if (static_cast<std::uint64_t>(p) < last) {
            T* moved = m_items[static_cast<std::size_t>(last)];
            m_items[static_cast<std::size_t>(p)] = moved;
            SetPosition(moved, static_cast<std::uint32_t>(p));
        }
        m_items.Resize(last);
        SetPosition(element, kNoPosition);
    }

    void Clear()
    {
        for (std::uint64_t i = 0; i < m_items.Size(); ++i) {
            if (T* element = m_items[static_cast<std::size_t>(i)]) {
                SetPosition(element, kNoPosition);
            }
        }
        m_items.Clear();
    }

private:
    static std::uint32_t GetPosition(T* element)
    {
        return static_cast<::ContainerAwareData const*>(element)->GetContainerPosition();
    }
    static void SetPosition(T* element, std::uint32_t position)
    {
        static_cast<::ContainerAwareData*>(element)->SetContainerPosition(position);
    }

    SmallVector<T*, N> m_items;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
