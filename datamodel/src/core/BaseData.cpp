#include "BaseData.h"

#include "Context.h"
#include "ContextNotifyList.h"

#include <atomic>
#include <typeinfo>

namespace kesta {
namespace datamodel {
namespace Internal {

BaseData::BaseData() = default;

// The members then go in reverse order: the list before the reference to
// self.
BaseData::~BaseData()
{
    if (m_notifyClients) {
        m_notifyClients->DetachOwner();
    }
}

StrongRef<IData> BaseData::GetSelf()
{
    return m_self.Lock();
}

IUnspecified* BaseData::GetInterface(eInterfaceID id, StrongRef<IContext> const&)
{
    return id == kUnspecifiedInterfaceID ? static_cast<IData*>(this) : nullptr;
}

void BaseData::SetNotifyClients(std::shared_ptr<INotifyClients> list)
{
    m_soleContext.reset();
    // The new list is in place before the old one is released.
    m_notifyClients = std::move(list);
}

INotifyClients* BaseData::GetNotifyClients()
{
    MakeListForSoleContext();
    return m_notifyClients.get();
}

std::shared_ptr<INotifyClients> BaseData::GetNotifyClientsShared()
{
    MakeListForSoleContext();
    return m_notifyClients;
}

bool BaseData::BindSoleContext(SoftRef<Context> const& context)
{
    if (m_notifyClients || m_soleContext.IsValid()) {
        return false;
    }
    m_soleContext = context;
    return true;
}

bool BaseData::UnbindSoleContext(StrongRef<Context> const& context)
{
    if (!context || !m_soleContext.SharesBlockWith(context)) {
        return false;
    }
    m_soleContext.reset();
    return true;
}

void BaseData::MakeListForSoleContext()
{
    if (m_soleContext.IsExpired()) {
        m_soleContext.reset();
        return;
    }
    // A sole context means no list yet.
    m_notifyClients = ContextNotifyList::Make(GetSelf(), m_soleContext);
    m_soleContext.reset();
}

void BaseData::OnLastReferenceReleased()
{
    MakeListForSoleContext();
    // Held here: a purge during the walk may make this object drop its list.
    std::shared_ptr<INotifyClients> const list = m_notifyClients;
    if (!list) {
        return;
    }
    StrongRef<IData> self = GetSelf();
    list->NotifyDataReleased(self);
    self.reset();
}

void BaseData::RebindNotifyClients()
{
    std::shared_ptr<INotifyClients> const list = GetNotifyClientsShared();
    if (!list) {
        return;
    }
    StrongRef<IData> const self = GetSelf();
    list->SetOwner(self);
}

void BaseData::ResetNotifyClients()
{
    SetNotifyClients(std::shared_ptr<INotifyClients>());
}

void BaseData::OnCreated() {}

namespace {
// The classes that MakeDataObject has made objects of (the first few): every
// one is a BaseData. Only the module's own code makes data objects that way.
constexpr std::size_t kNotedClasses = 8;
std::atomic<std::type_info const*> g_notedClasses[kNotedClasses] = {};
}  // namespace

void NoteBaseDataClass(std::type_info const& type)
{
    for (std::atomic<std::type_info const*>& slot : g_notedClasses) {
        std::type_info const* expected = nullptr;
        if (slot.compare_exchange_strong(expected, &type, std::memory_order_relaxed) || expected == &type) {
            return;
        }
    }
}

BaseData* AsBaseData(IData* data)
{
    if (data == nullptr) {
        return nullptr;
    }
    std::type_info const* const type = &typeid(*data);
    for (std::atomic<std::type_info const*> const& slot : g_notedClasses) {
        std::type_info const* const noted = slot.load(std::memory_order_relaxed);
        if (noted == type) {
            return static_cast<BaseData*>(data);
        }
        if (noted == nullptr) {
            break;
        }
    }
    return dynamic_cast<BaseData*>(data);
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
