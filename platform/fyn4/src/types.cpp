/*
 * Creates type nodes, checks them and looks up their parts by name or index. A node comes out of
 * NewTypeObject with its kind set; once its parts are filled in, FinalizeType checks it and stores
 * its depth and default node count. Both numbers build on those already stored in the types it
 * refers to, so referenced types have to be finalized first. Value code depends on these checks
 * when it follows typedefs and builds default values.
 */
#include "core.h"

#include <set>

namespace fyn4 {
namespace standin {
namespace detail {

TypeRef::TypeRef(TypeNode* n) : obj(n != nullptr ? n->AsType() : nullptr), node(n) {}

Child::Child(FYNPtr<IValue> p) : ptr(p), node(NodeOf(p.GetPointee())) {}

// A non-null interface pointer can still give null here, when the object behind it is not a node
// of the wanted class, so callers test the result and not just their input.
ValueNode* NodeOf(IValue* value) { return value != nullptr ? dynamic_cast<ValueNode*>(value) : nullptr; }
TypeNode* NodeOf(ITypeAsset* type) { return type != nullptr ? dynamic_cast<TypeNode*>(type) : nullptr; }
TypeNode* NodeOf(FYNHandle<ITypeAsset> const& type)
{
    // The cache keeps the object alive while the handle is valid.
    FYNPtr<ITypeAsset> p = *type;
    return NodeOf(p.GetPointee());
}

// Afterwards Handle and TypeHandle return empty handles. The source pointers stay as they were, so
// ReadOnlyNow still answers from them.
void DbNode::Detach()
{
    m_instance = nullptr;
    m_index = -1;
}

void DbNode::SetSource(SourceImpl* source)
{
    m_sourceImpl = source;
    m_source = static_cast<IDataSource*>(source);
}

FYNHandle<IDbObject> DbNode::Handle() const
{
    return m_instance != nullptr ? MakeHandle<IDbObject>(m_index, m_instance) : FYNHandle<IDbObject>();
}

// Writable needs three things at once: no read-only flag, a source, and kReadWrite permission from
// it. The permission is asked for on each call, so a change in the source shows at once.
bool DbNode::ReadOnlyNow() const
{
    return m_readOnly || m_sourceImpl == nullptr || m_sourceImpl->GetPermission() != IDataSource::kReadWrite;
}

// Does not return null: a typedef without a target yields itself. For a typedef of a typedef of an
// array, two steps lead to the array node.
TypeNode* TypeNode::Resolved()
{
    TypeNode* t = this;
    // Typedef chains are acyclic and shorter than the depth limit.
    for (int i = 0; i <= kMaxTypeDepth && t->m_kind == Kind::kTypeDef && t->m_element.node != nullptr; ++i) {
        t = t->m_element.node;
    }
    return t;
}

FYNHandle<ITypeAsset> TypeNode::TypeHandle() const
{
    return m_instance != nullptr ? MakeHandle<ITypeAsset>(m_index, m_instance) : FYNHandle<ITypeAsset>();
}

// The index is written on a hit only, so after a miss the caller's variable keeps its old value.
AttrTypeImpl* TypeNode::FindAttr(std::string_view name, std::int32_t* index)
{
    for (std::size_t i = 0; i < m_attrs.size(); ++i) {
        if (m_attrs[i]->m_name == name) {
            if (index != nullptr) {
                *index = static_cast<std::int32_t>(i);
            }
            return m_attrs[i].GetPointee();
        }
    }
    return nullptr;
}

EnumItemImpl* TypeNode::FindItem(std::string_view name)
{
    for (auto const& item : m_items) {
        if (item->m_name == name) {
            return item.GetPointee();
        }
    }
    return nullptr;
}

// Compares ids instead of addresses, so a typedef matches its target. Null matches nothing, not
// even another null.
bool SameResolvedType(TypeNode* a, TypeNode* b)
{
    return a != nullptr && b != nullptr && a->Resolved()->m_id == b->Resolved()->m_id;
}

namespace {

// "a1" and "_x" pass; "1a" and the empty string fail.
bool IsIdentifier(std::string const& s)
{
    if (s.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        char const c = s[i];
        bool const alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        bool const digit = c >= '0' && c <= '9';
        if (!(alpha || (digit && i > 0))) {
            return false;
        }
    }
    return true;
}

}  // namespace

// On failure only the error text is set: depth and node count are stored at the very end, so a
// rejected type keeps its earlier numbers.
bool FinalizeType(TypeNode* t, std::string& error)
{
    if (t->m_id.IsNil()) {
        error = "nil type id";
        return false;
    }
    // These starting values stand for a type without parts. Maps keep the count of 1 because a
    // default map has no entries.
    int depth = 1;
    std::uint64_t nodes = 1;
    switch (t->m_kind) {
    case Kind::kClass: {
        std::set<std::string> names;
        for (auto const& a : t->m_attrs) {
            if (a.GetPointee() == nullptr || a->m_type.node == nullptr) {
                error = "attribute without type";
                return false;
            }
            if (!IsIdentifier(a->m_name)) {
                error = "bad attribute name \"" + a->m_name + "\"";
                return false;
            }
            if (!names.insert(a->m_name).second) {
                error = "duplicate attribute name \"" + a->m_name + "\"";
                return false;
            }
            depth = std::max(depth, a->m_type.node->m_depth + 1);
            // Counts the values in a default instance. A class with two ints and a fixed array of
            // three ints has 1 + 1 + 1 + 4 = 7 nodes and depth 3.
            nodes += a->m_type.node->m_defaultNodes;
            if (nodes > kMaxDefaultNodes) {
                error = "type too large";
                return false;
            }
        }
        break;
    }
    case Kind::kArray: {
        if (t->m_element.node == nullptr) {
            error = "array without element type";
            return false;
        }
        if (t->m_fixedSize < 0 || t->m_fixedSize > kMaxFixedSize) {
            error = "bad array size";
            return false;
        }
        depth = t->m_element.node->m_depth + 1;
        std::uint64_t const n = static_cast<std::uint64_t>(t->m_fixedSize);
        // Dividing first keeps the product below from overflowing. If the limit were 100 and n 10,
        // elements of up to 99 / 10 = 9 nodes pass (total 91), while 10 nodes (total 101) are
        // refused. Size 0 marks a dynamic array and must skip the division.
        if (n != 0 && t->m_element.node->m_defaultNodes > (kMaxDefaultNodes - 1) / n) {
            error = "type too large";
            return false;
        }
        nodes = 1 + n * t->m_element.node->m_defaultNodes;
        break;
    }
    case Kind::kMap:
        if (t->m_key.node == nullptr || t->m_value.node == nullptr) {
            error = "map without key or value type";
            return false;
        }
        if (!IsKeyKind(t->m_key.node->Resolved()->m_kind)) {
            error = "map key must be a scalar, enumeration or string";
            return false;
        }
        depth = std::max(t->m_key.node->m_depth, t->m_value.node->m_depth) + 1;
        break;
    case Kind::kEnum: {
        std::set<std::string> names;
        for (auto const& item : t->m_items) {
            // Names have to be unique, but item values are not compared, so two items may share a
            // number.
            if (!IsIdentifier(item->m_name) || !names.insert(item->m_name).second) {
                error = "bad or duplicate enumeration item \"" + item->m_name + "\"";
                return false;
            }
        }
        break;
    }
    case Kind::kTypeDef:
        if (t->m_element.node == nullptr) {
            error = "typedef without type";
            return false;
        }
        depth = t->m_element.node->m_depth + 1;
        // A typedef adds a level of depth but no node, since its value is built straight from the
        // resolved type. The depth limit therefore also bounds the chain that Resolved walks.
        nodes = t->m_element.node->m_defaultNodes;
        break;
    default:
        break;
    }
    if (depth > kMaxTypeDepth) {
        error = "types nested too deeply";
        return false;
    }
    t->m_depth = depth;
    t->m_defaultNodes = nodes;
    return true;
}

FYNHandle<ITypeAsset> AttrTypeImpl::GetValueType()
{
    return m_type.node != nullptr ? m_type.node->TypeHandle() : FYNHandle<ITypeAsset>();
}

FYNPtr<IAttrType> ClassTypeObj::GetAttrType(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_attrs.size()) {
        return FYNPtr<IAttrType>();
    }
    return FYNPtr<IAttrType>(static_cast<IAttrType*>(m_attrs[static_cast<std::size_t>(index)].GetPointee()));
}

FYNHandle<ITypeAsset> ArrayTypeObj::GetElementType()
{
    return m_element.node != nullptr ? m_element.node->TypeHandle() : FYNHandle<ITypeAsset>();
}
FYNHandle<ITypeAsset> MapTypeObj::GetKeyType()
{
    return m_key.node != nullptr ? m_key.node->TypeHandle() : FYNHandle<ITypeAsset>();
}
FYNHandle<ITypeAsset> MapTypeObj::GetValueType()
{
    return m_value.node != nullptr ? m_value.node->TypeHandle() : FYNHandle<ITypeAsset>();
}
FYNHandle<ITypeAsset> TypeDefObj::GetAliasedType()
{
    return m_element.node != nullptr ? m_element.node->TypeHandle() : FYNHandle<ITypeAsset>();
}

FYNPtr<IEnumItem> EnumTypeObj::GetItem(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size()) {
        return FYNPtr<IEnumItem>();
    }
    return FYNPtr<IEnumItem>(static_cast<IEnumItem*>(m_items[static_cast<std::size_t>(index)].GetPointee()));
}

TypeRef NewTypeObject(Kind kind)
{
    TypeNode* node = nullptr;
    switch (kind) {
    case Kind::kClass:
        node = new ClassTypeObj();
        break;
    case Kind::kArray:
        node = new ArrayTypeObj();
        break;
    case Kind::kMap:
        node = new MapTypeObj();
        break;
    case Kind::kEnum:
        node = new EnumTypeObj();
        break;
    case Kind::kTypeDef:
        node = new TypeDefObj();
        break;
    case Kind::kRef:
        node = new RefTypeObj();
        break;
    default:
        node = new BuiltinTypeObj();
        break;
    }
    // BuiltinTypeObj serves several kinds, so the class alone does not tell them apart;
    // FinalizeType and Resolved go by this field.
    node->m_kind = kind;
    return TypeRef(node);
}

}  // namespace detail
}  // namespace standin
}  // namespace fyn4
