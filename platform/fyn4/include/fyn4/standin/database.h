// Test kit of the object-database stand-in: builds types, assets, values and
// metadata through the public interfaces, and reads them back in one line.
#pragma once

#include <fyn4/fyn4.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace fyn4 {
namespace standin {

enum class LookupFault {
    kNone,        // lookups behave
    kThrow,       // every manager lookup by id throws a DbCacheEx
    kNullHandle,  // every manager lookup by id throws DbCacheEx::NullHandle
};

using TypeHandle = FYNHandle<ITypeAsset>;
using AssetHandle = FYNHandle<IValueAsset>;
using Value = FYNPtr<IValue>;

// An instance with its manager and default read-write source at path.
class Database {
public:
    explicit Database(std::string const& path, Vector<AppVar> const& variables = {});
    ~Database();
    Database(Database const&) = delete;
    Database& operator=(Database const&) = delete;

    IDataModelMgr* mgr() const;
    IDataSource* source() const;
    IFYNInstance* instance() const;

    // Types. Every maker gives the new type's handle; its id is a new UID
    // unless given.
    TypeHandle Builtin(DbObjectId const& id) const;
    TypeHandle ClassType(std::string const& name, std::vector<std::pair<std::string, TypeHandle>> const& attrs,
                         DbObjectId const& id = DbObjectId());
    TypeHandle EnumType(std::string const& name, std::vector<std::pair<std::string, std::int32_t>> const& items,
                        DbObjectId const& id = DbObjectId());
    TypeHandle ArrayType(std::string const& name, TypeHandle const& element, std::int32_t fixedSize,
                         DbObjectId const& id = DbObjectId());
    TypeHandle MapType(std::string const& name, TypeHandle const& key, TypeHandle const& value,
                       DbObjectId const& id = DbObjectId());
    TypeHandle TypeDef(std::string const& name, TypeHandle const& aliased, DbObjectId const& id = DbObjectId());
    TypeHandle SharedRefType(std::string const& name, DbObjectId const& id = DbObjectId());

    // Value assets, with a default root value of the type.
    AssetHandle ValueAsset(std::string const& name, TypeHandle const& type, DbObjectId const& id = DbObjectId(),
                           IDataSource* source = nullptr);
    // A further read-write (or other permission) source located at path.
    IDataSource* AddSource(std::string const& path, std::int32_t permission);

    // Free values.
    Value Int8(signed char v);
    Value UInt8(unsigned char v);
    Value Int16(short v);
    Value UInt16(unsigned short v);
    Value Int32(int v);
    Value UInt32(unsigned int v);
    Value Int64(long long v);
    Value UInt64(unsigned long long v);
    Value Float(float v);
    Value Double(double v);
    Value Bool(bool v);
    Value String(std::string const& v);
    Value Enum(TypeHandle const& type, std::int32_t v);
    Value New(TypeHandle const& type);
    static void SetTarget(Value const& refValue, DbObjectId const& id);

    // Edits at a path of an asset (attribute, element or entry).
    template <class T>
    void SetScalar(AssetHandle const& asset, std::string const& path, T const& v);
    // Metadata under key, with a copy of value, placed in the asset's source.
    void SetMetaData(AssetHandle const& asset, std::string const& key, Value const& value);

    // The value at a path (attribute and entry unwrapped); empty if none.
    Value At(AssetHandle const& asset, std::string const& path) const;
    // The text service's compact form of a value or asset; "" for none.
    std::string Text(Value const& value) const;
    std::string Text(AssetHandle const& asset) const;

    void Delete(AssetHandle const& asset);
    void Delete(TypeHandle const& type);
    void SetReadOnly(AssetHandle const& asset, bool readOnly);
    void SetFactory(TypeHandle const& type, bool factory);

    // Variables of the instance (copied by slave set-up).
    void SetAppVar(std::string const& name, std::string const& value);
    void SetIncludePaths(std::vector<std::string> const& paths);
    void SetIncludeNames(std::vector<std::string> const& names);

    // Faults.
    void SetLookupFault(LookupFault fault);
    void SetCommitResult(FYNRESULT code);  // the next commits answer code, writing nothing
    void ClearCommitResult();
    void SetXMLServiceAvailable(bool available);

    FYNRESULT Commit(QelUID const& commitId = QelUID());

private:
    FYNPtr<IFYNInstance> m_instance;
    FYNPtr<IDataModelMgr> m_mgr;
    FYNPtr<IDataSource> m_source;
};

// Readers of free values.
template <class T>
T Get(Value const& value);  // numeric kinds and bool; enum values read as int
std::string GetString(Value const& value);

// The same readers on any manager, e.g. a slave's.
Value At(IDataModelMgr* mgr, std::string const& assetId, std::string const& path);
Value MetaData(IDataModelMgr* mgr, std::string const& assetId, std::string const& key);
std::string Text(IDataModelMgr* mgr, Value const& value);

// Scalar setter behind Database::SetScalar: numbers, bool, std::string.
void SetScalarValue(Value const& target, long long v);
void SetScalarValue(Value const& target, unsigned long long v);
void SetScalarValue(Value const& target, double v);
void SetScalarValue(Value const& target, bool v);
void SetScalarValue(Value const& target, std::string const& v);

template <class T>
void Database::SetScalar(AssetHandle const& asset, std::string const& path, T const& v)
{
    Value target = At(asset, path);
    if constexpr (std::is_same_v<T, bool>) {
        SetScalarValue(target, v);
    } else if constexpr (std::is_floating_point_v<T>) {
        SetScalarValue(target, static_cast<double>(v));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        SetScalarValue(target, static_cast<long long>(v));
    } else if constexpr (std::is_integral_v<T>) {
        SetScalarValue(target, static_cast<unsigned long long>(v));
    } else {
        SetScalarValue(target, std::string(v));
    }
}

// Whether dir holds a committed snapshot, and the commit id written there.
bool HasSnapshot(std::string const& dir);
bool ReadCommitId(std::string const& dir, QelUID& out);

}  // namespace standin
}  // namespace fyn4
