// Keeps one item-change client (tag 52) registered at a position for as long
// as the holder lives. Copies register once more; release unregisters.
#pragma once

#include <kesta/datamodel/UnspecifiedAccessor.h>

namespace kesta {
namespace datamodel {

struct IBaseClassificationItemNotification;

namespace Internal {

class ClientRegistration : public UnspecifiedAccessor {
public:
    ClientRegistration();
    // Binds to the position's context and index and registers the client
    // there (when both are set).
    ClientRegistration(BaseAccessor const& position, IBaseClassificationItemNotification* client);
    ClientRegistration(ClientRegistration const& other);
    // Release, then copy.
    ClientRegistration& operator=(ClientRegistration const& other);
    ~ClientRegistration() override;

    // Unregisters the client (when there is one and a context), unbinds and
    // forgets the client.
    void Release();
    IBaseClassificationItemNotification* GetClient() const { return m_client; }

private:
    void Register();

    IBaseClassificationItemNotification* m_client;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
