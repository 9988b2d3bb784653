#include <kesta/datamodel/Internal/NotificationInfo.h>
#include <kesta/datamodel/StrongRef.h>

#include "changes/LiveCount.h"

#include <utility>

namespace kesta {
namespace datamodel {
namespace Internal {

// --- base -----------------------------------------------------------------

int IBaseNotificationInfo::m_sInstanceCount = 0;

char const* const IBaseNotificationInfo::kClassificationTopoChange = "Topo Change Notification";
char const* const IBaseNotificationInfo::kClassificationValueChange = "Value Change Notification";
char const* const IBaseNotificationInfo::kClassificationUIChange = "UI Change Notification";

IBaseNotificationInfo::IBaseNotificationInfo() : m_refCount(1)
{
    CountOneMore(m_sInstanceCount);
}

IBaseNotificationInfo::IBaseNotificationInfo(IBaseNotificationInfo const& other)
    : IUnspecified(other), m_refCount(1)
{
    CountOneMore(m_sInstanceCount);
}

IBaseNotificationInfo::~IBaseNotificationInfo()
{
    CountOneLess(m_sInstanceCount);
}

char const* IBaseNotificationInfo::GetNotificationClassification() const
{
    return nullptr;
}

bool IBaseNotificationInfo::operator==(IBaseNotificationInfo const& other) const
{
    return this == &other;
}

void* IBaseNotificationInfo::operator new(std::size_t size)
{
    return RefDetail::AllocateBlock(size);
}

void IBaseNotificationInfo::operator delete(void* block, std::size_t size) noexcept
{
    RefDetail::FreeBlock(block, size);
}

long IBaseNotificationInfo::AddRef()
{
    return ++m_refCount;
}

long IBaseNotificationInfo::Release()
{
    // The new count is taken before the object may be gone.
    long const count = --m_refCount;
    if (count == 0) {
        delete this;
    }
    return count;
}

namespace {

// The kind is the name pointer; the cast also checks the class, so a foreign
// payload that borrows a name pointer is never taken for one of ours.
template <class Payload>
Payload* OfType(IBaseNotificationInfo* info)
{
    if (info == nullptr || info->GetNotificationName() != Payload::g_pszNotificationName) {
        return nullptr;
    }
    return dynamic_cast<Payload*>(info);
}

// A field that cannot be read keeps its default; the payloads still read the
// fields after it (see CItemTagsChangedNotification::ReadFrom).
bool ReadItem(CTransactionInputStream& stream, ItemID& item)
{
    ItemID read;
    if (ReadStreamItemID(stream, read) != 0) {
        return false;
    }
    item = std::move(read);
    return true;
}

bool ReadText(CTransactionInputStream& stream, std::string& text)
{
    std::string read;
    if (ReadStreamString(stream, read) != 0) {
        return false;
    }
    text.swap(read);
    return true;
}

}  // namespace

// --- names ----------------------------------------------------------------

char const* const CBeginChangeNotification::g_pszNotificationName = "ItemLib begin change Notification";
char const* const CEndChangeNotification::g_pszNotificationName = "ItemLib end change Notification";
char const* const CItemAddedNotification::g_pszNotificationName = "ItemLib item added Notification";
char const* const CItemToBeRemovedNotification::g_pszNotificationName = "ItemLib item to be removed Notification";
char const* const CDBSourceItemToBeRemovedNotification::g_pszNotificationName =
    "ItemLib source item to be removed Notification";
char const* const CItemNameChangedNotification::g_pszNotificationName = "ItemLib item name changed Notification";
char const* const CItemTagsChangedNotification::g_pszNotificationName = "ItemLib item tags changed Notification";
char const* const CItemAccessStateChangedNotification::g_pszNotificationName =
    "ItemLib item access state changed Notification";
char const* const CUndoGuardNotification::g_pszNotificationName = "ItemLib undoguard notification";
char const* const CRedoGuardNotification::g_pszNotificationName = "ItemLib redoguard notification";

// --- type tests and factories ---------------------------------------------

#define KESTA_NOTIFICATION_TYPE_TEST(Payload)                                   \
    Payload* Payload::GetNotificationOfType(IBaseNotificationInfo* info)        \
    {                                                                           \
        return OfType<Payload>(info);                                           \
    }

#define KESTA_NOTIFICATION_FACTORY(Payload)                                     \
    KESTA_NOTIFICATION_TYPE_TEST(Payload)                                       \
    ITransactionSupport* Payload::CTransactionFactory::Create()                 \
    {                                                                           \
        return new Payload();                                                   \
    }

KESTA_NOTIFICATION_FACTORY(CBeginChangeNotification)
KESTA_NOTIFICATION_FACTORY(CEndChangeNotification)
KESTA_NOTIFICATION_FACTORY(CItemAddedNotification)
KESTA_NOTIFICATION_FACTORY(CItemToBeRemovedNotification)
KESTA_NOTIFICATION_FACTORY(CDBSourceItemToBeRemovedNotification)
KESTA_NOTIFICATION_FACTORY(CItemNameChangedNotification)
KESTA_NOTIFICATION_FACTORY(CItemTagsChangedNotification)
KESTA_NOTIFICATION_FACTORY(CItemAccessStateChangedNotification)
KESTA_NOTIFICATION_TYPE_TEST(CUndoGuardNotification)
KESTA_NOTIFICATION_TYPE_TEST(CRedoGuardNotification)

#undef KESTA_NOTIFICATION_FACTORY
#undef KESTA_NOTIFICATION_TYPE_TEST

// --- stream forms ---------------------------------------------------------
// The stream's results are not reported: a short payload still yields its
// object, and a failed write leaves what was written.

bool CBeginChangeNotification::ReadFrom(CTransactionInputStream&) { return true; }
bool CBeginChangeNotification::WriteTo(TransactionOutputStream&) { return true; }

bool CEndChangeNotification::ReadFrom(CTransactionInputStream&) { return true; }
bool CEndChangeNotification::WriteTo(TransactionOutputStream&) { return true; }

bool CItemAddedNotification::ReadFrom(CTransactionInputStream& stream)
{
    ReadItem(stream, m_item);
    return true;
}

bool CItemAddedNotification::WriteTo(TransactionOutputStream& stream)
{
    WriteStreamItemID(stream, m_item);
    return true;
}

bool CItemToBeRemovedNotification::ReadFrom(CTransactionInputStream& stream)
{
    ReadItem(stream, m_item);
    return true;
}

bool CItemToBeRemovedNotification::WriteTo(TransactionOutputStream& stream)
{
    WriteStreamItemID(stream, m_item);
    return true;
}

bool CDBSourceItemToBeRemovedNotification::ReadFrom(CTransactionInputStream& stream)
{
    ReadText(stream, m_objectID);
    return true;
}

bool CDBSourceItemToBeRemovedNotification::WriteTo(TransactionOutputStream& stream)
{
    WriteStreamString(stream, m_objectID);
    return true;
}

bool CItemNameChangedNotification::ReadFrom(CTransactionInputStream& stream)
{
    ReadItem(stream, m_item);
    return true;
}

bool CItemNameChangedNotification::WriteTo(TransactionOutputStream& stream)
{
    WriteStreamItemID(stream, m_item);
    return true;
}

// Every field is read even when an earlier one failed: an identifier whose
// kind is unknown here has still consumed its bytes, and the fields after it
// (and whatever follows the payload in the stream) stay aligned.
bool CItemTagsChangedNotification::ReadFrom(CTransactionInputStream& stream)
{
    ReadItem(stream, m_item);
    ReadText(stream, m_key);
    return true;
}

bool CItemTagsChangedNotification::WriteTo(TransactionOutputStream& stream)
{
    if (WriteStreamItemID(stream, m_item) == 0) {
        WriteStreamString(stream, m_key);
    }
    return true;
}

bool CItemAccessStateChangedNotification::ReadFrom(CTransactionInputStream& stream)
{
    ReadItem(stream, m_item);
    std::uint32_t state = 0;
    if (ReadStreamUInt32(stream, state) == 0) {
        m_accessState = static_cast<std::int32_t>(state);
    }
    return true;
}

bool CItemAccessStateChangedNotification::WriteTo(TransactionOutputStream& stream)
{
    if (WriteStreamItemID(stream, m_item) == 0) {
        WriteStreamUInt32(stream, static_cast<std::uint32_t>(m_accessState));
    }
    return true;
}

// --- registration ---------------------------------------------------------

void RegisterNotificationTransactionTypes(::TransactionDictionary& dictionary)
{
    dictionary.Register(CBeginChangeNotification::g_pszNotificationName,
                        new CBeginChangeNotification::CTransactionFactory());
    dictionary.Register(CEndChangeNotification::g_pszNotificationName,
                        new CEndChangeNotification::CTransactionFactory());
    dictionary.Register(CItemAddedNotification::g_pszNotificationName,
                        new CItemAddedNotification::CTransactionFactory());
    dictionary.Register(CItemToBeRemovedNotification::g_pszNotificationName,
                        new CItemToBeRemovedNotification::CTransactionFactory());
    dictionary.Register(CDBSourceItemToBeRemovedNotification::g_pszNotificationName,
                        new CDBSourceItemToBeRemovedNotification::CTransactionFactory());
    dictionary.Register(CItemNameChangedNotification::g_pszNotificationName,
                        new CItemNameChangedNotification::CTransactionFactory());
    dictionary.Register(CItemTagsChangedNotification::g_pszNotificationName,
                        new CItemTagsChangedNotification::CTransactionFactory());
    dictionary.Register(CItemAccessStateChangedNotification::g_pszNotificationName,
                        new CItemAccessStateChangedNotification::CTransactionFactory());
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
