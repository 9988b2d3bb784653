// Typed binary buffers: the parts the data model holds on to. A value pointer
// designates a value inside caller-owned memory by its address and size.
#pragma once

#include <cstddef>

namespace buffers {

struct ValuePointer {
    ValuePointer() : m_data(nullptr), m_size(0) {}
    ValuePointer(void const* data, std::size_t size) : m_data(data), m_size(size) {}

    void const* GetData() const { return m_data; }
    std::size_t GetSize() const { return m_size; }

    // Both words zero is the empty state; a value pointer is set when both are
    // non-zero. Two value pointers designate the same value when their
    // addresses are equal.
    void const* m_data;
    std::size_t m_size;
};

// A store of value descriptors; identifiers only point at one. The descriptor
// store itself comes with the buffer descriptors.
class Database {
public:
    Database();
    ~Database();
    Database(Database const&) = delete;
    Database& operator=(Database const&) = delete;
};

}  // namespace buffers
