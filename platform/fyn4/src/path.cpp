// Element lookup by value path:
//   path  := "" | first step*      first := name | index     step := "." name | index
//   name  := [A-Za-z_][A-Za-z0-9_]*
//   index := "[" key "]"; key := digits | '"' chars '"' | chars (up to the next "]")
// A bounded loop over the text; every failure gives empty.
#include "core.h"
#include "scalartext.h"

namespace fyn4 {
namespace standin {
namespace detail {

namespace {

// Plain ASCII ranges, so the answer does not change with the locale, and a byte above 127 cannot
// be part of a name.
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A key of the map's key type from its text; empty when it does not read.
Child KeyFromText(MapVal* map, std::string_view text)
{
    // The key made here is a scratch value: LookupPath searches the map with it and then drops it.
    TypeNode* keyType = map->m_type.node->Resolved()->m_key.node;
    Child key(NewValueOf(keyType));
    // An enum key can be given by item name or by number. The name is tried first; text that names
    // no item falls through to ParseScalar, which reads it as a decimal int.
    if (key.node->m_kind == Kind::kEnum) {
        if (EnumItemImpl* item = keyType->Resolved()->FindItem(text)) {
            static_cast<EnumVal*>(key.node)->m_v = item->m_value;
            return key;
        }
    }
    return ParseScalar(key.node, text) ? key : Child();
}

}  // namespace

// Takes one step per turn of the loop. current is the value the next step looks into, and result
// is the element to hand out. For items[2].name the turns reach the attribute items, the third
// element of its array, and the attribute name of that element. An empty path skips the loop and
// gives start's own element. start must not be null.
FYNPtr<IPathElement> LookupPath(ValueNode* start, std::string const& path)
{
    std::size_t const n = path.size();
    std::size_t pos = 0;
    ValueNode* current = start;
    IPathElement* result = start->AsPathElement();
    // Holds what the current step reached until the next one moves on.
    FYNPtr<IPathElement> keep(result);
    // Only the very first step may be a name without a dot, so ".a" and "a[0]b" are both refused.
    bool first = true;
    while (pos < n) {
        char const c = path[pos];
        bool nameStep = false;
        if (c == '[') {
            ++pos;
        } else if (first && IsNameStart(c)) {
            nameStep = true;
        } else if (!first && c == '.') {
            ++pos;
            nameStep = true;
        } else {
            return FYNPtr<IPathElement>();
        }
        first = false;
        if (nameStep) {
            std::size_t const begin = pos;
            if (pos >= n || !IsNameStart(path[pos])) {
                return FYNPtr<IPathElement>();
            }
            while (pos < n && IsNameChar(path[pos])) {
                ++pos;
            }
            // This test must stay before the cast below, because static_cast does not check the
            // kind.
            if (current->m_kind != Kind::kClass) {
                return FYNPtr<IPathElement>();
            }
            AttrValImpl* attr =
                static_cast<ClassVal*>(current)->FindAttr(std::string_view(path).substr(begin, pos - begin));
            if (attr == nullptr) {
                return FYNPtr<IPathElement>();
            }
            // The attribute itself is the result of the step, while the walk goes on in the
            // attribute's value.
            result = attr;
            current = attr->m_value.node;
            keep = result;
            continue;
        }
        // Index step: pos is just after "[".
        if (current->m_kind == Kind::kArray) {
            std::vector<Child>& elements = *current->Elements();
            std::uint64_t index = 0;
            std::size_t const begin = pos;
            while (pos < n && path[pos] >= '0' && path[pos] <= '9') {
                index = index * 10 + static_cast<std::uint64_t>(path[pos] - '0');
                // Testing after each digit also keeps index from overflowing, however long the
                // number is. With three elements "12" passes at 1 and stops at 12; an empty array
                // refuses even 0.
                if (index >= elements.size()) {
                    return FYNPtr<IPathElement>();
                }
                ++pos;
            }
            // Refuses "[]", "[1" and "[1x]".
            if (pos == begin || pos >= n || path[pos] != ']') {
                return FYNPtr<IPathElement>();
            }
            ++pos;
            Child const& e = elements[static_cast<std::size_t>(index)];
            result = e.node->AsPathElement();
            current = e.node;
            keep = result;
            continue;
        }
        if (current->m_kind != Kind::kMap) {
            return FYNPtr<IPathElement>();
        }
        std::string keyText;
        // A quoted key may be empty or hold blanks and brackets. A backslash is accepted only
        // before a quote or another backslash, and the character after it is taken as it is.
        if (pos < n && path[pos] == '"') {
            ++pos;
            bool closed = false;
            while (pos < n) {
                char const k = path[pos++];
                if (k == '"') {
                    closed = true;
                    break;
                }
                if (k == '\\') {
                    if (pos >= n || (path[pos] != '"' && path[pos] != '\\')) {
                        return FYNPtr<IPathElement>();
                    }
                    keyText.push_back(path[pos++]);
                } else {
                    keyText.push_back(k);
                }
            }
            if (!closed || pos >= n || path[pos] != ']') {
                return FYNPtr<IPathElement>();
            }
            ++pos;
        } else {
            std::size_t const end = path.find(']', pos);
            // An unquoted key cannot be empty; the empty key has to be written as [""].
            if (end == std::string::npos || end == pos) {
                return FYNPtr<IPathElement>();
            }
            keyText.assign(path, pos, end - pos);
            for (char k : keyText) {
                if (IsBlank(k) || k == '[') {
                    return FYNPtr<IPathElement>();
                }
            }
            pos = end + 1;
        }
        auto* map = static_cast<MapVal*>(current);
        Child key = KeyFromText(map, keyText);
        if (!key) {
            return FYNPtr<IPathElement>();
        }
        bool found = false;
        // The position is used only when found is set.
        std::size_t const at = map->Find(key.node, found);
        if (!found) {
            return FYNPtr<IPathElement>();
        }
        MapEntryImpl* entry = map->m_entries[at].GetPointee();
        // As with attributes, the entry is the result and its value is where the next step looks.
        result = entry;
        current = entry->m_value.node;
        keep = result;
    }
    return keep;
}

}  // namespace detail
}  // namespace standin
}  // namespace fyn4
