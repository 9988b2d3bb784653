// Position of an element in the list that holds it, kept in the element
// itself so that the list removes it without a search.
#pragma once

#include <cstdint>

class ContainerAwareData {
public:
    ContainerAwareData() : m_containerPosition(0xffffffffu) {}

    // -1 (all bits set) while the element is in no list.
    std::uint32_t GetContainerPosition() const { return m_containerPosition; }
    void SetContainerPosition(std::uint32_t position) { m_containerPosition = position; }

private:
    std::uint32_t m_containerPosition;
};
