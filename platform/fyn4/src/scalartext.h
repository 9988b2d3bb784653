// Text of scalar values: integers in decimal, Float with 9 and Double with 17
// significant digits ("inf", "-inf", "nan"), "true"/"false", enums by their
// int, shared references by the target's id text, strings as they are.
#pragma once

#include "core.h"

#include <string>
#include <string_view>

namespace fyn4 {
namespace standin {
namespace detail {

// For numeric, enum, reference and string values; false for other kinds.
bool FormatScalar(ValueNode* v, std::string& out);
// Sets a fresh value of those kinds from its text; false when the text does
// not read whole as the value's kind. No dirty marking.
bool ParseScalar(ValueNode* v, std::string_view text);

}  // namespace detail
}  // namespace standin
}  // namespace fyn4
