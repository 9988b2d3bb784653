/*
 * Implements the object cache behind handles, together with the assets, metadata, sources and
 * manager that work on it. An instance stores each registered object in a numbered slot and maps
 * its id to that slot; a handle carries the slot number and a counted reference to the instance,
 * and looks the object up anew on each access. The manager finds nodes by id, checks their deleted
 * flag and interface, and returns such handles. Back pointers from values to parents, metadata to
 * assets and nodes to their instance do not own their targets, so teardown has to clear them.
 * Closing the instance detaches the nodes and empties the cache, after which handles resolve to
 * nothing.
 */
#include "core.h"
#include "random.h"

#include <filesystem>

namespace fyn4 {
namespace standin {
namespace detail {

void Report(std::string const& text)
{
    if (!DisableErrorReportingGuard::IsErrorReportingDisabled()) {
        PrintDebugString(text.c_str());
    }
}

InstanceImpl* InstanceOf(IFYNInstance* instance)
{
    // The dynamic_cast yields null for another implementation of the interface, which callers have
    // to handle just like a null argument. SourceOf follows the same rule.
    return instance != nullptr ? dynamic_cast<InstanceImpl*>(instance) : nullptr;
}

SourceImpl* SourceOf(IDataSource* source) { return source != nullptr ? dynamic_cast<SourceImpl*>(source) : nullptr; }

std::string NormalizeLocation(std::string const& location)
{
    if (location.empty()) {
        return location;
    }
    // Purely textual, with no disk access, so symbolic links are not resolved and the path need
    // not exist. For example "a/./b/../c//" becomes "a/c/" and, after the loop, "a/c".
    std::string s = std::filesystem::path(location).lexically_normal().string();
    // The size test keeps the root "/" from being reduced to an empty string.
    while (s.size() > 1 && s.back() == '/') {
        s.pop_back();
    }
    return s;
}

// ---------------------------------------------------------------- sources

std::string SourceImpl::GetLocation(FYNHandle<IDbObject> const& object)
{
    // An object's location is that of its source, then '#' and the object's id; an invalid handle
    // gives the location of the source alone.
    if (object.IsValid()) {
        return m_location + "#" + object.GetDbObjectId().GetStr();
    }
    return m_location;
}

// ---------------------------------------------------------------- metadata

MetaDataImpl::~MetaDataImpl()
{
    // Someone else may still hold the value after this object is gone. Its m_parent does not own,
    // so it would dangle if it were not cleared.
    if (m_value.node != nullptr) {
        m_value.node->m_parent = nullptr;
    }
}

void MetaDataImpl::Touch()
{
    // A change to metadata is passed to the asset that owns it; once detached there is no owner
    // and the call does nothing.
    if (m_owner != nullptr) {
        m_owner->Touch();
    }
}

void MetaDataImpl::Detach()
{
    DbNode::Detach();
    m_owner = nullptr;
    // The parent link is cut before the reference is dropped, because dropping it destroys the
    // value only if nobody else holds it.
    if (m_value.node != nullptr) {
        m_value.node->m_parent = nullptr;
    }
    m_value = Child();
}

// The new value must not be null, since its node is used without a test. The old parent link is
// cleared before the new one is set, so setting the same value again still ends with the right
// parent.
void MetaDataImpl::SetValue(Child value)
{
    if (m_value.node != nullptr) {
        m_value.node->m_parent = nullptr;
    }
    m_value = value;
    m_value.node->m_parent = this;
}

// ---------------------------------------------------------------- value assets

ValueAssetImpl::~ValueAssetImpl()
{
    if (m_root.node != nullptr) {
        m_root.node->m_parent = nullptr;
    }
    // Metadata objects are also held by the instance's cache and can outlive the asset, so their
    // link back to it has to go.
    for (auto const& m : m_meta) {
        m.second->m_owner = nullptr;
    }
}

void ValueAssetImpl::Detach()
{
    DbNode::Detach();
    if (m_root.node != nullptr) {
        m_root.node->m_parent = nullptr;
    }
    m_root = Child();
    for (auto const& m : m_meta) {
        m.second->m_owner = nullptr;
    }
    // Clearing the map drops only this asset's references; owners were reset above while the
    // entries could still be reached.
    m_meta.clear();
}

void ValueAssetImpl::SetRoot(Child root)
{
    // Same order as in MetaDataImpl::SetValue, and here too the new root must not be null.
    if (m_root.node != nullptr) {
        m_root.node->m_parent = nullptr;
    }
    m_root = root;
    m_root.node->m_parent = this;
}

FYNPtr<IPathElement> ValueAssetImpl::GetElement(std::string const& path)
{
    return m_root.node != nullptr ? LookupPath(m_root.node, path) : FYNPtr<IPathElement>();
}

FYNRESULT ValueAssetImpl::Rename(std::string const& name)
{
    m_name = name;
    Touch();
    return FYN_OK;
}

FYNHandle<IMetaData> ValueAssetImpl::GetMetaData(std::string const& key)
{
    auto it = m_meta.find(key);
    // Metadata that has left its instance has no valid slot to build a handle from, so it is
    // treated like an unknown key.
    if (it == m_meta.end() || it->second->m_instance == nullptr) {
        return FYNHandle<IMetaData>();
    }
    return MakeHandle<IMetaData>(it->second->m_index, it->second->m_instance);
}

bool ValueAssetImpl::AttachMetaData(FYNPtr<MetaDataImpl> const& meta)
{
    // The asset must be registered itself, because its instance also takes in the metadata. Name
    // and id of meta have to be set beforehand: the name becomes the key and Register refuses a
    // nil id.
    if (m_instance == nullptr || m_meta.count(meta->m_name) != 0) {
        return false;
    }
    if (!m_instance->Register(static_cast<IMetaData*>(meta.GetPointee()), meta.GetPointee())) {
        return false;
    }
    // Linked only after registration succeeded, so a refused entry is left without an owner.
    meta->m_owner = this;
    m_meta.emplace(meta->m_name, meta);
    return true;
}

FYNHandle<IMetaData> ValueAssetImpl::AddMetaData(std::string const& key, FYNHandle<ITypeAsset> const& type)
{
    TypeNode* t = NodeOf(type);
    // An existing key is refused rather than overwritten; the empty handle is the only sign of
    // failure.
    if (t == nullptr || m_instance == nullptr || m_meta.count(key) != 0) {
        return FYNHandle<IMetaData>();
    }
    FYNPtr<MetaDataImpl> meta(new MetaDataImpl());
    meta->m_id = DbObjectId(DbObjectId::CreateUID);
    meta->m_name = key;
    meta->SetValue(Child(NewValueOf(t)));
    if (!AttachMetaData(meta)) {
        return FYNHandle<IMetaData>();
    }
    // The asset is marked changed here and not in AttachMetaData, so attaching an existing entry
    // does not by itself count as an edit.
    Touch();
    return MakeHandle<IMetaData>(meta->m_index, m_instance);
}

FYNRESULT ValueAssetImpl::RemoveMetaData(std::string const& key)
{
    auto it = m_meta.find(key);
    if (it == m_meta.end()) {
        return FYN_E_NOTFOUND;
    }
    // Erasing the map entry and unregistering drop the two references held by the asset and the
    // cache. This one keeps the object alive for the statements in between and after.
    FYNPtr<MetaDataImpl> keep = it->second;
    m_meta.erase(it);
    keep->m_owner = nullptr;
    if (keep->m_instance != nullptr) {
        keep->m_instance->Unregister(keep.GetPointee());
    }
    Touch();
    return FYN_OK;
}

// ---------------------------------------------------------------- instance

namespace {

struct BuiltinSpec {
    Kind kind;
    // A function instead of an id, so the id is fetched when an instance is constructed and the
    // table does not depend on the initialisation order of other source files.
    DbObjectId const& (*id)();
    char const* name;
};

BuiltinSpec const kBuiltins[] = {
    {Kind::kBool, &UID_BoolType, "Bool"},       {Kind::kInt8, &UID_Int8Type, "Int8"},
    {Kind::kUInt8, &UID_UInt8Type, "UInt8"},    {Kind::kInt16, &UID_Int16Type, "Int16"},
    {Kind::kUInt16, &UID_UInt16Type, "UInt16"}, {Kind::kInt32, &UID_Int32Type, "Int32"},
    {Kind::kUInt32, &UID_UInt32Type, "UInt32"}, {Kind::kInt64, &UID_Int64Type, "Int64"},
    {Kind::kUInt64, &UID_UInt64Type, "UInt64"}, {Kind::kFloat, &UID_FloatType, "Float"},
    {Kind::kDouble, &UID_DoubleType, "Double"}, {Kind::kString, &UID_StringType, "String"},
};

}  // namespace

InstanceImpl::InstanceImpl(std::string path, Vector<AppVar> variables)
    : m_path(std::move(path)), m_variables(std::move(variables))
{
    m_builtinSource = AddSource("fyn4:builtin", IDataSource::kReadOnly);
    // Keeps FindSource from returning this source, even for its exact location text.
    m_builtinSource->m_builtin = true;
    for (BuiltinSpec const& builtin : kBuiltins) {
        TypeRef t = NewTypeObject(builtin.kind);
        // The id has to be set before Register, which refuses nil ids and uses the id as key.
        // These types skip RegisterType, so they are not marked dirty as user types are.
        t.node->m_id = builtin.id();
        t.node->m_name = builtin.name;
        t.node->m_builtin = true;
        Register(t.obj.GetPointee(), t.node);
        t.node->SetSource(m_builtinSource);
    }
    m_defaultSource = AddSource(m_path, IDataSource::kReadWrite);
}

InstanceImpl::~InstanceImpl() { Close(); }

// May be called repeatedly: the destructor calls it too, and later calls return at once.
void InstanceImpl::Close()
{
    if (!m_open) {
        return;
    }
    // Set before the teardown, so that anything reaching the instance from a Detach or a
    // destructor finds it closed: GetCacheObject returns null and Register refuses.
    m_open = false;
    std::vector<Entry> cache;
    // The objects move to a local list, which holds them all while each node is detached. Links
    // between them are thus cut before the list lets go of any object, and destructors run when
    // the member cache is already empty.
    cache.swap(m_cache);
    m_ids.clear();
    for (Entry& e : cache) {
        if (e.node != nullptr) {
            e.node->Detach();
        }
    }
    cache.clear();
    for (auto const& s : m_sources) {
        // A source can outlive the instance in a caller's pointer, and must not keep pointing back
        // at it.
        s->m_instance = nullptr;
    }
    m_sources.clear();
    m_builtinSource = nullptr;
    m_defaultSource = nullptr;
    m_xml.reset(nullptr);
    m_cpp.reset(nullptr);
}

IFYNUnknown* InstanceImpl::GetCacheObject(std::int32_t index)
{
    if (!m_open || index < 0 || static_cast<std::size_t>(index) >= m_cache.size()) {
        return nullptr;
    }
    return m_cache[static_cast<std::size_t>(index)].object.GetPointee();
}

// Slots are only appended, never reused, so an old handle cannot come to mean a different object.
// The size limit keeps the index within int32, and a refused call changes neither the node nor the
// cache.
bool InstanceImpl::Register(IFYNUnknown* object, DbNode* node)
{
    if (!m_open || node->m_id.IsNil() || m_ids.count(node->m_id) != 0 ||
        m_cache.size() >= static_cast<std::size_t>(INT32_MAX)) {
        return false;
    }
    std::int32_t const index = static_cast<std::int32_t>(m_cache.size());
    Entry e;
    e.object = object;
    e.node = node;
    m_cache.push_back(e);
    m_ids.emplace(node->m_id, index);
    node->m_instance = this;
    node->m_index = index;
    return true;
}

void InstanceImpl::Unregister(DbNode* node)
{
    // A node of another instance, or one already removed, is ignored, which makes a second call
    // harmless.
    if (node->m_instance != this || node->m_index < 0 || static_cast<std::size_t>(node->m_index) >= m_cache.size()) {
        return;
    }
    m_ids.erase(node->m_id);
    // The slot stays behind empty so the other indexes remain valid. With three objects, removing
    // index 1 leaves index 2 where it is, and the next registration gets 3.
    Entry& e = m_cache[static_cast<std::size_t>(node->m_index)];
    node->m_instance = nullptr;
    node->m_index = -1;
    e.node = nullptr;
    e.object.reset(nullptr);  // the caller holds the object
}

DbNode* InstanceImpl::Find(DbObjectId const& id)
{
    auto it = m_ids.find(id);
    // Unregister erases the id together with the slot's contents, so an id found here does not
    // lead to an emptied slot. Deleted nodes are still returned; Live and Deleted sort them out.
    return it != m_ids.end() ? m_cache[static_cast<std::size_t>(it->second)].node : nullptr;
}

TypeNode* InstanceImpl::FindType(DbObjectId const& id) { return dynamic_cast<TypeNode*>(Find(id)); }

SourceImpl* InstanceImpl::AddSource(std::string const& location, std::int32_t permission)
{
    FYNPtr<SourceImpl> s(new SourceImpl());
    s->m_location = location;
    s->m_permission = permission;
    s->m_instance = this;
    // The list holds a reference, so the raw pointer returned stays valid at least until Close.
    m_sources.push_back(s);
    return s.GetPointee();
}

SourceImpl* InstanceImpl::FindSource(std::string const& location)
{
    std::string const wanted = NormalizeLocation(location);
    for (auto const& s : m_sources) {
        // Both sides are normalised, so "data/./x/" finds a source stored as "data/x". If several
        // match, the one added first wins.
        if (!s->m_builtin && NormalizeLocation(s->m_location) == wanted) {
            return s.GetPointee();
        }
    }
    return nullptr;
}

std::string InstanceImpl::GetVariable(std::string const& name) const
{
    for (AppVar const& v : m_variables) {
        if (v.m_name == name) {
            return v.m_value;
        }
    }
    // An unknown name and a variable set to an empty text look the same to the caller.
    return std::string();
}

void InstanceImpl::SetVariable(std::string const& name, std::string const& value)
{
    // Replaces the first match, which is also the one GetVariable returns; a new name is appended.
    for (AppVar& v : m_variables) {
        if (v.m_name == name) {
            v.m_value = value;
            return;
        }
    }
    m_variables.push_back(AppVar{name, value});
}

// Steps run from check to change: the type is finalised, then registered, and only then given a
// source and marked dirty. A type that fails either of the first two never appears in the cache,
// and error says why.
bool RegisterType(InstanceImpl* instance, TypeRef const& type, SourceImpl* source, std::string& error)
{
    if (!FinalizeType(type.node, error)) {
        return false;
    }
    SourceImpl* s = source != nullptr ? source : instance->m_defaultSource;
    if (s == nullptr || !instance->Register(type.obj.GetPointee(), type.node)) {
        error = "type id " + type.node->m_id.GetStr() + " in use or instance closed";
        return false;
    }
    type.node->SetSource(s);
    type.node->m_dirty = true;
    return true;
}

// ---------------------------------------------------------------- manager

ManagerImpl::ManagerImpl(InstanceImpl* instance) : m_instance(instance), m_hold(static_cast<IFYNInstance*>(instance))
{
    // The instance only points back at its manager, whereas m_hold keeps the instance alive for as
    // long as the manager exists. Counting in both directions would keep both alive forever.
    m_instance->m_mgr = this;
}

ManagerImpl::~ManagerImpl()
{
    // The test protects the entry of another manager that may have registered itself since.
    if (m_instance->m_mgr == this) {
        m_instance->m_mgr = nullptr;
    }
}

// Lookups call this before anything else, so a set fault strikes whether or not the id exists.
void ManagerImpl::CheckFault()
{
    switch (m_instance->m_lookupFault) {
    case LookupFault::kThrow:
        throw DbCacheEx("fyn4::DbCacheEx: lookup failed");
    case LookupFault::kNullHandle:
        throw DbCacheEx::NullHandle();
    default:
        break;
    }
}

namespace {
bool Answers(IFYNUnknown* object, FYNIID iid)
{
    void* p = nullptr;
    return object != nullptr && object->QueryInterface(iid, &p) == FYN_OK;
}
}  // namespace

// A closed instance, an unknown id, a deleted node and an object of the wrong interface all give
// null, so callers cannot tell these cases apart. Asking for a value asset with the id of a type
// is one such case.
DbNode* ManagerImpl::Live(DbObjectId const& id, FYNIID iid)
{
    DbNode* n = m_instance->m_open ? m_instance->Find(id) : nullptr;
    if (n == nullptr || n->m_deleted || !Answers(m_instance->GetCacheObject(n->m_index), iid)) {
        return nullptr;
    }
    return n;
}

DbNode* ManagerImpl::Deleted(DbObjectId const& id, FYNIID iid)
{
    DbNode* n = m_instance->m_open ? m_instance->Find(id) : nullptr;
    // The mirror image of Live: only nodes marked deleted qualify, so an id is found by one of the
    // two functions at most.
    if (n == nullptr || !n->m_deleted || !Answers(m_instance->GetCacheObject(n->m_index), iid)) {
        return nullptr;
    }
    return n;
}

FYNHandle<IDbObject> ManagerImpl::GetDbObject(DbObjectId const& id)
{
    CheckFault();
    DbNode* n = Live(id, IDbObject::GetIID());
    return n != nullptr ? MakeHandle<IDbObject>(n->m_index, m_instance) : FYNHandle<IDbObject>();
}

FYNHandle<IValueAsset> ManagerImpl::GetValueAsset(DbObjectId const& id)
{
    CheckFault();
    DbNode* n = Live(id, IValueAsset::GetIID());
    return n != nullptr ? MakeHandle<IValueAsset>(n->m_index, m_instance) : FYNHandle<IValueAsset>();
}

FYNHandle<IValueAsset> ManagerImpl::GetDeletedValueAsset(DbObjectId const& id)
{
    CheckFault();
    DbNode* n = Deleted(id, IValueAsset::GetIID());
    return n != nullptr ? MakeHandle<IValueAsset>(n->m_index, m_instance) : FYNHandle<IValueAsset>();
}

FYNHandle<ITypeAsset> ManagerImpl::GetTypeAsset(DbObjectId const& id)
{
    CheckFault();
    DbNode* n = Live(id, ITypeAsset::GetIID());
    if (n == nullptr) {
        // A failed type lookup is reported as debug text, unless reporting is disabled; the value
        // asset lookups fail silently.
        Report("fyn4: no type asset with id " + id.GetStr());
        return FYNHandle<ITypeAsset>();
    }
    return MakeHandle<ITypeAsset>(n->m_index, m_instance);
}

FYNHandle<ITypeAsset> ManagerImpl::GetDeletedTypeAsset(DbObjectId const& id)
{
    CheckFault();
    DbNode* n = Deleted(id, ITypeAsset::GetIID());
    if (n == nullptr) {
        Report("fyn4: no type asset with id " + id.GetStr());
        return FYNHandle<ITypeAsset>();
    }
    return MakeHandle<ITypeAsset>(n->m_index, m_instance);
}

FYNHandle<IMetaData> ManagerImpl::GetItemMetaData(DbObjectId const& id, std::string const& key)
{
    CheckFault();
    DbNode* n = Live(id, IValueAsset::GetIID());
    if (n == nullptr) {
        return FYNHandle<IMetaData>();
    }
    // The id names the asset, not the metadata. The cast is unchecked and depends on Live having
    // tested for IValueAsset.
    return static_cast<ValueAssetImpl*>(n)->GetMetaData(key);
}

CQueryResult ManagerImpl::FindObject(DbObjectId const& id)
{
    CheckFault();
    DbNode* n = Live(id, IDbObject::GetIID());
    if (n == nullptr) {
        return CQueryResult();
    }
    // The flag is true for a value asset and false for other objects, such as types.
    return CQueryResult(Answers(m_instance->GetCacheObject(n->m_index), IValueAsset::GetIID()), n->m_name);
}

FYNPtr<IDataSource> ManagerImpl::GetDataSource()
{
    // After the instance is closed the default source is null, and so is the pointer returned.
    return FYNPtr<IDataSource>(static_cast<IDataSource*>(m_instance->m_defaultSource));
}

namespace {
std::vector<std::string> SplitList(std::string const& s)
{
    std::vector<std::string> parts;
    std::size_t begin = 0;
    while (begin <= s.size()) {
        std::size_t end = s.find(';', begin);
        if (end == std::string::npos) {
            end = s.size();
        }
        // Empty parts are skipped: "a;;b;" gives "a" and "b". The last round starts at the end of
        // the text, finds nothing and stops the loop.
        if (end > begin) {
            parts.push_back(s.substr(begin, end - begin));
        }
        begin = end + 1;
    }
    return parts;
}
}  // namespace

std::vector<std::string> ManagerImpl::GetIncludePaths() { return SplitList(m_instance->GetVariable("FYN_INCLUDE_PATHS")); }
std::vector<std::string> ManagerImpl::GetIncludeNames() { return SplitList(m_instance->GetVariable("FYN_INCLUDE_NAMES")); }

void ManagerImpl::GetApplicationVariables(Vector<AppVar>& out)
{
    // Appends, so whatever the caller already had in out remains in front.
    out.insert(out.end(), m_instance->m_variables.begin(), m_instance->m_variables.end());
}

std::string ManagerImpl::GetNamedValue(char const* name)
{
    // A null name is caught here because a std::string cannot be constructed from a null pointer.
    return name != nullptr ? m_instance->GetVariable(name) : std::string();
}

FYNRESULT ManagerImpl::PlaceNewObject(FYNHandle<IDbObject> const& object, IDataSource* source)
{
    SourceImpl* s = SourceOf(source);
    FYNPtr<IDbObject> obj = *object;
    // Object and source must both belong to this manager's instance; a source left over from a
    // closed one has no instance and is refused.
    if (obj.IsNull() || s == nullptr || s->m_instance != m_instance || object.GetInstance() != m_instance) {
        return FYN_E_INVALIDARG;
    }
    // Only metadata is actually moved, and only if the source differs, so repeating the call does
    // not mark the asset changed again. Other objects keep their source, yet the call still
    // returns FYN_OK.
    if (auto* meta = dynamic_cast<MetaDataImpl*>(obj.GetPointee())) {
        if (meta->m_sourceImpl != s) {
            meta->SetSource(s);
            meta->Touch();
        }
    }
    return FYN_OK;
}

std::int32_t ManagerImpl::Commit(bool, QelUID const& commitId)
{
    // Reset first, so that the text of an earlier failure cannot be taken for the outcome of this
    // commit.
    m_commitFailure.clear();
    FYNRESULT result = FYN_OK;
    // A closed instance takes precedence even over a forced result.
    if (!m_instance->m_open) {
        result = FYN_E_CLOSED;
        m_commitFailure = "fyn4: cannot commit: the instance is closed";
    } else if (m_instance->m_commitResult.has_value()) {
        result = *m_instance->m_commitResult;
        // Negative codes are failures. A forced code of zero or above leaves the message empty, so
        // nothing is reported.
        if (result < 0) {
            m_commitFailure = "fyn4: cannot commit: the test kit's commit result " + std::to_string(result);
        }
    } else {
        result = CommitInstance(m_instance, commitId, m_commitFailure);
    }
    if (!m_commitFailure.empty()) {
        Report(m_commitFailure);
    }
    return result;
}

namespace {
DbNode* AssetNodeOf(FYNHandle<IAsset> const& asset)
{
    FYNPtr<IAsset> p = *asset;
    return p.IsNull() ? nullptr : dynamic_cast<DbNode*>(p.GetPointee());
}
}  // namespace

}  // namespace detail
}  // namespace standin

// ---------------------------------------------------------------- public entry points

FYNPtr<IFYNInstance> CreateFYNInstance(std::string const& path, bool, Vector<AppVar> const& variables, bool)
{
    return FYNPtr<IFYNInstance>(static_cast<IFYNInstance*>(new standin::detail::InstanceImpl(path, variables)));
}

FYNPtr<IDataModelMgr> IDataModelMgr::GetMgr(IFYNInstance* instance)
{
    standin::detail::InstanceImpl* i = standin::detail::InstanceOf(instance);
    if (i == nullptr) {
        return FYNPtr<IDataModelMgr>();
    }
    // An existing manager is shared. It lives only while someone holds it, so a later call may
    // create a new one with no failure text; settings that must last are therefore kept in the
    // instance.
    if (i->m_mgr != nullptr) {
        return FYNPtr<IDataModelMgr>(static_cast<IDataModelMgr*>(i->m_mgr));
    }
    return FYNPtr<IDataModelMgr>(static_cast<IDataModelMgr*>(new standin::detail::ManagerImpl(i)));
}

QelUID Stamping::GetStamp(FYNHandle<IAsset> const& asset, char const* name)
{
    standin::detail::DbNode* n = standin::detail::AssetNodeOf(asset);
    if (n == nullptr || name == nullptr) {
        return QelUID();
    }
    auto it = n->m_stamps.find(name);
    // An unknown name yields a default QelUID, the same answer as for an invalid asset.
    return it != n->m_stamps.end() ? it->second : QelUID();
}

void Stamping::DirtyStamp(FYNHandle<IAsset> const& asset, char const* name)
{
    standin::detail::DbNode* n = standin::detail::AssetNodeOf(asset);
    if (n != nullptr && name != nullptr) {
        // A new random stamp replaces the old one, so code that remembered the previous stamp can
        // notice the change by comparing.
        n->m_stamps[name] = standin::detail::RandomStamp();
        n->Touch();
    }
}

void Stamping::SetStamp(FYNHandle<IAsset> const& asset, char const* name, QelUID const& stamp)
{
    standin::detail::DbNode* n = standin::detail::AssetNodeOf(asset);
    if (n != nullptr && name != nullptr) {
        n->m_stamps[name] = stamp;
        n->Touch();
    }
}

// ---------------------------------------------------------------- handles

FYNHandleBase::FYNHandleBase(std::int32_t cacheIndex, IFYNInstance* instance) : m_index(cacheIndex), m_instance(instance)
{
    // The reference counted here is that of the instance, not of the object. A handle therefore
    // keeps the cache usable but does not stop its object from being unregistered.
    if (m_instance != nullptr) {
        m_instance->AddRef();
    }
}

FYNHandleBase::FYNHandleBase(FYNHandleBase const& other) : m_index(other.m_index), m_instance(other.m_instance)
{
    if (m_instance != nullptr) {
        m_instance->AddRef();
    }
}

FYNHandleBase& FYNHandleBase::operator=(FYNHandleBase const& other)
{
    // The new instance gains its reference before the old one loses its own. In a self-assignment
    // with a count of one, releasing first would destroy the instance that is about to be stored.
    if (other.m_instance != nullptr) {
        other.m_instance->AddRef();
    }
    IFYNInstance* old = m_instance;
    m_instance = other.m_instance;
    m_index = other.m_index;
    if (old != nullptr) {
        old->Release();
    }
    return *this;
}

FYNHandleBase::~FYNHandleBase()
{
    if (m_instance != nullptr) {
        m_instance->Release();
    }
}

// Looks the object up on each call and keeps no pointer, so a handle turns empty as soon as its
// slot is emptied or the instance closes. The query only tests the interface; the result is the
// general object pointer, which callers query again.
IFYNUnknown* FYNHandleBase::Object(FYNIID iid) const
{
    if (m_instance == nullptr || m_index < 0) {
        return nullptr;
    }
    IFYNUnknown* object = m_instance->GetCacheObject(m_index);
    void* p = nullptr;
    if (object == nullptr || object->QueryInterface(iid, &p) != FYN_OK) {
        return nullptr;
    }
    return object;
}

std::int32_t FYNHandleBase::Cast(std::int32_t cacheIndex, IFYNInstance* instance, FYNIID iid)
{
    if (instance == nullptr || cacheIndex < 0) {
        return -1;
    }
    IFYNUnknown* object = instance->GetCacheObject(cacheIndex);
    void* p = nullptr;
    // Returns the same index when the object supports the wanted interface. The -1 otherwise makes
    // a handle built from it resolve to nothing, because Object rejects negative indexes.
    return object != nullptr && object->QueryInterface(iid, &p) == FYN_OK ? cacheIndex : -1;
}

bool FYNHandleBase::IsDirtyImpl(FYNIID iid) const
{
    IAsset* a = QueryInterfaceRaw<IAsset>(Object(iid));
    // False can also mean that no asset was found behind the handle, not just that the asset is
    // unchanged.
    return a != nullptr && a->IsDirty();
}

bool FYNHandleBase::IsReadOnlyImpl(FYNIID iid) const
{
    IAsset* a = QueryInterfaceRaw<IAsset>(Object(iid));
    return a != nullptr && a->IsReadOnly();
}

std::string FYNHandleBase::GetURIImpl(FYNIID iid) const
{
    IDbObject* d = QueryInterfaceRaw<IDbObject>(Object(iid));
    if (d == nullptr) {
        return std::string();
    }
    FYNPtr<IDataSource> source = d->GetDataSource();
    // The source composes the text from its own location and the object's id, so an object without
    // a source has an empty URI.
    return source.IsNull() ? std::string() : source->GetLocation(d->GetHandle());
}

std::string FYNHandleBase::GetNameImpl(FYNIID iid) const
{
    IDbObject* d = QueryInterfaceRaw<IDbObject>(Object(iid));
    return d != nullptr ? d->GetName() : std::string();
}

DbObjectId FYNHandleBase::GetDbObjectIdImpl(FYNIID iid) const
{
    IDbObject* d = QueryInterfaceRaw<IDbObject>(Object(iid));
    return d != nullptr ? d->GetDbObjectId() : DbObjectId();
}

FYNPtr<IDataSource> FYNHandleBase::GetDataSourceImpl(FYNIID iid) const
{
    IDbObject* d = QueryInterfaceRaw<IDbObject>(Object(iid));
    return d != nullptr ? d->GetDataSource() : FYNPtr<IDataSource>();
}

}  // namespace fyn4
