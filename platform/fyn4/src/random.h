// Process-wide random source for new ids and stamps.
#pragma once

#include <fyn4/QelUID.h>

namespace fyn4 {
namespace standin {
namespace detail {

QelUID RandomUID();       // 122 random bits, version 4 / variant bits set; never zero
QelUID RandomStamp();     // 128 random bits, never zero
unsigned long long RandomWord();

}  // namespace detail
}  // namespace standin
}  // namespace fyn4
