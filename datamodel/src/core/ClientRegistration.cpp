/*
 * Ties a notification client to an accessor position for the lifetime of the object. The position
 * is always copied in before registering, and assignment and destruction unregister through the
 * position still held.
 */
#include <kesta/datamodel/Internal/ClientRegistration.h>

#include <kesta/datamodel/Internal/IContext.h>

namespace kesta {
namespace datamodel {
namespace Internal {

ClientRegistration::ClientRegistration() : UnspecifiedAccessor(), m_client(nullptr) {}

ClientRegistration::ClientRegistration(BaseAccessor const& position, IBaseClassificationItemNotification* client)
    : UnspecifiedAccessor(), m_client(nullptr)
{
    CopyFromOtherBaseAccessor(position);
    m_client = client;
    Register();
}

ClientRegistration::ClientRegistration(ClientRegistration const& other) : UnspecifiedAccessor(), m_client(nullptr)
{
    CopyFromOtherBaseAccessor(other);
    m_client = other.m_client;
    // The copy makes a registration of its own, so one client can be listed several times, once
    // per object.
    Register();
}

ClientRegistration& ClientRegistration::operator=(ClientRegistration const& other)
{
    if (this == &other) {
        return *this;
    }
    // A copy of the source first: releasing may finalize a context whose
    // release destroys the source.
    UnspecifiedAccessor const source(other);
    IBaseClassificationItemNotification* const client = other.m_client;
    Release();
    CopyFromOtherBaseAccessor(source);
    m_client = client;
    Register();
    return *this;
}

ClientRegistration::~ClientRegistration()
{
    Release();
}

void ClientRegistration::Register()
{
    StrongRef<IContext> const context = GetAccessorContext(*this);
    // A null client or a position without a context registers nothing.
    if (m_client != nullptr && context) {
        context->RegisterClient(m_client, kItemChangeClientTag, GetIndex());
    }
}

void ClientRegistration::Release()
{
    StrongRef<IContext> const context = GetAccessorContext(*this);
    if (m_client != nullptr && context) {
        context->UnregisterClient(m_client, kItemChangeClientTag, GetIndex());
    }
    // Unregistering needs the context and index of the position, so clearing comes after it. With
    // m_client null as well, a second Release unregisters nothing.
    Clear();
    m_client = nullptr;
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
