#include "BaseData.h"

namespace kesta {
namespace datamodel {
namespace Internal {

BaseData::BaseData() = default;

BaseData::~BaseData()
{
    if (m_notifyClients) {
        m_notifyClients->DetachOwner();
    }
    m_notifyClients.reset();
    m_self.reset();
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
    // The new list is in place before the old one is released.
    m_notifyClients = std::move(list);
}

INotifyClients* BaseData::GetNotifyClients()
{
    return m_notifyClients.get();
}

std::shared_ptr<INotifyClients> BaseData::GetNotifyClientsShared()
{
    return m_notifyClients;
}

void BaseData::OnLastReferenceReleased()
{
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
    std::shared_ptr<INotifyClients> const list = m_notifyClients;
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

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
