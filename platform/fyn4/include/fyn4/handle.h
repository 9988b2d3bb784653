// Handles: a cache slot of one database instance. A handle holds the instance,
// never the object, so ownership stays acyclic (handle -> instance -> objects).
#pragma once

#include <fyn/base/fynptrbase>
#include <fyn4/ids.h>

#include <cstdint>
#include <string>

namespace fyn4 {

// Untyped part of every handle (the stand-in's own split, so that the
// templates stay thin).
class FYNHandleBase {
public:
    FYNHandleBase() = default;
    FYNHandleBase(std::int32_t cacheIndex, IFYNInstance* instance);
    FYNHandleBase(FYNHandleBase const& other);
    FYNHandleBase& operator=(FYNHandleBase const& other);
    ~FYNHandleBase();

    std::int32_t GetCacheIndex() const { return m_instance != nullptr ? m_index : -1; }
    IFYNInstance* GetInstance() const { return m_instance; }

protected:
    // The live object of the slot when it answers iid, else null (borrowed).
    IFYNUnknown* Object(FYNIID iid) const;
    static std::int32_t Cast(std::int32_t cacheIndex, IFYNInstance* instance, FYNIID iid);
    bool IsDirtyImpl(FYNIID iid) const;
    bool IsReadOnlyImpl(FYNIID iid) const;
    std::string GetURIImpl(FYNIID iid) const;
    std::string GetNameImpl(FYNIID iid) const;
    DbObjectId GetDbObjectIdImpl(FYNIID iid) const;
    FYNPtr<IDataSource> GetDataSourceImpl(FYNIID iid) const;

    std::int32_t m_index = -1;
    IFYNInstance* m_instance = nullptr;
};

template <class T>
class FYNHandleSpecializedBase : public FYNHandleBase {
public:
    FYNHandleSpecializedBase() = default;
    FYNHandleSpecializedBase(std::int32_t cacheIndex, IFYNInstance* instance) : FYNHandleBase(cacheIndex, instance) {}
};

template <class T>
class FYNHandle : public FYNHandleSpecializedBase<T> {
    using Base = FYNHandleSpecializedBase<T>;

public:
    FYNHandle() = default;
    FYNHandle(Base const& base) : Base(base) {}  // NOLINT: what the kind change builds

    static std::int32_t AssignCast(std::int32_t cacheIndex, IFYNInstance* instance)
    {
        return FYNHandleBase::Cast(cacheIndex, instance, T::GetIID());
    }

    bool IsNull() const { return this->GetCacheIndex() < 0; }
    // Not null, instance open, entry alive (a deleted asset's is) and answering T.
    bool IsValid() const { return this->Object(T::GetIID()) != nullptr; }
    bool IsLoaded() const { return IsValid(); }
    bool IsDirty() const { return this->IsDirtyImpl(T::GetIID()); }
    bool IsReadOnly() const { return this->IsReadOnlyImpl(T::GetIID()); }
    std::string GetURI() const { return this->GetURIImpl(T::GetIID()); }
    std::string GetName() const { return this->GetNameImpl(T::GetIID()); }
    DbObjectId GetDbObjectId() const { return this->GetDbObjectIdImpl(T::GetIID()); }
    FYNPtr<IDataSource> GetDataSource() const { return this->GetDataSourceImpl(T::GetIID()); }

    // Throws DbCacheEx::NullHandle when the handle is not valid.
    T* operator->() const
    {
        IFYNUnknown* object = this->Object(T::GetIID());
        if (object == nullptr) {
            throw DbCacheEx::NullHandle();
        }
        return QueryInterfaceRaw<T>(object);
    }
    // Empty when not valid: the null-pointer error then comes from the holder.
    FYNPtr<T> operator*() const { return FYNPtr<T>(QueryInterfaceRaw<T>(this->Object(T::GetIID()))); }

    bool operator==(FYNHandle const& o) const
    {
        return this->GetCacheIndex() == o.GetCacheIndex() && this->GetInstance() == o.GetInstance();
    }
    bool operator!=(FYNHandle const& o) const { return !(*this == o); }
};

}  // namespace fyn4
