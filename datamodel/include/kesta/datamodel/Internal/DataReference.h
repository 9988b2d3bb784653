// How a context holds its data object: strongly and weakly (client context,
// mode 0) or weakly only (data-private context, any other mode).
#pragma once

#include <kesta/datamodel/Internal/IData.h>

#include <cstdint>
#include <utility>

namespace kesta {
namespace datamodel {
namespace Internal {

class DataReference {
public:
    DataReference() : m_mode(0) {}
    explicit DataReference(std::uint8_t mode) : m_mode(mode) {}
    DataReference(DataReference const&) = delete;
    DataReference& operator=(DataReference const&) = delete;
    // Members go in reverse order: the weak reference first, then the strong.
    ~DataReference() = default;

    std::uint8_t GetMode() const { return m_mode; }

    void SetMode(std::uint8_t mode)
    {
        m_weak.reset();
        m_strong.reset();
        m_mode = mode;
    }
    void Assign(StrongRef<IData> const& data)
    {
        m_weak = data;
        if (m_mode == 0) {
            m_strong = data;
        }
    }
    void Assign(StrongRef<IData>&& data)
    {
        m_weak = data;
        if (m_mode == 0) {
            m_strong = std::move(data);
        }
    }
    void Reset()
    {
        m_strong.reset();
        m_weak.reset();
    }
    StrongRef<IData> Lock() const { return m_mode != 0 ? m_weak.Lock() : m_strong; }
    // The designated object, or null; no reference is kept.
    IData* Raw() const
    {
        if (m_mode == 0) {
            return m_strong.get();
        }
        return m_weak.Lock().get();
    }
    bool IsAlive() const { return m_weak.IsValid(); }

private:
    StrongRef<IData> m_strong;
    SoftRef<IData> m_weak;
    std::uint8_t m_mode;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
