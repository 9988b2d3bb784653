// Short lists kept inside their owner: N inline slots, then an overflow
// vector. Contexts and client lists hold mostly zero to a handful of entries
// and search them linearly, newest (last) first.
#pragma once

#include <kesta/datamodel/ContainerAwareData.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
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

// The index a search answers when nothing matches (all bits set: -1).
constexpr std::size_t kNotFound = ~std::size_t(0);

// Walks a container by index through its operator[], so that the inline
// slots and the overflow read as one sequence.
template <class Container, class Element>
class IndexIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_const_t<Element>;
    using difference_type = std::ptrdiff_t;
    using pointer = Element*;
    using reference = Element&;

    IndexIterator(Container* container, std::size_t index) : m_container(container), m_index(index) {}
    reference operator*() const { return (*m_container)[m_index]; }
    pointer operator->() const { return &(*m_container)[m_index]; }
    IndexIterator& operator++()
    {
        ++m_index;
        return *this;
    }
    IndexIterator operator++(int)
    {
        IndexIterator const before = *this;
        ++m_index;
        return before;
    }
    bool operator==(IndexIterator const& other) const { return m_index == other.m_index; }
    bool operator!=(IndexIterator const& other) const { return m_index != other.m_index; }
    std::size_t Index() const { return m_index; }

private:
    Container* m_container;
    std::size_t m_index;
};

template <class T, std::size_t N, class Match = DefaultMatch<T>>
class SmallVector {
public:
    static constexpr std::size_t kInlineCapacity = N;
    using iterator = IndexIterator<SmallVector, T>;
    using const_iterator = IndexIterator<SmallVector const, T const>;

    SmallVector() : m_count(0), m_inline() {}
    SmallVector(SmallVector const&) = default;
    SmallVector& operator=(SmallVector const&) = default;
    ~SmallVector()
    {
        // Overflow first, then the inline slots (members go in reverse).
        m_overflow.clear();
    }

    std::size_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }

    T& operator[](std::size_t i) { return i < N ? m_inline[i] : m_overflow[i - N]; }
    T const& operator[](std::size_t i) const { return i < N ? m_inline[i] : m_overflow[i - N]; }
    T* At(std::size_t i) { return &(*this)[i]; }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, m_count); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_count); }

    void PushBack(T const& element)
    {
        if (m_count < N) {
            m_inline[m_count] = element;
        } else {
            m_overflow.push_back(element);
        }
        ++m_count;
    }

    // Drops the last element (there is one).
    void PopBack()
    {
        --m_count;
        if (m_count >= N) {
            m_overflow.pop_back();
        } else {
            m_inline[m_count] = T();
        }
    }

    void Resize(std::size_t n)
    {
        if (n >= N) {
            m_overflow.resize(n - N);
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

    // From the back: the most recently added match wins. kNotFound when
    // absent.
    std::size_t FindValue(T const& element) const
    {
        Match match;
        for (std::size_t i = m_count; i-- > 0;) {
            if (match((*this)[i], element)) {
                return i;
            }
        }
        return kNotFound;
    }

    // From the front: the first match wins. kNotFound when absent.
    std::size_t FindFirstValue(T const& element) const
    {
        Match match;
        for (std::size_t i = 0; i < m_count; ++i) {
            if (match((*this)[i], element)) {
                return i;
            }
        }
        return kNotFound;
    }

    // The last element fills the hole: order is not kept.
    void EraseValue(T const& element)
    {
        std::size_t const found = FindValue(element);
        if (found == kNotFound) {
            return;
        }
        std::size_t const last = m_count - 1;
        if (found != last) {
            (*this)[found] = (*this)[last];
        }
        PopBack();
    }

    void Clear() { Resize(0); }

private:
    std::size_t m_count;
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

    using const_iterator = typename SmallVector<T*, N>::const_iterator;

    std::size_t Size() const { return m_items.Size(); }
    T* operator[](std::size_t i) const { return m_items[i]; }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

    void PushBack(T* element)
    {
        SetPosition(element, static_cast<std::uint32_t>(m_items.Size()));
        m_items.PushBack(element);
    }

    void Remove(T* element)
    {
        std::uint32_t const p = GetPosition(element);
        // A position that does not lead back to the element belongs to some
        // other list (or none): nothing of ours to remove.
        if (p >= m_items.Size() || m_items[p] != element) {
            return;
        }
        std::size_t const last = m_items.Size() - 1;
        if (p < last) {
            T* moved = m_items[last];
            m_items[p] = moved;
            SetPosition(moved, p);
        }
        m_items.PopBack();
        SetPosition(element, kNoPosition);
    }

    void Clear()
    {
        for (T* element : m_items) {
            if (element != nullptr) {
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
