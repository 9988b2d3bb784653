// A small tagged value: one scalar of a simple kind, a text, or a reference to
// an object-database value. It is what travels wherever a single value crosses
// the library's interfaces.
#pragma once

#include <fyn/base/fynptrbase>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace kesta {
namespace datamodel {

class ItemLibraryAccessor;
class CSimpleValue;

namespace Internal {
void SetSimpleValueFromIValue(fyn4::FYNPtr<fyn4::IValue> const& value, CSimpleValue& target);
}

class CSimpleValue {
public:
    // The values are part of the text and stream forms: never renumber.
    enum eType : std::int32_t {
        eFYNValue = 0,  // the held object-database value
        eInt8 = 1,
        eUInt8 = 2,
        eInt16 = 3,
        eUInt16 = 4,
        eInt32 = 5,
        eUInt32 = 6,
        eInt64 = 7,
        eUInt64 = 8,
        eFloat = 9,
        eDouble = 10,
        eString = 11,
        eBool = 12,
    };
    static constexpr std::int32_t kLastSimpleType = eBool;

    CSimpleValue();
    CSimpleValue(std::string const& value);  // NOLINT: a text is a String value
    CSimpleValue(char const* value);         // NOLINT: likewise
    // Only a real bool: an int or a pointer must not turn silently into a Bool.
    template <class B, std::enable_if_t<std::is_same_v<B, bool>, int> = 0>
    CSimpleValue(B value)  // NOLINT: a bool is a Bool value
        : CSimpleValue()
    {
        SetBoolValue(value);
    }
    CSimpleValue(CSimpleValue const& other);
    CSimpleValue const& operator=(CSimpleValue const& other);
    ~CSimpleValue();

    eType GetType() const { return m_type; }
    bool IsSimpleType() const { return m_type != eFYNValue; }
    bool IsValid() const;

    // Plain getters read the stored field whatever the kind.
    std::int64_t GetInt8Value() const { return GetSigned(); }
    std::int64_t GetInt16Value() const { return GetSigned(); }
    std::int64_t GetInt32Value() const { return GetSigned(); }
    std::int64_t GetInt64Value() const { return GetSigned(); }
    std::uint64_t GetUInt8Value() const { return GetUnsigned(); }
    std::uint64_t GetUInt16Value() const { return GetUnsigned(); }
    std::uint64_t GetUInt32Value() const { return GetUnsigned(); }
    std::uint64_t GetUInt64Value() const { return GetUnsigned(); }
    float GetFloatValue() const;
    double GetDoubleValue() const;
    bool GetBoolValue() const;
    char const* GetStringValue() const { return m_string.c_str(); }
    fyn4::IValue* GetInternalValue() const;  // borrowed

    // The stored field when the value is valid and of exactly this kind, else
    // the default. Integer defaults are 32 bits wide, for every width.
    std::int64_t GetInt8ValueWithDefault(std::int32_t defaultValue) const;
    std::uint64_t GetUInt8ValueWithDefault(std::uint32_t defaultValue) const;
    std::int64_t GetInt16ValueWithDefault(std::int32_t defaultValue) const;
    std::uint64_t GetUInt16ValueWithDefault(std::uint32_t defaultValue) const;
    std::int64_t GetInt32ValueWithDefault(std::int32_t defaultValue) const;
    std::uint64_t GetUInt32ValueWithDefault(std::uint32_t defaultValue) const;
    std::int64_t GetInt64ValueWithDefault(std::int32_t defaultValue) const;
    std::uint64_t GetUInt64ValueWithDefault(std::uint32_t defaultValue) const;
    float GetFloatValueWithDefault(float defaultValue) const;
    double GetDoubleValueWithDefault(double defaultValue) const;
    char const* GetStringValueWithDefault(char const* defaultValue) const;
    bool GetBoolValueWithDefault(bool defaultValue) const;
    fyn4::IValue* GetInternalValueWithDefault(fyn4::IValue* defaultValue) const;

    // Setters change this value and answer a copy of it. The integer setters
    // keep the whole 64-bit argument: the kind only says which width was meant.
    CSimpleValue SetInt8Value(std::int64_t value);
    CSimpleValue SetInt16Value(std::int64_t value);
    CSimpleValue SetInt32Value(std::int64_t value);
    CSimpleValue SetInt64Value(std::int64_t value);
    CSimpleValue SetUInt8Value(std::uint64_t value);
    CSimpleValue SetUInt16Value(std::uint64_t value);
    CSimpleValue SetUInt32Value(std::uint64_t value);
    CSimpleValue SetUInt64Value(std::uint64_t value);
    CSimpleValue SetFloatValue(float value);
    CSimpleValue SetDoubleValue(double value);
    CSimpleValue SetBoolValue(bool value);
    // Also drops the held object-database value.
    CSimpleValue SetStringValue(char const* value);
    // Kind 0, holding value (a reference is taken); scalar and text stay.
    CSimpleValue SetInternalValue(fyn4::IValue* value);

    // Text form. precision -1: 7 significant digits for Float, 16 for Double.
    std::string GetStringRepresentation(int precision) const;
    // Reads text as the given kind; a kind outside 1..12 gives kind 0.
    CSimpleValue SetFromStringRepresentation(char const* text, eType type);

    // shortName: "Int32" and the like, else the built-in type's id text. False
    // when the value holds an object-database value; true, name untouched,
    // when it is not valid.
    bool GetSimpleTypeName(std::string& name, bool shortName) const;

    // The simple kind of the type named by typeName (an object-id text), 0
    // when none: enumerations count as Int32.
    static eType GetMatchingType(fyn4::IDataModelMgr* mgr, char const* typeName);
    bool IsTypeMatch(fyn4::IDataModelMgr* mgr, char const* typeName) const;
    // Takes the matching kind and resets the value for it.
    void SetMatchingType(fyn4::IDataModelMgr* mgr, char const* typeName);
    // The same with the data-model manager of the library that the accessor
    // is bound to (none for an unbound accessor).
    static eType GetMatchingType(ItemLibraryAccessor const& library, char const* typeName);
    bool IsTypeMatch(ItemLibraryAccessor const& library, char const* typeName) const;
    void SetMatchingType(ItemLibraryAccessor const& library, char const* typeName);

protected:
    void Init();

private:
    // What the setters do, without the copy they answer: the reading of
    // database values fills a value at every read.
    friend void Internal::SetSimpleValueFromIValue(fyn4::FYNPtr<fyn4::IValue> const& value, CSimpleValue& target);
    // The bytes are copied in place: their count is known here.
    template <class N>
    void Store(eType type, N value)
    {
        static_assert(sizeof value <= sizeof m_scalar, "a scalar fits the bytes");
        m_type = type;
        std::memset(m_scalar, 0, sizeof m_scalar);
        std::memcpy(m_scalar, &value, sizeof value);
    }

    std::int64_t GetSigned() const;
    std::uint64_t GetUnsigned() const;
    void StoreBits(void const* bits, std::size_t size);
    void SetHeldValue(fyn4::IValue* value);

    eType m_type;
    // Raw bytes, read by the kind; zero until a setter writes them.
    unsigned char m_scalar[8];
    std::string m_string;
    // Kept apart so that this header needs only forward declarations of the
    // database; null until a value is held.
    fyn4::FYNPtr<fyn4::IValue>* m_pValue;
};

}  // namespace datamodel
}  // namespace kesta
