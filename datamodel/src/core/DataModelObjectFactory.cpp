/*
 * Keeps a count of the living factories and supplies two bases for them. The value-asset base
 * builds an item id from type, object id and value path, and turns the object id back into a name
 * by asking the manager behind the library. The transient base makes models through two functions
 * given at construction, and answers the naming and matching questions with nothing.
 */
#include <kesta/datamodel/DataModelObjectFactory.h>

#include "faces/ILowLevelItemLibrary.h"

#include <kesta/datamodel/Internal/IData.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemIDUnlock.h>
#include <kesta/datamodel/LowLevelItemLibraryAccessor.h>

namespace kesta {
namespace datamodel {
namespace Internal {

std::int32_t DataModelObjectFactory::g_lCount = 0;

DataModelObjectFactory::DataModelObjectFactory()
{
    ++g_lCount;
}

// Written out because a generated copy constructor would not count. One factory copied once must
// give two steps up and two down; without this line the count would end at -1.
DataModelObjectFactory::DataModelObjectFactory(DataModelObjectFactory const&)
{
    ++g_lCount;
}

DataModelObjectFactory::~DataModelObjectFactory()
{
    --g_lCount;
}

// ---------------------------------------------------------------------------

BaseAssetDataModelObjectFactory::BaseAssetDataModelObjectFactory() = default;

// Names the base's copy constructor, since otherwise the base's default constructor would run for
// a copy.
BaseAssetDataModelObjectFactory::BaseAssetDataModelObjectFactory(BaseAssetDataModelObjectFactory const& other)
    : DataModelObjectFactory(other)
{
}

BaseAssetDataModelObjectFactory::~BaseAssetDataModelObjectFactory() = default;

void BaseAssetDataModelObjectFactory::BuildItemID(ItemID& id, char const* itemType, char const* objectId,
                                                  char const* valuePath)
{
    ItemIDUnlock::Set(id, itemType, objectId, valuePath);
}

namespace {

// The manager's name of the value asset with that id; false when the text is
// no object id, the library has no manager or the id names no value asset.
bool FindAssetName(ItemLibraryAccessor const& library, char const* objectId, std::string& name)
{
    fyn4::DbObjectId id;
    // The text is parsed first, so a malformed id ends the search before the library is touched.
    if (!id.SetStr(objectId)) {
        return false;
    }
    LowLevelItemLibraryAccessor lowLevel;
    lowLevel.AttachTo(library);
    ILowLevelItemLibrary* const face = lowLevel.GetTypedInterface<ILowLevelItemLibrary>();
    fyn4::IDataModelMgr* const manager = face != nullptr ? face->GetDataModelMgr() : nullptr;
    if (manager == nullptr) {
        return false;
    }
    fyn4::CQueryResult const found = manager->FindObject(id);
    // Only the query result is used from here on; face and manager were reached through the
    // accessor being cleared.
    lowLevel.Clear();
    // FindObject can also find objects that are not values, and those count as not found. The
    // caller's name is written only after this test.
    if (found.IsNull() || !found.IsValue()) {
        return false;
    }
    name = found.GetName();
    return true;
}

}  // namespace

// With name false the id text comes back without a lookup. With name true a failed lookup still
// gives a readable text: an item without an object id yields "(Asset not found: )".
std::string BaseAssetDataModelObjectFactory::GetItemName(ItemLibraryAccessor const& library, ItemID const& id,
                                                         bool name, char const*)
{
    char const* const objectId = ItemIDUnlock::GetItemIDUID(id);
    // A std::string must not be built from a null pointer, so a missing id becomes empty text.
    std::string const idText = objectId != nullptr ? objectId : "";
    if (!name) {
        return idText;
    }
    std::string assetName;
    if (objectId != nullptr && FindAssetName(library, objectId, assetName)) {
        return assetName;
    }
    return "(Asset not found: " + idText + ")";
}

// ---------------------------------------------------------------------------

TransientObjectFactory::TransientObjectFactory(CreateFunction create, TiedCreateFunction createTied)
    : m_create(create), m_createTied(createTied)
{
}

TransientObjectFactory::~TransientObjectFactory() = default;

StrongRef<IData> TransientObjectFactory::Create(ModelHandle const& handle, std::string& error)
{
    // The function is called without a null test, here and in CreateTied, so the constructor needs
    // both.
    return m_create(handle, error);
}

StrongRef<IData> TransientObjectFactory::CreateTied(ModelTie const& tie) const
{
    return m_createTied(tie);
}

// The id is left exactly as the caller passed it.
void TransientObjectFactory::BuildItemID(ItemID&, char const*, char const*, char const*) {}

std::string TransientObjectFactory::GetItemName(ItemLibraryAccessor const&, ItemID const&, bool, char const*)
{
    return std::string();
}

// This and the two tests below refuse whatever they are given: the factory claims no database
// value, type or value asset.
bool TransientObjectFactory::AcceptsValue(fyn4::IValue*)
{
    return false;
}

bool TransientObjectFactory::AcceptsTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const&)
{
    return false;
}

bool TransientObjectFactory::AcceptsValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const&)
{
    return false;
}

// ---------------------------------------------------------------------------

IContentInfo::~IContentInfo() = default;

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
