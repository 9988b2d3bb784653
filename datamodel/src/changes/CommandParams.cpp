#include <kesta/datamodel/CommandParams.h>

#include "changes/CommandManagerParam.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>

namespace kesta {
namespace datamodel {
namespace modify {

namespace {

// Arrays, so that each type name has an address of its own.
char const kBoolParam[] = "BoolParam";
char const kIntParam[] = "IntParam";
char const kFloatParam[] = "FloatParam";
char const kStringParam[] = "StringParam";
char const kStringListParam[] = "StringListParam";
char const kSimpleValueParam[] = "SimpleValueParam";
char const kItemLibraryParam[] = "ItemLibraryParam";
char const kCommandManagerParam[] = "CommandManagerParam";
char const kItemIDParam[] = "ItemIDParam";
char const kUnspecifiedAccessorParam[] = "UnspecifiedAccessorParam";
char const kUnspecifiedAccessorListParam[] = "UnspecifiedAccessorListParam";

char const kTrueText[] = "true";
char const kFalseText[] = "false";
char const kItemLibraryText[] = "ItemLibrary";
char const kCmdManagerText[] = "CmdManager";

// What the translator is handed for an item identifier: no typed interface.
int const kItemIDTypeCode = static_cast<int>(kNoInterfaceID);

std::string ToText(ICommandParamTranslator* translator, ICommandParam const* param)
{
    return translator != nullptr ? translator->ParamToText(param) : std::string();
}

void FromText(ICommandParamTranslator* translator, ICommandParam* param, char const* text, int typeCode)
{
    if (translator != nullptr && text != nullptr) {
        translator->ParamFromText(param, text, typeCode);
    }
}

// Numbers are written in the classic locale: no grouping marks, a point.
std::ostringstream NumberStream()
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    return out;
}

// atoi's reading, without its undefined result out of range: held to the
// range of int instead.
int ReadInt(char const* text)
{
    long long const value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// atof's reading, narrowed to float without the undefined conversion of a
// number beyond its range: that becomes an infinity of its sign.
float ReadFloat(char const* text)
{
    double const value = std::strtod(text, nullptr);
    if (value > FLT_MAX) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -FLT_MAX) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

}  // namespace

// ---------------------------------------------------------------------------
// Plain values

char const* const BoolParam::g_pszItemType = kBoolParam;

BoolParam::BoolParam() : m_value(false) {}
BoolParam::BoolParam(bool value) : m_value(value) {}

char const* BoolParam::GetType() const
{
    return g_pszItemType;
}

BoolParam* BoolParam::Clone() const
{
    return new BoolParam(*this);
}

std::string BoolParam::GetParamInReadableForm(ICommandParamTranslator*) const
{
    return m_value ? kTrueText : kFalseText;
}

void BoolParam::SetParamFromReadableForm(ICommandParamTranslator*, char const* text)
{
    if (text != nullptr) {
        m_value = std::strcmp(text, kTrueText) == 0;
    }
}

char const* const IntParam::g_pszItemType = kIntParam;

IntParam::IntParam() : m_value(0) {}
IntParam::IntParam(int value) : m_value(value) {}

char const* IntParam::GetType() const
{
    return g_pszItemType;
}

IntParam* IntParam::Clone() const
{
    return new IntParam(*this);
}

std::string IntParam::GetParamInReadableForm(ICommandParamTranslator*) const
{
    std::ostringstream out = NumberStream();
    out << m_value;
    return out.str();
}

void IntParam::SetParamFromReadableForm(ICommandParamTranslator*, char const* text)
{
    if (text != nullptr) {
        m_value = ReadInt(text);
    }
}

char const* const FloatParam::g_pszItemType = kFloatParam;

FloatParam::FloatParam() : m_value(0.0f) {}
FloatParam::FloatParam(float value) : m_value(value) {}

char const* FloatParam::GetType() const
{
    return g_pszItemType;
}

FloatParam* FloatParam::Clone() const
{
    return new FloatParam(*this);
}

std::string FloatParam::GetParamInReadableForm(ICommandParamTranslator*) const
{
    std::ostringstream out = NumberStream();
    out.precision(7);
    out << m_value;
    return out.str();
}

void FloatParam::SetParamFromReadableForm(ICommandParamTranslator*, char const* text)
{
    if (text != nullptr) {
        m_value = ReadFloat(text);
    }
}

char const* const StringParam::g_pszItemType = kStringParam;

StringParam::StringParam() : m_value() {}
StringParam::StringParam(char const* value) : m_value(value != nullptr ? value : "") {}

char const* StringParam::GetType() const
{
    return g_pszItemType;
}

StringParam* StringParam::Clone() const
{
    return new StringParam(m_value.c_str());
}

std::string StringParam::GetParamInReadableForm(ICommandParamTranslator*) const
{
    return m_value;
}

void StringParam::SetParamFromReadableForm(ICommandParamTranslator*, char const* text)
{
    if (text != nullptr) {
        m_value = text;
    }
}

char const* const StringListParam::g_pszItemType = kStringListParam;

StringListParam::StringListParam() : m_values() {}
StringListParam::StringListParam(std::vector<StringParam> const& values) : m_values(values) {}

StringListParam::StringListParam(std::vector<std::string> const& values) : m_values()
{
    m_values.reserve(values.size());
    for (std::string const& value : values) {
        m_values.emplace_back(value.c_str());
    }
}

char const* StringListParam::GetType() const
{
    return g_pszItemType;
}

StringListParam* StringListParam::Clone() const
{
    return new StringListParam(*this);
}

bool StringListParam::IsContainer() const
{
    return true;
}

void StringListParam::GetParamInReadableForm(ICommandParamTranslator*, std::list<std::string>& out) const
{
    for (StringParam const& value : m_values) {
        out.push_back(value.m_value);
    }
}

std::string StringListParam::GetParamInReadableForm(ICommandParamTranslator*) const
{
    return std::string();
}

void StringListParam::SetParamFromReadableForm(ICommandParamTranslator* translator, std::list<std::string> const& in)
{
    std::vector<StringParam> values;
    values.reserve(in.size());
    for (std::string const& text : in) {
        values.emplace_back();
        values.back().SetParamFromReadableForm(translator, text.c_str());
    }
    m_values.swap(values);
}

void StringListParam::SetParamFromReadableForm(ICommandParamTranslator*, char const*) {}

char const* const SimpleValueParam::g_pszItemType = kSimpleValueParam;

SimpleValueParam::SimpleValueParam() : m_value() {}
SimpleValueParam::SimpleValueParam(CSimpleValue const& value) : m_value()
{
    m_value = value;
}

char const* SimpleValueParam::GetType() const
{
    return g_pszItemType;
}

SimpleValueParam* SimpleValueParam::Clone() const
{
    return new SimpleValueParam(*this);
}

std::string SimpleValueParam::GetParamInReadableForm(ICommandParamTranslator* translator) const
{
    return ToText(translator, this);
}

void SimpleValueParam::SetParamFromReadableForm(ICommandParamTranslator* translator, char const* text)
{
    FromText(translator, this, text, static_cast<int>(m_value.GetType()));
}

// ---------------------------------------------------------------------------
// The library and the command manager of a command

char const* const ItemLibraryParam::g_pszItemType = kItemLibraryParam;

ItemLibraryParam::ItemLibraryParam() : m_library() {}
ItemLibraryParam::ItemLibraryParam(ItemLibraryAccessor const& library) : m_library(library) {}

char const* ItemLibraryParam::GetType() const
{
    return g_pszItemType;
}

ItemLibraryParam* ItemLibraryParam::Clone() const
{
    return new ItemLibraryParam(*this);
}

std::string ItemLibraryParam::GetParamInReadableForm(ICommandParamTranslator*) const
{
    return kItemLibraryText;
}

void ItemLibraryParam::SetParamFromReadableForm(ICommandParamTranslator*, char const*) {}

char const* const CommandManagerParam::g_pszItemType = kCommandManagerParam;

CommandManagerParam::CommandManagerParam(zan::fwk::ICommandManager* manager) : m_pCommandManager(manager) {}

char const* CommandManagerParam::GetType() const
{
    return g_pszItemType;
}

CommandManagerParam* CommandManagerParam::Clone() const
{
    return new CommandManagerParam(*this);
}

std::string CommandManagerParam::GetParamInReadableForm(ICommandParamTranslator*) const
{
    return kCmdManagerText;
}

void CommandManagerParam::SetParamFromReadableForm(ICommandParamTranslator*, char const*) {}

// ---------------------------------------------------------------------------
// Library-relative values

ItemLibraryCommandParam::ItemLibraryCommandParam() : m_library() {}
ItemLibraryCommandParam::ItemLibraryCommandParam(ItemLibraryAccessor const& library) : m_library(library) {}

std::string ItemLibraryCommandParam::GetParamInReadableForm(ICommandParamTranslator* translator) const
{
    return ToText(translator, this);
}

void ItemLibraryCommandParam::SetParamFromReadableForm(ICommandParamTranslator* translator, char const* text)
{
    FromText(translator, this, text, kItemIDTypeCode);
}

char const* const ItemIDParam::g_pszItemType = kItemIDParam;

ItemIDParam::ItemIDParam() : ItemLibraryCommandParam(), m_itemID() {}
ItemIDParam::ItemIDParam(ItemID const& item) : ItemLibraryCommandParam(), m_itemID(item) {}

char const* ItemIDParam::GetType() const
{
    return g_pszItemType;
}

ItemIDParam* ItemIDParam::Clone() const
{
    return new ItemIDParam(m_itemID);
}

void ItemIDParam::ToLibRef(LibRef& ref) const
{
    ItemID item = m_itemID;
    item.SerializeLibRef(ref);
}

void ItemIDParam::FromLibRef(LibRef& ref)
{
    m_itemID.UnserializeLibRef(ref);
}

char const* const UnspecifiedAccessorParam::g_pszItemType = kUnspecifiedAccessorParam;

UnspecifiedAccessorParam::UnspecifiedAccessorParam(ItemLibraryAccessor const& library, eInterfaceID accessorType)
    : ItemLibraryCommandParam(library), m_accessorType(accessorType), m_accessor()
{
}

UnspecifiedAccessorParam::UnspecifiedAccessorParam(ItemLibraryAccessor const& library, eInterfaceID accessorType,
                                                   BaseAccessor const& accessor)
    : ItemLibraryCommandParam(library), m_accessorType(accessorType), m_accessor()
{
    m_accessor.AttachTo(accessor);
}

char const* UnspecifiedAccessorParam::GetType() const
{
    return g_pszItemType;
}

UnspecifiedAccessorParam* UnspecifiedAccessorParam::Clone() const
{
    return new UnspecifiedAccessorParam(*this);
}

void UnspecifiedAccessorParam::SetParamFromReadableForm(ICommandParamTranslator* translator, char const* text)
{
    FromText(translator, this, text, static_cast<int>(m_accessorType));
}

void UnspecifiedAccessorParam::ToLibRef(LibRef& ref) const
{
    ref = m_library.GetLibRefFromAccessor(m_accessor, UnspecifiedAccessor(), false);
}

void UnspecifiedAccessorParam::FromLibRef(LibRef& ref)
{
    m_accessor = m_library.GetAccessorFromLibRef(ref, UnspecifiedAccessor());
}

char const* const UnspecifiedAccessorListParam::g_pszItemType = kUnspecifiedAccessorListParam;

UnspecifiedAccessorListParam::UnspecifiedAccessorListParam(ItemLibraryAccessor const& library,
                                                           eInterfaceID accessorType)
    : m_library(library), m_accessorType(accessorType), m_accessors()
{
}

UnspecifiedAccessorListParam::UnspecifiedAccessorListParam(ItemLibraryAccessor const& library,
                                                           eInterfaceID accessorType,
                                                           std::vector<UnspecifiedAccessor> const& accessors)
    : m_library(library), m_accessorType(accessorType), m_accessors(accessors)
{
}

char const* UnspecifiedAccessorListParam::GetType() const
{
    return g_pszItemType;
}

UnspecifiedAccessorListParam* UnspecifiedAccessorListParam::Clone() const
{
    return new UnspecifiedAccessorListParam(*this);
}

bool UnspecifiedAccessorListParam::IsContainer() const
{
    return true;
}

void UnspecifiedAccessorListParam::GetParamInReadableForm(ICommandParamTranslator* translator,
                                                          std::list<std::string>& out) const
{
    if (translator == nullptr) {
        return;
    }
    for (UnspecifiedAccessor const& accessor : m_accessors) {
        UnspecifiedAccessorParam const item(m_library, m_accessorType, accessor);
        out.push_back(translator->ParamToText(&item));
    }
}

std::string UnspecifiedAccessorListParam::GetParamInReadableForm(ICommandParamTranslator*) const
{
    return std::string();
}

void UnspecifiedAccessorListParam::SetParamFromReadableForm(ICommandParamTranslator* translator,
                                                            std::list<std::string> const& in)
{
    if (translator == nullptr) {
        return;
    }
    std::vector<UnspecifiedAccessor> accessors;
    accessors.reserve(in.size());
    for (std::string const& text : in) {
        UnspecifiedAccessorParam item(m_library, m_accessorType);
        item.SetParamFromReadableForm(translator, text.c_str());
        accessors.push_back(item.m_accessor);
    }
    m_accessors.swap(accessors);
}

void UnspecifiedAccessorListParam::SetParamFromReadableForm(ICommandParamTranslator*, char const*) {}

}  // namespace modify
}  // namespace datamodel
}  // namespace kesta
