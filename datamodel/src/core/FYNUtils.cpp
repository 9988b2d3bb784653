/*
 * Converts between simple values, database values and text, and finds assets, types, values and
 * metadata from an id given as text. Text conversion passes through a database value in both
 * directions, so it covers the same kinds as the value conversion. The resolvers share one guarded
 * lookup and differ in the manager function they pass to it, one for live and one for deleted
 * objects. Reading a value also updates a small cache, shared by all callers, of the kind found
 * last.
 */
#include <kesta/datamodel/FYNUtils.h>

#include "core/ItemIDLookup.h"

#include <kesta/datamodel/ItemLibraryDictionary.h>

#include "core/ElementValue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace kesta {
namespace datamodel {
namespace Internal {

namespace {

fyn4::FYNPtr<fyn4::IXMLService> TextService(fyn4::IDataModelMgr* mgr)
{
    fyn4::FYNPtr<fyn4::IFYNInstance> const instance = mgr->GetInstance();
    return fyn4::IXMLService::GetXMLService(instance.GetPointeeNotNull());
}

// N must be the number type that belongs to the database type fresh was made from, because the
// query asks for INumericVal of exactly N; an Int8 value goes with signed char.
template <class N>
fyn4::FYNPtr<fyn4::IValue> NewNumeric(fyn4::FYNPtr<fyn4::IValue> const& fresh, N number)
{
    fyn4::FYNPtr<fyn4::INumericVal<N>> const numeric(fresh);
    numeric.GetPointeeNotNull()->SetValue(number);
    return fyn4::FYNPtr<fyn4::IValue>(numeric);
}

// Borrowed: the value is held by the caller for the read.
template <class N>
bool ReadNumeric(fyn4::IValue* value, N& out)
{
    // When the value is not of this number type, out keeps what it had.
    fyn4::INumericVal<N>* const numeric = fyn4::QueryInterfaceRaw<fyn4::INumericVal<N>>(value);
    if (numeric == nullptr) {
        return false;
    }
    out = numeric->GetValue();
    return true;
}

using AssetLookup = fyn4::FYNHandle<fyn4::IValueAsset> (fyn4::IDataModelMgr::*)(fyn4::DbObjectId const&);
using TypeLookup = fyn4::FYNHandle<fyn4::ITypeAsset> (fyn4::IDataModelMgr::*)(fyn4::DbObjectId const&);

// The guarded part of every resolver: reading the id and the lookup.
template <class Handle, class Lookup>
Handle LookUp(fyn4::IDataModelMgr* mgr, char const* id, Lookup lookup)
{
    Handle result;
    if (mgr == nullptr || id == nullptr) {
        return result;
    }
    try {
        // The id is built inside the try as well, so a text whose conversion throws ends in the
        // same null handle as a failed lookup.
        result = (mgr->*lookup)(fyn4::DbObjectId(id));
    } catch (...) {
        // A lookup that cannot be made answers "not found".
    }
    return result;
}

fyn4::FYNHandle<fyn4::IValueAsset> ResolveAsset(fyn4::IDataModelMgr* mgr, char const* id, char const*& itemType,
                                                AssetLookup lookup)
{
    fyn4::FYNHandle<fyn4::IValueAsset> const result = LookUp<fyn4::FYNHandle<fyn4::IValueAsset>>(mgr, id, lookup);
    // Set on every path, so the caller never keeps an old type: it stays null when no asset is
    // found or there is no dictionary.
    itemType = nullptr;
    if (!result.IsNull()) {
        if (ItemLibraryDictionary* const dictionary = GetItemLibraryDictionary()) {
            itemType = dictionary->GetTypeFromValueAsset(result);
        }
    }
    return result;
}

fyn4::FYNHandle<fyn4::ITypeAsset> ResolveType(fyn4::IDataModelMgr* mgr, char const* id, TypeLookup lookup)
{
    fyn4::FYNHandle<fyn4::ITypeAsset> const result = LookUp<fyn4::FYNHandle<fyn4::ITypeAsset>>(mgr, id, lookup);
    // A handle that reads as null is swapped for a newly made one, so callers get the same empty
    // handle whether the lookup failed or was never made.
    return result.IsNull() ? fyn4::FYNHandle<fyn4::ITypeAsset>() : result;
}

fyn4::IValue* ResolveValue(fyn4::IDataModelMgr* mgr, char const* id, char const* path, char const*& itemType,
                           AssetLookup lookup)
{
    fyn4::FYNHandle<fyn4::IValueAsset> const asset = LookUp<fyn4::FYNHandle<fyn4::IValueAsset>>(mgr, id, lookup);
    if (asset.IsNull()) {
        // The two failures can be told apart by itemType: "" means that the asset was not found,
        // null that the asset exists but the path leads to no element.
        itemType = "";
        return nullptr;
    }
    fyn4::FYNPtr<fyn4::IValue> value;
    // Only a null path means the root value; an empty path is still handed to GetElement.
    if (path == nullptr) {
        value = asset->GetRootValue();
    } else {
        fyn4::FYNPtr<fyn4::IPathElement> const element = asset->GetElement(path);
        if (element.IsNull()) {
            itemType = nullptr;
            return nullptr;
        }
        value = ElementValue(element);
    }
    itemType = nullptr;
    // The dictionary is asked only about a value that exists; otherwise itemType stays null.
    if (value.IsValid()) {
        if (ItemLibraryDictionary* const dictionary = GetItemLibraryDictionary()) {
            itemType = dictionary->GetTypeFromValue(value.GetPointee());
        }
    }
    // Borrowed: the asset owns the value.
    return value.GetPointee();
}

}  // namespace

fyn4::FYNPtr<fyn4::IValue> CreateValueFromSimpleValue(CSimpleValue const& value, fyn4::IDataModelMgr* mgr)
{
    // An unset value, or a kind beyond the last simple one, gives a null pointer.
    if (!value.IsValid() || value.GetType() > CSimpleValue::kLastSimpleType) {
        return {};
    }
    // Tested before the manager, since a held database value is cloned and needs none. The caller
    // gets a copy, so changing it leaves the held value alone.
    if (value.GetType() == CSimpleValue::eFYNValue) {
        fyn4::IValue* const held = value.GetInternalValue();
        return held != nullptr ? held->Clone() : fyn4::FYNPtr<fyn4::IValue>();
    }
    if (mgr == nullptr) {
        return {};
    }

    fyn4::DbObjectId const* typeId = nullptr;
    // This switch and the one below must cover the same kinds. Here the default stands for bool,
    // while below bool has its own case and the default leads to the string code, so a kind added
    // to only one of them would be written through the wrong interface.
    switch (value.GetType()) {
    case CSimpleValue::eInt8: typeId = &fyn4::UID_Int8Type(); break;
    case CSimpleValue::eUInt8: typeId = &fyn4::UID_UInt8Type(); break;
    case CSimpleValue::eInt16: typeId = &fyn4::UID_Int16Type(); break;
    case CSimpleValue::eUInt16: typeId = &fyn4::UID_UInt16Type(); break;
    case CSimpleValue::eInt32: typeId = &fyn4::UID_Int32Type(); break;
    case CSimpleValue::eUInt32: typeId = &fyn4::UID_UInt32Type(); break;
    case CSimpleValue::eInt64: typeId = &fyn4::UID_Int64Type(); break;
    case CSimpleValue::eUInt64: typeId = &fyn4::UID_UInt64Type(); break;
    case CSimpleValue::eFloat: typeId = &fyn4::UID_FloatType(); break;
    case CSimpleValue::eDouble: typeId = &fyn4::UID_DoubleType(); break;
    case CSimpleValue::eString: typeId = &fyn4::UID_StringType(); break;
    default: typeId = &fyn4::UID_BoolType(); break;
    }
    fyn4::FYNPtr<fyn4::ITypeAsset> const type = *mgr->GetTypeAsset(*typeId);
    fyn4::FYNPtr<fyn4::IValue> const fresh = type.GetPointeeNotNull()->NewValue();

    // The stored 64-bit number is narrowed to the database width as is.
    switch (value.GetType()) {
    // A stored 300 sent as eInt8 ends as 44, which is 300 - 256; there is no range check.
    case CSimpleValue::eInt8: return NewNumeric(fresh, static_cast<signed char>(value.GetInt8Value()));
    case CSimpleValue::eUInt8: return NewNumeric(fresh, static_cast<unsigned char>(value.GetUInt8Value()));
    case CSimpleValue::eInt16: return NewNumeric(fresh, static_cast<short>(value.GetInt16Value()));
    case CSimpleValue::eUInt16: return NewNumeric(fresh, static_cast<unsigned short>(value.GetUInt16Value()));
    case CSimpleValue::eInt32: return NewNumeric(fresh, static_cast<int>(value.GetInt32Value()));
    case CSimpleValue::eUInt32: return NewNumeric(fresh, static_cast<unsigned int>(value.GetUInt32Value()));
    case CSimpleValue::eInt64: return NewNumeric(fresh, static_cast<fyn4::Int64>(value.GetInt64Value()));
    case CSimpleValue::eUInt64: return NewNumeric(fresh, static_cast<fyn4::UInt64>(value.GetUInt64Value()));
    case CSimpleValue::eFloat: return NewNumeric(fresh, value.GetFloatValue());
    case CSimpleValue::eDouble: return NewNumeric(fresh, value.GetDoubleValue());
    case CSimpleValue::eBool: return NewNumeric(fresh, value.GetBoolValue());
    default: break;
    }
    // Only eString gets this far, so fresh was made from the string type.
    fyn4::FYNPtr<fyn4::IStringVal> const text(fresh);
    text.GetPointeeNotNull()->SetValue(std::string(value.GetStringValue()));
    return fyn4::FYNPtr<fyn4::IValue>(text);
}

namespace {

// The kinds of simple values in the order they are tried: a string, an
// enumeration, then the numeric kinds.
constexpr std::size_t kValueKinds = 13;

// For each kind, the class of a value it was found for, and the kind found
// last: a value's class answers the same queries every time, and the values
// read one after another are mostly of one class, so the kind is mostly
// found by one query instead of a trial of every kind before it.
std::atomic<std::type_info const*> g_classOfKind[kValueKinds] = {};
// Starts at kind 0 with every class still null, so the first read cannot match and runs the full
// trial. The two atomics are not updated as one step, and need not be: a remembered kind is only a
// hint that the query confirms.
std::atomic<std::size_t> g_lastKind{0};

}  // namespace

// The first kind that answers writes the target and ends the search. A value of no simple kind,
// such as a class or an array, is stored as the value itself.
void SetSimpleValueFromIValue(fyn4::FYNPtr<fyn4::IValue> const& value, CSimpleValue& target)
{
    fyn4::IValue* const raw = value.GetPointee();
    // Queried and read while the caller holds the value: no reference taken.
    auto const number = [raw, &target](auto read, auto stored, CSimpleValue::eType type) {
        // The argument read fixes the number type to query for and then receives the number;
        // stored only names the type it is kept in.
        if (!ReadNumeric(raw, read)) {
            return false;
        }
        // Small numbers are kept wide with their own kind as the tag: a signed char of -5 is
        // stored as a 64-bit -5 marked eInt8.
        target.Store<decltype(stored)>(type, read);
        return true;
    };
    // Whether the value is of the kind; stored then.
    auto const readKind = [&](std::size_t kind) -> bool {
        switch (kind) {
        case 0:
            if (fyn4::IStringVal* const text = fyn4::QueryInterfaceRaw<fyn4::IStringVal>(raw)) {
                // Passing c_str() ends the text at its first zero character.
                target.SetStringValue(text->GetValue().c_str());
                return true;
            }
            return false;
        case 1:
            if (fyn4::IEnumVal* const enumeration = fyn4::QueryInterfaceRaw<fyn4::IEnumVal>(raw)) {
                // An enumeration is kept as a plain eInt32 number. Converting it back with
                // CreateValueFromSimpleValue therefore gives an Int32 value, not one of the
                // enumeration type.
                target.Store<std::int64_t>(CSimpleValue::eInt32, enumeration->GetValue());
                return true;
            }
            return false;
        case 2: return number(static_cast<signed char>(0), std::int64_t(), CSimpleValue::eInt8);
        case 3: return number(static_cast<unsigned char>(0), std::uint64_t(), CSimpleValue::eUInt8);
        case 4: return number(static_cast<short>(0), std::int64_t(), CSimpleValue::eInt16);
        case 5: return number(static_cast<unsigned short>(0), std::uint64_t(), CSimpleValue::eUInt16);
        case 6: return number(0, std::int64_t(), CSimpleValue::eInt32);
        case 7: return number(0u, std::uint64_t(), CSimpleValue::eUInt32);
        case 8: return number(fyn4::Int64(0), std::int64_t(), CSimpleValue::eInt64);
        case 9: return number(fyn4::UInt64(0), std::uint64_t(), CSimpleValue::eUInt64);
        case 10: return number(0.0f, 0.0f, CSimpleValue::eFloat);
        case 11: return number(0.0, 0.0, CSimpleValue::eDouble);
        // A bool is read as bool but kept as one unsigned char.
        case 12: return number(false, static_cast<unsigned char>(0), CSimpleValue::eBool);
        default: return false;
        }
    };
    // typeid on a dereferenced null pointer throws, so a null value skips the whole search.
    if (raw != nullptr) {
        // The class is compared by the address of its type_info. If the addresses differ, the only
        // cost is the full trial below.
        std::type_info const* const type = &typeid(*raw);
        std::size_t const last = g_lastKind.load(std::memory_order_relaxed);
        // readKind still queries the value, so a remembered kind that does not fit stores nothing
        // and falls through to the trial.
        if (g_classOfKind[last].load(std::memory_order_relaxed) == type && readKind(last)) {
            return;
        }
        // Seven queries find an Int32 value, kind 6, the first time; the next value of the same
        // class then needs one, as long as no other kind was found in between.
        for (std::size_t kind = 0; kind < kValueKinds; ++kind) {
            if (readKind(kind)) {
                g_classOfKind[kind].store(type, std::memory_order_relaxed);
                g_lastKind.store(kind, std::memory_order_relaxed);
                return;
            }
        }
    }
    // Reached by a null value too, which is stored as a null internal value.
    target.SetInternalValue(raw);
}

std::string CreateStringBufferFromSimpleValue(CSimpleValue const& value, fyn4::IDataModelMgr* mgr)
{
    if (mgr == nullptr) {
        return std::string();
    }
    // The simple value first becomes a database value, because the service writes path elements. A
    // kind that cannot be converted gives empty text.
    fyn4::FYNPtr<fyn4::IValue> const converted = CreateValueFromSimpleValue(value, mgr);
    if (converted.IsNull()) {
        return std::string();
    }
    fyn4::FYNPtr<fyn4::IXMLService> const service = TextService(mgr);
    fyn4::FYNPtr<fyn4::IPathElement> const element(converted);
    std::string written;
    service.GetPointeeNotNull()->Write(element.GetPointee(), written, 0);
    // Rebuilding from c_str() drops everything from the first zero character on.
    return std::string(written.c_str());
}

fyn4::FYNPtr<fyn4::IValue> CreateValueFromStringBuffer(std::string const& text, fyn4::IDataModelMgr* mgr)
{
    if (mgr == nullptr) {
        return {};
    }
    // Cut at the first zero character, as on the writing side, so the reader is not given anything
    // after it.
    std::string const cut(text.c_str());
    fyn4::FYNPtr<fyn4::IXMLService> const service = TextService(mgr);
    fyn4::IXMLService* const reader = service.GetPointeeNotNull();
    fyn4::FYNPtr<fyn4::IDataSource> const source = mgr->GetDataSource();
    fyn4::CElementIterator const read = reader->Read(cut, source.GetPointee(), fyn4::DbObjectId(), false);
    // Text that yields no element gives a null pointer.
    if (read.AtEnd()) {
        return {};
    }
    // Only the first element read is used. The conversion is a query, so an element that is no
    // value also comes back as null.
    return fyn4::FYNPtr<fyn4::IValue>(read.Current());
}

CSimpleValue CreateSimpleValueFromStringBuffer(std::string const& text, fyn4::IDataModelMgr* mgr)
{
    CSimpleValue result;
    // The temporary pointer lives until the end of this statement and so holds the value while it
    // is read. Text without a value leaves a null internal value in the result.
    SetSimpleValueFromIValue(CreateValueFromStringBuffer(text, mgr), result);
    return result;
}

std::string GetAssetName(fyn4::IValueAsset* asset)
{
    return asset != nullptr ? asset->GetName() : std::string();
}

std::string GetDisplayNameForType(fyn4::ITypeAsset* type)
{
    return type != nullptr ? type->GetName() : std::string();
}

// The key is the text form of the type's object id, the form that ResolveFYNType takes to find a
// type.
std::string GetKeyForType(fyn4::ITypeAsset* type)
{
    return type != nullptr ? type->GetDbObjectId().GetStr() : std::string();
}

namespace {

fyn4::FYNHandle<fyn4::IMetaData> LookUpMetaData(fyn4::IDataModelMgr* mgr, char const* item, char const* key)
{
    // All three are tested first, because neither the call through mgr nor building a std::string
    // from key can take a null pointer.
    if (mgr == nullptr || item == nullptr || key == nullptr) {
        return {};
    }
    // Nothing is caught here, unlike in LookUp, so an exception from reading the id or from the
    // manager reaches the caller.
    return mgr->GetItemMetaData(fyn4::DbObjectId(item), std::string(key));
}

}  // namespace

CSimpleValue GetItemMetaData(fyn4::IDataModelMgr* mgr, char const* item, char const* key)
{
    CSimpleValue result;
    fyn4::FYNHandle<fyn4::IMetaData> const metadata = LookUpMetaData(mgr, item, key);
    // Without metadata the result stays as its constructor made it. HasItemMetaData tells that
    // case from metadata whose value is null.
    if (metadata.IsValid()) {
        SetSimpleValueFromIValue(metadata->GetValue(), result);
    }
    return result;
}

bool HasItemMetaData(fyn4::IDataModelMgr* mgr, char const* item, char const* key)
{
    // Tests the entry and not its content, so metadata with a null value still counts as present.
    return LookUpMetaData(mgr, item, key).IsValid();
}

fyn4::FYNHandle<fyn4::IValueAsset> ResolveFYNAsset(fyn4::IDataModelMgr* mgr, char const* id, char const*& itemType)
{
    // The manager function passed here is the only difference from the deleted variant below;
    // GetValueAsset finds live assets.
    return ResolveAsset(mgr, id, itemType, &fyn4::IDataModelMgr::GetValueAsset);
}

fyn4::FYNHandle<fyn4::IValueAsset> ResolveDeletedFYNAsset(fyn4::IDataModelMgr* mgr, char const* id,
                                                          char const*& itemType)
{
    return ResolveAsset(mgr, id, itemType, &fyn4::IDataModelMgr::GetDeletedValueAsset);
}

// The last argument is ignored; unlike the asset resolvers, this one reports no item type.
fyn4::FYNHandle<fyn4::ITypeAsset> ResolveFYNType(fyn4::IDataModelMgr* mgr, char const* id, char const*)
{
    return ResolveType(mgr, id, &fyn4::IDataModelMgr::GetTypeAsset);
}

fyn4::FYNHandle<fyn4::ITypeAsset> ResolveDeletedFYNType(fyn4::IDataModelMgr* mgr, char const* id, char const*)
{
    return ResolveType(mgr, id, &fyn4::IDataModelMgr::GetDeletedTypeAsset);
}

fyn4::IValue* ResolveFYNValue(fyn4::IDataModelMgr* mgr, char const* id, char const* path, char const*& itemType)
{
    // The pointer returned carries no reference for the caller: it must not be released, and a
    // caller that keeps it needs to take its own.
    return ResolveValue(mgr, id, path, itemType, &fyn4::IDataModelMgr::GetValueAsset);
}

fyn4::IValue* ResolveDeletedFYNValue(fyn4::IDataModelMgr* mgr, char const* id, char const* path,
                                     char const*& itemType)
{
    // The same rules for path and itemType apply, but the asset is looked up among the deleted
    // ones.
    return ResolveValue(mgr, id, path, itemType, &fyn4::IDataModelMgr::GetDeletedValueAsset);
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
