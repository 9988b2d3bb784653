/*
 * Builds and inspects in-memory databases for tests on top of the instance, manager and node
 * classes. A Database creates an instance, takes the manager from it and the default source from
 * the manager; its builders then make nodes, fill them in and register them with the instance.
 * Misuse, such as an invalid handle or a wrong kind of value, raises an exception, while the path
 * and metadata readers return an empty value when nothing is found. Several setters store faults
 * or forced results in the instance, which later manager calls then act on. TempDir stands apart
 * and owns a directory on disk for as long as the object lives.
 */
#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>

#include "core.h"
#include "random.h"
#include "textform.h"

#include <filesystem>
#include <stdexcept>

namespace fyn4 {
namespace standin {

using namespace detail;

namespace {

InstanceImpl* Impl(FYNPtr<IFYNInstance> const& instance)
{
    InstanceImpl* i = InstanceOf(instance.GetPointee());
    if (i == nullptr) {
        throw std::logic_error("fyn4 test kit: no instance");
    }
    return i;
}

// The text in what only completes the message, so a caller can tell which of several handles was
// invalid.
TypeNode* NeedType(TypeHandle const& type, char const* what)
{
    TypeNode* t = NodeOf(type);
    if (t == nullptr) {
        throw std::invalid_argument(std::string("fyn4 test kit: invalid type handle for ") + what);
    }
    return t;
}

// Resolves a handle through the instance's cache and accepts the object only if it answers to iid,
// so a type handle is refused where a value asset is wanted. The deleted flag is not consulted, so
// a node already marked deleted can still be reached.
DbNode* NeedNode(FYNHandleBase const& handle, FYNIID iid)
{
    IFYNUnknown* object = handle.GetInstance() != nullptr ? handle.GetInstance()->GetCacheObject(handle.GetCacheIndex())
                                                          : nullptr;
    void* p = nullptr;
    DbNode* n = object != nullptr && object->QueryInterface(iid, &p) == FYN_OK ? dynamic_cast<DbNode*>(object) : nullptr;
    if (n == nullptr) {
        throw std::invalid_argument("fyn4 test kit: invalid handle");
    }
    return n;
}

// A path can end at a map entry or an attribute, which are wrappers around a value; both are
// replaced by the value they hold. Anything else has to be a value itself.
Value Unwrap(FYNPtr<IPathElement> const& element)
{
    if (IMapEntry* e = QueryInterfaceRaw<IMapEntry>(element.GetPointee())) {
        return e->GetValue();
    }
    if (IAttrVal* a = QueryInterfaceRaw<IAttrVal>(element.GetPointee())) {
        return a->GetValue();
    }
    return Value(QueryInterfaceRaw<IValue>(element.GetPointee()));
}

// The cast to NumericVal<T> is unchecked, so T must be the storage type of the kind that id names.
// A pair such as UID_Int16Type with an int would write through the wrong type.
template <class T>
Value MakeNumber(InstanceImpl* instance, DbObjectId const& id, T v)
{
    TypeNode* t = instance->FindType(id);
    // Closing the instance empties its id table, so even built-in types are no longer found.
    if (t == nullptr) {
        throw std::logic_error("fyn4 test kit: instance closed");
    }
    Child c(NewValueOf(t));
    static_cast<NumericVal<T>*>(c.node)->m_v = v;
    return c.ptr;
}

// Produces the form that the manager's SplitList takes apart: "a" and "b" become "a;b". Entries
// must not contain ';' themselves, and empty ones disappear when the list is read back.
std::string Join(std::vector<std::string> const& parts)
{
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            s.push_back(';');
        }
        s += parts[i];
    }
    return s;
}

void SetNumber(Value const& target, Num const& n)
{
    ValueNode* v = NodeOf(target.GetPointee());
    // Enumerations are let in beside the numeric kinds because their values are plain integers
    // too.
    if (v == nullptr || !(IsNumericKind(v->m_kind) || v->m_kind == Kind::kEnum)) {
        throw std::invalid_argument("fyn4 test kit: no numeric value there");
    }
    SetNum(v, n);
    v->Touch();
}

}  // namespace

// Each member is obtained from the one before it, so the initialisation must run in the order
// instance, manager, source.
Database::Database(std::string const& path, Vector<AppVar> const& variables)
    : m_instance(CreateFYNInstance(path, true, variables, false)),
      m_mgr(IDataModelMgr::GetMgr(m_instance.GetPointee())),
      m_source(m_mgr->GetDataSource())
{
}

Database::~Database() = default;

IDataModelMgr* Database::mgr() const { return m_mgr.GetPointee(); }
IDataSource* Database::source() const { return m_source.GetPointee(); }
IFYNInstance* Database::instance() const { return m_instance.GetPointee(); }

TypeHandle Database::Builtin(DbObjectId const& id) const { return m_mgr->GetTypeAsset(id); }

namespace {
TypeHandle AddType(InstanceImpl* instance, TypeRef const& t, std::string const& name, DbObjectId const& id)
{
    // A nil id asks for a fresh random one; a given id must not be registered yet, or RegisterType
    // refuses the type.
    t.node->m_id = id.IsNil() ? DbObjectId(DbObjectId::CreateUID) : id;
    t.node->m_name = name;
    std::string error;
    // The null source selects the instance's default source. The reference t keeps the node alive
    // when registration fails, until the exception has left this function.
    if (!RegisterType(instance, t, nullptr, error)) {
        throw std::invalid_argument("fyn4 test kit: type \"" + name + "\": " + error);
    }
    return t.node->TypeHandle();
}
}  // namespace

TypeHandle Database::ClassType(std::string const& name, std::vector<std::pair<std::string, TypeHandle>> const& attrs,
                               DbObjectId const& id)
{
    TypeRef t = NewTypeObject(Kind::kClass);
    for (auto const& a : attrs) {
        // NeedType throws on an invalid attribute type before anything is registered, so a failed
        // call leaves no half-built class in the instance. The attribute name goes into the
        // message.
        t.node->m_attrs.push_back(
            FYNPtr<AttrTypeImpl>(new AttrTypeImpl(a.first, TypeRef(NeedType(a.second, a.first.c_str())))));
    }
    return AddType(Impl(m_instance), t, name, id);
}

TypeHandle Database::EnumType(std::string const& name, std::vector<std::pair<std::string, std::int32_t>> const& items,
                              DbObjectId const& id)
{
    TypeRef t = NewTypeObject(Kind::kEnum);
    for (auto const& i : items) {
        t.node->m_items.push_back(FYNPtr<EnumItemImpl>(new EnumItemImpl(i.first, i.second)));
    }
    return AddType(Impl(m_instance), t, name, id);
}

TypeHandle Database::ArrayType(std::string const& name, TypeHandle const& element, std::int32_t fixedSize,
                               DbObjectId const& id)
{
    TypeRef t = NewTypeObject(Kind::kArray);
    t.node->m_element = TypeRef(NeedType(element, "array element"));
    t.node->m_fixedSize = fixedSize;
    return AddType(Impl(m_instance), t, name, id);
}

TypeHandle Database::MapType(std::string const& name, TypeHandle const& key, TypeHandle const& value,
                             DbObjectId const& id)
{
    TypeRef t = NewTypeObject(Kind::kMap);
    t.node->m_key = TypeRef(NeedType(key, "map key"));
    t.node->m_value = TypeRef(NeedType(value, "map value"));
    return AddType(Impl(m_instance), t, name, id);
}

TypeHandle Database::TypeDef(std::string const& name, TypeHandle const& aliased, DbObjectId const& id)
{
    TypeRef t = NewTypeObject(Kind::kTypeDef);
    // A typedef keeps the type it stands for in m_element, the same field that holds an array's
    // element type.
    t.node->m_element = TypeRef(NeedType(aliased, "typedef"));
    return AddType(Impl(m_instance), t, name, id);
}

TypeHandle Database::SharedRefType(std::string const& name, DbObjectId const& id)
{
    return AddType(Impl(m_instance), NewTypeObject(Kind::kRef), name, id);
}

AssetHandle Database::ValueAsset(std::string const& name, TypeHandle const& type, DbObjectId const& id,
                                 IDataSource* source)
{
    InstanceImpl* instance = Impl(m_instance);
    TypeNode* t = NeedType(type, "value asset");
    SourceImpl* s = source != nullptr ? SourceOf(source) : instance->m_defaultSource;
    // The null case arises after the instance is closed, when m_defaultSource is null. A source
    // that belongs to a different instance, or to none any more, is refused as well.
    if (s == nullptr || s->m_instance != instance) {
        throw std::invalid_argument("fyn4 test kit: source of another instance");
    }
    FYNPtr<ValueAssetImpl> asset(new ValueAssetImpl());
    asset->m_id = id.IsNil() ? DbObjectId(DbObjectId::CreateUID) : id;
    asset->m_name = name;
    // The root value is in place before registration, so the asset is complete as soon as its id
    // can be looked up.
    asset->SetRoot(Child(NewValueOf(t)));
    // Both arguments are the same object: the interface pointer is what the cache holds and hands
    // out, the node pointer gives access to id, index and state. Besides a duplicate id, a closed
    // instance also makes this fail.
    if (!instance->Register(static_cast<IValueAsset*>(asset.GetPointee()), asset.GetPointee())) {
        throw std::invalid_argument("fyn4 test kit: asset id " + asset->m_id.GetStr() + " in use");
    }
    asset->SetSource(s);
    // A new asset counts as changed from the start, although nobody has edited it yet.
    asset->m_dirty = true;
    return MakeHandle<IValueAsset>(asset->m_index, instance);
}

IDataSource* Database::AddSource(std::string const& path, std::int32_t permission)
{
    return static_cast<IDataSource*>(Impl(m_instance)->AddSource(path, permission));
}

// In these factories T is deduced from v, so the parameter type and the type id in a line have to
// match. Changing one of them alone would break the unchecked cast in MakeNumber.
Value Database::Int8(signed char v) { return MakeNumber(Impl(m_instance), UID_Int8Type(), v); }
Value Database::UInt8(unsigned char v) { return MakeNumber(Impl(m_instance), UID_UInt8Type(), v); }
Value Database::Int16(short v) { return MakeNumber(Impl(m_instance), UID_Int16Type(), v); }
Value Database::UInt16(unsigned short v) { return MakeNumber(Impl(m_instance), UID_UInt16Type(), v); }
Value Database::Int32(int v) { return MakeNumber(Impl(m_instance), UID_Int32Type(), v); }
Value Database::UInt32(unsigned int v) { return MakeNumber(Impl(m_instance), UID_UInt32Type(), v); }
Value Database::Int64(long long v) { return MakeNumber(Impl(m_instance), UID_Int64Type(), v); }
Value Database::UInt64(unsigned long long v) { return MakeNumber(Impl(m_instance), UID_UInt64Type(), v); }
Value Database::Float(float v) { return MakeNumber(Impl(m_instance), UID_FloatType(), v); }
Value Database::Double(double v) { return MakeNumber(Impl(m_instance), UID_DoubleType(), v); }
Value Database::Bool(bool v) { return MakeNumber(Impl(m_instance), UID_BoolType(), v); }

Value Database::String(std::string const& v)
{
    TypeNode* t = Impl(m_instance)->FindType(UID_StringType());
    if (t == nullptr) {
        throw std::logic_error("fyn4 test kit: instance closed");
    }
    Child c(NewValueOf(t));
    static_cast<StringVal*>(c.node)->m_v = v;
    return c.ptr;
}

Value Database::Enum(TypeHandle const& type, std::int32_t v)
{
    Child c(NewValueOf(NeedType(type, "enumeration value")));
    // The kind is tested before the cast to EnumVal, since the handle could name any type. The
    // value created above is simply dropped when this throws.
    if (c.node->m_kind != Kind::kEnum) {
        throw std::invalid_argument("fyn4 test kit: not an enumeration type");
    }
    // The number is stored without comparing it with the items of the enumeration.
    static_cast<EnumVal*>(c.node)->m_v = v;
    return c.ptr;
}

Value Database::New(TypeHandle const& type) { return NewValueOf(NeedType(type, "new value")); }

// The id is passed on without looking it up here, so a test can point a reference at an asset that
// it creates later or never.
void Database::SetTarget(Value const& refValue, DbObjectId const& id)
{
    ISharedRefVal* r = QueryInterfaceRaw<ISharedRefVal>(refValue.GetPointee());
    if (r == nullptr) {
        throw std::invalid_argument("fyn4 test kit: not a shared reference");
    }
    r->SetTargetId(id);
}

// Creates the entry on first use and otherwise overwrites its value. An existing key keeps the
// type it was created with, so a value that Assign does not accept raises an exception instead of
// replacing the entry.
void Database::SetMetaData(AssetHandle const& asset, std::string const& key, Value const& value)
{
    FYNPtr<IValueAsset> a = *asset;
    if (a.IsNull() || value.IsNull()) {
        throw std::invalid_argument("fyn4 test kit: metadata needs an asset and a value");
    }
    FYNHandle<IMetaData> h = a->GetMetaData(key);
    if (!h.IsValid()) {
        h = a->AddMetaData(key, value->GetType());
        // AddMetaData registers the entry but gives it no data source, so it is placed in the
        // source of its asset here.
        m_mgr->PlaceNewObject(HandleCast<IDbObject>(h), asset.GetDataSource().GetPointee());
    }
    FYNPtr<IMetaData> m = *h;
    if (m.IsNull() || m->GetValue()->Assign(value.GetPointee()) != FYN_OK) {
        throw std::invalid_argument("fyn4 test kit: metadata \"" + key + "\" of another type");
    }
}

Value Database::At(AssetHandle const& asset, std::string const& path) const
{
    FYNPtr<IValueAsset> a = *asset;
    // A missing asset gives an empty value rather than an exception; Get and GetString then throw
    // on it, and Text turns it into an empty string.
    return a.IsNull() ? Value() : Unwrap(a->GetElement(path));
}

std::string Database::Text(Value const& value) const { return standin::Text(m_mgr.GetPointee(), value); }

std::string Database::Text(AssetHandle const& asset) const
{
    FYNPtr<IValueAsset> a = *asset;
    return a.IsNull() ? std::string() : Text(a->GetRootValue());
}

// Only marks the asset. It stays in the cache under its id, so existing handles still reach it,
// the normal manager lookups skip it and GetDeletedValueAsset finds it.
void Database::Delete(AssetHandle const& asset)
{
    DbNode* n = NeedNode(asset, IValueAsset::GetIID());
    n->m_deleted = true;
    n->Touch();
}

void Database::Delete(TypeHandle const& type)
{
    DbNode* n = NeedNode(type, ITypeAsset::GetIID());
    n->m_deleted = true;
    n->Touch();
}

void Database::SetReadOnly(AssetHandle const& asset, bool readOnly)
{
    DbNode* n = NeedNode(asset, IValueAsset::GetIID());
    n->m_readOnly = readOnly;
    n->Touch();
}

void Database::SetFactory(TypeHandle const& type, bool factory)
{
    // The unchecked cast relies on NeedNode having confirmed that the object answers to
    // ITypeAsset.
    auto* t = static_cast<TypeNode*>(NeedNode(type, ITypeAsset::GetIID()));
    t->m_factory = factory;
    t->Touch();
}

void Database::SetAppVar(std::string const& name, std::string const& value)
{
    Impl(m_instance)->SetVariable(name, value);
}
void Database::SetIncludePaths(std::vector<std::string> const& paths)
{
    // The whole list travels as one application variable, so a later SetAppVar with the same name
    // replaces it.
    Impl(m_instance)->SetVariable("FYN_INCLUDE_PATHS", Join(paths));
}
void Database::SetIncludeNames(std::vector<std::string> const& names)
{
    Impl(m_instance)->SetVariable("FYN_INCLUDE_NAMES", Join(names));
}

// The fault stays in the instance and hits each manager lookup that calls CheckFault, until
// another value is set here.
void Database::SetLookupFault(LookupFault fault) { Impl(m_instance)->m_lookupFault = fault; }
// While a code is set, Commit on an open instance returns it without calling CommitInstance. Even
// a success code has this effect, so a real commit needs ClearCommitResult first.
void Database::SetCommitResult(FYNRESULT code) { Impl(m_instance)->m_commitResult = code; }
void Database::ClearCommitResult() { Impl(m_instance)->m_commitResult.reset(); }
void Database::SetXMLServiceAvailable(bool available) { Impl(m_instance)->m_xmlAvailable = available; }

FYNRESULT Database::Commit(QelUID const& commitId) { return m_mgr->Commit(false, commitId); }

// ---------------------------------------------------------------- free readers

template <class T>
T Get(Value const& value)
{
    // Reads through the common Num form, so T need not match the stored kind; FromNum makes the
    // final conversion.
    ValueNode* v = NodeOf(value.GetPointee());
    Num n;
    if (v == nullptr || !GetNum(v, n)) {
        throw std::invalid_argument("fyn4 test kit: Get<T> of an empty or non-numeric value");
    }
    return FromNum<T>(n);
}

// The template body is visible only in this source file, so code elsewhere can link just the types
// listed here. Plain char is listed separately because C++ treats it as distinct from both signed
// char and unsigned char.
template bool Get<bool>(Value const&);
template char Get<char>(Value const&);
template signed char Get<signed char>(Value const&);
template unsigned char Get<unsigned char>(Value const&);
template short Get<short>(Value const&);
template unsigned short Get<unsigned short>(Value const&);
template int Get<int>(Value const&);
template unsigned int Get<unsigned int>(Value const&);
template long Get<long>(Value const&);
template unsigned long Get<unsigned long>(Value const&);
template long long Get<long long>(Value const&);
template unsigned long long Get<unsigned long long>(Value const&);
template float Get<float>(Value const&);
template double Get<double>(Value const&);

std::string GetString(Value const& value)
{
    IStringVal* s = QueryInterfaceRaw<IStringVal>(value.GetPointee());
    if (s == nullptr) {
        throw std::invalid_argument("fyn4 test kit: GetString of an empty or non-string value");
    }
    return s->GetValue();
}

Value At(IDataModelMgr* mgr, std::string const& assetId, std::string const& path)
{
    if (mgr == nullptr) {
        return Value();
    }
    // This goes through the manager's lookup, so a fault set with SetLookupFault can surface here
    // as an exception. Database::At starts from a handle instead.
    FYNPtr<IValueAsset> a = *mgr->GetValueAsset(DbObjectId(assetId));
    return a.IsNull() ? Value() : Unwrap(a->GetElement(path));
}

Value MetaData(IDataModelMgr* mgr, std::string const& assetId, std::string const& key)
{
    if (mgr == nullptr) {
        return Value();
    }
    FYNPtr<IMetaData> m = *mgr->GetItemMetaData(DbObjectId(assetId), key);
    return m.IsNull() ? Value() : m->GetValue();
}

std::string Text(IDataModelMgr*, Value const& value)
{
    // Written directly, so that switching the service off does not blind the kit.
    ValueNode* v = NodeOf(value.GetPointee());
    std::string out;
    if (v != nullptr) {
        WriteValueText(v, out, false);
    }
    return out;
}

void SetScalarValue(Value const& target, long long v) { SetNumber(target, ToNum(v)); }
void SetScalarValue(Value const& target, unsigned long long v) { SetNumber(target, ToNum(v)); }
void SetScalarValue(Value const& target, double v) { SetNumber(target, ToNum(v)); }
void SetScalarValue(Value const& target, bool v) { SetNumber(target, ToNum(v)); }
void SetScalarValue(Value const& target, std::string const& v)
{
    IStringVal* s = QueryInterfaceRaw<IStringVal>(target.GetPointee());
    if (s == nullptr) {
        throw std::invalid_argument("fyn4 test kit: no string value there");
    }
    s->SetValue(v);
}

// ---------------------------------------------------------------- TempDir

TempDir::TempDir()
{
    namespace fs = std::filesystem;
    fs::path const base = fs::temp_directory_path();
    static char const hex[] = "0123456789abcdef";
    // The attempt limit turns a persistent problem, such as a directory without write permission,
    // into an exception instead of an endless loop.
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned long long r = RandomWord();
        std::string name = "fyn4-";
        for (int i = 0; i < 16; ++i) {
            // Takes four bits at a time from the low end: a word of 0x2A gives "a2" followed by
            // fourteen zeros.
            name.push_back(hex[r & 0xF]);
            r >>= 4;
        }
        std::error_code ec;
        // For a directory that already exists the call returns false without an error, so a name
        // in use leads to another attempt and is never adopted. That matters because the
        // destructor deletes the whole tree.
        if (fs::create_directory(base / name, ec) && !ec) {
            m_path = (base / name).string();
            return;
        }
    }
    throw std::runtime_error("fyn4 test kit: cannot create a temporary directory");
}

TempDir::~TempDir()
{
    // The error_code form is used because a destructor must not throw; if removal fails, the
    // remains stay on disk.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

// Only composes the path and creates nothing. An absolute name would replace m_path altogether, as
// is usual for the path operator.
std::string TempDir::Sub(std::string const& name) const { return (std::filesystem::path(m_path) / name).string(); }

}  // namespace standin
}  // namespace fyn4
