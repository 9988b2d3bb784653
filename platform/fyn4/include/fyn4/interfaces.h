// The database's value, type, asset and service interfaces. Each concrete
// object implements one chain by single inheritance, so one object has one
// address through every interface it answers.
#pragma once

#include <fyn/base/fynptrbase>
#include <fyn4/handle.h>
#include <fyn4/ids.h>
#include <fyn4/iterators.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#define FYN4_INTERFACE(Name, Id) \
public:                          \
    static FYNIID GetIID() { return Id; } \
    static char const* GetInterfaceName() { return "fyn4::" #Name; }

namespace fyn4 {

class IPathElement : public IFYNUnknown {
    FYN4_INTERFACE(IPathElement, 1)
};

class IValue : public IPathElement {
    FYN4_INTERFACE(IValue, 2)
    virtual FYNHandle<ITypeAsset> GetType() = 0;
    // The element that contains this value (attribute, array, entry, class
    // value for user data, asset or metadata); empty for a free value.
    virtual FYNPtr<IPathElement> GetParent() = 0;
    // Empty when the path leads nowhere; "" is this value itself.
    virtual FYNPtr<IPathElement> GetElement(std::string const& path) = 0;
    // 0 exactly for the same resolved type and equal content.
    virtual int Compare(IValue* other) = 0;
    // Replaces this value's content by a copy of the other's.
    virtual FYNRESULT Assign(IValue* other) = 0;
    virtual FYNPtr<IValue> Clone() = 0;
};

class IClassVal : public IValue {
    FYN4_INTERFACE(IClassVal, 3)
    virtual std::int32_t GetAttrCount() = 0;
    virtual FYNPtr<IAttrVal> GetAttr(std::int32_t index) = 0;
    virtual FYNPtr<IValue> GetUserData(std::string const& key) = 0;
    // A new default value; empty when the key exists or the type is null.
    virtual FYNPtr<IValue> AddUserData(std::string const& key, FYNHandle<ITypeAsset> const& type) = 0;
    virtual FYNRESULT RemoveUserData(std::string const& key) = 0;
    // Walks a copy, ascending by key.
    virtual ConstMapIterator<std::string, FYNPtr<IValue>> GetUserDataIterator() = 0;
};

class ICollectionVal : public IValue {
    FYN4_INTERFACE(ICollectionVal, 4)
    virtual std::int32_t GetCount() = 0;
};

class IArrayVal : public ICollectionVal {
    FYN4_INTERFACE(IArrayVal, 5)
    virtual FYNPtr<IValue> GetElementAt(std::uint32_t index) = 0;
};

class IDynArrayVal : public IArrayVal {
    FYN4_INTERFACE(IDynArrayVal, 6)
    // A new default element; index == count appends; beyond: empty.
    virtual FYNPtr<IValue> Insert(std::uint32_t index) = 0;
    virtual FYNRESULT Remove(std::uint32_t index) = 0;
};

class IMapVal : public ICollectionVal {
    FYN4_INTERFACE(IMapVal, 7)
    virtual FYNPtr<IValue> GetValue(IValue* key) = 0;
    // The new entry's value; empty when the key exists or has the wrong type.
    virtual FYNPtr<IValue> AddEntry(IValue* key) = 0;
    virtual FYNRESULT RemoveEntry(IValue* key) = 0;
    virtual FYNPtr<IMapEntry> GetEntryAt(std::int32_t index) = 0;  // stand-in's own, ordered by key
};

class ISharedRefVal : public IValue {
    FYN4_INTERFACE(ISharedRefVal, 8)
    virtual DbObjectId GetTargetId() = 0;
    virtual FYNRESULT SetTargetId(DbObjectId const& id) = 0;  // stand-in's own
};

class IEnumVal : public IValue {
    FYN4_INTERFACE(IEnumVal, 9)
    virtual std::int32_t GetValue() = 0;
    virtual FYNRESULT SetValue(std::int32_t value) = 0;
};

class IStringVal : public IValue {
    FYN4_INTERFACE(IStringVal, 10)
    virtual std::string GetValue() = 0;
    virtual FYNRESULT SetValue(std::string const& value) = 0;
};

template <class T>
struct NumericIID;
template <> struct NumericIID<signed char> {
    static constexpr FYNIID value = 20;
    static constexpr char const* name = "fyn4::INumericVal<signed char>";
};
template <> struct NumericIID<unsigned char> {
    static constexpr FYNIID value = 21;
    static constexpr char const* name = "fyn4::INumericVal<unsigned char>";
};
template <> struct NumericIID<short> {
    static constexpr FYNIID value = 22;
    static constexpr char const* name = "fyn4::INumericVal<short>";
};
template <> struct NumericIID<unsigned short> {
    static constexpr FYNIID value = 23;
    static constexpr char const* name = "fyn4::INumericVal<unsigned short>";
};
template <> struct NumericIID<int> {
    static constexpr FYNIID value = 24;
    static constexpr char const* name = "fyn4::INumericVal<int>";
};
template <> struct NumericIID<unsigned int> {
    static constexpr FYNIID value = 25;
    static constexpr char const* name = "fyn4::INumericVal<unsigned int>";
};
template <> struct NumericIID<float> {
    static constexpr FYNIID value = 26;
    static constexpr char const* name = "fyn4::INumericVal<float>";
};
template <> struct NumericIID<double> {
    static constexpr FYNIID value = 27;
    static constexpr char const* name = "fyn4::INumericVal<double>";
};
template <> struct NumericIID<long long> {
    static constexpr FYNIID value = 28;
    static constexpr char const* name = "fyn4::INumericVal<__int64>";
};
template <> struct NumericIID<unsigned long long> {
    static constexpr FYNIID value = 29;
    static constexpr char const* name = "fyn4::INumericVal<unsigned __int64>";
};
template <> struct NumericIID<bool> {
    static constexpr FYNIID value = 30;
    static constexpr char const* name = "fyn4::INumericVal<bool>";
};

template <class T>
class INumericVal : public IValue {
public:
    static FYNIID GetIID() { return NumericIID<T>::value; }
    static char const* GetInterfaceName() { return NumericIID<T>::name; }  // stand-in's own
    virtual T GetValue() = 0;
    virtual FYNRESULT SetValue(T value) = 0;
};

class IAttrType : public IFYNUnknown {
    FYN4_INTERFACE(IAttrType, 40)
    virtual std::string const& GetName() = 0;
    virtual FYNHandle<ITypeAsset> GetValueType() = 0;
};

class IAttrVal : public IPathElement {
    FYN4_INTERFACE(IAttrVal, 41)
    virtual FYNPtr<IAttrType> GetAttrType() = 0;
    virtual FYNPtr<IValue> GetValue() = 0;
};

class IMapEntry : public IPathElement {
    FYN4_INTERFACE(IMapEntry, 42)
    virtual FYNPtr<IValue> GetKey() = 0;
    virtual FYNPtr<IValue> GetValue() = 0;
};

class IEnumItem : public IFYNUnknown {
    FYN4_INTERFACE(IEnumItem, 43)
    virtual std::string const& GetName() = 0;
    virtual std::int32_t GetValue() = 0;
};

class IDbObject : public IPathElement {
    FYN4_INTERFACE(IDbObject, 50)
    virtual DbObjectId GetDbObjectId() = 0;
    virtual std::string const& GetName() = 0;
    virtual FYNPtr<IDataSource> GetDataSource() = 0;
    virtual FYNHandle<IDbObject> GetHandle() = 0;
};

class IAsset : public IDbObject {
    FYN4_INTERFACE(IAsset, 51)
    virtual bool IsDirty() = 0;
    // Flagged read-only, or its source is not read-write.
    virtual bool IsReadOnly() = 0;
};

class IMetaData : public IDbObject {
    FYN4_INTERFACE(IMetaData, 52)
    virtual std::string const& GetKey() = 0;
    virtual FYNPtr<IValue> GetValue() = 0;
};

class IValueAsset : public IAsset {
    FYN4_INTERFACE(IValueAsset, 53)
    virtual FYNPtr<IValue> GetRootValue() = 0;
    // The root value's element at the path.
    virtual FYNPtr<IPathElement> GetElement(std::string const& path) = 0;
    virtual FYNRESULT Rename(std::string const& name) = 0;
    virtual FYNHandle<IMetaData> GetMetaData(std::string const& key) = 0;
    // A new entry with a default value of the type; null when the key exists.
    virtual FYNHandle<IMetaData> AddMetaData(std::string const& key, FYNHandle<ITypeAsset> const& type) = 0;
    virtual FYNRESULT RemoveMetaData(std::string const& key) = 0;
};

class ITypeAsset : public IAsset {
    FYN4_INTERFACE(ITypeAsset, 60)
    virtual FYNPtr<IValue> NewValue() = 0;
    // Both sides resolved through typedefs, then the same type.
    virtual bool IsKindOf(ITypeAsset* other) = 0;
    virtual bool IsFactory() = 0;
};

class IClassType : public ITypeAsset {
    FYN4_INTERFACE(IClassType, 61)
    virtual std::int32_t GetAttrCount() = 0;
    virtual FYNPtr<IAttrType> GetAttrType(std::int32_t index) = 0;
};

class IArrayType : public ITypeAsset {
    FYN4_INTERFACE(IArrayType, 62)
    virtual std::int32_t GetFixedSize() = 0;  // 0: dynamic
    virtual FYNHandle<ITypeAsset> GetElementType() = 0;
};

class IMapType : public ITypeAsset {
    FYN4_INTERFACE(IMapType, 63)
    virtual FYNHandle<ITypeAsset> GetKeyType() = 0;
    virtual FYNHandle<ITypeAsset> GetValueType() = 0;
};

class IEnumType : public ITypeAsset {
    FYN4_INTERFACE(IEnumType, 64)
    virtual std::int32_t GetItemCount() = 0;
    virtual FYNPtr<IEnumItem> GetItem(std::int32_t index) = 0;
};

class ITypeDefType : public ITypeAsset {
    FYN4_INTERFACE(ITypeDefType, 65)
    virtual FYNHandle<ITypeAsset> GetAliasedType() = 0;
};

class ISharedRefType : public ITypeAsset {
    FYN4_INTERFACE(ISharedRefType, 66)
};

class IDataSource : public IFYNUnknown {
    FYN4_INTERFACE(IDataSource, 70)
    enum Permission : std::int32_t { kReadWrite = 0, kReadOnly = 1, kLocked = 2, kNoAccess = 3 };
    virtual std::int32_t GetPermission() = 0;
    // With an empty handle the source's location (a directory); with an
    // object "<location>#<id text>".
    virtual std::string GetLocation(FYNHandle<IDbObject> const& object) = 0;
};

class IMultiFileDataSource : public IDataSource {
    FYN4_INTERFACE(IMultiFileDataSource, 71)
    // Opens the snapshot committed at location in mgr's instance. The sixth
    // argument is the stand-in's own.
    static FYNRESULT Create(std::string const& location, std::int32_t mode, std::int32_t permission, bool flag,
                            IDataModelMgr* mgr, FYNPtr<IDataSource>* opened = nullptr);
};

class IFYNInstance : public IFYNUnknown {
    FYN4_INTERFACE(IFYNInstance, 80)
    virtual std::string GetPath() = 0;
    // Detaches and releases every object; twice does nothing.
    virtual void Close() = 0;
    virtual bool IsOpen() = 0;  // stand-in's own
    // The live object in a cache slot, or null (borrowed). Stand-in's own:
    // what handles resolve through.
    virtual IFYNUnknown* GetCacheObject(std::int32_t index) = 0;
};

struct AppVar {
    std::string m_name;
    std::string m_value;
};
template <class T>
using Vector = std::vector<T>;

FYNPtr<IFYNInstance> CreateFYNInstance(std::string const& path, bool flag, Vector<AppVar> const& variables,
                                       bool flag2);

class CQueryResult {
public:
    CQueryResult() = default;
    CQueryResult(bool isValue, std::string name) : m_found(true), m_isValue(isValue), m_name(std::move(name)) {}
    bool IsNull() const { return !m_found; }
    bool IsValue() const { return m_isValue; }
    std::string const& GetName() const { return m_name; }

private:
    bool m_found = false;
    bool m_isValue = false;
    std::string m_name;
};

class IDataModelMgr : public IFYNUnknown {
    FYN4_INTERFACE(IDataModelMgr, 90)
    // The instance's one manager; null for null.
    static FYNPtr<IDataModelMgr> GetMgr(IFYNInstance* instance);

    virtual FYNHandle<IDbObject> GetDbObject(DbObjectId const& id) = 0;
    virtual FYNHandle<IValueAsset> GetValueAsset(DbObjectId const& id) = 0;
    virtual FYNHandle<IValueAsset> GetDeletedValueAsset(DbObjectId const& id) = 0;
    virtual FYNHandle<ITypeAsset> GetTypeAsset(DbObjectId const& id) = 0;
    virtual FYNHandle<ITypeAsset> GetDeletedTypeAsset(DbObjectId const& id) = 0;
    virtual FYNHandle<IMetaData> GetItemMetaData(DbObjectId const& id, std::string const& key) = 0;
    virtual CQueryResult FindObject(DbObjectId const& id) = 0;
    virtual FYNPtr<IFYNInstance> GetInstance() = 0;
    virtual FYNPtr<IDataSource> GetDataSource() = 0;
    virtual std::vector<std::string> GetIncludePaths() = 0;
    virtual std::vector<std::string> GetIncludeNames() = 0;
    virtual void GetApplicationVariables(Vector<AppVar>& out) = 0;
    virtual std::string GetNamedValue(char const* name) = 0;
    // Sets a new metadata object's source; only placed metadata persist.
    virtual FYNRESULT PlaceNewObject(FYNHandle<IDbObject> const& object, IDataSource* source) = 0;
    virtual std::int32_t Commit(bool flag, QelUID const& commitId) = 0;
    // Why the last Commit failed, the text it printed; empty when it succeeded
    // or none ran (stand-in's own).
    virtual std::string GetLastCommitFailure() = 0;
    // Why the last IMultiFileDataSource::Create through this manager failed,
    // the text it printed; empty when it succeeded or none ran (stand-in's own).
    virtual std::string GetLastLoadFailure() = 0;
};

// Iterator over the values a text read made.
class CElementIterator {
public:
    CElementIterator() = default;
    explicit CElementIterator(std::vector<FYNPtr<IPathElement>> elements) : m_elements(std::move(elements)) {}
    bool AtEnd() const { return m_pos >= m_elements.size(); }
    FYNPtr<IPathElement> Current() const { return AtEnd() ? FYNPtr<IPathElement>() : m_elements[m_pos]; }
    void Next()
    {
        if (!AtEnd()) {
            ++m_pos;
        }
    }

private:
    std::vector<FYNPtr<IPathElement>> m_elements;
    std::size_t m_pos = 0;
};

class IXMLService : public IFYNUnknown {
    FYN4_INTERFACE(IXMLService, 91)
    // One per instance; empty for null or when switched off by the test kit.
    static FYNPtr<IXMLService> GetXMLService(IFYNInstance* instance);
    // A value (an attribute or entry: its value; an asset: its root value).
    virtual FYNRESULT Write(IPathElement* element, std::string& out, int flags) = 0;
    // Each top-level value of the text becomes a free value of source's
    // instance; a fault anywhere gives an iterator at its end.
    virtual CElementIterator Read(std::string const& text, IDataSource* source, DbObjectId const& id, bool flag) = 0;
};

class ICppService : public IFYNUnknown {
    FYN4_INTERFACE(ICppService, 92)
    static FYNPtr<ICppService> GetCppService(IFYNInstance* instance);
};

class Stamping {
public:
    static QelUID GetStamp(FYNHandle<IAsset> const& asset, char const* name);
    static void DirtyStamp(FYNHandle<IAsset> const& asset, char const* name);
    static void SetStamp(FYNHandle<IAsset> const& asset, char const* name, QelUID const& stamp);
};

}  // namespace fyn4

#undef FYN4_INTERFACE
