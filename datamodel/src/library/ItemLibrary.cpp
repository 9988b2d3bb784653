/*
 * Hands out models for item identifiers and keeps the bookkeeping behind them. A request for a
 * volatile item goes to a factory and leaves no trace here; other items get a number in the index,
 * under which a living model is reused or a new one created and a failure remembered. The index
 * holds models weakly, so it is the accessors built around a model that keep it alive. Handles
 * given to factories lead back to the library through its client context, so a library needs
 * Initialize and SetClientContext before it serves models. Slaves are held by their master and
 * terminated with it.
 */
#include "ItemLibrary.h"

#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/FYNUtils.h>
#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/ItemAccessor.h>
#include <kesta/datamodel/ItemIDUnlock.h>
#include <kesta/datamodel/ItemLibrary.h>
#include <kesta/datamodel/ItemLibraryDictionary.h>
#include <kesta/datamodel/Internal/ContextFunctions.h>
#include <kesta/datamodel/Internal/ModelHandle.h>
#include <kesta/datamodel/Internal/NotificationInfo.h>

#include "core/ItemIDLookup.h"
#include "core/VolatileObjectFactories.h"
#include "core/TransientModels.h"
#include "core/faces/IItem.h"

#include <list>
#include <typeinfo>
#include <vector>

namespace kesta {
namespace datamodel {

namespace {

char const kUnknownErrorText[] = "Unknown error while initializing item ";
char const kOwnItemPath[] = "_ItemLibrary";

}  // namespace

namespace Internal {
char const kInvalidItemIDText[] = "Invalid ItemID";
}  // namespace Internal

MasterItemLibraryAccessor InitializeMasterLibrary(fyn4::IDataModelMgr* manager, fyn4::IDataSource* source)
{
    StrongRef<Internal::ItemLibrary> library = Internal::MakeDataObject<Internal::ItemLibrary>();
    library->Initialize(manager, source);
    MasterItemLibraryAccessor accessor;
    Internal::CreateClientContextForIData(StrongRef<Internal::IData>(library), accessor);
    // GetAccessor and the handles for factories lock this context; until it is set they have no
    // library context to give.
    library->SetClientContext(Internal::GetAccessorContext(accessor));
    // The client context holds the library from here on.
    library.reset();
    return accessor;
}

namespace Internal {

// ---------------------------------------------------------------------------
// Construction and destruction

ItemLibrary::ItemLibrary()
    : m_clientContext(),
      m_manager(),
      m_cppService(),
      m_source(),
      m_includeFiles(),
      m_includeFilesStale(true),
      m_master(),
      m_instance(),
      m_slaveId(0),
      m_outOfSync(false),
      m_lock(),
      m_nextSlaveId(1),
      m_slaves(),
      m_appliedVersion(~std::uint64_t(0)),
      m_loadVersion(~std::uint64_t(0)),
      m_referenceCache(),
      m_index(),
      m_ownID(),
      m_changeNesting(0),
      m_outerBlockGuarded(true),
      m_beginChange(MakeIntrusive<CBeginChangeNotification>()),
      m_endChange(MakeIntrusive<CEndChangeNotification>()),
      m_undoGuard(MakeIntrusive<CUndoGuardNotification>()),
      m_redoGuard(MakeIntrusive<CRedoGuardNotification>()),
      m_namedObjects(),
      m_specialisations(),
      m_builtTypes(),
      m_terminatingForMaster(false)
{
    // Set in the constructor because Initialize indexes this item. Its type is the one by which
    // GetItemModelAt knows to answer the library itself.
    ItemIDUnlock::Set(m_ownID, LibType::gItemLibrary, nullptr, kOwnItemPath);
}

ItemLibrary::~ItemLibrary()
{
    // An exception leaving a destructor would end the program. Each step has its own try, so a
    // failure in the cache does not keep the slaves from being terminated.
    try {
        ClearReferenceCache();
    } catch (...) {
    }
    try {
        TerminateAllSlaves();
    } catch (...) {
    }
    for (IntrusiveRef<IBaseNotificationInfo>* info : {&m_beginChange, &m_endChange, &m_undoGuard, &m_redoGuard}) {
        info->reset();
    }
    // Each object leaves the map before it is deleted, so a destructor that looks there does not
    // find itself. Starting from begin() every round keeps the loop valid if the map changes
    // meanwhile.
    while (!m_namedObjects.empty()) {
        auto const first = m_namedObjects.begin();
        INamedObject* const object = first->second;
        m_namedObjects.erase(first);
        delete object;
    }
}

// Each cast picks the base through which the answer becomes an IUnspecified, so a caller may cast
// it back only to the interface it asked for. The context plays a part only in the base class's
// case; an unknown id gives null.
IUnspecified* ItemLibrary::GetInterface(eInterfaceID id, StrongRef<IContext> const& context)
{
    switch (id) {
    case kUnspecifiedInterfaceID:
        return BaseData::GetInterface(id, context);
    case kItemLibraryInterfaceID:
    case kItemLibraryInternalInterfaceID:
        return static_cast<IItemLibraryInternal*>(this);
    case kLowLevelItemLibraryInterfaceID:
        return static_cast<ILowLevelItemLibrary*>(this);
    case kItemLibraryModifierInterfaceID:
        return static_cast<IItemLibraryModifyInternal*>(this);
    case kMasterItemLibraryInterfaceID:
        return static_cast<IMasterItemLibrary*>(this);
    case kSlaveItemLibraryInterfaceID:
        return static_cast<ISlaveItemLibrary*>(this);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Set-up and internal operations

void ItemLibrary::Initialize(fyn4::IDataModelMgr* manager, fyn4::IDataSource* source)
{
    m_manager = manager;
    m_source = source;
    fyn4::FYNPtr<fyn4::IFYNInstance> const instance = m_manager.GetPointeeNotNull()->GetInstance();
    m_cppService = fyn4::ICppService::GetCppService(instance.GetPointee());

    // The library is the first entry of its own index, number 0, so a request for its item finds
    // it alive and needs no factory. The entry's reference is weak; a strong one would make the
    // library keep itself alive.
    ItemIndexTable::Entry own(m_ownID);
    own.m_model = GetSelf();
    std::uint64_t index = ItemIndexTable::kNoItemIndex;
    m_index.Insert(own, index);
}

ItemLibraryInternalAccessor ItemLibrary::GetAccessor()
{
    ItemLibraryInternalAccessor accessor;
    StrongRef<IContext> const context = m_clientContext.Lock();
    if (context) {
        accessor.InitializeFromContext(ContextID(context, kNoIndex));
    }
    return accessor;
}

IUnspecified* ItemLibrary::OwnInternalFace()
{
    // The qualified name bypasses virtual dispatch, and an empty context will do because this case
    // does not read it.
    return ItemLibrary::GetInterface(kItemLibraryInternalInterfaceID, StrongRef<IContext>());
}

// Ties a model to its library, index and item. Transient models pass kNoItemIndex, as they have no
// entry to point back to.
ModelHandle ItemLibrary::MakeModelHandle(std::uint64_t index, ItemID const& item)
{
    ModelHandle handle;
    StrongRef<IContext> library = m_clientContext.Lock();
    handle.Tie(ModelTie{library, OwnInternalFace(), index, item, nullptr});
    return handle;
}

bool ItemLibrary::IsMaster() const
{
    // Set by the master around a slave's termination: until it is cleared the slave does not count
    // as a master, whatever m_master holds by then.
    if (m_terminatingForMaster) {
        return false;
    }
    return m_master == SoftRef<ItemLibrary>();
}

// A pure lookup: it neither numbers the item nor creates a model. An unknown item yields the
// all-ones index, which is past the end, and so null, as does a model that has expired.
StrongRef<IData> ItemLibrary::FindItemModel(ItemID const& item)
{
    bool valid = false;
    ItemIndexTable::Entry& entry = m_index.GetEntry(m_index.FindIndex(item), valid);
    return valid ? entry.m_model.Lock() : StrongRef<IData>();
}

void ItemLibrary::AddSlave(std::uint32_t id, SlaveItemLibraryAccessor const& accessor,
                           StrongRef<ItemLibrary> const& slave)
{
    // An id used before has its entry overwritten, which releases the former slave and accessor.
    SlaveEntry& entry = m_slaves[id];
    entry.m_accessor = accessor;
    entry.m_library = slave;
}

void ItemLibrary::TerminateAllSlaves()
{
    // Off the map first: what the slaves' termination and release run finds
    // no half-walked map.
    std::map<std::uint32_t, SlaveEntry> slaves;
    slaves.swap(m_slaves);
    // Weak, so that the list itself keeps no slave alive and can tell afterwards which of them
    // have other holders.
    std::vector<SoftRef<ItemLibrary>> terminated;
    terminated.reserve(slaves.size());
    for (auto& slot : slaves) {
        // Keeps the slave alive to the end of this round, past the reset of the map's own
        // reference.
        StrongRef<ItemLibrary> const slave = slot.second.m_library;
        if (!slave) {
            continue;
        }
        terminated.push_back(slave);
        // Must precede the termination, during which IsMaster may be asked.
        slave->m_terminatingForMaster = true;
        slave->TerminateInternal(false);
        slot.second.m_library.reset();
    }
    // The accessors go before the survivors are looked for, since one of them may be a slave's
    // last holder.
    slaves.clear();
    // A slave that others still hold is on its own again.
    for (SoftRef<ItemLibrary> const& weak : terminated) {
        if (StrongRef<ItemLibrary> const slave = weak.Lock()) {
            slave->m_terminatingForMaster = false;
        }
    }
}

bool ItemLibrary::AddToReferenceCache(ItemID const& item, UnspecifiedAccessor const& accessor)
{
    // An item already cached keeps its old accessor, and the answer is false.
    return m_referenceCache.emplace(item, accessor).second;
}

ItemID const& ItemLibrary::GetLibraryItem()
{
    return m_ownID;
}

// ---------------------------------------------------------------------------
// Models

UnspecifiedAccessor ItemLibrary::GetModel(ItemID const& item, std::string* error)
{
    IBaseItemIDImpl* const impl = UsableImpl(item);
    if (impl == nullptr) {
        if (error != nullptr) {
            *error = Internal::kInvalidItemIDText;
        }
        return UnspecifiedAccessor();
    }
    // Volatile items bypass the index, so nothing is remembered of them: a creation that failed is
    // simply tried again on the next request.
    if (impl->IsVolatile()) {
        UnspecifiedAccessor accessor;
        BindTransientModel(item, error, accessor);
        return accessor;
    }
    return GetModelFromIndex(GetItemIndex(item), error);
}

void ItemLibrary::BindTransientModel(ItemID const& item, std::string* error, BaseAccessor& target)
{
    if (StrongRef<IData> model = GetItemModel(item, nullptr, error)) {
        CreateClientContextForIData(std::move(model), target);
    }
}

// When no model can be had, the target keeps whatever it was attached to and no error text is
// reported.
void ItemLibrary::BindModel(ItemID const& item, BaseAccessor& target)
{
    IBaseItemIDImpl* const impl = UsableImpl(item);
    if (impl != nullptr && impl->IsVolatile()) {
        BindTransientModel(item, nullptr, target);
        return;
    }
    UnspecifiedAccessor const model = GetModel(item, nullptr);
    if (model.IsValidContext()) {
        target.AttachTo(model);
    }
}

// For a caller that gives its item away: the id and value are passed on by address for the new
// model to use, so they should not be relied on afterwards. An item that is not volatile takes the
// ordinary path and is left alone.
void ItemLibrary::BindModel(TransientItem& item, BaseAccessor& target)
{
    IBaseItemIDImpl* const impl = UsableImpl(item.id);
    if (impl == nullptr || !impl->IsVolatile()) {
        BindModel(item.id, target);
        return;
    }
    if (StrongRef<IData> model = MakeTransientModel(item.id, *impl, &item, nullptr)) {
        CreateClientContextForIData(std::move(model), target);
    }
}

namespace {

// True means that the library took the request, not that a model was bound. Null is ruled out
// first because typeid of a dereferenced null pointer throws. The comparison is of exact types, so
// a class derived from ItemLibrary is refused too; after it the downcast cannot go wrong.
template <class Item>
bool BindInOwnLibrary(IItemLibraryInternal* library, Item& item, BaseAccessor& target)
{
    if (library == nullptr || typeid(*library) != typeid(ItemLibrary)) {
        return false;
    }
    static_cast<ItemLibrary*>(library)->BindModel(item, target);
    return true;
}

}  // namespace

bool BindItemModel(IItemLibraryInternal* library, ItemID const& item, BaseAccessor& target)
{
    return BindInOwnLibrary(library, item, target);
}

bool BindItemModel(IItemLibraryInternal* library, TransientItem& item, BaseAccessor& target)
{
    return BindInOwnLibrary(library, item, target);
}

UnspecifiedAccessor ItemLibrary::GetModelFromIndex(std::uint64_t index, std::string* error)
{
    // One accessor returned from every path, made in the caller's place.
    UnspecifiedAccessor accessor;
    // Comes before the look at the cached accessor, because for a type item this call may be what
    // creates it.
    StrongRef<IData> model = GetItemModelAt(index, error);
    if (!model) {
        return accessor;
    }
    bool valid = false;
    ItemIndexTable::Entry& entry = m_index.GetEntry(index, valid);
    UnspecifiedAccessor const* const cached = valid ? entry.CachedAccessor() : nullptr;
    // Accessors of a type item share the cached context; for other items each call makes a new one
    // around the model.
    if (cached != nullptr && cached->IsValid()) {
        accessor = *cached;
    } else {
        CreateClientContextForIData(std::move(model), accessor);
    }
    return accessor;
}

StrongRef<IData> ItemLibrary::MakeTransientModel(ItemID const& item, IBaseItemIDImpl& impl,
                                                 TransientItem* handedOver, std::string* error)
{
    DataModelObjectFactory* const factory = FindDataModelFactory(impl.GetItemType());
    if (factory == nullptr) {
        return StrongRef<IData>();
    }
    std::string text;
    try {
        // Two ways to create: a factory that takes the tie directly, or the general Create with a
        // handle and error text. The first is tried only for factories that say they support it.
        if (TransientObjectFactory* const own = AsTiedTransientFactory(factory); own != nullptr && own->CreatesTied()) {
            // The module's own transient models: tied here, without a
            // handle made only to be copied. They write no error text.
            StrongRef<IContext> context = m_clientContext.Lock();
            ModelTie tie{context, OwnInternalFace(), ModelHandle::kNoItemIndex, item, nullptr};
            if (handedOver != nullptr && handedOver->value.IsValid()) {
                // The value the item points at, held by the caller already.
                tie.value = handedOver->value.GetPointee();
                tie.ownValue = &handedOver->value;
            } else {
                // Without a value from the caller it is looked up from the item: through the
                // wrapped pointer for a data wrapper, otherwise by UID and path.
                tie.value = ResolveFYNValue(item);
            }
            if (handedOver != nullptr) {
                tie.ownItem = &handedOver->id;
            }
            return own->CreateTied(tie);
        }
        StrongRef<IData> model = factory->Create(MakeModelHandle(ModelHandle::kNoItemIndex, item), text);
        // The text is passed on even when a model came with it, so text alone does not mean
        // failure.
        if (error != nullptr && !text.empty()) {
            *error = text;
        }
        return model;
    } catch (...) {
        // As for indexed items: the failure becomes the error text.
        if (text.empty()) {
            text = kUnknownErrorText + MakeModelHandle(ModelHandle::kNoItemIndex, item).GetNameForErrorReport();
        }
    }
    if (error != nullptr) {
        *error = text;
    }
    return StrongRef<IData>();
}

// The index is written for items that are not volatile, so a caller must preset it to tell the
// cases apart. An empty item goes through too: GetItemIndex answers kNoItemIndex, which
// GetItemModelAt finds invalid, and the result is null.
StrongRef<IData> ItemLibrary::GetItemModel(ItemID const& item, std::uint64_t* index, std::string* error)
{
    IBaseItemIDImpl* const impl = item.GetImpl().get();
    if (impl != nullptr && impl->IsVolatile()) {
        return MakeTransientModel(item, *impl, nullptr, error);
    }
    std::uint64_t const found = GetItemIndex(item);
    if (index != nullptr) {
        *index = found;
    }
    return GetItemModelAt(found, error);
}

StrongRef<IData> ItemLibrary::GetItemModelAt(std::uint64_t index, std::string* error)
{
    bool valid = false;
    // This reference is used across the factory call, which may ask the library for further items
    // and so grow the index. That is sound because growing does not move entries.
    ItemIndexTable::Entry& entry = m_index.GetEntry(index, valid);
    if (!valid) {
        return StrongRef<IData>();
    }
    if (error != nullptr && !entry.GetError().empty()) {
        *error = entry.GetError();
    }
    StrongRef<IData> const alive = entry.m_model.Lock();
    if (alive) {
        return alive;
    }
    // A failed creation is not retried while the entry lives.
    if (!entry.GetError().empty()) {
        return StrongRef<IData>();
    }

    ModelHandle const handle = MakeModelHandle(index, entry.m_item);
    // Reached only when a model has to be created: living models and remembered failures are still
    // answered out of sync. It stands before the try, so the exception reaches the caller instead
    // of becoming the item's lasting error text.
    if (m_outOfSync) {
        throw SlaveItemLibraryAccessor::OutOfSynchException();
    }
    char const* const itemType = entry.m_item.GetType();
    StrongRef<IData> model;
    // What the factory writes is the entry's, also when it throws or still
    // answers a model.
    std::string text;
    try {
        // Factories come first, so the library answers for its own type only if none is registered
        // for it.
        if (DataModelObjectFactory* const factory = FindDataModelFactory(itemType)) {
            model = factory->Create(handle, text);
        } else if (itemType == LibType::gItemLibrary) {
            // The library is the model of its own item.
            model = GetSelf();
        }
    } catch (...) {
        model.reset();
    }
    // No failure goes without a text, because the text is what stops the next request from trying
    // again.
    if (!model && text.empty()) {
        text = kUnknownErrorText + handle.GetNameForErrorReport();
    }
    entry.SetError(std::move(text));
    // Read back from the entry, as the local text has been moved from.
    if (error != nullptr && !entry.GetError().empty()) {
        *error = entry.GetError();
    }
    if (model) {
        // Weak: the returned reference is what keeps a new model alive until the caller builds an
        // accessor on it.
        entry.m_model = model;
        if (itemType == LibType::gType) {
            // Type items keep their model through the cached accessor.
            CreateClientContextForIData(model, entry.Accessor());
        }
    }
    return model;
}

std::uint64_t ItemLibrary::GetItemIndex(ItemID const& item)
{
    // Looked up first so that a known item costs no temporary entry. For an empty item both steps
    // give kNoItemIndex, and nothing is added.
    std::uint64_t const found = m_index.FindIndex(item);
    if (m_index.IsValidIndex(found)) {
        return found;
    }
    std::uint64_t index = ItemIndexTable::kNoItemIndex;
    m_index.Insert(ItemIndexTable::Entry(item), index);
    return index;
}

void ItemLibrary::ReleaseItemModel(std::uint64_t index)
{
    bool valid = false;
    ItemIndexTable::Entry& entry = m_index.GetEntry(index, valid);
    if (!valid) {
        return;
    }
    if (entry.m_model.IsExpired()) {
        // A model that is gone (this runs from its destructor): the reference
        // only keeps its storage, which shares the model's allocation.
        entry.m_model.reset();
        return;
    }
    // The model still lives but is disowned: with model and error forgotten, the next request
    // creates a new one, even after an earlier failure.
    entry.SetError(std::string());
    entry.m_model.reset();
}

// ---------------------------------------------------------------------------
// Connection to the object database

fyn4::IDataModelMgr* ItemLibrary::GetDataModelMgr()
{
    return m_manager.GetPointee();
}

fyn4::IDataSource* ItemLibrary::GetLowLevelDataSource()
{
    return m_source.GetPointee();
}

fyn4::ICppService* ItemLibrary::GetCppService()
{
    return m_cppService.GetPointee();
}

// Two kinds of item name a type: a type item, found through the manager by UID and path, and a
// wrapper around a type's pointer, which is asked for its database object and that object's
// handle. Others get an empty handle.
fyn4::FYNHandle<fyn4::ITypeAsset> ItemLibrary::ResolveFYNType(ItemID const& item)
{
    IBaseItemIDImpl* const impl = UsableImpl(item);
    if (impl == nullptr) {
        return fyn4::FYNHandle<fyn4::ITypeAsset>();
    }
    char const* const itemType = impl->GetItemType();
    if (itemType == LibType::gType) {
        return Internal::ResolveFYNType(m_manager.GetPointee(), ItemIDUnlock::GetItemIDUID(item),
                                        ItemIDUnlock::GetItemIDPath(item));
    }
    if (itemType == LibType::gVolatileTypePointerWrapper) {
        VolatilePointerItemIDImpl* const wrapper = VolatilePointerItemIDImpl::GetSafeImpl(impl);
        fyn4::IDbObject* const object =
            wrapper != nullptr ? fyn4::QueryInterfaceRaw<fyn4::IDbObject>(wrapper->GetPointer()) : nullptr;
        if (object == nullptr) {
            return fyn4::FYNHandle<fyn4::ITypeAsset>();
        }
        return fyn4::HandleCast<fyn4::ITypeAsset>(object->GetHandle());
    }
    return fyn4::FYNHandle<fyn4::ITypeAsset>();
}

// The path plays no part, so items that differ only in path lead to the same asset. Type items are
// turned away; ResolveFYNType serves them.
fyn4::FYNHandle<fyn4::IValueAsset> ItemLibrary::ResolveFYNAsset(ItemID const& item)
{
    IBaseItemIDImpl* const impl = UsableImpl(item);
    if (impl == nullptr || impl->GetItemType() == LibType::gType) {
        return fyn4::FYNHandle<fyn4::IValueAsset>();
    }
    char const* itemType = nullptr;
    return Internal::ResolveFYNAsset(m_manager.GetPointee(), ItemIDUnlock::GetItemIDUID(item), itemType);
}

fyn4::IValue* ItemLibrary::ResolveFYNValue(ItemID const& item)
{
    IBaseItemIDImpl* const impl = UsableImpl(item);
    if (impl == nullptr) {
        return nullptr;
    }
    char const* const itemType = impl->GetItemType();
    if (itemType == LibType::gType) {
        return nullptr;
    }
    // The wrapper carries the object's address, so nothing is looked up in the database; a pointer
    // to something that is not a value gives null.
    if (itemType == LibType::gVolatileDataPointerWrapper) {
        VolatilePointerItemIDImpl* const wrapper = VolatilePointerItemIDImpl::GetSafeImpl(impl);
        return wrapper != nullptr ? fyn4::QueryInterfaceRaw<fyn4::IValue>(wrapper->GetPointer()) : nullptr;
    }
    char const* foundType = nullptr;
    return Internal::ResolveFYNValue(m_manager.GetPointee(), ItemIDUnlock::GetItemIDUID(item),
                                     ItemIDUnlock::GetItemIDPath(item), foundType);
}

INotificationDispatch* ItemLibrary::GetNotificationDispatch()
{
    return this;
}

// ---------------------------------------------------------------------------
// Item-change notifications

void ItemLibrary::OnTopoChange(ItemAccessor& item)
{
    IItem* const face = item.GetTypedInterface<IItem>();
    if (face == nullptr) {
        return;
    }
    // A copy: dropping cached accessors may destroy the model that owns it.
    ItemID const changed = face->GetItemID();
    // Null for an identifier that is not of the persistent kind; the cache is then left as it is.
    ItemIDImpl* const impl = ItemIDImpl::GetSafeImpl(changed.GetImpl().get());
    if (impl == nullptr) {
        return;
    }
    std::vector<std::map<ItemID, UnspecifiedAccessor>::iterator> matching;
    // One change can match several keys, so the whole cache is walked. The iterators collected
    // stay good during the erasing below, since erasing from a std::map invalidates only the
    // erased element's.
    for (auto it = m_referenceCache.begin(); it != m_referenceCache.end(); ++it) {
        if (ItemIDImpl::IsEqualObject(impl, ItemIDImpl::GetSafeImpl(it->first.GetImpl().get()))) {
            matching.push_back(it);
        }
    }
    // Erased first, destroyed after: a context or model that goes with its
    // accessor may call back into the library and its cache.
    std::list<UnspecifiedAccessor> dropped;
    for (auto const& it : matching) {
        // The copy shares the accessor's context, so erasing the map's own accessor does not yet
        // release it.
        dropped.push_back(it->second);
        m_referenceCache.erase(it);
    }
    dropped.clear();
}

// Neither value nor UI changes affect the cached references; of the three notifications only a
// topology change drops any.
void ItemLibrary::OnValueChange(ItemAccessor&) {}

void ItemLibrary::OnUIChange(ItemAccessor&) {}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
