// The output stream of the platform's serialisation kit: appends bytes to a
// container that the caller owns. It never seeks and never reads.
#pragma once

#include <cstddef>
#include <limits>
#include <stdexcept>

namespace Qel {
namespace Qim {

template <class Container>
class COutputStream {
public:
    // The stand-in's size limit: a write that would grow the container past
    // maxSize throws std::length_error and appends nothing, so that callers'
    // failure paths can be driven without exhausting memory.
    explicit COutputStream(Container& target, std::size_t maxSize = std::numeric_limits<std::size_t>::max())
        : m_target(&target), m_maxSize(maxSize)
    {
    }

    // Appends [first, last). Throws what the container's insert throws, or
    // std::length_error beyond the limit; the container is unchanged then.
    void Write(unsigned char const* first, unsigned char const* last)
    {
        if (first == last) {
            return;
        }
        if (first == nullptr || last == nullptr || last < first) {
            throw std::invalid_argument("Qel::Qim::COutputStream::Write: bad byte range");
        }
        std::size_t const count = static_cast<std::size_t>(last - first);
        std::size_t const size = m_target->size();
        if (size > m_maxSize || count > m_maxSize - size) {
            throw std::length_error("Qel::Qim::COutputStream::Write: size limit reached");
        }
        m_target->insert(m_target->end(), first, last);
    }

    void Write(void const* data, std::size_t size)
    {
        unsigned char const* const first = static_cast<unsigned char const*>(data);
        // No arithmetic on a null pointer: the range check below refuses it.
        Write(first, first == nullptr ? first : first + size);
    }

    Container& GetContainer() const { return *m_target; }
    std::size_t GetSize() const { return m_target->size(); }
    // The stand-in's own.
    std::size_t GetMaxSize() const { return m_maxSize; }

private:
    Container* m_target;
    std::size_t m_maxSize;
};

}  // namespace Qim
}  // namespace Qel
