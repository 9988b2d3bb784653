// The element syntax shared by the text service and the snapshot files:
// elements with double-quoted attributes, character data and the escapes
// &amp; &lt; &gt; &quot; &apos; &#N; (N a byte). Nothing else (no comments,
// declarations or CDATA).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fyn4 {
namespace standin {
namespace detail {

struct XNode {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attrs;
    std::vector<XNode> children;
    std::string text;  // character data, unescaped, all pieces joined
    std::size_t offset = 0;  // of the element's "<" in the input

    std::string const* Attr(std::string_view key) const;
    // Exactly these attributes, in any order.
    bool HasExactly(std::initializer_list<char const*> keys) const;
    bool TextIsBlank() const;
};

// Parses a sequence of top-level elements (blank text between them allowed).
// Bounded: never past the input, nesting at most maxDepth, no exception.
bool ParseElements(std::string_view input, int maxDepth, std::vector<XNode>& out, std::string& error);

// Escapes text or an attribute value.
void AppendEscaped(std::string_view in, std::string& out);

}  // namespace detail
}  // namespace standin
}  // namespace fyn4
