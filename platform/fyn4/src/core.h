// Object model of the stand-in: counted objects, the interface chains they
// answer, types, values, assets, metadata, sources, instance and manager.
#pragma once

#include <fyn4/fyn4.h>
#include <fyn4/standin/database.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace fyn4 {
namespace standin {
namespace detail {

// ---------------------------------------------------------------- machinery

// The interface each interface derives from; the query walks this chain.
template <class I>
struct ParentOf;
template <>
struct ParentOf<IFYNUnknown> {
    using type = void;
};
#define FYN4_PARENT(I, P)     \
    template <>               \
    struct ParentOf<I> {      \
        using type = P;       \
    };
FYN4_PARENT(IPathElement, IFYNUnknown)
FYN4_PARENT(IValue, IPathElement)
FYN4_PARENT(IClassVal, IValue)
FYN4_PARENT(ICollectionVal, IValue)
FYN4_PARENT(IArrayVal, ICollectionVal)
FYN4_PARENT(IDynArrayVal, IArrayVal)
FYN4_PARENT(IMapVal, ICollectionVal)
FYN4_PARENT(ISharedRefVal, IValue)
FYN4_PARENT(IEnumVal, IValue)
FYN4_PARENT(IStringVal, IValue)
FYN4_PARENT(IAttrVal, IPathElement)
FYN4_PARENT(IMapEntry, IPathElement)
FYN4_PARENT(IDbObject, IPathElement)
FYN4_PARENT(IAsset, IDbObject)
FYN4_PARENT(IMetaData, IDbObject)
FYN4_PARENT(IValueAsset, IAsset)
FYN4_PARENT(ITypeAsset, IAsset)
FYN4_PARENT(IClassType, ITypeAsset)
FYN4_PARENT(IArrayType, ITypeAsset)
FYN4_PARENT(IMapType, ITypeAsset)
FYN4_PARENT(IEnumType, ITypeAsset)
FYN4_PARENT(ITypeDefType, ITypeAsset)
FYN4_PARENT(ISharedRefType, ITypeAsset)
FYN4_PARENT(IAttrType, IFYNUnknown)
FYN4_PARENT(IEnumItem, IFYNUnknown)
FYN4_PARENT(IDataSource, IFYNUnknown)
FYN4_PARENT(IMultiFileDataSource, IDataSource)
FYN4_PARENT(IFYNInstance, IFYNUnknown)
FYN4_PARENT(IDataModelMgr, IFYNUnknown)
FYN4_PARENT(IXMLService, IFYNUnknown)
FYN4_PARENT(ICppService, IFYNUnknown)
#undef FYN4_PARENT
template <class T>
struct ParentOf<INumericVal<T>> {
    using type = IValue;
};

template <class I>
void* ChainCast(I* self, FYNIID iid)
{
    if (I::GetIID() == iid) {
        return static_cast<void*>(self);
    }
    using P = typename ParentOf<I>::type;
    if constexpr (std::is_void_v<P>) {
        return nullptr;
    } else {
        return ChainCast<P>(static_cast<P*>(self), iid);
    }
}

// Atomic count from 0; the first holder starts the object's life, the last
// Release deletes it.
template <class I>
class Counted : public I {
public:
    std::uint32_t AddRef() override { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override
    {
        std::uint32_t const left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    FYNRESULT QueryInterface(FYNIID iid, void** out) override
    {
        if (out == nullptr) {
            return FYN_E_INVALIDARG;
        }
        *out = ChainCast<I>(static_cast<I*>(this), iid);
        return *out != nullptr ? FYN_OK : FYN_E_NOINTERFACE;
    }

protected:
    Counted() = default;
    ~Counted() override = default;
    Counted(Counted const&) = delete;
    Counted& operator=(Counted const&) = delete;

private:
    std::atomic<std::uint32_t> m_refs{0};
};

class InstanceImpl;
class SourceImpl;
class TypeNode;
class ValueNode;
class MetaDataImpl;
class ValueAssetImpl;

// Internal side of everything that can be a path element's container: the
// parent link (raw, cleared by the container) and dirty propagation.
class Element {
public:
    virtual ~Element() = default;
    virtual IPathElement* AsPathElement() = 0;
    virtual void Touch() {}
    Element* m_parent = nullptr;
};

// ---------------------------------------------------------------- kinds

enum class Kind : int {
    kBool,
    kInt8,
    kUInt8,
    kInt16,
    kUInt16,
    kInt32,
    kUInt32,
    kInt64,
    kUInt64,
    kFloat,
    kDouble,
    kString,
    kClass,
    kArray,
    kMap,
    kEnum,
    kTypeDef,
    kRef,
};

inline bool IsNumericKind(Kind k) { return static_cast<int>(k) <= static_cast<int>(Kind::kDouble); }
inline bool IsKeyKind(Kind k) { return IsNumericKind(k) || k == Kind::kString || k == Kind::kEnum; }

// Limits on what a type may make: nesting depth (so every recursion over
// values stays shallow and the text form stays within the reader's nesting
// limit) and the number of values of a default value.
constexpr int kMaxTypeDepth = 100;
constexpr std::uint64_t kMaxDefaultNodes = std::uint64_t(1) << 20;
constexpr std::int32_t kMaxFixedSize = std::int32_t(1) << 20;

// A strong reference to a type object with its internal side.
struct TypeRef {
    FYNPtr<ITypeAsset> obj;
    TypeNode* node = nullptr;
    TypeRef() = default;
    explicit TypeRef(TypeNode* n);
    explicit operator bool() const { return node != nullptr; }
};

// A child value with its internal side.
struct Child {
    FYNPtr<IValue> ptr;
    ValueNode* node = nullptr;
    Child() = default;
    explicit Child(FYNPtr<IValue> p);
    explicit operator bool() const { return node != nullptr; }
};

ValueNode* NodeOf(IValue* value);
TypeNode* NodeOf(ITypeAsset* type);
TypeNode* NodeOf(FYNHandle<ITypeAsset> const& type);

// ---------------------------------------------------------------- db objects

// What every cache object shares.
class DbNode : public Element {
public:
    DbObjectId m_id;
    std::string m_name;
    FYNPtr<IDataSource> m_source;  // the source it is placed in (metadata: none until placed)
    SourceImpl* m_sourceImpl = nullptr;
    InstanceImpl* m_instance = nullptr;  // weak; null once detached
    std::int32_t m_index = -1;
    bool m_deleted = false;
    bool m_dirty = false;
    bool m_readOnly = false;
    std::map<std::string, QelUID> m_stamps;

    virtual IDbObject* AsDbObject() = 0;
    // Close: forget the instance and release what the object owns.
    virtual void Detach();
    void Touch() override { m_dirty = true; }
    void SetSource(SourceImpl* source);
    FYNHandle<IDbObject> Handle() const;
    bool ReadOnlyNow() const;
};

template <class I, class Node>
class DbCommon : public Counted<I>, public Node {
public:
    IPathElement* AsPathElement() override { return this; }
    IDbObject* AsDbObject() override { return this; }
    DbObjectId GetDbObjectId() override { return this->m_id; }
    std::string const& GetName() override { return this->m_name; }
    FYNPtr<IDataSource> GetDataSource() override { return this->m_source; }
    FYNHandle<IDbObject> GetHandle() override { return this->Handle(); }
};

template <class I, class Node>
class AssetCommon : public DbCommon<I, Node> {
public:
    bool IsDirty() override { return this->m_dirty; }
    bool IsReadOnly() override { return this->ReadOnlyNow(); }
};

// ---------------------------------------------------------------- types

class AttrTypeImpl final : public Counted<IAttrType> {
public:
    AttrTypeImpl(std::string name, TypeRef type) : m_name(std::move(name)), m_type(std::move(type)) {}
    std::string const& GetName() override { return m_name; }
    FYNHandle<ITypeAsset> GetValueType() override;
    std::string m_name;
    TypeRef m_type;
};

class EnumItemImpl final : public Counted<IEnumItem> {
public:
    EnumItemImpl(std::string name, std::int32_t value) : m_name(std::move(name)), m_value(value) {}
    std::string const& GetName() override { return m_name; }
    std::int32_t GetValue() override { return m_value; }
    std::string m_name;
    std::int32_t m_value;
};

class TypeNode : public DbNode {
public:
    Kind m_kind = Kind::kBool;
    std::vector<FYNPtr<AttrTypeImpl>> m_attrs;  // class
    TypeRef m_element;                          // array element; typedef target
    TypeRef m_key;                              // map
    TypeRef m_value;                            // map
    std::int32_t m_fixedSize = 0;               // array; 0 dynamic
    std::vector<FYNPtr<EnumItemImpl>> m_items;  // enum
    bool m_factory = false;
    bool m_builtin = false;
    int m_depth = 1;
    std::uint64_t m_defaultNodes = 1;

    virtual ITypeAsset* AsType() = 0;
    TypeNode* Resolved();  // through typedefs
    FYNHandle<ITypeAsset> TypeHandle() const;
    AttrTypeImpl* FindAttr(std::string_view name, std::int32_t* index = nullptr);
    EnumItemImpl* FindItem(std::string_view name);
};

// Checks a new type and works out its depth and default size; false with a
// reason when it breaks a rule.
bool FinalizeType(TypeNode* type, std::string& error);

FYNPtr<IValue> NewValueOf(TypeNode* type);

template <class I>
class TypeCommon : public AssetCommon<I, TypeNode> {
public:
    ITypeAsset* AsType() override { return this; }
    FYNPtr<IValue> NewValue() override { return NewValueOf(this); }
    bool IsKindOf(ITypeAsset* other) override;
    bool IsFactory() override { return this->m_factory; }
};

bool SameResolvedType(TypeNode* a, TypeNode* b);

template <class I>
bool TypeCommon<I>::IsKindOf(ITypeAsset* other)
{
    TypeNode* o = NodeOf(other);
    return o != nullptr && SameResolvedType(this, o);
}

class BuiltinTypeObj final : public TypeCommon<ITypeAsset> {};
class RefTypeObj final : public TypeCommon<ISharedRefType> {};

class ClassTypeObj final : public TypeCommon<IClassType> {
public:
    std::int32_t GetAttrCount() override { return static_cast<std::int32_t>(m_attrs.size()); }
    FYNPtr<IAttrType> GetAttrType(std::int32_t index) override;
};

class ArrayTypeObj final : public TypeCommon<IArrayType> {
public:
    std::int32_t GetFixedSize() override { return m_fixedSize; }
    FYNHandle<ITypeAsset> GetElementType() override;
};

class MapTypeObj final : public TypeCommon<IMapType> {
public:
    FYNHandle<ITypeAsset> GetKeyType() override;
    FYNHandle<ITypeAsset> GetValueType() override;
};

class EnumTypeObj final : public TypeCommon<IEnumType> {
public:
    std::int32_t GetItemCount() override { return static_cast<std::int32_t>(m_items.size()); }
    FYNPtr<IEnumItem> GetItem(std::int32_t index) override;
};

class TypeDefObj final : public TypeCommon<ITypeDefType> {
public:
    FYNHandle<ITypeAsset> GetAliasedType() override;
};

// A new, unregistered type object of a kind.
TypeRef NewTypeObject(Kind kind);

// ---------------------------------------------------------------- values

class ValueNode : public Element {
public:
    TypeRef m_type;  // as declared (may be a typedef)
    Kind m_kind = Kind::kBool;  // resolved kind

    virtual IValue* AsValue() = 0;
    // Arrays only: their elements.
    virtual std::vector<Child>* Elements() { return nullptr; }
    void Touch() override
    {
        if (m_parent != nullptr) {
            m_parent->Touch();
        }
    }
};

FYNPtr<IPathElement> LookupPath(ValueNode* start, std::string const& path);
int CompareValues(ValueNode* a, ValueNode* b);
FYNRESULT AssignValue(ValueNode* to, ValueNode* from);
FYNPtr<IValue> CloneValue(ValueNode* value);

template <class I>
class ValueCommon : public Counted<I>, public ValueNode {
public:
    IPathElement* AsPathElement() override { return this; }
    IValue* AsValue() override { return this; }
    FYNHandle<ITypeAsset> GetType() override
    {
        return m_type.node != nullptr ? m_type.node->TypeHandle() : FYNHandle<ITypeAsset>();
    }
    FYNPtr<IPathElement> GetParent() override
    {
        return FYNPtr<IPathElement>(m_parent != nullptr ? m_parent->AsPathElement() : nullptr);
    }
    FYNPtr<IPathElement> GetElement(std::string const& path) override { return LookupPath(this, path); }
    int Compare(IValue* other) override { return CompareValues(this, NodeOf(other)); }
    FYNRESULT Assign(IValue* other) override
    {
        ValueNode* from = NodeOf(other);
        return from != nullptr ? AssignValue(this, from) : FYN_E_INVALIDARG;
    }
    FYNPtr<IValue> Clone() override { return CloneValue(this); }
};

template <class T>
class NumericVal final : public ValueCommon<INumericVal<T>> {
public:
    T GetValue() override { return m_v; }
    FYNRESULT SetValue(T v) override
    {
        m_v = v;
        this->Touch();
        return FYN_OK;
    }
    T m_v{};
};

class StringVal final : public ValueCommon<IStringVal> {
public:
    std::string GetValue() override { return m_v; }
    FYNRESULT SetValue(std::string const& v) override
    {
        m_v = v;
        Touch();
        return FYN_OK;
    }
    std::string m_v;
};

class EnumVal final : public ValueCommon<IEnumVal> {
public:
    std::int32_t GetValue() override { return m_v; }
    FYNRESULT SetValue(std::int32_t v) override
    {
        m_v = v;
        Touch();
        return FYN_OK;
    }
    std::int32_t m_v = 0;
};

class RefVal final : public ValueCommon<ISharedRefVal> {
public:
    DbObjectId GetTargetId() override { return m_v; }
    FYNRESULT SetTargetId(DbObjectId const& id) override
    {
        m_v = id;
        Touch();
        return FYN_OK;
    }
    DbObjectId m_v;
};

class AttrValImpl final : public Counted<IAttrVal>, public Element {
public:
    AttrValImpl(FYNPtr<AttrTypeImpl> type, Child value);
    ~AttrValImpl() override;
    IPathElement* AsPathElement() override { return this; }
    void Touch() override
    {
        if (m_parent != nullptr) {
            m_parent->Touch();
        }
    }
    FYNPtr<IAttrType> GetAttrType() override { return FYNPtr<IAttrType>(m_type.GetPointee()); }
    FYNPtr<IValue> GetValue() override { return m_value.ptr; }
    FYNPtr<AttrTypeImpl> m_type;
    Child m_value;
};

class ClassVal final : public ValueCommon<IClassVal> {
public:
    ~ClassVal() override;
    std::int32_t GetAttrCount() override { return static_cast<std::int32_t>(m_attrs.size()); }
    FYNPtr<IAttrVal> GetAttr(std::int32_t index) override;
    FYNPtr<IValue> GetUserData(std::string const& key) override;
    FYNPtr<IValue> AddUserData(std::string const& key, FYNHandle<ITypeAsset> const& type) override;
    FYNRESULT RemoveUserData(std::string const& key) override;
    ConstMapIterator<std::string, FYNPtr<IValue>> GetUserDataIterator() override;

    void AppendAttr(FYNPtr<AttrTypeImpl> const& type, Child value);
    void PutUserData(std::string const& key, Child value);  // key must be new
    void ClearUserData();
    AttrValImpl* FindAttr(std::string_view name);

    std::vector<FYNPtr<AttrValImpl>> m_attrs;
    std::map<std::string, Child> m_userData;
};

template <class I>
class ArrayValT : public ValueCommon<I> {
public:
    ~ArrayValT() override
    {
        for (Child& c : m_elements) {
            c.node->m_parent = nullptr;
        }
    }
    std::vector<Child>* Elements() override { return &m_elements; }
    std::int32_t GetCount() override { return static_cast<std::int32_t>(m_elements.size()); }
    FYNPtr<IValue> GetElementAt(std::uint32_t index) override
    {
        return index < m_elements.size() ? m_elements[index].ptr : FYNPtr<IValue>();
    }
    void Append(Child value)
    {
        value.node->m_parent = this;
        m_elements.push_back(std::move(value));
    }
    std::vector<Child> m_elements;
};

class FixedArrayVal final : public ArrayValT<IArrayVal> {};

class DynArrayVal final : public ArrayValT<IDynArrayVal> {
public:
    FYNPtr<IValue> Insert(std::uint32_t index) override;
    FYNRESULT Remove(std::uint32_t index) override;
};

class MapEntryImpl final : public Counted<IMapEntry>, public Element {
public:
    MapEntryImpl(Child key, Child value);
    ~MapEntryImpl() override;
    IPathElement* AsPathElement() override { return this; }
    void Touch() override
    {
        if (m_parent != nullptr) {
            m_parent->Touch();
        }
    }
    // A copy: keys are not edited in place, the map's order depends on them.
    FYNPtr<IValue> GetKey() override { return CloneValue(m_key.node); }
    FYNPtr<IValue> GetValue() override { return m_value.ptr; }
    Child m_key;
    Child m_value;
};

class MapVal final : public ValueCommon<IMapVal> {
public:
    ~MapVal() override;
    std::int32_t GetCount() override { return static_cast<std::int32_t>(m_entries.size()); }
    FYNPtr<IValue> GetValue(IValue* key) override;
    FYNPtr<IValue> AddEntry(IValue* key) override;
    FYNRESULT RemoveEntry(IValue* key) override;
    FYNPtr<IMapEntry> GetEntryAt(std::int32_t index) override;

    // Key converted to the map's key type; empty when it does not fit.
    Child ConvertKey(ValueNode* key);
    // Position of the entry with an equal key, or of its insertion point.
    std::size_t Find(ValueNode* key, bool& found);
    // Inserts an entry whose key is of the key type and new; false otherwise.
    bool InsertEntry(Child key, Child value);
    void ClearEntries();

    std::vector<FYNPtr<MapEntryImpl>> m_entries;  // ascending by key
};

// A value of the type with nothing in it yet (class without attributes,
// empty arrays and maps), for builders that fill it.
Child NewEmptyValue(TypeNode* type);

// Numbers of any kind, widened without loss for conversion.
struct Num {
    enum Tag { kSigned, kUnsigned, kFloat, kBool } tag = kSigned;
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;
    bool b = false;
};
bool GetNum(ValueNode* v, Num& out);  // numeric kinds and enums
void SetNum(ValueNode* v, Num const& n);  // numeric kinds and enums; no touch

template <class T>
Num ToNum(T v)
{
    Num n;
    if constexpr (std::is_same_v<T, bool>) {
        n.tag = Num::kBool;
        n.b = v;
    } else if constexpr (std::is_floating_point_v<T>) {
        n.tag = Num::kFloat;
        n.d = static_cast<double>(v);
    } else if constexpr (std::is_signed_v<T>) {
        n.tag = Num::kSigned;
        n.i = static_cast<long long>(v);
    } else {
        n.tag = Num::kUnsigned;
        n.u = static_cast<unsigned long long>(v);
    }
    return n;
}

// The usual C++ conversion, except that a float outside an integer's range
// saturates (and NaN gives 0) instead of being undefined.
template <class T>
T FromNum(Num const& n)
{
    if constexpr (std::is_same_v<T, bool>) {
        switch (n.tag) {
        case Num::kBool:
            return n.b;
        case Num::kSigned:
            return n.i != 0;
        case Num::kUnsigned:
            return n.u != 0;
        default:
            return n.d != 0;
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        double d = 0;
        switch (n.tag) {
        case Num::kBool:
            d = n.b ? 1 : 0;
            break;
        case Num::kSigned:
            d = static_cast<double>(n.i);
            break;
        case Num::kUnsigned:
            d = static_cast<double>(n.u);
            break;
        default:
            d = n.d;
            break;
        }
        if constexpr (std::is_same_v<T, float>) {
            if (d > static_cast<double>(std::numeric_limits<float>::max())) {
                return std::numeric_limits<float>::infinity();
            }
            if (d < -static_cast<double>(std::numeric_limits<float>::max())) {
                return -std::numeric_limits<float>::infinity();
            }
        }
        return static_cast<T>(d);
    } else {
        switch (n.tag) {
        case Num::kBool:
            return static_cast<T>(n.b ? 1 : 0);
        case Num::kSigned:
            return static_cast<T>(n.i);
        case Num::kUnsigned:
            return static_cast<T>(n.u);
        default:
            break;
        }
        double const d = n.d;
        if (d != d) {
            return T(0);
        }
        if (d <= static_cast<double>(std::numeric_limits<T>::min())) {
            return std::numeric_limits<T>::min();
        }
        if (d >= static_cast<double>(std::numeric_limits<T>::max())) {
            return std::numeric_limits<T>::max();
        }
        return static_cast<T>(d);
    }
}

// ---------------------------------------------------------------- assets

class MetaDataImpl final : public DbCommon<IMetaData, DbNode> {
public:
    ~MetaDataImpl() override;
    std::string const& GetKey() override { return m_name; }
    FYNPtr<IValue> GetValue() override { return m_value.ptr; }
    void Touch() override;
    void Detach() override;
    void SetValue(Child value);
    ValueAssetImpl* m_owner = nullptr;
    Child m_value;
};

class ValueAssetImpl final : public AssetCommon<IValueAsset, DbNode> {
public:
    ~ValueAssetImpl() override;
    FYNPtr<IValue> GetRootValue() override { return m_root.ptr; }
    FYNPtr<IPathElement> GetElement(std::string const& path) override;
    FYNRESULT Rename(std::string const& name) override;
    FYNHandle<IMetaData> GetMetaData(std::string const& key) override;
    FYNHandle<IMetaData> AddMetaData(std::string const& key, FYNHandle<ITypeAsset> const& type) override;
    FYNRESULT RemoveMetaData(std::string const& key) override;
    void Detach() override;

    void SetRoot(Child root);
    // Registers and attaches a metadata object; false when the key exists.
    bool AttachMetaData(FYNPtr<MetaDataImpl> const& meta);

    Child m_root;
    std::map<std::string, FYNPtr<MetaDataImpl>> m_meta;
};

// ---------------------------------------------------------------- sources

class SourceImpl final : public Counted<IMultiFileDataSource> {
public:
    std::int32_t GetPermission() override { return m_instance != nullptr ? m_permission : kNoAccess; }
    std::string GetLocation(FYNHandle<IDbObject> const& object) override;
    std::string m_location;
    std::int32_t m_permission = kReadWrite;
    InstanceImpl* m_instance = nullptr;  // weak
    bool m_builtin = false;
    // The last load read the older pair of files; only then may a commit remove them.
    bool m_loadedOlderPair = false;
};

std::string NormalizeLocation(std::string const& location);

// ---------------------------------------------------------------- instance

class ManagerImpl;

class InstanceImpl final : public Counted<IFYNInstance> {
public:
    InstanceImpl(std::string path, Vector<AppVar> variables);
    ~InstanceImpl() override;
    std::string GetPath() override { return m_path; }
    void Close() override;
    bool IsOpen() override { return m_open; }
    IFYNUnknown* GetCacheObject(std::int32_t index) override;

    struct Entry {
        FYNPtr<IFYNUnknown> object;
        DbNode* node = nullptr;
    };

    // Puts an object in the cache; false when closed or its id is taken.
    bool Register(IFYNUnknown* object, DbNode* node);
    void Unregister(DbNode* node);
    DbNode* Find(DbObjectId const& id);  // live or deleted
    TypeNode* FindType(DbObjectId const& id);  // live or deleted
    SourceImpl* AddSource(std::string const& location, std::int32_t permission);
    SourceImpl* FindSource(std::string const& location);
    std::string GetVariable(std::string const& name) const;
    void SetVariable(std::string const& name, std::string const& value);

    std::string m_path;
    Vector<AppVar> m_variables;
    bool m_open = true;
    std::vector<Entry> m_cache;
    std::map<DbObjectId, std::int32_t> m_ids;
    std::vector<FYNPtr<SourceImpl>> m_sources;
    SourceImpl* m_builtinSource = nullptr;
    SourceImpl* m_defaultSource = nullptr;
    ManagerImpl* m_mgr = nullptr;  // weak: the manager holds the instance
    FYNPtr<IXMLService> m_xml;
    FYNPtr<ICppService> m_cpp;
    std::string m_loadFailure;  // of the last IMultiFileDataSource::Create into it; empty after a success

    // Test-kit knobs.
    LookupFault m_lookupFault = LookupFault::kNone;
    std::optional<FYNRESULT> m_commitResult;
    bool m_xmlAvailable = true;
};

InstanceImpl* InstanceOf(IFYNInstance* instance);
SourceImpl* SourceOf(IDataSource* source);

// Registers a new user type in the instance's default source (or source).
bool RegisterType(InstanceImpl* instance, TypeRef const& type, SourceImpl* source, std::string& error);

class ManagerImpl final : public Counted<IDataModelMgr> {
public:
    explicit ManagerImpl(InstanceImpl* instance);
    ~ManagerImpl() override;
    FYNHandle<IDbObject> GetDbObject(DbObjectId const& id) override;
    FYNHandle<IValueAsset> GetValueAsset(DbObjectId const& id) override;
    FYNHandle<IValueAsset> GetDeletedValueAsset(DbObjectId const& id) override;
    FYNHandle<ITypeAsset> GetTypeAsset(DbObjectId const& id) override;
    FYNHandle<ITypeAsset> GetDeletedTypeAsset(DbObjectId const& id) override;
    FYNHandle<IMetaData> GetItemMetaData(DbObjectId const& id, std::string const& key) override;
    CQueryResult FindObject(DbObjectId const& id) override;
    FYNPtr<IFYNInstance> GetInstance() override { return FYNPtr<IFYNInstance>(static_cast<IFYNInstance*>(m_instance)); }
    FYNPtr<IDataSource> GetDataSource() override;
    std::vector<std::string> GetIncludePaths() override;
    std::vector<std::string> GetIncludeNames() override;
    void GetApplicationVariables(Vector<AppVar>& out) override;
    std::string GetNamedValue(char const* name) override;
    FYNRESULT PlaceNewObject(FYNHandle<IDbObject> const& object, IDataSource* source) override;
    std::int32_t Commit(bool flag, QelUID const& commitId) override;
    std::string GetLastCommitFailure() override { return m_commitFailure; }
    std::string GetLastLoadFailure() override { return m_instance->m_loadFailure; }

    InstanceImpl* m_instance;
    FYNPtr<IFYNInstance> m_hold;

private:
    void CheckFault();
    DbNode* Live(DbObjectId const& id, FYNIID iid);
    DbNode* Deleted(DbObjectId const& id, FYNIID iid);

    std::string m_commitFailure;  // of the last Commit; empty after a success
};

// Handle of a cache slot, as kind T.
template <class T>
FYNHandle<T> MakeHandle(std::int32_t index, InstanceImpl* instance)
{
    return FYNHandle<T>(FYNHandleSpecializedBase<T>(index, instance));
}

// ---------------------------------------------------------------- snapshots

// Writes every read-write source's snapshot; on failure, says why in failure.
FYNRESULT CommitInstance(InstanceImpl* instance, QelUID const& commitId, std::string& failure);
// Loads the snapshot of a source's location into it; on failure, says why in failure.
FYNRESULT LoadSource(InstanceImpl* instance, SourceImpl* source, std::string& failure);

// Prints unless error reporting is off.
void Report(std::string const& text);

}  // namespace detail
}  // namespace standin
}  // namespace fyn4
