/*
 * Reads a small subset of XML into XNode trees and escapes text for writing it. ParseElements runs
 * a Parser whose single cursor moves forward through the input, with Document calling Element for
 * top-level elements and Element calling itself for children. The first failure stores a message
 * with the cursor's offset, and false is passed up through the callers. Since "<" has to be
 * followed by a name or an end tag, comments, declarations and CDATA sections are refused.
 * AppendEscaped writes forms that Entity reads back.
 */
#include "xml.h"

#include <initializer_list>

namespace fyn4 {
namespace standin {
namespace detail {

// Null means absent, which differs from a pointer to an empty value. The pointer is valid until
// attrs changes.
std::string const* XNode::Attr(std::string_view key) const
{
    for (auto const& a : attrs) {
        if (a.first == key) {
            return &a.second;
        }
    }
    return nullptr;
}

// Equal counts plus the presence of each key rule out extra attributes, provided the listed keys
// are distinct; the parser already refuses duplicates in attrs.
bool XNode::HasExactly(std::initializer_list<char const*> keys) const
{
    if (attrs.size() != keys.size()) {
        return false;
    }
    for (char const* k : keys) {
        if (Attr(k) == nullptr) {
            return false;
        }
    }
    return true;
}

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// A colon is not accepted, so names with a namespace prefix fail.
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

constexpr std::size_t kMaxAttrs = 16;

class Parser {
public:
    Parser(std::string_view in, int maxDepth, std::string& error) : m_in(in), m_maxDepth(maxDepth), m_error(error) {}

    // Accepts several top-level elements in a row. Blank or empty input succeeds with no nodes.
    bool Document(std::vector<XNode>& out)
    {
        for (;;) {
            SkipSpace();
            if (m_pos >= m_in.size()) {
                return true;
            }
            if (m_in[m_pos] != '<') {
                return Fail("text outside an element");
            }
            XNode node;
            if (!Element(node, 1)) {
                return false;
            }
            out.push_back(std::move(node));
        }
    }

private:
    bool Fail(char const* what)
    {
        m_error = std::string(what) + " at offset " + std::to_string(m_pos);
        return false;
    }
    bool AtEnd() const { return m_pos >= m_in.size(); }
    void SkipSpace()
    {
        while (!AtEnd() && IsSpace(m_in[m_pos])) {
            ++m_pos;
        }
    }
    bool Name(std::string& out)
    {
        if (AtEnd() || !IsNameStart(m_in[m_pos])) {
            return Fail("name expected");
        }
        std::size_t const begin = m_pos;
        while (!AtEnd() && IsNameChar(m_in[m_pos])) {
            ++m_pos;
        }
        out.assign(m_in.data() + begin, m_pos - begin);
        return true;
    }
    // At "&": appends the character it stands for.
    bool Entity(std::string& out)
    {
        static struct {
            char const* text;
            char c;
        } const named[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        std::string_view const rest = m_in.substr(m_pos);
        for (auto const& e : named) {
            std::string_view const t(e.text);
            if (rest.substr(0, t.size()) == t) {
                out.push_back(e.c);
                m_pos += t.size();
                return true;
            }
        }
        // Decimal escapes of one to three digits, up to 255, become one raw byte, not a UTF-8
        // sequence. "&#65;" gives value 65 with i at 4, appends "A" and moves the cursor by 5.
        // "&#256;" is out of range, and "&#0065;" fails because a digit stands where the ";"
        // should be.
        if (rest.size() >= 4 && rest[1] == '#') {
            std::size_t i = 2;
            unsigned value = 0;
            while (i < rest.size() && i < 5 && rest[i] >= '0' && rest[i] <= '9') {
                value = value * 10 + static_cast<unsigned>(rest[i] - '0');
                ++i;
            }
            if (i > 2 && i < rest.size() && rest[i] == ';' && value <= 255) {
                out.push_back(static_cast<char>(static_cast<unsigned char>(value)));
                m_pos += i + 1;
                return true;
            }
        }
        return Fail("bad escape");
    }
    bool Element(XNode& node, int depth)
    {
        // Top-level elements have depth 1. As Element calls itself for each nested level, this
        // limit also bounds the stack it uses.
        if (depth > m_maxDepth) {
            return Fail("nesting too deep");
        }
        node.offset = m_pos;
        ++m_pos;  // "<"
        if (!Name(node.name)) {
            return false;
        }
        for (;;) {
            std::size_t const before = m_pos;
            SkipSpace();
            if (AtEnd()) {
                return Fail("unexpected end");
            }
            char const c = m_in[m_pos];
            if (c == '/') {
                ++m_pos;
                if (AtEnd() || m_in[m_pos] != '>') {
                    return Fail("\">\" expected");
                }
                ++m_pos;
                return true;
            }
            if (c == '>') {
                ++m_pos;
                break;
            }
            // An unmoved cursor means that no blank was skipped, so a="1"b="2" is refused. The
            // tests for "/" and ">" come first because those may follow directly, as in <a/>.
            if (m_pos == before) {
                return Fail("blank expected before an attribute");
            }
            std::string key;
            if (!Name(key)) {
                return false;
            }
            if (AtEnd() || m_in[m_pos] != '=') {
                return Fail("\"=\" expected");
            }
            ++m_pos;
            if (AtEnd() || m_in[m_pos] != '"') {
                return Fail("quote expected");
            }
            ++m_pos;
            std::string value;
            for (;;) {
                if (AtEnd()) {
                    return Fail("unexpected end in an attribute");
                }
                char const v = m_in[m_pos];
                if (v == '"') {
                    ++m_pos;
                    break;
                }
                if (v == '<') {
                    return Fail("\"<\" in an attribute");
                }
                if (v == '&') {
                    if (!Entity(value)) {
                        return false;
                    }
                } else {
                    value.push_back(v);
                    ++m_pos;
                }
            }
            // Tested before adding, so 16 attributes are accepted and the 17th fails.
            if (node.attrs.size() >= kMaxAttrs) {
                return Fail("too many attributes");
            }
            if (node.Attr(key) != nullptr) {
                return Fail("duplicate attribute");
            }
            node.attrs.emplace_back(std::move(key), std::move(value));
        }
        // Content up to the matching end tag.
        for (;;) {
            if (AtEnd()) {
                return Fail("unexpected end in an element");
            }
            char const c = m_in[m_pos];
            if (c == '<') {
                // A "<" as the last character does not pass this bounds test; it goes on to
                // Element, where Name reports the error.
                if (m_pos + 1 < m_in.size() && m_in[m_pos + 1] == '/') {
                    m_pos += 2;
                    std::string end;
                    if (!Name(end)) {
                        return false;
                    }
                    SkipSpace();
                    if (AtEnd() || m_in[m_pos] != '>') {
                        return Fail("\">\" expected");
                    }
                    ++m_pos;
                    if (end != node.name) {
                        return Fail("mismatched end tag");
                    }
                    return true;
                }
                XNode child;
                if (!Element(child, depth + 1)) {
                    return false;
                }
                node.children.push_back(std::move(child));
            } else if (c == '&') {
                if (!Entity(node.text)) {
                    return false;
                }
            } else {
                // Text around children is joined and its position lost: <a>x<b/>y</a> gives the
                // text "xy" and one child. Blanks are kept as they are.
                node.text.push_back(c);
                ++m_pos;
            }
        }
    }

    std::string_view m_in;
    std::size_t m_pos = 0;
    int m_maxDepth;
    std::string& m_error;
};

}  // namespace

// Empty text counts as blank. Escapes are already decoded here, so a blank written as "&#32;"
// counts too.
bool XNode::TextIsBlank() const
{
    for (char c : text) {
        if (!IsSpace(c)) {
            return false;
        }
    }
    return true;
}

bool ParseElements(std::string_view input, int maxDepth, std::vector<XNode>& out, std::string& error)
{
    Parser parser(input, maxDepth, error);
    // Collects into a local vector, so a failed parse leaves out untouched even if earlier
    // elements were read. On success the former content of out is replaced.
    std::vector<XNode> nodes;
    if (!parser.Document(nodes)) {
        return false;
    }
    out = std::move(nodes);
    return true;
}

// Adds to the end of out without clearing it.
void AppendEscaped(std::string_view in, std::string& out)
{
    for (char c : in) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // Tabs and line breaks are escaped as well, a newline becoming "&#10;". The cast
            // matters where char is signed: bytes from 0x80 up would be negative and be taken for
            // control characters, whereas here they pass through unchanged.
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "&#";
                out += std::to_string(static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += ';';
            } else {
                out.push_back(c);
            }
            break;
        }
    }
}

}  // namespace detail
}  // namespace standin
}  // namespace fyn4
