// A context is one client's view of one data object: accessors hold a
// context and a row index (-1 for the data object itself), and the context
// hands them their interfaces, keeps the list of accessors attached to it and
// the user data and client registrations made through it. Contexts form trees
// through their parent references.
#pragma once

#include <kesta/datamodel/IUnspecified.h>
#include <kesta/datamodel/StrongRef.h>

#include <cstdint>

namespace kesta {
namespace datamodel {

class BaseAccessor;

namespace Internal {

struct IData;
struct IContextBinding;
struct ContextID;
class DataReference;

// Row index that designates the data object itself rather than a row.
constexpr std::uint32_t kNoIndex = 0xffffffffu;

enum eContextKind : std::uint8_t {
    kClientContext = 0,       // holds its data object strongly
    kDataPrivateContext = 1,  // holds its data object weakly
};

struct IContext {
    virtual ~IContext();

    virtual DataReference const* GetDataReference() const = 0;
    virtual StrongRef<IData> GetData() = 0;
    virtual IContextBinding* GetBinding() = 0;

    // User data per index, shared by the accessors on this context and index.
    virtual void SetUserData(void* value, std::uint32_t index, void* key) = 0;
    virtual void* GetUserData(std::uint32_t index, void* key, BaseAccessor const* asking) = 0;
    virtual void* TryGetUserData(std::uint32_t index, void* key, bool* found) = 0;
    virtual bool HasUserData(std::uint32_t index, void* key, BaseAccessor const* asking) = 0;
    virtual void RemoveUserData(std::uint32_t index, void* key, BaseAccessor const* asking) = 0;

    // The client pointer registered under a tag is a pointer to the client
    // interface of that tag.
    virtual void RegisterClient(void* client, std::uint32_t tag, std::uint32_t index) = 0;
    virtual void UnregisterClient(void* client, std::uint32_t tag, std::uint32_t index) = 0;

    virtual void AttachAccessor(BaseAccessor* accessor, std::uint32_t index, bool fetch) = 0;
    virtual void DetachAccessor(BaseAccessor* accessor) = 0;
    virtual void AttachContextID(ContextID* holder) = 0;
    virtual void DetachContextID(ContextID* holder) = 0;

    // The position of this context's data object seen from levels ancestors up.
    virtual void MakeContextID(ContextID& out, std::uint32_t levels) = 0;
    // The nearest enclosing position (never the starting one) whose data
    // object or row answers id; empty when there is none.
    virtual void FindContextWithInterface(ContextID& out, eInterfaceID id, std::uint32_t index,
                                          IUnspecified** interfaceOut = nullptr) = 0;
    virtual std::uint8_t GetCreationFlag() const = 0;
    virtual StrongRef<IContext> GetOrCreateChildContext(StrongRef<IData> const& data, std::uint32_t row,
                                                        std::uint8_t creationFlag) = 0;
    // For a target below this context, the context at the same relative
    // position below newRoot (made when missing); empty otherwise.
    virtual void RebaseContext(StrongRef<IContext>& out, StrongRef<IContext> const& target,
                               StrongRef<IContext> const& newRoot) = 0;
    virtual void RebindData(StrongRef<IData> const& data) = 0;
    virtual void FinalizeRow(std::uint32_t row) = 0;
    virtual StrongRef<IContext> GetSelf() = 0;
    virtual IUnspecified* GetInterfaceAt(eInterfaceID id, std::uint32_t index);

    // Runs before the last strong reference goes: finalizes the context.
    virtual void OnLastReferenceReleased() = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
