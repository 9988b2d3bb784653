// The transaction dictionary, published as the service "TransactionDictionary":
// maps a transaction type name to the factory of its class, and writes and
// reads typed transactions (the type name, then the object's payload).
// Unlike every other kind in the data model, type names are keyed by text.
#pragma once

#include <kesta/datamodel/Internal/TransactionStream.h>

#include <cstdint>
#include <memory>

namespace kesta {
namespace datamodel {
namespace Internal {

// Makes empty objects of one transaction class. Intrusively counted (not
// atomically); the count starts at 1, its creator's.
struct CBaseTransactionFactory {
    CBaseTransactionFactory() : m_refCount(1) {}
    // A copy has its own count, starting at 1.
    CBaseTransactionFactory(CBaseTransactionFactory const&) : m_refCount(1) {}
    CBaseTransactionFactory& operator=(CBaseTransactionFactory const&) { return *this; }

    virtual long AddRef();
    // Deletes the factory when the last reference goes; answers the new count.
    virtual long Release();
    // A new default object; the caller owns it.
    virtual ITransactionSupport* Create() = 0;
    virtual ~CBaseTransactionFactory();

private:
    std::int64_t m_refCount;
};

// Gives up the one reference of a transaction that was read from the stream:
// commands and notification payloads are released, any other transaction is
// deleted.
struct TransactionRelease {
    void operator()(ITransactionSupport* transaction) const;
};
using TransactionPtr = std::unique_ptr<ITransactionSupport, TransactionRelease>;

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta

struct TransactionDictionary {
    // Takes over the caller's reference on the factory. A name already
    // registered (as text) keeps its first factory. A null name or factory is
    // refused; a refused factory's reference is released.
    virtual void Register(char const* name, kesta::datamodel::Internal::CBaseTransactionFactory* factory) = 0;
    // A new object of the type registered under the name, or null.
    virtual kesta::datamodel::Internal::ITransactionSupport* CreateTransactionItem(char const* name) = 0;
    // Reads a type name and that type's payload; null for an unknown name,
    // with the position after the name. The caller owns the object.
    virtual kesta::datamodel::Internal::ITransactionSupport* GetTransactionFromStream(
        kesta::datamodel::Internal::CTransactionInputStream& stream) = 0;
    // Writes the item's type name and payload; the item stays the caller's.
    // A null item, or one without a type name, writes nothing.
    virtual void WriteTransactionToStream(kesta::datamodel::Internal::ITransactionSupport* item,
                                          kesta::datamodel::Internal::TransactionOutputStream& stream) = 0;
    virtual void ClearDictionary() = 0;

protected:
    // The registry destroys the service through ruv::IService, never here.
    ~TransactionDictionary() = default;
};
