/*
 * Builds 128-bit ids from pairs of 64-bit words drawn from one engine shared by the whole process.
 * The engine is seeded once, on first use, and each draw holds the mutex, so threads can ask for
 * ids at the same time.
 */
#include "random.h"

#include <mutex>
#include <random>

namespace fyn4 {
namespace standin {
namespace detail {

namespace {
std::mutex& Mutex()
{
    static std::mutex m;
    return m;
}
std::mt19937_64& Engine()
{
    static std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return engine;
}
}  // namespace

unsigned long long RandomWord()
{
    std::lock_guard<std::mutex> lock(Mutex());
    return Engine()();
}

QelUID RandomStamp()
{
    QelUID uid;
    do {
        unsigned long long const a = RandomWord();
        unsigned long long const b = RandomWord();
        uid.m_words[0] = static_cast<std::uint32_t>(a >> 32);
        uid.m_words[1] = static_cast<std::uint32_t>(a);
        uid.m_words[2] = static_cast<std::uint32_t>(b >> 32);
        uid.m_words[3] = static_cast<std::uint32_t>(b);
    } while (uid.IsZero());
    return uid;
}

QelUID RandomUID()
{
    QelUID uid = RandomStamp();
    // For example, 0x1234ABCD becomes 0x12344BCD. The bits set here also keep the id from being
    // zero.
    uid.m_words[1] = (uid.m_words[1] & 0xFFFF0FFFu) | 0x00004000u;  // version 4
    uid.m_words[2] = (uid.m_words[2] & 0x3FFFFFFFu) | 0x80000000u;  // variant 10
    return uid;
}

}  // namespace detail
}  // namespace standin
}  // namespace fyn4
