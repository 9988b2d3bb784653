// The user data and client registrations of a context, for the data object
// itself and per row. Made on first use: most contexts have neither.
#pragma once

#include "RowTable.h"
#include "SmallVector.h"

#include <cstdint>

namespace kesta {
namespace datamodel {
namespace Internal {

// Matched on the key alone.
struct UserDataEntry {
    void* value = nullptr;
    void* key = nullptr;
};
struct UserDataKeyMatch {
    bool operator()(UserDataEntry const& a, UserDataEntry const& b) const { return a.key == b.key; }
};

// A null client is a hole left by an unregistration during a walk or by
// finalization; walks pass over it and the list's purge removes it.
struct RegisteredClient {
    void* client = nullptr;
    std::uint32_t tag = 0;

    bool operator==(RegisteredClient const& other) const { return client == other.client && tag == other.tag; }
};

struct ContextExtension {
    SmallVector<UserDataEntry, 1, UserDataKeyMatch> userData;
    RowTable<UserDataEntry, UserDataKeyMatch> rowUserData;
    SmallVector<RegisteredClient, 1> registrations;
    RowTable<RegisteredClient> rowRegistrations;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
