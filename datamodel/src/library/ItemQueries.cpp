// The library's read-only questions about items: names, URI, tags,
// permission and state, metadata, identifiers built from object ids, and the
// registry of named objects. Items are found in the object database by the
// UID text of their identifier; identifiers without one (transient items, the
// library's own item) are answered without asking the database.
#include "ItemLibrary.h"

#include "ItemQueriesTestReset.h"

#include "core/ItemIDLookup.h"

#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/FYNUtils.h>
#include <kesta/datamodel/ItemIDUnlock.h>

namespace kesta {
namespace datamodel {
namespace Internal {

namespace {

char const kUnknownItemTypeText[] = "Unknown item type";
constexpr ItemLibraryAccessor::Permission kNoPermission = 3;

// The reference objects whose data sources hold factory items. Looked up by
// the first library that asks and kept for the module's life.
char const kFactoryReferenceIds[2][37] = {"D2BA853A-8668-704A-A121-1F7DE917B664",
                                          "34F315D3-58CF-4019-9BE3-381FCED0E983"};

struct FactoryReferences {
    bool looked = false;
    fyn4::FYNHandle<fyn4::IDbObject> handles[2];
};

FactoryReferences& GetFactoryReferences()
{
    static FactoryReferences references;
    return references;
}

// The UID text of a usable identifier when it is an object id; null for
// every other identifier (null is tested before the text is).
char const* ObjectIdOf(ItemID const& item)
{
    if (UsableImpl(item) == nullptr) {
        return nullptr;
    }
    char const* const uid = ItemIDUnlock::GetItemIDUID(item);
    return uid != nullptr && fyn4::DbObjectId::IsUID(uid) ? uid : nullptr;
}

bool SameSource(fyn4::FYNHandle<fyn4::IDbObject> const& a, fyn4::FYNHandle<fyn4::IDbObject> const& b)
{
    fyn4::FYNPtr<fyn4::IDataSource> const source = a.GetDataSource();
    return !source.IsNull() && source.GetPointee() == b.GetDataSource().GetPointee();
}

}  // namespace

void ResetItemQueryStatics()
{
    GetFactoryReferences() = FactoryReferences();
}

fyn4::FYNHandle<fyn4::IDbObject> ItemLibrary::GetItemObject(ItemID const& item)
{
    char const* const objectId = ObjectIdOf(item);
    fyn4::IDataModelMgr* const manager = m_manager.GetPointee();
    if (objectId == nullptr || manager == nullptr) {
        return fyn4::FYNHandle<fyn4::IDbObject>();
    }
    return manager->GetDbObject(fyn4::DbObjectId(objectId));
}

std::string ItemLibrary::GetItemName(ItemID const& item, bool name, char const* text)
{
    IBaseItemIDImpl* const impl = UsableImpl(item);
    if (impl == nullptr) {
        return kInvalidItemIDText;
    }
    if (DataModelObjectFactory* const factory = FindDataModelFactory(impl->GetItemType())) {
        return factory->GetItemName(GetAccessor(), item, name, text);
    }
    if (name) {
        return kUnknownItemTypeText;
    }
    char const* const uid = ItemIDUnlock::GetItemIDUID(item);
    return uid != nullptr ? uid : std::string();
}

std::string ItemLibrary::GetItemURI(ItemID const& item)
{
    fyn4::FYNHandle<fyn4::IDbObject> const object = GetItemObject(item);
    return object.IsValid() ? object.GetURI() : std::string();
}

std::string ItemLibrary::GetItemTags(ItemID const& item, char const* key)
{
    CSimpleValue const value = GetItemMetaData(item, key);
    return value.GetType() == CSimpleValue::eString ? value.GetStringValue() : std::string();
}

ItemLibraryAccessor::Permission ItemLibrary::GetItemPermission(ItemID const& item)
{
    fyn4::FYNHandle<fyn4::IDbObject> const object = GetItemObject(item);
    if (!object.IsValid()) {
        return kNoPermission;
    }
    fyn4::FYNPtr<fyn4::IDataSource> const source = object.GetDataSource();
    return source.IsNull() ? kNoPermission : source->GetPermission();
}

bool ItemLibrary::ItemIsReadOnly(ItemID const& item)
{
    return GetItemObject(item).IsReadOnly();
}

bool ItemLibrary::ItemIsDirty(ItemID const& item)
{
    return GetItemObject(item).IsDirty();
}

bool ItemLibrary::ItemIsFactory(ItemID const& item)
{
    if (ObjectIdOf(item) == nullptr) {
        return false;
    }
    fyn4::FYNHandle<fyn4::IDbObject> const object = GetItemObject(item);
    FactoryReferences& references = GetFactoryReferences();
    fyn4::IDataModelMgr* const manager = m_manager.GetPointee();
    if (!references.looked && manager != nullptr) {
        for (int i = 0; i < 2; ++i) {
            references.handles[i] = manager->GetDbObject(fyn4::DbObjectId(kFactoryReferenceIds[i]));
        }
        references.looked = true;
    }
    for (fyn4::FYNHandle<fyn4::IDbObject> const& reference : references.handles) {
        if (reference.IsValid() && SameSource(object, reference)) {
            return true;
        }
    }
    fyn4::FYNHandle<fyn4::ITypeAsset> const type = fyn4::HandleCast<fyn4::ITypeAsset>(object);
    return type.IsValid() && type.IsLoaded() && type->IsFactory();
}

ItemID ItemLibrary::BuildItemIDFromValue(char const* objectId, char const* valuePath, bool* found)
{
    bool located = false;
    ItemID result;
    char const* itemType = nullptr;
    fyn4::IDataModelMgr* const manager = m_manager.GetPointee();
    if (valuePath != nullptr) {
        fyn4::IValue* value = Internal::ResolveFYNValue(manager, objectId, valuePath, itemType);
        if (value == nullptr) {
            value = Internal::ResolveDeletedFYNValue(manager, objectId, valuePath, itemType);
        }
        located = value != nullptr;
    } else {
        fyn4::FYNHandle<fyn4::IValueAsset> asset = Internal::ResolveFYNAsset(manager, objectId, itemType);
        if (asset.IsNull()) {
            asset = Internal::ResolveDeletedFYNAsset(manager, objectId, itemType);
        }
        located = !asset.IsNull();
    }
    if (found != nullptr) {
        *found = located;
    }
    if (!located || itemType == nullptr) {
        return result;
    }
    if (DataModelObjectFactory* const factory = FindDataModelFactory(itemType)) {
        factory->BuildItemID(result, itemType, objectId, valuePath);
    } else {
        ItemIDUnlock::Set(result, itemType, objectId, valuePath);
    }
    return result;
}

ItemID ItemLibrary::BuildItemID(char const* objectId, char const* valuePath)
{
    if (objectId == nullptr || !fyn4::DbObjectId::IsUID(objectId)) {
        return ItemID();
    }
    bool found = false;
    ItemID result = BuildItemIDFromValue(objectId, valuePath, &found);
    if (UsableImpl(result) != nullptr || found) {
        return result;
    }
    try {
        fyn4::DisableErrorReportingGuard const quiet;
        if (!Internal::ResolveFYNType(m_manager.GetPointee(), objectId, nullptr).IsNull()) {
            ItemIDUnlock::Set(result, LibType::gType, objectId, nullptr);
        }
    } catch (fyn4::DbCacheEx::NullHandle const&) {
    }
    return result;
}

CSimpleValue ItemLibrary::GetItemMetaData(ItemID const& item, char const* key)
{
    char const* const objectId = ObjectIdOf(item);
    if (objectId == nullptr) {
        return CSimpleValue();
    }
    return Internal::GetItemMetaData(m_manager.GetPointee(), objectId, key);
}

bool ItemLibrary::HasItemMetaData(ItemID const& item, char const* key)
{
    char const* const objectId = ObjectIdOf(item);
    return objectId != nullptr && Internal::HasItemMetaData(m_manager.GetPointee(), objectId, key);
}

INamedObject* ItemLibrary::FindNamedObject(char const* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    auto const found = m_namedObjects.find(name);
    return found != m_namedObjects.end() ? found->second : nullptr;
}

void ItemLibrary::RegisterNamedObject(INamedObject* object)
{
    if (object == nullptr) {
        return;
    }
    char const* const name = object->GetName();
    // An object pushed out by a later one under its name is its registrant's
    // again.
    m_namedObjects[name != nullptr ? name : ""] = object;
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
