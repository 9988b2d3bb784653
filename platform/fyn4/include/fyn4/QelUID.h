// 128-bit unique id, compared as four 32-bit words. Zero at construction.
#pragma once

#include <cstdint>

struct QelUID {
    std::uint32_t m_words[4] = {0, 0, 0, 0};

    bool IsZero() const { return (m_words[0] | m_words[1] | m_words[2] | m_words[3]) == 0; }  // stand-in's own
    bool operator==(QelUID const& o) const
    {
        return m_words[0] == o.m_words[0] && m_words[1] == o.m_words[1] && m_words[2] == o.m_words[2] &&
               m_words[3] == o.m_words[3];
    }
    bool operator!=(QelUID const& o) const { return !(*this == o); }
    bool operator<(QelUID const& o) const
    {
        for (int i = 0; i < 4; ++i) {
            if (m_words[i] != o.m_words[i]) {
                return m_words[i] < o.m_words[i];
            }
        }
        return false;
    }
};

namespace fyn4 {
using ::QelUID;
}
