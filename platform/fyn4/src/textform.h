// Text form of values:
//   <v t="TYPEID">TEXT</v>                                    scalars, enums, references, strings
//   <v t="TYPEID"><a n="NAME">VALUE</a>...<u k="KEY">VALUE</u>...</v>   classes
//   <v t="TYPEID">VALUE VALUE ...</v>                         arrays
//   <v t="TYPEID"><m>KEYVALUE VALUE</m>...</v>                maps
#pragma once

#include "core.h"
#include "xml.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fyn4 {
namespace standin {
namespace detail {

// Nesting limit of a text read.
constexpr int kMaxTextDepth = 256;

using TypeLookup = std::function<TypeNode*(DbObjectId const&)>;

void WriteValueText(ValueNode* value, std::string& out, bool indented, int level = 0);
// Builds a free value from a "v" element. Strict: the kind must fit the type,
// every attribute appears once in the class's order, a fixed array has its
// size, nested types equal the declared ones.
bool BuildValue(XNode const& node, TypeLookup const& lookup, Child& out, std::string& error);
// Every top-level "v" element of the text, or nothing when any part fails.
bool ReadValuesText(std::string_view text, TypeLookup const& lookup, std::vector<Child>& out, std::string& error);

}  // namespace detail
}  // namespace standin
}  // namespace fyn4
