// Object-database stand-in: interface machinery, result codes, errors and the
// debug print. Holds no FYNPtr: the system's pointer layer builds on this file.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace fyn4 {

using FYNIID = std::uint32_t;
using FYNRESULT = std::int32_t;

constexpr FYNRESULT FYN_OK = 0;
constexpr FYNRESULT FYN_E_FAIL = -1;
constexpr FYNRESULT FYN_E_NOINTERFACE = -2;
constexpr FYNRESULT FYN_E_INVALIDARG = -3;
constexpr FYNRESULT FYN_E_NOTFOUND = -4;
constexpr FYNRESULT FYN_E_EXISTS = -5;
constexpr FYNRESULT FYN_E_CLOSED = -6;
constexpr FYNRESULT FYN_E_TYPEMISMATCH = -7;
constexpr FYNRESULT FYN_E_PARSE = -8;  // also a corrupt snapshot file
constexpr FYNRESULT FYN_E_IO = -9;     // a snapshot file not readable or writable

// The database's 64-bit numeric instances are long long, distinct from long.
using Int64 = long long;
using UInt64 = unsigned long long;

// Root of every database interface. The query stores the pointer converted to
// the asked interface and adds no reference for the caller; on failure it
// stores null and answers FYN_E_NOINTERFACE.
class IFYNUnknown {
public:
    static FYNIID GetIID() { return 0; }
    static char const* GetInterfaceName() { return "fyn4::IFYNUnknown"; }  // stand-in's own
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;
    virtual FYNRESULT QueryInterface(FYNIID iid, void** out) = 0;

protected:
    virtual ~IFYNUnknown() = default;
};

class ExBase : public std::exception {
public:
    class NullPtr;
    ExBase() = default;
    explicit ExBase(std::string text);
    ~ExBase() override;
    virtual std::string GetText() const;
    char const* what() const noexcept override;

protected:
    std::string m_text;
};

class ExBase::NullPtr : public ExBase {
public:
    NullPtr(char const* function, char const* file, int line);
    ~NullPtr() override;
    std::string const& GetFunction() const { return m_function; }
    std::string const& GetFile() const { return m_file; }
    int GetLine() const { return m_line; }

private:
    std::string m_function;
    std::string m_file;
    int m_line;
};

class DbCacheEx : public ExBase {
public:
    class NullHandle;
    DbCacheEx() = default;
    explicit DbCacheEx(std::string text);
    ~DbCacheEx() override;
};

// Thrown by FYNHandle::operator-> on a handle that is not valid.
class DbCacheEx::NullHandle : public DbCacheEx {
public:
    NullHandle();
    ~NullHandle() override;
};

// The database's diagnostic print: text and a newline to stderr, or to the
// sink a test installed. Callers test the guard themselves.
void PrintDebugString(char const* text);

// Switches the database's error reporting off for this thread while alive.
class DisableErrorReportingGuard {
public:
    DisableErrorReportingGuard();
    ~DisableErrorReportingGuard();
    DisableErrorReportingGuard(DisableErrorReportingGuard const&) = delete;
    DisableErrorReportingGuard& operator=(DisableErrorReportingGuard const&) = delete;
    static bool IsErrorReportingDisabled();
};

class IPathElement;
class IValue;
class IClassVal;
class ICollectionVal;
class IArrayVal;
class IDynArrayVal;
class IMapVal;
class IMapEntry;
class IAttrVal;
class ISharedRefVal;
class IEnumVal;
class IStringVal;
template <class T>
class INumericVal;
class IDbObject;
class IAsset;
class IValueAsset;
class ITypeAsset;
class IClassType;
class IArrayType;
class IMapType;
class IEnumType;
class ITypeDefType;
class ISharedRefType;
class IMetaData;
class IAttrType;
class IEnumItem;
class IDataSource;
class IMultiFileDataSource;
class IFYNInstance;
class IDataModelMgr;
class IXMLService;
class ICppService;
class DbObjectId;

template <class T>
class FYNHandleSpecializedBase;
template <class T>
class FYNHandle;

}  // namespace fyn4
