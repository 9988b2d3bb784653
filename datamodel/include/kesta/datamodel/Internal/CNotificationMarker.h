// Notification markers: commands that change no data. Run, undone or redone
// by a command manager, a marker hands a notification payload to its
// library's dispatcher once for each of its client items, so that what the
// library's clients hear follows the command history exactly. Markers are
// transactions: the sync manager logs them and slaves replay them.
#pragma once

#include <kesta/datamodel/IntrusiveRef.h>
#include <kesta/datamodel/Internal/IData.h>
#include <kesta/datamodel/Internal/NotificationInfo.h>
#include <kesta/datamodel/Internal/TransactionStream.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemLibraryAccessor.h>
#include <kesta/datamodel/StrongRef.h>
#include <kesta/datamodel/TransactionDictionary.h>

#include <zan/fwk/command.h>

#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

class ItemLibraryInternalAccessor;
struct INotificationDispatch;

class CNotificationMarker : public zan::fwk::CBaseCommand, public ITransactionSupport {
public:
    // "ItemNotification": the command name and the transaction type name.
    static char const* const g_pszTransactionID;
    // Live markers; kept for diagnostics, never read here. Changed by atomic
    // operations: markers are read on several threads at once.
    static int m_sInstanceCount;

    // Bits of the type.
    enum : int {
        kSendOnDo = 1,        // DoAction sends the do-payload
        kSendOnUndo = 2,      // UndoAction sends the undo-payload
        kSilentFirstRun = 4,  // the first DoAction sends nothing and sets kSendOnDo
    };

    struct CTransactionFactory : CBaseTransactionFactory {
        ITransactionSupport* Create() override;
    };

    // The target is the library's dispatcher, held without a reference; the
    // library itself is held weakly, so that a marker that outlives it sends
    // nothing and fails. Each payload given gets a reference of the marker's
    // own. An unbound accessor leaves the marker without a target.
    CNotificationMarker(int type, ItemID const& client, ItemLibraryInternalAccessor const& library,
                        IBaseNotificationInfo* doPayload, IBaseNotificationInfo* undoPayload);
    // A new command with its own count of 1 (and its own identifier); the
    // payloads get one more reference each.
    CNotificationMarker(CNotificationMarker const& other);
    // Copies the command, clients, type, target and payloads; the target's
    // count stays its own.
    CNotificationMarker& operator=(CNotificationMarker const& other);
    ~CNotificationMarker() override;

    // Every client receives the same payloads, in the order they were added.
    void AddClient(ItemID const& client);

    std::vector<ItemID> const& GetClients() const { return m_clients; }
    int GetType() const { return m_type; }
    IBaseNotificationInfo* GetDoPayload() const { return m_doPayload.get(); }
    IBaseNotificationInfo* GetUndoPayload() const { return m_undoPayload.get(); }

    // False when its library is gone, and when its type sends on this run
    // but it has no target, with or without a payload.
    bool DoAction() override;
    bool UndoAction() override;
    bool CanCollapse() const override { return true; }
    // Another marker with the same type, the same clients in the same order
    // and, for each payload, the same object or payloads that compare equal.
    bool Equals(zan::fwk::ICommand const& other) const override;

    char const* GetTransactionID() override { return g_pszTransactionID; }
    // The target comes from the stream's library. A payload that does not
    // read back as a notification stays absent; read failures are not
    // reported (true).
    bool ReadFrom(CTransactionInputStream& stream) override;
    // Payloads that are not transactions (the guards) are written as absent.
    bool WriteTo(TransactionOutputStream& stream) override;

protected:
    // For the transaction factory: no clients, type 0, no target, no payloads.
    CNotificationMarker();

    // which 1 sends the do-payload, 2 the undo-payload, to every client.
    virtual bool OnSendNotif(int which);

private:
    void SetTarget(ItemLibraryAccessor const& library);
    // It had a library, and the library is gone.
    bool IsOrphaned() const;

    std::vector<ItemID> m_clients;
    int m_type;
    INotificationDispatch* m_target;  // the library's own face, not counted
    SoftRef<IData> m_library;         // whether the target still lives
    IntrusiveRef<IBaseNotificationInfo> m_doPayload;
    IntrusiveRef<IBaseNotificationInfo> m_undoPayload;
};

// Registers the marker ("ItemNotification") and "Set Item Metadata", in that
// order: the third and fourth transaction types of the plug-in's
// registration, after the sync manager's and before the payloads.
void RegisterChangeTransactionTypes(::TransactionDictionary& dictionary);

}  // namespace Internal

// Markers about one item of a library, addressed to the library's own item.
// The caller owns one reference to each marker made; with an unbound library
// no marker is made (null).

// One marker (type 1) that tells of the item's new access state when run.
Internal::CNotificationMarker* CreateItemAccessStateChanged(ItemLibraryAccessor const& library, ItemID const& item,
                                                           long state);
// A pair around a rename: run before, the change, then after, in one command
// manager. Clients hear of the rename after it happened: through after on
// do and redo (type 1), through before on undo (type 2), which is undone last.
void CreateItemNameChanged(ItemLibraryAccessor const& library, ItemID const& item,
                           Internal::CNotificationMarker*& before, Internal::CNotificationMarker*& after);
// The same pair around a change of the tags under key.
void CreateItemTagsChanged(ItemLibraryAccessor const& library, ItemID const& item, char const* key,
                           Internal::CNotificationMarker*& before, Internal::CNotificationMarker*& after);

}  // namespace datamodel
}  // namespace kesta
