#include <kesta/datamodel/Internal/CNotificationMarker.h>

#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/Internal/CSetItemMetadata.h>
#include <kesta/datamodel/Internal/ItemLibraryInternalAccessor.h>

#include "changes/LiveCount.h"
#include "core/faces/IItemLibraryInternal.h"
#include "library/faces/INotificationDispatch.h"

#include <utility>

namespace kesta {
namespace datamodel {
namespace Internal {

char const* const CNotificationMarker::g_pszTransactionID = "ItemNotification";
int CNotificationMarker::m_sInstanceCount = 0;

ITransactionSupport* CNotificationMarker::CTransactionFactory::Create()
{
    return new CNotificationMarker();
}

CNotificationMarker::CNotificationMarker()
    : CBaseCommand(g_pszTransactionID), m_clients(), m_type(0), m_target(nullptr), m_library()
{
    CountOneMore(m_sInstanceCount);
}

CNotificationMarker::CNotificationMarker(int type, ItemID const& client, ItemLibraryInternalAccessor const& library,
                                         IBaseNotificationInfo* doPayload, IBaseNotificationInfo* undoPayload)
    : CBaseCommand(g_pszTransactionID),
      m_clients(),
      m_type(type),
      m_target(nullptr),
      m_library(),
      m_doPayload(IntrusiveRef<IBaseNotificationInfo>::Share(doPayload)),
      m_undoPayload(IntrusiveRef<IBaseNotificationInfo>::Share(undoPayload))
{
    SetTarget(library);
    m_clients.push_back(client);
    CountOneMore(m_sInstanceCount);
}

CNotificationMarker::CNotificationMarker(CNotificationMarker const& other)
    : CBaseCommand(other),
      ITransactionSupport(other),
      m_clients(other.m_clients),
      m_type(other.m_type),
      m_target(other.m_target),
      m_library(other.m_library),
      m_doPayload(other.m_doPayload),
      m_undoPayload(other.m_undoPayload)
{
    CountOneMore(m_sInstanceCount);
}

CNotificationMarker& CNotificationMarker::operator=(CNotificationMarker const& other)
{
    if (this != &other) {
        CBaseCommand::operator=(other);
        m_clients = other.m_clients;
        m_type = other.m_type;
        m_target = other.m_target;
        m_library = other.m_library;
        m_doPayload = other.m_doPayload;
        m_undoPayload = other.m_undoPayload;
    }
    return *this;
}

CNotificationMarker::~CNotificationMarker()
{
    CountOneLess(m_sInstanceCount);
}

void CNotificationMarker::SetTarget(ItemLibraryAccessor const& library)
{
    m_target = nullptr;
    m_library.reset();
    ItemLibraryInternalAccessor internal;
    internal.AttachTo(library);
    IItemLibraryInternal* const face = internal.GetTypedInterface<IItemLibraryInternal>();
    StrongRef<IContext> const context = GetAccessorContext(internal);
    if (face == nullptr || !context) {
        return;
    }
    m_target = face->GetNotificationDispatch();
    m_library = context->GetData();
}

void CNotificationMarker::AddClient(ItemID const& client)
{
    m_clients.push_back(client);
}

bool CNotificationMarker::IsOrphaned() const
{
    return m_target != nullptr && m_library.IsExpired();
}

bool CNotificationMarker::DoAction()
{
    if (IsOrphaned()) {
        return false;
    }
    if ((m_type & kSendOnDo) != 0) {
        return OnSendNotif(kSendOnDo);
    }
    if ((m_type & kSilentFirstRun) != 0) {
        m_type |= kSendOnDo;
    }
    return true;
}

bool CNotificationMarker::UndoAction()
{
    if (IsOrphaned()) {
        return false;
    }
    if ((m_type & kSendOnUndo) != 0) {
        return OnSendNotif(kSendOnUndo);
    }
    return true;
}

bool CNotificationMarker::OnSendNotif(int which)
{
    // Held for the sends: a client may drop the library's last other holder.
    StrongRef<IData> const library = m_library.Lock();
    if (m_target == nullptr || !library) {
        return false;
    }
    if (which != kSendOnDo && which != kSendOnUndo) {
        return true;
    }
    IntrusiveRef<IBaseNotificationInfo> const payload = which == kSendOnDo ? m_doPayload : m_undoPayload;
    if (!payload) {
        return true;
    }
    // A copy: a client may add clients to this marker.
    std::vector<ItemID> const clients = m_clients;
    for (ItemID const& client : clients) {
        m_target->DispatchNotification(client, payload.get());
    }
    return true;
}

namespace {

bool SamePayload(IBaseNotificationInfo const* a, IBaseNotificationInfo const* b)
{
    return a == b || (a != nullptr && b != nullptr && *a == *b);
}

// The payload's transaction face, null for the guards.
ITransactionSupport* Transaction(IBaseNotificationInfo* payload)
{
    return dynamic_cast<ITransactionSupport*>(payload);
}

void WritePayload(TransactionOutputStream& stream, IBaseNotificationInfo* payload)
{
    ITransactionSupport* const transaction = Transaction(payload);
    ::TransactionDictionary* const dictionary = GetService<::TransactionDictionary>("TransactionDictionary");
    bool const present = transaction != nullptr && dictionary != nullptr;
    if (WriteStreamBool(stream, present) != 0 || !present) {
        return;
    }
    dictionary->WriteTransactionToStream(transaction, stream);
}

// After a present flag: one typed transaction, kept when it is a payload.
IntrusiveRef<IBaseNotificationInfo> ReadPayload(CTransactionInputStream& stream)
{
    bool present = false;
    if (ReadStreamBool(stream, present) != 0 || !present) {
        return IntrusiveRef<IBaseNotificationInfo>();
    }
    ::TransactionDictionary* const dictionary = GetService<::TransactionDictionary>("TransactionDictionary");
    if (dictionary == nullptr) {
        return IntrusiveRef<IBaseNotificationInfo>();
    }
    TransactionPtr read(dictionary->GetTransactionFromStream(stream));
    auto* const payload = dynamic_cast<IBaseNotificationInfo*>(read.get());
    if (payload == nullptr) {
        return IntrusiveRef<IBaseNotificationInfo>();
    }
    // The object read brings its first reference, which the marker keeps.
    static_cast<void>(read.release());
    return IntrusiveRef<IBaseNotificationInfo>::Adopt(payload);
}

}  // namespace

bool CNotificationMarker::Equals(zan::fwk::ICommand const& other) const
{
    auto const* const marker = dynamic_cast<CNotificationMarker const*>(&other);
    if (marker == nullptr) {
        return false;
    }
    return m_type == marker->m_type && SamePayload(m_doPayload.get(), marker->m_doPayload.get()) &&
           SamePayload(m_undoPayload.get(), marker->m_undoPayload.get()) && m_clients == marker->m_clients;
}

bool CNotificationMarker::WriteTo(TransactionOutputStream& stream)
{
    if (WriteStreamItemIDVector(stream, m_clients) == 0 &&
        WriteStreamUInt32(stream, static_cast<std::uint32_t>(m_type)) == 0) {
        WritePayload(stream, m_doPayload.get());
        WritePayload(stream, m_undoPayload.get());
    }
    return true;
}

bool CNotificationMarker::ReadFrom(CTransactionInputStream& stream)
{
    SetTarget(stream.GetLibraryAccessor());
    std::vector<ItemID> clients;
    if (ReadStreamItemIDVector(stream, clients) == 0) {
        m_clients.swap(clients);
    }
    std::uint32_t type = 0;
    if (ReadStreamUInt32(stream, type) == 0) {
        m_type = static_cast<int>(type);
    }
    if (stream.GetBytesLeft() != 0) {
        m_doPayload = ReadPayload(stream);
    }
    if (stream.GetBytesLeft() != 0) {
        m_undoPayload = ReadPayload(stream);
    }
    return true;
}

void RegisterChangeTransactionTypes(::TransactionDictionary& dictionary)
{
    dictionary.Register(CNotificationMarker::g_pszTransactionID, new CNotificationMarker::CTransactionFactory());
    dictionary.Register(CSetItemMetadataTransactionInfo::g_pszTransactionID, new CSetItemMetadata::CTransactionFactory());
}

}  // namespace Internal

// ---------------------------------------------------------------------------
// Producers

namespace {

// The library's internal face on the accessor's context and row; unbound
// when the accessor has no library.
Internal::ItemLibraryInternalAccessor InternalOf(ItemLibraryAccessor const& library)
{
    Internal::ItemLibraryInternalAccessor internal;
    internal.AttachTo(library);
    return internal;
}

Internal::IItemLibraryInternal* FaceOf(Internal::ItemLibraryInternalAccessor const& internal)
{
    return internal.IsValid() ? internal.GetTypedInterface<Internal::IItemLibraryInternal>() : nullptr;
}

// A new marker addressed to the library's own item; null without a library.
Internal::CNotificationMarker* MakeMarker(Internal::ItemLibraryInternalAccessor const& internal, int type,
                                          Internal::IBaseNotificationInfo* doPayload,
                                          Internal::IBaseNotificationInfo* undoPayload)
{
    Internal::IItemLibraryInternal* const face = FaceOf(internal);
    if (face == nullptr) {
        return nullptr;
    }
    return new Internal::CNotificationMarker(type, face->GetLibraryItem(), internal, doPayload, undoPayload);
}

// The before and after markers of a change that one payload tells of.
void MakePair(ItemLibraryAccessor const& library, IntrusiveRef<Internal::IBaseNotificationInfo> const& payload,
              Internal::CNotificationMarker*& before, Internal::CNotificationMarker*& after)
{
    using Internal::CNotificationMarker;
    before = nullptr;
    after = nullptr;
    Internal::ItemLibraryInternalAccessor const internal = InternalOf(library);
    if (FaceOf(internal) == nullptr) {
        return;
    }
    IntrusiveRef<CNotificationMarker> first =
        AdoptRef(MakeMarker(internal, CNotificationMarker::kSendOnUndo, nullptr, payload.get()));
    IntrusiveRef<CNotificationMarker> second =
        AdoptRef(MakeMarker(internal, CNotificationMarker::kSendOnDo, payload.get(), nullptr));
    before = first.release();
    after = second.release();
}

}  // namespace

Internal::CNotificationMarker* CreateItemAccessStateChanged(ItemLibraryAccessor const& library, ItemID const& item,
                                                           long state)
{
    Internal::ItemLibraryInternalAccessor const internal = InternalOf(library);
    if (FaceOf(internal) == nullptr) {
        return nullptr;
    }
    IntrusiveRef<Internal::IBaseNotificationInfo> const payload =
        MakeIntrusive<Internal::CItemAccessStateChangedNotification>(item, state);
    return MakeMarker(internal, Internal::CNotificationMarker::kSendOnDo, payload.get(), nullptr);
}

void CreateItemNameChanged(ItemLibraryAccessor const& library, ItemID const& item,
                           Internal::CNotificationMarker*& before, Internal::CNotificationMarker*& after)
{
    MakePair(library, MakeIntrusive<Internal::CItemNameChangedNotification>(item), before, after);
}

void CreateItemTagsChanged(ItemLibraryAccessor const& library, ItemID const& item, char const* key,
                           Internal::CNotificationMarker*& before, Internal::CNotificationMarker*& after)
{
    MakePair(library, MakeIntrusive<Internal::CItemTagsChangedNotification>(item, key), before, after);
}

}  // namespace datamodel
}  // namespace kesta
