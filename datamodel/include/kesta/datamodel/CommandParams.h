// Command parameters: the values that commands carry by name
// (zan::fwk::ICommand::AddParam). Each names its type by the address of its
// class constant g_pszItemType, clones itself and turns its value into
// readable text and back. Plain values convert themselves; identifiers,
// accessors and simple values go through the host's translator with a type
// code: 60 for an identifier, the accessor's interface id, or the kind of the
// simple value held. Identifiers and accessors can also be written to and
// read from library references.
//
// A null translator or a null text changes nothing: readable forms that need
// the translator are then empty, and reading leaves the value as it was.
#pragma once

#include <kesta/datamodel/IUnspecified.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemLibraryAccessor.h>
#include <kesta/datamodel/LibRef.h>
#include <kesta/datamodel/SimpleValue.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <zan/fwk/commandparam.h>

#include <list>
#include <string>
#include <vector>

namespace kesta {
namespace datamodel {
namespace modify {

using zan::fwk::ICommandParam;
using zan::fwk::ICommandParamTranslator;

// Reads "true" (exactly) as true, any other text as false.
struct BoolParam : ICommandParam {
    static char const* const g_pszItemType;

    BoolParam();  // false
    explicit BoolParam(bool value);

    char const* GetType() const override;
    BoolParam* Clone() const override;
    using ICommandParam::GetParamInReadableForm;
    using ICommandParam::SetParamFromReadableForm;
    std::string GetParamInReadableForm(ICommandParamTranslator* translator) const override;
    void SetParamFromReadableForm(ICommandParamTranslator* translator, char const* text) override;

    bool m_value;
};

// Decimal text; reading takes the leading number as atoi does (blanks, a
// sign, digits), held to the range of the type, 0 without digits.
struct IntParam : ICommandParam {
    static char const* const g_pszItemType;

    IntParam();  // 0
    explicit IntParam(int value);

    char const* GetType() const override;
    IntParam* Clone() const override;
    using ICommandParam::GetParamInReadableForm;
    using ICommandParam::SetParamFromReadableForm;
    std::string GetParamInReadableForm(ICommandParamTranslator* translator) const override;
    void SetParamFromReadableForm(ICommandParamTranslator* translator, char const* text) override;

    int m_value;
};

// Written with 7 significant digits in general notation; reading takes the
// leading number as atof does, 0 without one. A number beyond the float range
// becomes an infinity of its sign.
struct FloatParam : ICommandParam {
    static char const* const g_pszItemType;

    FloatParam();  // 0
    explicit FloatParam(float value);

    char const* GetType() const override;
    FloatParam* Clone() const override;
    using ICommandParam::GetParamInReadableForm;
    using ICommandParam::SetParamFromReadableForm;
    std::string GetParamInReadableForm(ICommandParamTranslator* translator) const override;
    void SetParamFromReadableForm(ICommandParamTranslator* translator, char const* text) override;

    float m_value;
};

// Construction from a text, Clone and reading keep the text up to its first
// NUL; copies keep the whole string.
struct StringParam : ICommandParam {
    static char const* const g_pszItemType;

    StringParam();
    explicit StringParam(char const* value);  // null: the empty text

    char const* GetType() const override;
    StringParam* Clone() const override;
    using ICommandParam::GetParamInReadableForm;
    using ICommandParam::SetParamFromReadableForm;
    std::string GetParamInReadableForm(ICommandParamTranslator* translator) const override;
    void SetParamFromReadableForm(ICommandParamTranslator* translator, char const* text) override;

    std::string m_value;
};

// A container: its single readable form is empty and reading one text does
// nothing; the list forms append its texts in order and read them back.
struct StringListParam : ICommandParam {
    static char const* const g_pszItemType;

    StringListParam();
    explicit StringListParam(std::vector<StringParam> const& values);
    // One StringParam per text, in order.
    explicit StringListParam(std::vector<std::string> const& values);

    char const* GetType() const override;
    StringListParam* Clone() const override;
    bool IsContainer() const override;
    // Appends to out (not cleared first).
    void GetParamInReadableForm(ICommandParamTranslator* translator, std::list<std::string>& out) const override;
    std::string GetParamInReadableForm(ICommandParamTranslator* translator) const override;
    void SetParamFromReadableForm(ICommandParamTranslator* translator, std::list<std::string> const& in) override;
    void SetParamFromReadableForm(ICommandParamTranslator* translator, char const* text) override;

    std::vector<StringParam> m_values;
};

// Through the translator; reading asks for the kind of the value held, so
// the parameter holds a value of the wanted kind before it is read.
struct SimpleValueParam : ICommandParam {
    static char const* const g_pszItemType;

    SimpleValueParam();
    explicit SimpleValueParam(CSimpleValue const& value);

    char const* GetType() const override;
    SimpleValueParam* Clone() const override;
    using ICommandParam::GetParamInReadableForm;
    using ICommandParam::SetParamFromReadableForm;
    std::string GetParamInReadableForm(ICommandParamTranslator* translator) const override;
    void SetParamFromReadableForm(ICommandParamTranslator* translator, char const* text) override;

    CSimpleValue m_value;
};

// The library a command works on. Writes "ItemLibrary"; reading does nothing.
struct ItemLibraryParam : ICommandParam {
    static char const* const g_pszItemType;

    ItemLibraryParam();
    explicit ItemLibraryParam(ItemLibraryAccessor const& library);

    char const* GetType() const override;
    ItemLibraryParam* Clone() const override;
    using ICommandParam::GetParamInReadableForm;
    using ICommandParam::SetParamFromReadableForm;
    std::string GetParamInReadableForm(ICommandParamTranslator* translator) const override;
    void SetParamFromReadableForm(ICommandParamTranslator* translator, char const* text) override;

    ItemLibraryAccessor m_library;
};

// Library-relative values: through the translator as text, or written to and
// read from a library reference.
struct ItemLibraryCommandParam : ICommandParam {
    ItemLibraryCommandParam();
    explicit ItemLibraryCommandParam(ItemLibraryAccessor const& library);

    using ICommandParam::GetParamInReadableForm;
    using ICommandParam::SetParamFromReadableForm;
    std::string GetParamInReadableForm(ICommandParamTranslator* translator) const override;
    // Type code 60.
    void SetParamFromReadableForm(ICommandParamTranslator* translator, char const* text) override;

    virtual void ToLibRef(LibRef& ref) const = 0;
    virtual void FromLibRef(LibRef& ref) = 0;

    ItemLibraryAccessor m_library;
};

struct ItemIDParam : ItemLibraryCommandParam {
    static char const* const g_pszItemType;

    ItemIDParam();
    // The library accessor stays empty.
    explicit ItemIDParam(ItemID const& item);

    char const* GetType() const override;
    // The identifier only (shared); the library accessor stays empty.
    ItemIDParam* Clone() const override;
    // The reference's blocks become one item block holding a clone.
    void ToLibRef(LibRef& ref) const override;
    // From the reference's first block when that is an item block; else the
    // identifier stays as it was.
    void FromLibRef(LibRef& ref) override;

    ItemID m_itemID;
};

struct UnspecifiedAccessorParam : ItemLibraryCommandParam {
    static char const* const g_pszItemType;

    UnspecifiedAccessorParam(ItemLibraryAccessor const& library, eInterfaceID accessorType);
    // The accessor is bound to the given one's position.
    UnspecifiedAccessorParam(ItemLibraryAccessor const& library, eInterfaceID accessorType,
                             BaseAccessor const& accessor);

    char const* GetType() const override;
    UnspecifiedAccessorParam* Clone() const override;
    // Type code: the accessor type.
    void SetParamFromReadableForm(ICommandParamTranslator* translator, char const* text) override;
    using ItemLibraryCommandParam::SetParamFromReadableForm;
    // The library's reference of the accessor (no top, no item of the top);
    // an empty reference without a library.
    void ToLibRef(LibRef& ref) const override;
    // The accessor the library resolves the reference to; empty when it does
    // not resolve or there is no library.
    void FromLibRef(LibRef& ref) override;

    eInterfaceID GetAccessorType() const { return m_accessorType; }

    eInterfaceID m_accessorType;
    UnspecifiedAccessor m_accessor;
};

// A container of accessors of one type: its list forms go through the
// translator one accessor at a time (type code: the accessor type).
struct UnspecifiedAccessorListParam : ICommandParam {
    static char const* const g_pszItemType;

    UnspecifiedAccessorListParam(ItemLibraryAccessor const& library, eInterfaceID accessorType);
    UnspecifiedAccessorListParam(ItemLibraryAccessor const& library, eInterfaceID accessorType,
                                 std::vector<UnspecifiedAccessor> const& accessors);

    char const* GetType() const override;
    UnspecifiedAccessorListParam* Clone() const override;
    bool IsContainer() const override;
    // Appends to out (not cleared first).
    void GetParamInReadableForm(ICommandParamTranslator* translator, std::list<std::string>& out) const override;
    std::string GetParamInReadableForm(ICommandParamTranslator* translator) const override;
    // One accessor per text, in order, also when the translator leaves it
    // empty.
    void SetParamFromReadableForm(ICommandParamTranslator* translator, std::list<std::string> const& in) override;
    void SetParamFromReadableForm(ICommandParamTranslator* translator, char const* text) override;

    eInterfaceID GetAccessorType() const { return m_accessorType; }

    ItemLibraryAccessor m_library;
    eInterfaceID m_accessorType;
    std::vector<UnspecifiedAccessor> m_accessors;
};

}  // namespace modify
}  // namespace datamodel
}  // namespace kesta
