// Notification payloads: what happened in an item library. Markers carry them
// through the command managers and the library's dispatcher reads them; all
// but the two guards are also transactions, logged and replayed on slaves.
//
// A payload's kind is the address of its class's name string (also its
// transaction type name): kind tests compare pointers, never text. Payloads
// are intrusively counted (not atomically) and never change once made, so
// one payload may ride in several markers.
#pragma once

#include <kesta/datamodel/IUnspecified.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/TransactionDictionary.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IBaseNotificationInfo : IUnspecified {
    // Live payloads of every class; kept for diagnostics, never read here.
    // Changed by atomic operations: payloads are read on several threads at
    // once.
    static int m_sInstanceCount;

    // Classifications for payloads of other modules; compared by address.
    static char const* const kClassificationTopoChange;   // "Topo Change Notification"
    static char const* const kClassificationValueChange;  // "Value Change Notification"
    static char const* const kClassificationUIChange;     // "UI Change Notification"

    IBaseNotificationInfo();
    // A copy is a new payload with its own count of 1.
    IBaseNotificationInfo(IBaseNotificationInfo const& other);
    // Leaves the target's count alone.
    IBaseNotificationInfo& operator=(IBaseNotificationInfo const&) { return *this; }
    ~IBaseNotificationInfo() override;

    virtual char const* GetNotificationName() const = 0;
    // Null in every class of the data model.
    virtual char const* GetNotificationClassification() const;
    // Payloads are equal only to themselves: equal fields do not make two
    // payloads one.
    virtual bool operator==(IBaseNotificationInfo const& other) const;

    long AddRef();
    // Deletes the payload when the last reference goes; answers the new count.
    long Release();

    // Payloads are made and dropped for every change recorded and every
    // transaction read: their storage comes from the module's free lists.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

private:
    std::int32_t m_refCount;
};

// Each class below keeps its name in g_pszNotificationName and offers
// GetNotificationOfType: the payload as this class when its name is this
// class's name pointer, else null. The serialisable ones nest a transaction
// factory that makes a default payload (count 1).

class CBeginChangeNotification : public IBaseNotificationInfo, public ITransactionSupport {
public:
    static char const* const g_pszNotificationName;
    struct CTransactionFactory : CBaseTransactionFactory {
        ITransactionSupport* Create() override;
    };
    static CBeginChangeNotification* GetNotificationOfType(IBaseNotificationInfo* info);

    char const* GetNotificationName() const override { return g_pszNotificationName; }
    char const* GetTransactionID() override { return g_pszNotificationName; }
    bool ReadFrom(CTransactionInputStream& stream) override;
    bool WriteTo(TransactionOutputStream& stream) override;
};

class CEndChangeNotification : public IBaseNotificationInfo, public ITransactionSupport {
public:
    static char const* const g_pszNotificationName;
    struct CTransactionFactory : CBaseTransactionFactory {
        ITransactionSupport* Create() override;
    };
    static CEndChangeNotification* GetNotificationOfType(IBaseNotificationInfo* info);

    char const* GetNotificationName() const override { return g_pszNotificationName; }
    char const* GetTransactionID() override { return g_pszNotificationName; }
    bool ReadFrom(CTransactionInputStream& stream) override;
    bool WriteTo(TransactionOutputStream& stream) override;
};

class CItemAddedNotification : public IBaseNotificationInfo, public ITransactionSupport {
public:
    static char const* const g_pszNotificationName;
    struct CTransactionFactory : CBaseTransactionFactory {
        ITransactionSupport* Create() override;
    };
    static CItemAddedNotification* GetNotificationOfType(IBaseNotificationInfo* info);

    CItemAddedNotification() = default;
    explicit CItemAddedNotification(ItemID const& item) : m_item(item) {}

    ItemID const& GetItemID() const { return m_item; }

    char const* GetNotificationName() const override { return g_pszNotificationName; }
    char const* GetTransactionID() override { return g_pszNotificationName; }
    bool ReadFrom(CTransactionInputStream& stream) override;
    bool WriteTo(TransactionOutputStream& stream) override;

private:
    ItemID m_item;
};

class CItemToBeRemovedNotification : public IBaseNotificationInfo, public ITransactionSupport {
public:
    static char const* const g_pszNotificationName;
    struct CTransactionFactory : CBaseTransactionFactory {
        ITransactionSupport* Create() override;
    };
    static CItemToBeRemovedNotification* GetNotificationOfType(IBaseNotificationInfo* info);

    CItemToBeRemovedNotification() = default;
    explicit CItemToBeRemovedNotification(ItemID const& item) : m_item(item) {}

    ItemID const& GetItemID() const { return m_item; }

    char const* GetNotificationName() const override { return g_pszNotificationName; }
    char const* GetTransactionID() override { return g_pszNotificationName; }
    bool ReadFrom(CTransactionInputStream& stream) override;
    bool WriteTo(TransactionOutputStream& stream) override;

private:
    ItemID m_item;
};

// A data-source item, named by its object-id text, is about to be removed.
class CDBSourceItemToBeRemovedNotification : public IBaseNotificationInfo, public ITransactionSupport {
public:
    static char const* const g_pszNotificationName;
    struct CTransactionFactory : CBaseTransactionFactory {
        ITransactionSupport* Create() override;
    };
    static CDBSourceItemToBeRemovedNotification* GetNotificationOfType(IBaseNotificationInfo* info);

    CDBSourceItemToBeRemovedNotification() = default;
    // A null text is the empty text.
    explicit CDBSourceItemToBeRemovedNotification(char const* objectID)
        : m_objectID(objectID != nullptr ? objectID : "")
    {
    }

    std::string const& GetObjectID() const { return m_objectID; }

    char const* GetNotificationName() const override { return g_pszNotificationName; }
    char const* GetTransactionID() override { return g_pszNotificationName; }
    bool ReadFrom(CTransactionInputStream& stream) override;
    bool WriteTo(TransactionOutputStream& stream) override;

private:
    std::string m_objectID;
};

class CItemNameChangedNotification : public IBaseNotificationInfo, public ITransactionSupport {
public:
    static char const* const g_pszNotificationName;
    struct CTransactionFactory : CBaseTransactionFactory {
        ITransactionSupport* Create() override;
    };
    static CItemNameChangedNotification* GetNotificationOfType(IBaseNotificationInfo* info);

    CItemNameChangedNotification() = default;
    explicit CItemNameChangedNotification(ItemID const& item) : m_item(item) {}

    ItemID const& GetItemID() const { return m_item; }

    char const* GetNotificationName() const override { return g_pszNotificationName; }
    char const* GetTransactionID() override { return g_pszNotificationName; }
    bool ReadFrom(CTransactionInputStream& stream) override;
    bool WriteTo(TransactionOutputStream& stream) override;

private:
    ItemID m_item;
};

// The tags under one metadata key of an item changed.
class CItemTagsChangedNotification : public IBaseNotificationInfo, public ITransactionSupport {
public:
    static char const* const g_pszNotificationName;
    struct CTransactionFactory : CBaseTransactionFactory {
        ITransactionSupport* Create() override;
    };
    static CItemTagsChangedNotification* GetNotificationOfType(IBaseNotificationInfo* info);

    CItemTagsChangedNotification() = default;
    // A null key is the empty key.
    CItemTagsChangedNotification(ItemID const& item, char const* key)
        : m_item(item), m_key(key != nullptr ? key : "")
    {
    }

    ItemID const& GetItemID() const { return m_item; }
    std::string const& GetKey() const { return m_key; }

    char const* GetNotificationName() const override { return g_pszNotificationName; }
    char const* GetTransactionID() override { return g_pszNotificationName; }
    bool ReadFrom(CTransactionInputStream& stream) override;
    bool WriteTo(TransactionOutputStream& stream) override;

private:
    ItemID m_item;
    std::string m_key;
};

class CItemAccessStateChangedNotification : public IBaseNotificationInfo, public ITransactionSupport {
public:
    static char const* const g_pszNotificationName;
    struct CTransactionFactory : CBaseTransactionFactory {
        ITransactionSupport* Create() override;
    };
    static CItemAccessStateChangedNotification* GetNotificationOfType(IBaseNotificationInfo* info);

    CItemAccessStateChangedNotification() : m_accessState(0) {}
    // The state is kept in 32 bits.
    CItemAccessStateChangedNotification(ItemID const& item, long accessState)
        : m_item(item), m_accessState(static_cast<std::int32_t>(accessState))
    {
    }

    ItemID const& GetItemID() const { return m_item; }
    long GetAccessState() const { return m_accessState; }

    char const* GetNotificationName() const override { return g_pszNotificationName; }
    char const* GetTransactionID() override { return g_pszNotificationName; }
    bool ReadFrom(CTransactionInputStream& stream) override;
    bool WriteTo(TransactionOutputStream& stream) override;

private:
    ItemID m_item;
    std::int32_t m_accessState;
};

// The undo and redo steps of a change block pass these guards. They are not
// transactions: markers write them as absent.
class CUndoGuardNotification : public IBaseNotificationInfo {
public:
    static char const* const g_pszNotificationName;
    static CUndoGuardNotification* GetNotificationOfType(IBaseNotificationInfo* info);

    char const* GetNotificationName() const override { return g_pszNotificationName; }
};

class CRedoGuardNotification : public IBaseNotificationInfo {
public:
    static char const* const g_pszNotificationName;
    static CRedoGuardNotification* GetNotificationOfType(IBaseNotificationInfo* info);

    char const* GetNotificationName() const override { return g_pszNotificationName; }
};

// Registers the eight serialisable payload types, in their fixed order (after
// the command types, which come first in the plug-in's registration).
void RegisterNotificationTransactionTypes(::TransactionDictionary& dictionary);

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
