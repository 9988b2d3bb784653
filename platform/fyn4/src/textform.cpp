/*
 * Turns value trees into XML-like text and back, and exposes both directions through a service
 * object cached on the instance. Writing walks the nodes recursively and appends to one string.
 * Reading first parses the text into an XNode tree, then rebuilds each value against types found
 * by id, checking names, order and nested type ids on the way. The two directions must stay in
 * step: whatever the writer emits has to pass the strict checks of the builder. Failures travel up
 * as false plus an error string, and output parameters are assigned only after everything has
 * succeeded.
 */
#include "textform.h"

#include "scalartext.h"

namespace fyn4 {
namespace standin {
namespace detail {

namespace {

// The line break comes before the padding, so each caller starts its own line and the text never
// begins with an empty one. Level 2 gives a newline and four spaces.
void Indent(std::string& out, int level)
{
    out.push_back('\n');
    out.append(static_cast<std::size_t>(level) * 2, ' ');
}

}  // namespace

// Appends to out without clearing it, which lets the recursion share one buffer. The level only
// matters when indented is true.
void WriteValueText(ValueNode* v, std::string& out, bool indented, int level)
{
    out += "<v t=\"";
    AppendEscaped(v->m_type.node->m_id.GetStr(), out);
    out += "\">";
    bool children = false;
    switch (v->m_kind) {
    case Kind::kClass: {
        auto* c = static_cast<ClassVal*>(v);
        for (auto const& a : c->m_attrs) {
            if (indented) {
                Indent(out, level + 1);
            }
            out += "<a n=\"";
            AppendEscaped(a->m_type->m_name, out);
            out += "\">";
            WriteValueText(a->m_value.node, out, indented, level + 1);
            out += "</a>";
            children = true;
        }
        // User data must follow the attributes, because BuildValue takes the leading children as
        // attributes by position and treats the rest as user data.
        for (auto const& u : c->m_userData) {
            if (indented) {
                Indent(out, level + 1);
            }
            out += "<u k=\"";
            AppendEscaped(u.first, out);
            out += "\">";
            WriteValueText(u.second.node, out, indented, level + 1);
            out += "</u>";
            children = true;
        }
        break;
    }
    case Kind::kArray: {
        bool firstElement = true;
        for (Child const& e : *v->Elements()) {
            if (indented) {
                Indent(out, level + 1);
            } else if (!firstElement) {
                // Flat output puts one space between elements and none before the first, so three
                // elements get two spaces.
                out.push_back(' ');
            }
            firstElement = false;
            WriteValueText(e.node, out, indented, level + 1);
            children = true;
        }
        break;
    }
    case Kind::kMap:
        for (auto const& e : static_cast<MapVal*>(v)->m_entries) {
            if (indented) {
                Indent(out, level + 1);
            }
            out += "<m>";
            WriteValueText(e->m_key.node, out, indented, level + 1);
            out.push_back(' ');
            WriteValueText(e->m_value.node, out, indented, level + 1);
            out += "</m>";
            children = true;
        }
        break;
    default: {
        std::string text;
        FormatScalar(v, text);
        AppendEscaped(text, out);
        break;
    }
    }
    // Scalars leave children false and get no line break before the closing tag. Their text goes
    // to ParseScalar as it stands, so added whitespace would become part of the value. Containers
    // accept blank text between their children.
    if (indented && children) {
        Indent(out, level);
    }
    out += "</v>";
}

namespace {

// Always returns false, so a caller can record the error and leave in one statement. A message
// reads like "duplicate map key (element at offset 42)".
bool Fail(std::string& error, XNode const& node, std::string const& what)
{
    error = what + " (element at offset " + std::to_string(node.offset) + ")";
    return false;
}

// The single "v" child of a wrapper element whose type id must be `expected`.
XNode const* InnerValue(XNode const& wrapper, DbObjectId const& expected, std::string& error)
{
    // The size test has to come first, since it guards the access to children[0].
    if (wrapper.children.size() != 1 || !wrapper.TextIsBlank() || wrapper.children[0].name != "v") {
        Fail(error, wrapper, "\"" + wrapper.name + "\" must hold one value");
        return nullptr;
    }
    XNode const& inner = wrapper.children[0];
    std::string const* t = inner.Attr("t");
    // A nil id is refused even when the declared type is nil too, so equality alone is not enough.
    if (t == nullptr || DbObjectId(*t) != expected || DbObjectId(*t).IsNil()) {
        Fail(error, inner, "value type differs from the declared type " + expected.GetStr());
        return nullptr;
    }
    return &inner;
}

}  // namespace

bool BuildValue(XNode const& node, TypeLookup const& lookup, Child& out, std::string& error)
{
    if (node.name != "v" || !node.HasExactly({"t"})) {
        return Fail(error, node, "value element expected");
    }
    std::string const& typeText = *node.Attr("t");
    DbObjectId const id(typeText);
    // A nil id never reaches the lookup; it fails in the same way as an id the lookup does not
    // know.
    TypeNode* type = id.IsNil() ? nullptr : lookup(id);
    if (type == nullptr) {
        return Fail(error, node, "unknown type id \"" + typeText + "\"");
    }
    // The resolved type decides the kind, attributes, element type and size, while the value
    // itself is created from the type named in the text.
    TypeNode* r = type->Resolved();
    Child value = NewEmptyValue(type);
    switch (r->m_kind) {
    case Kind::kClass: {
        auto* cls = static_cast<ClassVal*>(value.node);
        // Too few children fail here, which keeps the index in the attribute loop within range.
        // With 3 attributes and 5 children, children 0 to 2 must be the attributes and 3 and 4
        // must be user data.
        if (!node.TextIsBlank() || node.children.size() < r->m_attrs.size()) {
            return Fail(error, node, "class value without all its attributes");
        }
        std::size_t i = 0;
        for (; i < r->m_attrs.size(); ++i) {
            XNode const& a = node.children[i];
            AttrTypeImpl* attr = r->m_attrs[i].GetPointee();
            if (a.name != "a" || !a.HasExactly({"n"}) || *a.Attr("n") != attr->m_name) {
                return Fail(error, a, "attribute \"" + attr->m_name + "\" expected");
            }
            XNode const* inner = InnerValue(a, attr->m_type.node->m_id, error);
            Child v;
            // Both calls have already filled error, so it is passed on untouched and keeps the
            // offset of the innermost element that failed.
            if (inner == nullptr || !BuildValue(*inner, lookup, v, error)) {
                return false;
            }
            cls->AppendAttr(r->m_attrs[i], v);
        }
        for (; i < node.children.size(); ++i) {
            XNode const& u = node.children[i];
            if (u.name != "u" || !u.HasExactly({"k"})) {
                return Fail(error, u, "user data expected");
            }
            std::string const& key = *u.Attr("k");
            // User data has no declared type to compare with, so InnerValue does not apply; any
            // type the lookup knows is accepted.
            if (u.children.size() != 1 || !u.TextIsBlank()) {
                return Fail(error, u, "user data must hold one value");
            }
            if (cls->m_userData.count(key) != 0) {
                return Fail(error, u, "duplicate user data key");
            }
            Child v;
            if (!BuildValue(u.children[0], lookup, v, error)) {
                return false;
            }
            cls->PutUserData(key, v);
        }
        break;
    }
    case Kind::kArray: {
        if (!node.TextIsBlank()) {
            return Fail(error, node, "text in an array value");
        }
        // A size of zero or less means any element count is accepted. Testing for that first also
        // keeps a negative size from being cast to a huge unsigned number.
        if (r->m_fixedSize > 0 && node.children.size() != static_cast<std::size_t>(r->m_fixedSize)) {
            return Fail(error, node, "fixed array of the wrong size");
        }
        std::vector<Child>& elements = *value.node->Elements();
        for (XNode const& e : node.children) {
            std::string const* t = e.Attr("t");
            if (e.name != "v" || t == nullptr || DbObjectId(*t) != r->m_element.node->m_id) {
                return Fail(error, e, "array element of another type");
            }
            Child v;
            if (!BuildValue(e, lookup, v, error)) {
                return false;
            }
            // Elements go straight into the vector, so the parent link has to be set by hand here.
            v.node->m_parent = value.node;
            elements.push_back(v);
        }
        break;
    }
    case Kind::kMap: {
        if (!node.TextIsBlank()) {
            return Fail(error, node, "text in a map value");
        }
        auto* map = static_cast<MapVal*>(value.node);
        for (XNode const& m : node.children) {
            if (m.name != "m" || !m.attrs.empty() || m.children.size() != 2 || !m.TextIsBlank()) {
                return Fail(error, m, "map entry expected");
            }
            XNode const& k = m.children[0];
            XNode const& v = m.children[1];
            std::string const* kt = k.Attr("t");
            std::string const* vt = v.Attr("t");
            if (kt == nullptr || DbObjectId(*kt) != r->m_key.node->m_id || vt == nullptr ||
                DbObjectId(*vt) != r->m_value.node->m_id) {
                return Fail(error, m, "map entry of other types");
            }
            Child key;
            Child val;
            if (!BuildValue(k, lookup, key, error) || !BuildValue(v, lookup, val, error)) {
                return false;
            }
            // Uniqueness is left to the map itself: a false result is reported as a duplicate key.
            if (!map->InsertEntry(key, val)) {
                return Fail(error, m, "duplicate map key");
            }
        }
        break;
    }
    default:
        // Every kind without a case of its own lands here and must be plain text with no child
        // elements.
        if (!node.children.empty() || !ParseScalar(value.node, node.text)) {
            return Fail(error, node, "bad text for the type " + type->m_id.GetStr());
        }
        break;
    }
    out = value;
    return true;
}

bool ReadValuesText(std::string_view text, TypeLookup const& lookup, std::vector<Child>& out, std::string& error)
{
    std::vector<XNode> nodes;
    // The depth limit is enforced by the parser alone. BuildValue has no check of its own and
    // recurses only as deep as the parsed tree.
    if (!ParseElements(text, kMaxTextDepth, nodes, error)) {
        return false;
    }
    std::vector<Child> values;
    values.reserve(nodes.size());
    for (XNode const& n : nodes) {
        Child v;
        if (!BuildValue(n, lookup, v, error)) {
            return false;
        }
        values.push_back(v);
    }
    // Reached only when every element was built, so a failure in the last one leaves the caller's
    // vector as it was.
    out = std::move(values);
    return true;
}

// ---------------------------------------------------------------- service

namespace {

class XmlServiceImpl final : public Counted<IXMLService> {
public:
    // The first interface that matches decides which value is written: the element itself, then an
    // attribute's value, a map entry's value without its key, and last an asset's root value. On
    // an error out is not touched.
    FYNRESULT Write(IPathElement* element, std::string& out, int flags) override
    {
        if (element == nullptr) {
            return FYN_E_INVALIDARG;
        }
        FYNPtr<IValue> value;
        if (IValue* v = QueryInterfaceRaw<IValue>(element)) {
            value = v;
        } else if (IAttrVal* a = QueryInterfaceRaw<IAttrVal>(element)) {
            value = a->GetValue();
        } else if (IMapEntry* e = QueryInterfaceRaw<IMapEntry>(element)) {
            value = e->GetValue();
        } else if (IValueAsset* asset = QueryInterfaceRaw<IValueAsset>(element)) {
            value = asset->GetRootValue();
        }
        ValueNode* node = NodeOf(value.GetPointee());
        if (node == nullptr) {
            return FYN_E_INVALIDARG;
        }
        std::string text;
        // Only the exact value 1 turns indentation on; it is not tested as a bit, so 3 gives flat
        // text.
        WriteValueText(node, text, flags == 1);
        out = std::move(text);
        return FYN_OK;
    }

    // Needs a source whose instance is open. Every failure gives an empty iterator and the error
    // text stays local, so a caller cannot tell bad input from text without values. The last two
    // parameters are ignored.
    CElementIterator Read(std::string const& text, IDataSource* source, DbObjectId const&, bool) override
    {
        SourceImpl* s = SourceOf(source);
        InstanceImpl* instance = s != nullptr ? s->m_instance : nullptr;
        if (instance == nullptr || !instance->m_open) {
            return CElementIterator();
        }
        std::vector<Child> values;
        std::string error;
        if (!ReadValuesText(text, [instance](DbObjectId const& id) { return instance->FindType(id); }, values,
                            error)) {
            return CElementIterator();
        }
        std::vector<FYNPtr<IPathElement>> elements;
        elements.reserve(values.size());
        for (Child const& v : values) {
            elements.emplace_back(v.node->AsPathElement());
        }
        return CElementIterator(std::move(elements));
    }
};

class CppServiceImpl final : public Counted<ICppService> {};

}  // namespace

}  // namespace detail
}  // namespace standin

// Creates the service on first use and returns the cached one afterwards. Availability is tested
// before the cache, so clearing m_xmlAvailable hides a service that already exists.
FYNPtr<IXMLService> IXMLService::GetXMLService(IFYNInstance* instance)
{
    standin::detail::InstanceImpl* i = standin::detail::InstanceOf(instance);
    if (i == nullptr || !i->m_xmlAvailable) {
        return FYNPtr<IXMLService>();
    }
    if (i->m_xml.IsNull()) {
        i->m_xml = static_cast<IXMLService*>(new standin::detail::XmlServiceImpl());
    }
    return i->m_xml;
}

// Cached in the same way, but it does not depend on m_xmlAvailable; only a missing instance gives
// a null pointer.
FYNPtr<ICppService> ICppService::GetCppService(IFYNInstance* instance)
{
    standin::detail::InstanceImpl* i = standin::detail::InstanceOf(instance);
    if (i == nullptr) {
        return FYNPtr<ICppService>();
    }
    if (i->m_cpp.IsNull()) {
        i->m_cpp = static_cast<ICppService*>(new standin::detail::CppServiceImpl());
    }
    return i->m_cpp;
}

}  // namespace fyn4
