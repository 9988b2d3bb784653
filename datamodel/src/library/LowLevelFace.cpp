// The low-level face: type identifiers and their two caches, simple values
// made object-database values, the dictionary's content, the data source, and
// the include paths and factory include files that generated code needs.
#include "ItemLibrary.h"

#include "core/ItemIDLookup.h"

#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/FYNUtils.h>
#include <kesta/datamodel/ItemIDUnlock.h>

#include <ruv/pathexplorer.h>

#include <boost/filesystem.hpp>

#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

namespace {

char const kLibraryDirValue[] = "FYN_LIB_DIR";
char const kFactoryFolder[] = "../include/factory";
char const kFactoryBinaryFolder[] = "binary";
char const kHeaderType[] = ".h";

// The implementation of a type identifier: item type "Kesta_type" and a
// TypeItemIDImpl behind it; null for every other identifier.
TypeItemIDImpl* TypeImplOf(ItemID const& type)
{
    IBaseItemIDImpl* const impl = type.GetImpl().get();
    if (impl == nullptr || impl->GetItemType() != LibType::gType) {
        return nullptr;
    }
    return TypeItemIDImpl::GetSafeImpl(impl);
}

// The cached identifier for the key; on a miss the entry is made empty first
// (so that a type operation asking for the same key again finds it and does
// not recurse), then filled by compute. An entry whose computation throws is
// removed before the exception passes, so that a later call tries again.
template <class Cache, class Compute>
ItemID Cached(Cache& cache, typename Cache::key_type const& key, Compute const& compute)
{
    auto const found = cache.find(key);
    if (found != cache.end()) {
        return found->second;
    }
    auto const entry = cache.emplace(key, ItemID()).first;
    try {
        compute(entry->second);
    } catch (...) {
        cache.erase(entry);
        throw;
    }
    return entry->second;
}

}  // namespace

ItemID ItemLibrary::BuildTypeItemID(char const* typeId)
{
    ItemID result;
    if (typeId != nullptr) {
        ItemIDUnlock::Set(result, LibType::gType, typeId, nullptr);
    }
    return result;
}

void ItemLibrary::ConvertSimpleValue(CSimpleValue& value)
{
    if (value.GetType() == CSimpleValue::eFYNValue) {
        return;
    }
    fyn4::FYNPtr<fyn4::IValue> const converted = CreateValueFromSimpleValue(value, m_manager.GetPointee());
    value.SetInternalValue(converted.GetPointee());
}

ItemID ItemLibrary::DeriveTypeItemID(ItemID const& type, std::uint64_t argument)
{
    ItemID result;
    if (TypeItemIDImpl* const impl = TypeImplOf(type)) {
        impl->DeriveType(result, GetAccessor(), argument);
    }
    return result;
}

ItemID ItemLibrary::ResolveTypeItemID(ItemID const& type)
{
    ItemID result;
    if (TypeItemIDImpl* const impl = TypeImplOf(type)) {
        impl->ResolveType(result, GetAccessor());
    }
    return result;
}

ItemID ItemLibrary::SpecializeTypeItemID(ItemID const& type, ArgumentList const& arguments)
{
    if (TypeImplOf(type) == nullptr) {
        return ItemID();
    }
    return Cached(m_specialisations, SpecialisationKey(type, arguments), [&](ItemID& result) {
        // The identifier's own implementation, held for the call.
        StrongRef<IBaseItemIDImpl> const impl = type.GetImpl();
        TypeItemIDImpl::GetSafeImpl(impl.get())->SpecializeType(result, GetAccessor(), arguments);
    });
}

ItemID ItemLibrary::BuildSpecializedTypeItemID(std::string const& name, ArgumentList const& arguments)
{
    ItemIDImplFactory* const factory = FindItemIDFactoryFromName(TypeItemIDImpl::g_TypeImplType);
    if (factory == nullptr) {
        return ItemID();
    }
    return Cached(m_builtTypes, BuiltTypeKey(name, arguments), [&](ItemID& result) {
        StrongRef<IBaseItemIDImpl> const made = factory->CreateImpl();
        if (TypeItemIDImpl* const impl = TypeItemIDImpl::GetSafeImpl(made.get())) {
            impl->BuildSpecializedType(result, GetAccessor(), name, arguments);
        }
    });
}

void ItemLibrary::PersistContent()
{
    if (ItemLibraryDictionary* const dictionary = GetItemLibraryDictionary()) {
        dictionary->PersistContent(m_manager.GetPointee());
    }
}

std::vector<IContentInfo*> const& ItemLibrary::GetContent()
{
    if (ItemLibraryDictionary* const dictionary = GetItemLibraryDictionary()) {
        return dictionary->GetContent(m_manager.GetPointee());
    }
    static std::vector<IContentInfo*> const none;
    return none;
}

void ItemLibrary::SetLowLevelDataSource(fyn4::IDataSource* source)
{
    m_source = source;
}

void ItemLibrary::GetCppIncludePaths(std::set<std::string>& paths)
{
    std::vector<std::string> const listed = m_manager.GetPointeeNotNull()->GetIncludePaths();
    paths = std::set<std::string>(listed.begin(), listed.end());
}

void ItemLibrary::GetCppIncludeFiles(ItemID const&, std::set<std::string>& files)
{
    if (m_includeFilesStale) {
        fyn4::IDataModelMgr* const manager = m_manager.GetPointeeNotNull();
        std::vector<std::string> const names = manager->GetIncludeNames();
        std::set<std::string> found(names.begin(), names.end());

        boost::filesystem::path folder = boost::filesystem::system_complete(manager->GetNamedValue(kLibraryDirValue));
        folder /= kFactoryFolder;
        fyn4::FYNPtr<fyn4::IFYNInstance> const instance = manager->GetInstance();
        boost::filesystem::path const root =
            boost::filesystem::path(instance.GetPointeeNotNull()->GetPath()).parent_path();

        ruv::PathExplorer explorer(root.string());
        explorer.IncludeFilesIn((folder / kFactoryBinaryFolder).string()).OfType(kHeaderType);
        explorer.Explore([&found](std::string const& name) { found.insert(name); });
        // Kept only once whole: a scan that throws leaves the cache stale.
        m_includeFiles.swap(found);
        m_includeFilesStale = false;
    }
    files = m_includeFiles;
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
