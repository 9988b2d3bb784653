/*
 * Maps item types and implementation names to the factories registered for them, owns those
 * factories, and answers look-ups from the rest of the library. Types are keyed by the address of
 * their string, names by text, so a caller holding only text first gets the registered pointer by
 * name and then asks for that pointer's record. Registration writes the maps and destroys
 * factories that no entry holds any longer; look-ups go through small notes of recent finds. The
 * free functions at the top reach the dictionary through a cached pointer and fall back on the
 * virtual interface when the registry serves another implementation.
 */
#include "library/CItemLibraryDictionary.h"

#include "core/ItemIDLookup.h"

#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/ItemID.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string_view>

namespace kesta {
namespace datamodel {
namespace Internal {

namespace {
// The dictionary the registry handed out, while it lives. Every model and
// transient identifier asks for the dictionary; the registry's look-up
// (a lock, a name built and searched, a cast) would cost more than what is
// asked of the dictionary.
std::atomic<CItemLibraryDictionary*> g_handedOut{nullptr};

// The dictionary when it is the module's own, which is asked for a view
// without a terminated copy of it; null for any other.
CItemLibraryDictionary* AsOwn(ItemLibraryDictionary* dictionary)
{
    CItemLibraryDictionary* const own = g_handedOut.load(std::memory_order_acquire);
    // The cast comes before the comparison because the class has two bases, and the interface part
    // need not sit at the object's own address.
    return own != nullptr && static_cast<ItemLibraryDictionary*>(own) == dictionary ? own : nullptr;
}
}  // namespace

ItemLibraryDictionary* GetItemLibraryDictionary()
{
    if (CItemLibraryDictionary* const known = g_handedOut.load(std::memory_order_acquire)) {
        return known;
    }
    ItemLibraryDictionary* const found = GetService<ItemLibraryDictionary>("ItemLibraryDictionary");
    // Another implementation, or null, is not cached, so the next call asks the registry again.
    // The release store pairs with the acquire loads, so a thread that reads the pointer also sees
    // the object behind it built.
    if (auto* const own = dynamic_cast<CItemLibraryDictionary*>(found)) {
        g_handedOut.store(own, std::memory_order_release);
    }
    return found;
}

ItemIDImplFactory* FindItemIDFactoryFromName(std::string_view implName)
{
    ItemLibraryDictionary* const dictionary = GetItemLibraryDictionary();
    if (dictionary == nullptr) {
        return nullptr;
    }
    if (CItemLibraryDictionary* const own = AsOwn(dictionary)) {
        return own->FindItemIDFactory(implName);  // its names hold no zero byte
    }
    // The interface takes a C string, which ends at the first zero byte: "ab\0c" would be looked
    // up as "ab" and could find the wrong factory.
    if (implName.find('\0') != std::string_view::npos) {
        return nullptr;
    }
    std::string const terminated(implName);
    return dictionary->GetItemIDFactoryFromName(terminated.c_str());
}

char const* FindTypeFromName(std::string_view typeName)
{
    ItemLibraryDictionary* const dictionary = GetItemLibraryDictionary();
    if (dictionary == nullptr) {
        return nullptr;
    }
    if (CItemLibraryDictionary* const own = AsOwn(dictionary)) {
        return own->FindType(typeName);
    }
    std::string const terminated(typeName);
    return dictionary->GetTypeFromName(terminated.c_str());
}

CItemLibraryDictionary::CItemLibraryDictionary() = default;

CItemLibraryDictionary::~CItemLibraryDictionary()
{
    // Forgotten first: a look-up from here on asks the registry again.
    CItemLibraryDictionary* self = this;
    // Clears the pointer only if it is this object; destroying a dictionary that was never handed
    // out leaves the cached one in place. The exchange may overwrite its first argument, hence the
    // local copy.
    g_handedOut.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    std::set<DataModelObjectFactory*> objectFactories;
    std::set<ItemIDImplFactory*> idFactories;
    for (auto& entry : m_types) {
        // The set makes a factory shared by two types be deleted once: the second insert reports
        // false. Only addresses are compared, so a pointer already deleted does no harm in it.
        if (entry.second.objectFactory != nullptr && objectFactories.insert(entry.second.objectFactory).second) {
            delete entry.second.objectFactory;
        }
        if (entry.second.idFactory != nullptr && idFactories.insert(entry.second.idFactory).second) {
            delete entry.second.idFactory;
        }
    }
    m_lastType.store(nullptr, std::memory_order_relaxed);
    m_types.clear();
    m_recentNames.Forget();
    m_recentIDFactories.Forget();
    m_names.clear();
    for (auto& entry : m_idFactories) {
        // The same set as in the loop over the types, so a factory held under both a type and a
        // name is not deleted a second time.
        if (entry.second != nullptr && idFactories.insert(entry.second).second) {
            delete entry.second;
        }
    }
    m_idFactories.clear();
    // Needs no set, since registration refuses a content info already in the list.
    for (IContentInfo* content : m_content) {
        delete content;
    }
    m_content.clear();
}

void CItemLibraryDictionary::RegisterType(char const* type, char const* libRefType,
                                          DataModelObjectFactory* objectFactory, ItemIDImplFactory* idFactory)
{
    if (type == nullptr) {
        DestroyIfUnheld(objectFactory);
        DestroyIfUnheld(idFactory);
        return;
    }
    TypeRecord replaced;
    auto found = m_types.find(type);
    if (found != m_types.end()) {
        replaced = found->second;
        // The note points into the entry about to be erased; left in place, the next look-up would
        // read freed memory.
        m_lastType.store(nullptr, std::memory_order_relaxed);
        m_types.erase(found);
    }
    // The map keeps the pointer itself, not a copy of the text, so the type string must live as
    // long as its registration.
    TypeRecord& record = m_types[type];
    record.objectFactory = objectFactory;
    record.idFactory = idFactory;
    record.libRefType = libRefType != nullptr ? libRefType : "";
    // Another pointer of equal text loses its name to this one.
    m_names[type] = type;
    // Only after the new record is in, so a factory registered again is kept.
    DestroyIfUnheld(replaced.objectFactory);
    // If a type held X and Y and is registered again with X and Z, X is found in the new record
    // and stays, while Y goes unless another type or a name holds it.
    DestroyIfUnheld(replaced.idFactory);
}

void CItemLibraryDictionary::RegisterContentInfo(IContentInfo* content)
{
    if (content == nullptr || std::find(m_content.begin(), m_content.end(), content) != m_content.end()) {
        return;
    }
    m_content.push_back(content);
}

CItemLibraryDictionary::TypeRecord const* CItemLibraryDictionary::FindRecord(char const* type) const
{
    Types::value_type const* const noted = m_lastType.load(std::memory_order_relaxed);
    // Compares addresses, not text: equal text at another address is another type. Map entries do
    // not move when others are inserted, so the note stays good until its own entry is erased.
    if (noted != nullptr && noted->first == type) {
        return &noted->second;
    }
    auto const found = m_types.find(type);
    if (found == m_types.end()) {
        return nullptr;
    }
    m_lastType.store(&*found, std::memory_order_relaxed);
    return &found->second;
}

DataModelObjectFactory* CItemLibraryDictionary::GetDataModelFactory(char const* type)
{
    TypeRecord const* const record = FindRecord(type);
    return record != nullptr ? record->objectFactory : nullptr;
}

ItemIDImplFactory* CItemLibraryDictionary::GetItemIDFactoryForType(char const* type)
{
    TypeRecord const* const record = FindRecord(type);
    return record != nullptr ? record->idFactory : nullptr;
}

char const* CItemLibraryDictionary::GetLibRefTypeForType(char const* type)
{
    TypeRecord const* const record = FindRecord(type);
    // Points into the record's string, so it is valid until the type is registered again or the
    // dictionary goes.
    return record != nullptr ? record->libRefType.c_str() : nullptr;
}

char const* CItemLibraryDictionary::GetTypeFromLibRefType(char const* libRefType)
{
    if (libRefType == nullptr) {
        return nullptr;
    }
    for (auto const& entry : m_types) {
        // A comparison by text. Asking for "" finds the first type registered without a library
        // reference type.
        if (entry.second.libRefType == libRefType) {
            return entry.first;
        }
    }
    return nullptr;
}

char const* CItemLibraryDictionary::GetTypeFromValue(fyn4::IValue* value)
{
    if (value == nullptr) {
        return nullptr;
    }
    for (auto const& entry : m_types) {
        // The first factory that accepts wins, so when two would accept the same value, key order
        // decides, not registration order.
        if (entry.second.objectFactory != nullptr && entry.second.objectFactory->AcceptsValue(value)) {
            return entry.first;
        }
    }
    return nullptr;
}

char const* CItemLibraryDictionary::GetTypeFromTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const& type)
{
    for (auto const& entry : m_types) {
        // The handle is passed on as it is; whether an empty one matches is the factory's answer.
        if (entry.second.objectFactory != nullptr && entry.second.objectFactory->AcceptsTypeAsset(type)) {
            return entry.first;
        }
    }
    return nullptr;
}

char const* CItemLibraryDictionary::GetTypeFromValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const& asset)
{
    for (auto const& entry : m_types) {
        if (entry.second.objectFactory != nullptr && entry.second.objectFactory->AcceptsValueAsset(asset)) {
            return entry.first;
        }
    }
    return nullptr;
}

char const* CItemLibraryDictionary::GetTypeFromName(char const* name)
{
    // Checked before the conversion below, because a string_view cannot be made from a null
    // pointer.
    if (name == nullptr) {
        return nullptr;
    }
    return FindType(name);
}

char const* CItemLibraryDictionary::FindType(std::string_view name) const
{
    Names::value_type const* const entry = m_recentNames.Find(m_names, name);
    // Returns the pointer given at registration, not the map's copy of the text, because the
    // look-ups by type recognise only that address.
    return entry != nullptr ? entry->second : nullptr;
}

void CItemLibraryDictionary::RegisterItemIDFactory(char const* implName, ItemIDImplFactory* factory)
{
    if (implName == nullptr) {
        DestroyIfUnheld(factory);
        return;
    }
    ItemIDImplFactory*& slot = m_idFactories[implName];
    ItemIDImplFactory* const replaced = slot;
    // Overwritten before the old factory is checked; otherwise this slot would still count as
    // holding it and it would never be destroyed. A null factory leaves the name in the map, and a
    // look-up then gives null as for an unknown name.
    slot = factory;
    if (replaced != factory) {
        DestroyIfUnheld(replaced);
    }
}

ItemIDImplFactory* CItemLibraryDictionary::GetItemIDFactoryFromName(char const* implName)
{
    if (implName == nullptr) {
        return nullptr;
    }
    return FindItemIDFactory(implName);
}

ItemIDImplFactory* CItemLibraryDictionary::FindItemIDFactory(std::string_view implName) const
{
    IDFactories::value_type const* const entry = m_recentIDFactories.Find(m_idFactories, implName);
    return entry != nullptr ? entry->second : nullptr;
}

std::vector<IContentInfo*> const& CItemLibraryDictionary::GetContent(fyn4::IDataModelMgr*)
{
    // The live list, not a copy: later registrations show up in it and may invalidate iterators
    // taken from it.
    return m_content;
}

void CItemLibraryDictionary::PersistContent(fyn4::IDataModelMgr* manager)
{
    // By index: a content info may register another one while it persists.
    for (std::size_t i = 0; i < m_content.size(); ++i) {
        // The size is read again on each pass, so with two infos, a third registered by the first
        // is persisted in the same run.
        m_content[i]->PersistContent(manager);
    }
}

bool CItemLibraryDictionary::Holds(DataModelObjectFactory const* factory) const
{
    return std::any_of(m_types.begin(), m_types.end(),
                       [factory](auto const& entry) { return entry.second.objectFactory == factory; });
}

bool CItemLibraryDictionary::Holds(ItemIDImplFactory const* factory) const
{
    // Looks in both maps, since an identifier factory can be registered under a type, a name or
    // both.
    return std::any_of(m_types.begin(), m_types.end(),
                       [factory](auto const& entry) { return entry.second.idFactory == factory; }) ||
           std::any_of(m_idFactories.begin(), m_idFactories.end(),
                       [factory](auto const& entry) { return entry.second == factory; });
}

void CItemLibraryDictionary::DestroyIfUnheld(DataModelObjectFactory* factory)
{
    // Call this after the place giving the factory up has been cleared or overwritten, as the
    // search covers the current entries.
    if (factory != nullptr && !Holds(factory)) {
        delete factory;
    }
}

void CItemLibraryDictionary::DestroyIfUnheld(ItemIDImplFactory* factory)
{
    if (factory != nullptr && !Holds(factory)) {
        delete factory;
    }
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
