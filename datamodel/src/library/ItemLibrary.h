// The item library: one object per opened data model, master or slave. It is
// a data object reached through accessors on client contexts that hold it
// strongly; each accessor kind gets the face that answers its interface id.
// The library holds its own client context only weakly, its master weakly
// and its slaves strongly.
#pragma once

#include "ItemIndexTable.h"

#include "core/BaseData.h"
#include "core/faces/IItemLibraryInternal.h"
#include "core/faces/ILowLevelItemLibrary.h"
#include "library/faces/IItemLibraryModifyInternal.h"
#include "library/faces/IMasterItemLibrary.h"
#include "library/faces/INotificationDispatch.h"
#include "library/faces/ISlaveItemLibrary.h"

#include <kesta/datamodel/IBaseClassificationItemNotification.h>
#include <kesta/datamodel/Internal/INamedObject.h>
#include <kesta/datamodel/Internal/ItemLibraryInternalAccessor.h>
#include <kesta/datamodel/Internal/ModelHandle.h>
#include <kesta/datamodel/IntrusiveRef.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/SlaveItemLibraryAccessor.h>
#include <kesta/datamodel/StrongRef.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <boost/thread/recursive_mutex.hpp>

#include <fyn4/fyn4.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace zan {
namespace fwk {
class CBaseCommand;
}
}  // namespace zan

namespace kesta {
namespace datamodel {
namespace Internal {

struct IBaseNotificationInfo;
struct TransientItem;

// The error text of a model asked for an empty or invalid identifier, and
// the name of such an item.
extern char const kInvalidItemIDText[];

class ItemLibrary : public BaseData,
                    public IItemLibraryInternal,
                    public ILowLevelItemLibrary,
                    public IMasterItemLibrary,
                    public ISlaveItemLibrary,
                    public IItemLibraryModifyInternal,
                    public INotificationDispatch,
                    public IBaseClassificationItemNotification {
public:
    using ArgumentList = TypeItemIDImpl::ArgumentList;

    // A master's hold on one slave: an accessor on the slave's client
    // context and a reference to the slave.
    struct SlaveEntry {
        SlaveItemLibraryAccessor m_accessor;
        StrongRef<ItemLibrary> m_library;
    };

    ItemLibrary();
    ItemLibrary(ItemLibrary const&) = delete;
    ItemLibrary& operator=(ItemLibrary const&) = delete;
    // Drops the reference cache, terminates and drops the slaves, releases
    // the shared payloads and deletes the named objects. Does not terminate
    // the library itself.
    ~ItemLibrary() override;

    // Id 0: the library as IData; the library ids: their faces; else null.
    IUnspecified* GetInterface(eInterfaceID id, StrongRef<IContext> const& context) override;

    // -- Set-up and internal operations ------------------------------------

    // Stores the manager and the source and enters the library's own item
    // (whose model is the library) into the item index. A null manager
    // throws fyn4::ExBase::NullPtr.
    void Initialize(fyn4::IDataModelMgr* manager, fyn4::IDataSource* source);
    // The context that set-up bound the library to; held weakly.
    void SetClientContext(SoftRef<IContext> const& context) { m_clientContext = context; }
    // An accessor on the library's client context at -1; unbound once that
    // context is gone.
    ItemLibraryInternalAccessor GetAccessor();
    // A model handle for the item at index, its accessor on the library's
    // client context (unbound once that context is gone).
    ModelHandle MakeModelHandle(std::uint64_t index, ItemID const& item);
    // What the library answers an internal accessor with.
    IUnspecified* OwnInternalFace();
    // GetModel's answer for the item, bound onto target instead.
    void BindModel(ItemID const& item, BaseAccessor& target);
    // The same for a transient item handed over whole: a model that the
    // library ties itself takes its identifier and value reference over.
    void BindModel(TransientItem& item, BaseAccessor& target);
    // Transient items stay out of the index: a new model on a new client
    // context (target's) on every request.
    void BindTransientModel(ItemID const& item, std::string* error, BaseAccessor& target);
    // True without a live master (a slave whose master is gone counts as a
    // master), except while the master terminates this slave.
    bool IsMaster() const;
    // The live model of an indexed item; never makes one, never adds an entry.
    StrongRef<IData> FindItemModel(ItemID const& item);

    // The slave side of a master and slave pair.
    void SetMasterLibrary(SoftRef<ItemLibrary> const& master) { m_master = master; }
    void AddSlave(std::uint32_t id, SlaveItemLibraryAccessor const& accessor, StrongRef<ItemLibrary> const& slave);
    // Prepares this library as a slave of the master, under the master's
    // lock: a new object-database instance over the master's committed data,
    // a fresh item index, and the versions of the last commit. Object-database
    // failures pass on (fyn4::ExBase::NullPtr); a master that is gone leaves
    // the library as it is.
    void InitializeSlave(SoftRef<ItemLibrary> const& master);
    // After a commit: each slave is out of sync exactly when its load
    // version differs from the master's.
    void MarkSlavesAfterCommit();
    std::uint32_t GetSlaveId() const { return m_slaveId; }
    // Marked by the master's commit; model creation then refuses to run.
    void SetOutOfSync(bool outOfSync) { m_outOfSync = outOfSync; }
    bool IsOutOfSync() const { return m_outOfSync; }
    boost::recursive_mutex& GetLock() { return m_lock; }

    // Terminates every slave as a slave, then drops them.
    void TerminateAllSlaves();
    // Drops every model and cache and releases the object database (a
    // slave's own instance is closed); a master also clears the sync
    // manager's log. resetting: for a slave's reset.
    void TerminateInternal(bool resetting);

    // The reference cache: one accessor per item. Nothing is overwritten.
    bool AddToReferenceCache(ItemID const& item, UnspecifiedAccessor const& accessor);
    // Each cached accessor keeps its model, which keeps the library: emptied
    // on termination and when a slave applies transactions.
    void ClearReferenceCache();
    bool IsInReferenceCache(ItemID const& item) const { return m_referenceCache.count(item) != 0; }
    std::size_t GetReferenceCacheSize() const { return m_referenceCache.size(); }

    ItemIndexTable const& GetItemIndexTable() const { return m_index; }

    // The depth of open change blocks, as the dispatcher has counted them.
    std::uint64_t GetChangeNesting() const { return m_changeNesting; }

    // -- IItemLibrary (every face that carries it) --------------------------

    ItemID const& GetLibraryItem() override;
    UnspecifiedAccessor GetModel(ItemID const& item, std::string* error) override;
    std::string GetItemName(ItemID const& item, bool name, char const* text) override;
    std::string GetItemURI(ItemID const& item) override;
    std::string GetItemTags(ItemID const& item, char const* key) override;
    ItemLibraryAccessor::Permission GetItemPermission(ItemID const& item) override;
    bool ItemIsReadOnly(ItemID const& item) override;
    bool ItemIsDirty(ItemID const& item) override;
    bool ItemIsFactory(ItemID const& item) override;
    ItemID BuildItemID(char const* objectId, char const* valuePath) override;
    LibRef GetLibRefFromAccessor(UnspecifiedAccessor from, UnspecifiedAccessor top, bool withItem) override;
    UnspecifiedAccessor GetAccessorFromLibRef(LibRef const& reference, UnspecifiedAccessor parent) override;
    std::uint64_t GetCurrentVersion() override;
    void Terminate() override;
    void GetCppIncludePaths(std::set<std::string>& paths) override;
    void GetCppIncludeFiles(ItemID const& item, std::set<std::string>& files) override;
    void SetLowLevelDataSource(fyn4::IDataSource* source) override;

    // -- IItemLibraryInternal -----------------------------------------------

    UnspecifiedAccessor GetModelFromIndex(std::uint64_t index, std::string* error) override;
    StrongRef<IData> GetItemModel(ItemID const& item, std::uint64_t* index, std::string* error) override;
    StrongRef<IData> GetItemModelAt(std::uint64_t index, std::string* error) override;
    std::uint64_t GetItemIndex(ItemID const& item) override;
    ItemID BuildItemIDFromValue(char const* objectId, char const* valuePath, bool* found) override;
    void ReleaseItemModel(std::uint64_t index) override;
    fyn4::IDataModelMgr* GetDataModelMgr() override;
    fyn4::IDataSource* GetLowLevelDataSource() override;
    fyn4::ICppService* GetCppService() override;
    fyn4::FYNHandle<fyn4::ITypeAsset> ResolveFYNType(ItemID const& item) override;
    fyn4::FYNHandle<fyn4::IValueAsset> ResolveFYNAsset(ItemID const& item) override;
    fyn4::IValue* ResolveFYNValue(ItemID const& item) override;
    CSimpleValue GetItemMetaData(ItemID const& item, char const* key) override;
    bool HasItemMetaData(ItemID const& item, char const* key) override;
    INamedObject* FindNamedObject(char const* name) override;
    void RegisterNamedObject(INamedObject* object) override;
    INotificationDispatch* GetNotificationDispatch() override;

    // -- ILowLevelItemLibrary -----------------------------------------------

    ItemID BuildTypeItemID(char const* typeId) override;
    void ConvertSimpleValue(CSimpleValue& value) override;
    ItemID DeriveTypeItemID(ItemID const& type, std::uint64_t argument) override;
    ItemID ResolveTypeItemID(ItemID const& type) override;
    ItemID SpecializeTypeItemID(ItemID const& type, ArgumentList const& arguments) override;
    ItemID BuildSpecializedTypeItemID(std::string const& name, ArgumentList const& arguments) override;
    void PersistContent() override;
    std::vector<IContentInfo*> const& GetContent() override;

    // -- IMasterItemLibrary and ISlaveItemLibrary ---------------------------

    std::uint64_t GetCurrentLoadVersion() override;
    SlaveItemLibraryAccessor CreateSlave() override;
    ITransactionBlock* GetTransactionBlock(std::uint64_t from, std::uint64_t to) override;
    bool ApplyTransactionBlock(ITransactionBlock* block) override;
    void ResetSlave() override;

    // -- IItemLibraryModifyInternal -----------------------------------------

    bool BeginChanges(bool strict, zan::fwk::ICommandManager* manager) override;
    void EndChanges(zan::fwk::ICommandManager* manager) override;
    void Backcomp(bool start, ItemID const& item, zan::fwk::ICommandManager* manager) override;
    CNotificationMarker* CreateItemAdded(ItemID const& item) override;
    CNotificationMarker* CreateItemToBeRemoved(ItemID const& item) override;
    CNotificationMarker* CreateDBSourceItemToBeRemoved(char const* objectId) override;
    bool CommitToDisk(bool& vetoed, std::list<std::string>* list, bool flag, QelUID const& commitId) override;
    bool SetItemTags(ItemID const& item, char const* key, char const* tags,
                     zan::fwk::ICommandManager* manager) override;

    // -- INotificationDispatch ----------------------------------------------

    void DispatchNotification(ItemID const& client, IBaseNotificationInfo* payload) override;

    // -- IBaseClassificationItemNotification --------------------------------

    // A changed persistent item drops the cached reference accessors of
    // every identifier naming the same object, whatever their item types.
    void OnTopoChange(ItemAccessor& item) override;
    void OnValueChange(ItemAccessor& item) override;
    void OnUIChange(ItemAccessor& item) override;

private:
    // The new model of a transient item (impl is its implementation,
    // volatile), made by the factory of its item type; handedOver, when set,
    // is the item as its caller hands it over (its id is item).
    StrongRef<IData> MakeTransientModel(ItemID const& item, IBaseItemIDImpl& impl, TransientItem* handedOver,
                                        std::string* error);

    // -- Change side --------------------------------------------------------

    // A new marker addressed to the library's own item, owned by the caller.
    CNotificationMarker* MakeLibraryMarker(int type, IBaseNotificationInfo* doPayload,
                                           IBaseNotificationInfo* undoPayload);
    // Makes such a marker and runs it in the manager (not null).
    void RunLibraryMarker(zan::fwk::ICommandManager* manager, int type, IBaseNotificationInfo* doPayload,
                          IBaseNotificationInfo* undoPayload);
    // Content clients first, then library clients.
    void TellBeginChanges();
    void TellEndChanges();
    // A payload for an item goes to its live model, wrapped in a begin and an
    // end of changes outside a change block.
    void DispatchToItem(ItemID const& item, IBaseNotificationInfo* payload);
    // Every live model of an indexed persistent item of that object.
    void ReleaseModelsOfObject(std::string const& objectId);

    // Termination's part for the clients: library clients, then data-release
    // and row clients; self is the library.
    void TellClientsTerminated(StrongRef<IData> const& self);

    // The database object of a persistent item, by its object id; a null
    // handle for every other identifier and without a manager.
    fyn4::FYNHandle<fyn4::IDbObject> GetItemObject(ItemID const& item);

    using SpecialisationKey = std::pair<ItemID, ArgumentList>;
    using BuiltTypeKey = std::pair<std::string, ArgumentList>;

    SoftRef<IContext> m_clientContext;
    fyn4::FYNPtr<fyn4::IDataModelMgr> m_manager;
    fyn4::FYNPtr<fyn4::ICppService> m_cppService;
    fyn4::FYNPtr<fyn4::IDataSource> m_source;
    std::set<std::string> m_includeFiles;
    bool m_includeFilesStale;
    SoftRef<ItemLibrary> m_master;
    fyn4::FYNPtr<fyn4::IFYNInstance> m_instance;
    std::uint32_t m_slaveId;
    bool m_outOfSync;
    boost::recursive_mutex m_lock;
    std::uint32_t m_nextSlaveId;
    std::map<std::uint32_t, SlaveEntry> m_slaves;
    std::uint64_t m_appliedVersion;
    std::uint64_t m_loadVersion;
    std::map<ItemID, UnspecifiedAccessor> m_referenceCache;
    ItemIndexTable m_index;
    ItemID m_ownID;
    std::uint64_t m_changeNesting;
    bool m_outerBlockGuarded;  // whether the open outermost block's markers carry the guards
    IntrusiveRef<IBaseNotificationInfo> m_beginChange;
    IntrusiveRef<IBaseNotificationInfo> m_endChange;
    IntrusiveRef<IBaseNotificationInfo> m_undoGuard;
    IntrusiveRef<IBaseNotificationInfo> m_redoGuard;
    std::map<std::string, INamedObject*> m_namedObjects;
    std::map<SpecialisationKey, ItemID> m_specialisations;
    std::map<BuiltTypeKey, ItemID> m_builtTypes;
    // Set while the master terminates this slave: the master may already be
    // going (its references expired), and the slave must not take the
    // master's part then.
    bool m_terminatingForMaster;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
