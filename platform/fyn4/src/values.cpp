/*
 * Creates, clones, compares and assigns values, and edits the classes, arrays and maps that hold
 * them. NewEmptyValue gives each value its declared type and the kind of its resolved type, and
 * the unchecked casts throughout rely on that kind matching the concrete class. Containers set a
 * parent link in what they hold and clear it when they let go, because a caller may keep the value
 * longer. Assignment checks first, then clones the source and moves the clone's content into the
 * target. Maps stay sorted by CompareValues, so lookup depends on that order being total.
 */
#include "core.h"

#include <algorithm>
#include <cmath>

namespace fyn4 {
namespace standin {
namespace detail {

namespace {

template <class V>
Child Adopt(V* v)
{
    Child c;
    c.ptr = static_cast<IValue*>(v);
    c.node = v;
    return c;
}

// Calls f with the value as its NumericVal<T>; false for other kinds.
template <class F>
bool VisitNumeric(ValueNode* v, F&& f)
{
    // f is instantiated for all eleven numeric classes, so it has to be generic. Enumerations are
    // not among them; GetNum and SetNum handle those before calling this.
    switch (v->m_kind) {
    case Kind::kBool:
        f(static_cast<NumericVal<bool>*>(v));
        return true;
    case Kind::kInt8:
        f(static_cast<NumericVal<signed char>*>(v));
        return true;
    case Kind::kUInt8:
        f(static_cast<NumericVal<unsigned char>*>(v));
        return true;
    case Kind::kInt16:
        f(static_cast<NumericVal<short>*>(v));
        return true;
    case Kind::kUInt16:
        f(static_cast<NumericVal<unsigned short>*>(v));
        return true;
    case Kind::kInt32:
        f(static_cast<NumericVal<int>*>(v));
        return true;
    case Kind::kUInt32:
        f(static_cast<NumericVal<unsigned int>*>(v));
        return true;
    case Kind::kInt64:
        f(static_cast<NumericVal<long long>*>(v));
        return true;
    case Kind::kUInt64:
        f(static_cast<NumericVal<unsigned long long>*>(v));
        return true;
    case Kind::kFloat:
        f(static_cast<NumericVal<float>*>(v));
        return true;
    case Kind::kDouble:
        f(static_cast<NumericVal<double>*>(v));
        return true;
    default:
        return false;
    }
}

template <class T>
int CompareScalar(T a, T b)
{
    if constexpr (std::is_floating_point_v<T>) {
        // NaN equals NaN and sorts last, so a value always equals its copy.
        bool const an = std::isnan(a);
        bool const bn = std::isnan(b);
        // Without this branch a NaN would compare as equal to every number, since both "<" tests
        // below are false, and the binary search in MapVal::Find could stop at the wrong key.
        if (an || bn) {
            return an == bn ? 0 : (an ? 1 : -1);
        }
    }
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The argument has to be an array value. The result is the declared element type, which may itself
// be a typedef.
TypeNode* ElementType(ValueNode* array) { return array->m_type.node->Resolved()->m_element.node; }

}  // namespace

// Returns false and leaves out untouched for strings, references and containers.
bool GetNum(ValueNode* v, Num& out)
{
    if (v->m_kind == Kind::kEnum) {
        out = ToNum(static_cast<EnumVal*>(v)->m_v);
        return true;
    }
    return VisitNumeric(v, [&](auto* p) { out = ToNum(p->m_v); });
}

// A value that is neither numeric nor an enumeration is left unchanged without notice, so callers
// settle the kind beforehand.
void SetNum(ValueNode* v, Num const& n)
{
    if (v->m_kind == Kind::kEnum) {
        static_cast<EnumVal*>(v)->m_v = FromNum<std::int32_t>(n);
        return;
    }
    VisitNumeric(v, [&](auto* p) { p->m_v = FromNum<std::remove_reference_t<decltype(p->m_v)>>(n); });
}

// ---------------------------------------------------------------- creation

Child NewEmptyValue(TypeNode* type)
{
    // The concrete class follows the resolved type. Classes and fixed arrays come back without
    // their children; NewValueOf adds defaults and CloneValue adds copies.
    TypeNode* r = type->Resolved();
    Child c;
    switch (r->m_kind) {
    case Kind::kBool:
        c = Adopt(new NumericVal<bool>());
        break;
    case Kind::kInt8:
        c = Adopt(new NumericVal<signed char>());
        break;
    case Kind::kUInt8:
        c = Adopt(new NumericVal<unsigned char>());
        break;
    case Kind::kInt16:
        c = Adopt(new NumericVal<short>());
        break;
    case Kind::kUInt16:
        c = Adopt(new NumericVal<unsigned short>());
        break;
    case Kind::kInt32:
        c = Adopt(new NumericVal<int>());
        break;
    case Kind::kUInt32:
        c = Adopt(new NumericVal<unsigned int>());
        break;
    case Kind::kInt64:
        c = Adopt(new NumericVal<long long>());
        break;
    case Kind::kUInt64:
        c = Adopt(new NumericVal<unsigned long long>());
        break;
    case Kind::kFloat:
        c = Adopt(new NumericVal<float>());
        break;
    case Kind::kDouble:
        c = Adopt(new NumericVal<double>());
        break;
    case Kind::kString:
        c = Adopt(new StringVal());
        break;
    case Kind::kEnum:
        c = Adopt(new EnumVal());
        break;
    case Kind::kRef:
        c = Adopt(new RefVal());
        break;
    case Kind::kClass:
        c = Adopt(new ClassVal());
        break;
    case Kind::kArray:
        if (r->m_fixedSize > 0) {
            c = Adopt(new FixedArrayVal());
        } else {
            c = Adopt(new DynArrayVal());
        }
        break;
    case Kind::kMap:
        c = Adopt(new MapVal());
        break;
    case Kind::kTypeDef:
        // A typedef without target never passes FinalizeType.
        c = Adopt(new NumericVal<int>());
        break;
    }
    // The declared type is kept unresolved, so a clone keeps its typedef and Adapt can tell a
    // typedef from its target. The kind comes from the resolved type, so switches on m_kind need
    // no typedef case.
    c.node->m_type = TypeRef(type);
    c.node->m_kind = r->m_kind;
    return c;
}

// Builds the default tree by recursion: class attributes and fixed array elements are created,
// while dynamic arrays and maps start empty. A class with an int and a fixed array of three ints
// yields 1 + 1 + 4 = 6 values, the count FinalizeType stores and limits.
FYNPtr<IValue> NewValueOf(TypeNode* type)
{
    if (type == nullptr) {
        return FYNPtr<IValue>();
    }
    Child c = NewEmptyValue(type);
    TypeNode* r = type->Resolved();
    switch (r->m_kind) {
    case Kind::kClass: {
        auto* cls = static_cast<ClassVal*>(c.node);
        for (auto const& a : r->m_attrs) {
            cls->AppendAttr(a, Child(NewValueOf(a->m_type.node)));
        }
        break;
    }
    case Kind::kArray:
        if (r->m_fixedSize > 0) {
            auto* arr = static_cast<FixedArrayVal*>(c.node);
            arr->m_elements.reserve(static_cast<std::size_t>(r->m_fixedSize));
            for (std::int32_t i = 0; i < r->m_fixedSize; ++i) {
                arr->Append(Child(NewValueOf(r->m_element.node)));
            }
        }
        break;
    case Kind::kEnum:
        // The default is the first item's number, which need not be 0: with a first item of value
        // 5 the new value holds 5. Without items it is 0.
        static_cast<EnumVal*>(c.node)->m_v = r->m_items.empty() ? 0 : r->m_items.front()->m_value;
        break;
    default:
        break;
    }
    return c.ptr;
}

FYNPtr<IValue> CloneValue(ValueNode* v)
{
    if (v == nullptr) {
        return FYNPtr<IValue>();
    }
    // Starts from an empty value, not a default one: the attributes and elements are appended
    // below, so defaults would end up in the copy as extra children.
    Child c = NewEmptyValue(v->m_type.node);
    switch (v->m_kind) {
    case Kind::kString:
        static_cast<StringVal*>(c.node)->m_v = static_cast<StringVal*>(v)->m_v;
        break;
    case Kind::kEnum:
        static_cast<EnumVal*>(c.node)->m_v = static_cast<EnumVal*>(v)->m_v;
        break;
    case Kind::kRef:
        static_cast<RefVal*>(c.node)->m_v = static_cast<RefVal*>(v)->m_v;
        break;
    case Kind::kClass: {
        auto* from = static_cast<ClassVal*>(v);
        auto* to = static_cast<ClassVal*>(c.node);
        for (auto const& a : from->m_attrs) {
            to->AppendAttr(a->m_type, Child(CloneValue(a->m_value.node)));
        }
        for (auto const& u : from->m_userData) {
            to->PutUserData(u.first, Child(CloneValue(u.second.node)));
        }
        break;
    }
    case Kind::kArray: {
        // Elements gives the same vector view of fixed and dynamic arrays, so one loop serves
        // both. As it bypasses their Append, the parent link has to be set by hand, and to the
        // copy rather than the source.
        std::vector<Child>* from = v->Elements();
        std::vector<Child>* to = c.node->Elements();
        to->reserve(from->size());
        for (Child const& e : *from) {
            Child copy(CloneValue(e.node));
            copy.node->m_parent = c.node;
            to->push_back(copy);
        }
        break;
    }
    case Kind::kMap: {
        auto* from = static_cast<MapVal*>(v);
        auto* to = static_cast<MapVal*>(c.node);
        for (auto const& e : from->m_entries) {
            // Already in key order.
            auto* entry = new MapEntryImpl(Child(CloneValue(e->m_key.node)), Child(CloneValue(e->m_value.node)));
            entry->m_parent = to;
            to->m_entries.push_back(FYNPtr<MapEntryImpl>(entry));
        }
        break;
    }
    default: {
        Num n;
        if (GetNum(v, n)) {
            SetNum(c.node, n);
        }
        break;
    }
    }
    return c.ptr;
}

// ---------------------------------------------------------------- compare

int CompareValues(ValueNode* a, ValueNode* b)
{
    // Yields -1, 0 or 1. A null b sorts before everything, while a must not be null.
    if (b == nullptr) {
        return 1;
    }
    if (a == b) {
        return 0;
    }
    // The type decides before the content. A typedef of int equals an int of the same number, but
    // an 8-bit 1 and a 32-bit 1 differ, which is why ConvertKey brings map keys to the key type
    // before a search.
    TypeNode* ra = a->m_type.node->Resolved();
    TypeNode* rb = b->m_type.node->Resolved();
    if (ra->m_id != rb->m_id) {
        return ra->m_id < rb->m_id ? -1 : 1;
    }
    if (a->m_kind != b->m_kind) {
        return a->m_kind < b->m_kind ? -1 : 1;
    }
    switch (a->m_kind) {
    case Kind::kString: {
        int const c = static_cast<StringVal*>(a)->m_v.compare(static_cast<StringVal*>(b)->m_v);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case Kind::kEnum:
        return CompareScalar(static_cast<EnumVal*>(a)->m_v, static_cast<EnumVal*>(b)->m_v);
    case Kind::kRef: {
        DbObjectId const& x = static_cast<RefVal*>(a)->m_v;
        DbObjectId const& y = static_cast<RefVal*>(b)->m_v;
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case Kind::kClass: {
        auto* x = static_cast<ClassVal*>(a);
        auto* y = static_cast<ClassVal*>(b);
        // The first differing attribute decides: {1, 9} comes before {2, 0}. User data is looked
        // at only when all attributes are equal.
        std::size_t const n = std::min(x->m_attrs.size(), y->m_attrs.size());
        for (std::size_t i = 0; i < n; ++i) {
            int const c = CompareValues(x->m_attrs[i]->m_value.node, y->m_attrs[i]->m_value.node);
            if (c != 0) {
                return c;
            }
        }
        if (x->m_attrs.size() != y->m_attrs.size()) {
            return x->m_attrs.size() < y->m_attrs.size() ? -1 : 1;
        }
        auto i = x->m_userData.begin();
        auto j = y->m_userData.begin();
        for (; i != x->m_userData.end() && j != y->m_userData.end(); ++i, ++j) {
            int const k = i->first.compare(j->first);
            if (k != 0) {
                return k < 0 ? -1 : 1;
            }
            int const c = CompareValues(i->second.node, j->second.node);
            if (c != 0) {
                return c;
            }
        }
        // Reached when the shared part is equal, so the side with entries left over is the greater
        // one: no entries against one entry gives -1.
        if (i != x->m_userData.end()) {
            return 1;
        }
        return j != y->m_userData.end() ? -1 : 0;
    }
    case Kind::kArray: {
        std::vector<Child>* x = a->Elements();
        std::vector<Child>* y = b->Elements();
        std::size_t const n = std::min(x->size(), y->size());
        for (std::size_t i = 0; i < n; ++i) {
            int const c = CompareValues((*x)[i].node, (*y)[i].node);
            if (c != 0) {
                return c;
            }
        }
        return x->size() == y->size() ? 0 : (x->size() < y->size() ? -1 : 1);
    }
    case Kind::kMap: {
        auto* x = static_cast<MapVal*>(a);
        auto* y = static_cast<MapVal*>(b);
        std::size_t const n = std::min(x->m_entries.size(), y->m_entries.size());
        for (std::size_t i = 0; i < n; ++i) {
            // Both maps are sorted, so equal maps have the same key at the same position. The key
            // decides before the value: {1: 9} comes before {2: 0}.
            int c = CompareValues(x->m_entries[i]->m_key.node, y->m_entries[i]->m_key.node);
            if (c == 0) {
                c = CompareValues(x->m_entries[i]->m_value.node, y->m_entries[i]->m_value.node);
            }
            if (c != 0) {
                return c;
            }
        }
        return x->m_entries.size() == y->m_entries.size() ? 0 : (x->m_entries.size() < y->m_entries.size() ? -1 : 1);
    }
    default: {
        int result = 0;
        VisitNumeric(a, [&](auto* p) {
            using P = std::remove_reference_t<decltype(*p)>;
            // The kinds were found equal above, so b has the same concrete class as a; the cast
            // would be invalid otherwise.
            result = CompareScalar(p->m_v, static_cast<P*>(b)->m_v);
        });
        return result;
    }
    }
}

// ---------------------------------------------------------------- assign

namespace {

// Changes nothing, so a refusal leaves the target as it was. It looks at kinds and types, not at
// whether a number fits the target's range.
bool CanAssign(ValueNode* to, ValueNode* from)
{
    Kind const tk = to->m_kind;
    Kind const fk = from->m_kind;
    if (IsNumericKind(tk)) {
        return IsNumericKind(fk) || fk == Kind::kEnum;
    }
    switch (tk) {
    case Kind::kEnum:
        return IsNumericKind(fk) || (fk == Kind::kEnum && SameResolvedType(to->m_type.node, from->m_type.node));
    case Kind::kString:
    case Kind::kRef:
        return fk == tk;
    case Kind::kClass:
        return fk == tk && SameResolvedType(to->m_type.node, from->m_type.node);
    case Kind::kArray: {
        // Elements need the same resolved type, although single numbers convert freely: an 8-bit
        // value can go into a 32-bit one, but an array of 8-bit values cannot go into an array of
        // 32-bit ones.
        if (fk != tk || !SameResolvedType(ElementType(to), ElementType(from))) {
            return false;
        }
        std::int32_t const fixed = to->m_type.node->Resolved()->m_fixedSize;
        // A fixed array of 4 refuses a source of 3. AssignFromCopy relies on this, because it
        // would otherwise resize the target.
        return fixed == 0 || static_cast<std::size_t>(fixed) == from->Elements()->size();
    }
    case Kind::kMap: {
        if (fk != tk) {
            return false;
        }
        TypeNode* rt = to->m_type.node->Resolved();
        TypeNode* rf = from->m_type.node->Resolved();
        return SameResolvedType(rt->m_key.node, rf->m_key.node) && SameResolvedType(rt->m_value.node, rf->m_value.node);
    }
    default:
        return false;
    }
}

// A child of the target's declared type holding the source's content: the
// source itself when its declared type already matches (it is a private copy),
// else a new default assigned from it.
Child Adapt(Child const& source, TypeNode* declared);

// Assigns from a private copy: its children may be taken over. CanAssign holds.
void AssignFromCopy(ValueNode* to, ValueNode* from)
{
    // Writes into existing children where it can, so pointers callers hold to attributes and to
    // the shared leading elements of an array see the new content. User data and map entries are
    // replaced instead.
    switch (to->m_kind) {
    case Kind::kString:
        static_cast<StringVal*>(to)->m_v = static_cast<StringVal*>(from)->m_v;
        break;
    case Kind::kRef:
        static_cast<RefVal*>(to)->m_v = static_cast<RefVal*>(from)->m_v;
        break;
    case Kind::kClass: {
        auto* t = static_cast<ClassVal*>(to);
        auto* f = static_cast<ClassVal*>(from);
        for (std::size_t i = 0; i < t->m_attrs.size() && i < f->m_attrs.size(); ++i) {
            AssignFromCopy(t->m_attrs[i]->m_value.node, f->m_attrs[i]->m_value.node);
        }
        t->ClearUserData();
        for (auto& u : f->m_userData) {
            u.second.node->m_parent = t;
            t->m_userData.emplace(u.first, u.second);
        }
        // A plain clear, not ClearUserData, which would reset the parent links just pointed at the
        // target. Leaving the entries in place would have the same effect when the copy is
        // destroyed.
        f->m_userData.clear();
        break;
    }
    case Kind::kArray: {
        std::vector<Child>& t = *to->Elements();
        std::vector<Child>& f = *from->Elements();
        std::size_t const common = std::min(t.size(), f.size());
        for (std::size_t i = 0; i < common; ++i) {
            AssignFromCopy(t[i].node, f[i].node);
        }
        // Surplus target elements lose their parent link before they go, as a caller may still
        // hold them. With 5 elements in the target and 3 in the source, 3 are overwritten and 2
        // dropped; the other way round, 2 are appended.
        for (std::size_t i = common; i < t.size(); ++i) {
            t[i].node->m_parent = nullptr;
        }
        if (t.size() > common) {
            t.resize(common);
        }
        TypeNode* elementType = ElementType(to);
        for (std::size_t i = common; i < f.size(); ++i) {
            Child e = Adapt(f[i], elementType);
            e.node->m_parent = to;
            t.push_back(e);
        }
        // Dropped without touching the parent links just taken over.
        f.clear();
        break;
    }
    case Kind::kMap: {
        auto* t = static_cast<MapVal*>(to);
        auto* f = static_cast<MapVal*>(from);
        TypeNode* rt = t->m_type.node->Resolved();
        t->ClearEntries();
        for (auto const& e : f->m_entries) {
            // Taken out of the copy's entry so that its end leaves the link alone.
            Child takenValue = e->m_value;
            e->m_value = Child();
            Child key = Adapt(e->m_key, rt->m_key.node);
            Child value = Adapt(takenValue, rt->m_value.node);
            // Adapt may have returned the copy's own value, still linked to its old entry. The
            // link is cleared before the new entry made by InsertEntry sets its own.
            value.node->m_parent = nullptr;
            t->InsertEntry(key, value);
        }
        break;
    }
    default: {
        Num n;
        GetNum(from, n);
        SetNum(to, n);
        break;
    }
    }
}

Child Adapt(Child const& source, TypeNode* declared)
{
    // Compares declared ids without resolving them, which is stricter than CanAssign. An element
    // declared through a typedef is therefore rebuilt, so that the children of a container carry
    // the type it declares.
    if (source.node->m_type.node->m_id == declared->m_id) {
        return source;
    }
    Child c(NewValueOf(declared));
    AssignFromCopy(c.node, source.node);
    return c;
}

}  // namespace

// The target must not be null. Both error returns come before any change. Assigning a value to
// itself copies nothing, yet still calls Touch and succeeds.
FYNRESULT AssignValue(ValueNode* to, ValueNode* from)
{
    if (from == nullptr) {
        return FYN_E_INVALIDARG;
    }
    if (!CanAssign(to, from)) {
        return FYN_E_TYPEMISMATCH;
    }
    if (to != from) {
        // A copy first: the source may live inside the target.
        FYNPtr<IValue> copy = CloneValue(from);
        // For example, a class value may hold another of its own type as user data. Assigning that
        // inner value to the outer one clears the outer user data midway, which would drop the
        // source while it is being read.
        AssignFromCopy(to, NodeOf(copy.GetPointee()));
    }
    to->Touch();
    return FYN_OK;
}

// ---------------------------------------------------------------- class values

AttrValImpl::AttrValImpl(FYNPtr<AttrTypeImpl> type, Child value) : m_type(type), m_value(value)
{
    // The attribute, not the class, is the value's parent; the class is in turn the parent of the
    // attribute. User data has no such step between and links straight to the class.
    m_value.node->m_parent = this;
}

// The value may outlive the attribute through a caller's pointer, and must not keep a link to
// freed memory. The containers' destructors do the same for what they hold.
AttrValImpl::~AttrValImpl()
{
    if (m_value.node != nullptr) {
        m_value.node->m_parent = nullptr;
    }
}

ClassVal::~ClassVal()
{
    for (auto const& a : m_attrs) {
        a->m_parent = nullptr;
    }
    for (auto const& u : m_userData) {
        u.second.node->m_parent = nullptr;
    }
}

void ClassVal::AppendAttr(FYNPtr<AttrTypeImpl> const& type, Child value)
{
    auto* a = new AttrValImpl(type, value);
    a->m_parent = this;
    m_attrs.push_back(FYNPtr<AttrValImpl>(a));
}

// The key has to be new, because emplace keeps an existing entry. AddUserData checks this first,
// and CloneValue fills an empty map.
void ClassVal::PutUserData(std::string const& key, Child value)
{
    value.node->m_parent = this;
    m_userData.emplace(key, value);
}

void ClassVal::ClearUserData()
{
    for (auto const& u : m_userData) {
        u.second.node->m_parent = nullptr;
    }
    m_userData.clear();
}

AttrValImpl* ClassVal::FindAttr(std::string_view name)
{
    for (auto const& a : m_attrs) {
        if (a->m_type->m_name == name) {
            return a.GetPointee();
        }
    }
    return nullptr;
}

FYNPtr<IAttrVal> ClassVal::GetAttr(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_attrs.size()) {
        return FYNPtr<IAttrVal>();
    }
    return FYNPtr<IAttrVal>(static_cast<IAttrVal*>(m_attrs[static_cast<std::size_t>(index)].GetPointee()));
}

FYNPtr<IValue> ClassVal::GetUserData(std::string const& key)
{
    auto it = m_userData.find(key);
    return it != m_userData.end() ? it->second.ptr : FYNPtr<IValue>();
}

// Null means either that the type is not usable or that the key is taken; an existing entry is
// neither returned nor changed.
FYNPtr<IValue> ClassVal::AddUserData(std::string const& key, FYNHandle<ITypeAsset> const& type)
{
    TypeNode* t = NodeOf(type);
    if (t == nullptr || m_userData.count(key) != 0) {
        return FYNPtr<IValue>();
    }
    Child c(NewValueOf(t));
    PutUserData(key, c);
    Touch();
    return c.ptr;
}

FYNRESULT ClassVal::RemoveUserData(std::string const& key)
{
    auto it = m_userData.find(key);
    if (it == m_userData.end()) {
        return FYN_E_NOTFOUND;
    }
    // Has to come before the erase, which makes the iterator invalid.
    it->second.node->m_parent = nullptr;
    m_userData.erase(it);
    Touch();
    return FYN_OK;
}

// Walks a snapshot: adding or removing user data later does not disturb a running iterator. The
// values are shared, however, so changes to their content do show.
ConstMapIterator<std::string, FYNPtr<IValue>> ClassVal::GetUserDataIterator()
{
    std::vector<std::pair<std::string, FYNPtr<IValue>>> entries;
    entries.reserve(m_userData.size());
    for (auto const& u : m_userData) {
        entries.emplace_back(u.first, u.second.ptr);
    }
    return ConstMapIterator<std::string, FYNPtr<IValue>>(std::move(entries));
}

// ---------------------------------------------------------------- arrays

FYNPtr<IValue> DynArrayVal::Insert(std::uint32_t index)
{
    // An index equal to the size appends: with two elements, 2 adds a third and 3 gives null.
    // Remove is stricter and needs an index below the size.
    if (index > m_elements.size()) {
        return FYNPtr<IValue>();
    }
    Child c(NewValueOf(ElementType(this)));
    c.node->m_parent = this;
    m_elements.insert(m_elements.begin() + static_cast<std::ptrdiff_t>(index), c);
    Touch();
    return c.ptr;
}

FYNRESULT DynArrayVal::Remove(std::uint32_t index)
{
    if (index >= m_elements.size()) {
        return FYN_E_INVALIDARG;
    }
    m_elements[index].node->m_parent = nullptr;
    m_elements.erase(m_elements.begin() + static_cast<std::ptrdiff_t>(index));
    Touch();
    return FYN_OK;
}

// ---------------------------------------------------------------- maps

MapEntryImpl::MapEntryImpl(Child key, Child value) : m_key(key), m_value(value) { m_value.node->m_parent = this; }

MapEntryImpl::~MapEntryImpl()
{
    // The node is null when AssignFromCopy has taken the value out of this entry. The key is given
    // no parent link, so there is none to clear.
    if (m_value.node != nullptr) {
        m_value.node->m_parent = nullptr;
    }
}

MapVal::~MapVal()
{
    for (auto const& e : m_entries) {
        e->m_parent = nullptr;
    }
}

// Returns an empty Child for a null or unsuitable key. A key of the exact key type is handed back
// as the caller's own object, not as a copy, so AddEntry clones it before storing. Other keys are
// converted: an 8-bit 7 finds the entry 7 in a map with 32-bit keys.
Child MapVal::ConvertKey(ValueNode* key)
{
    if (key == nullptr) {
        return Child();
    }
    TypeNode* keyType = m_type.node->Resolved()->m_key.node;
    if (key->m_type.node->m_id == keyType->m_id) {
        return Child(FYNPtr<IValue>(key->AsValue()));
    }
    Child c(NewValueOf(keyType));
    if (!CanAssign(c.node, key)) {
        return Child();
    }
    Num n;
    if (key->m_kind == Kind::kString) {
        static_cast<StringVal*>(c.node)->m_v = static_cast<StringVal*>(key)->m_v;
    } else if (GetNum(key, n)) {
        SetNum(c.node, n);
    }
    return c;
}

// Binary search that returns, on a miss, the position where the key belongs. With keys 10, 20, 30
// and a search for 25, mid 1 moves lo to 2, mid 2 moves hi to 2, and the result is 2, between 20
// and 30.
std::size_t MapVal::Find(ValueNode* key, bool& found)
{
    std::size_t lo = 0;
    std::size_t hi = m_entries.size();
    while (lo < hi) {
        std::size_t const mid = lo + (hi - lo) / 2;
        int const c = CompareValues(m_entries[mid]->m_key.node, key);
        if (c == 0) {
            found = true;
            return mid;
        }
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    found = false;
    return lo;
}

// Leaves the map unchanged when the key exists. It does not call Touch; AddEntry and AssignValue
// do so once their whole change is done.
bool MapVal::InsertEntry(Child key, Child value)
{
    bool found = false;
    std::size_t const pos = Find(key.node, found);
    if (found) {
        return false;
    }
    auto* entry = new MapEntryImpl(key, value);
    entry->m_parent = this;
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(pos), FYNPtr<MapEntryImpl>(entry));
    return true;
}

void MapVal::ClearEntries()
{
    for (auto const& e : m_entries) {
        e->m_parent = nullptr;
    }
    m_entries.clear();
}

FYNPtr<IValue> MapVal::GetValue(IValue* key)
{
    Child k = ConvertKey(NodeOf(key));
    if (!k) {
        return FYNPtr<IValue>();
    }
    bool found = false;
    std::size_t const pos = Find(k.node, found);
    return found ? m_entries[pos]->m_value.ptr : FYNPtr<IValue>();
}

FYNPtr<IValue> MapVal::AddEntry(IValue* key)
{
    Child k = ConvertKey(NodeOf(key));
    if (!k) {
        return FYNPtr<IValue>();
    }
    // The map keeps its own copy of the key.
    Child copy(CloneValue(k.node));
    Child value(NewValueOf(m_type.node->Resolved()->m_value.node));
    // When the key is already present, the new value is dropped, the old entry stays and the
    // caller gets null.
    if (!InsertEntry(copy, value)) {
        return FYNPtr<IValue>();
    }
    Touch();
    return value.ptr;
}

FYNRESULT MapVal::RemoveEntry(IValue* key)
{
    if (key == nullptr) {
        return FYN_E_INVALIDARG;
    }
    Child k = ConvertKey(NodeOf(key));
    // A key that cannot be converted cannot be in the map, so it counts as not found; a null
    // pointer is reported as an invalid argument instead.
    if (!k) {
        return FYN_E_NOTFOUND;
    }
    bool found = false;
    std::size_t const pos = Find(k.node, found);
    if (!found) {
        return FYN_E_NOTFOUND;
    }
    // The entry may live on in a caller's hands after GetEntryAt, so its link to the map is cut
    // first.
    m_entries[pos]->m_parent = nullptr;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(pos));
    Touch();
    return FYN_OK;
}

// Positions follow key order, not the order of insertion, so adding or removing an entry can shift
// the others.
FYNPtr<IMapEntry> MapVal::GetEntryAt(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) {
        return FYNPtr<IMapEntry>();
    }
    return FYNPtr<IMapEntry>(static_cast<IMapEntry*>(m_entries[static_cast<std::size_t>(index)].GetPointee()));
}

}  // namespace detail
}  // namespace standin
}  // namespace fyn4
