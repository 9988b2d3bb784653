// Live-object counters of the transaction classes. They stay plain ints, the
// type they are exported with, but change only through atomic
// read-modify-writes: transactions are read, and so made and dropped, on
// several threads at once. Relaxed: the count orders nothing else, and the
// library never reads it.
#pragma once

namespace kesta {
namespace datamodel {
namespace Internal {

inline void CountOneMore(int& counter) noexcept
{
    __atomic_fetch_add(&counter, 1, __ATOMIC_RELAXED);
}

inline void CountOneLess(int& counter) noexcept
{
    __atomic_fetch_sub(&counter, 1, __ATOMIC_RELAXED);
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
