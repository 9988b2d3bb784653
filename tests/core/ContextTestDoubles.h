// Test doubles for the context tests: a data object, a per-context binding
// and clients, all recording what they are asked into a shared journal.
#pragma once

#include "core/Context.h"
#include "core/ContextNotifyList.h"

#include <kesta/datamodel/BaseAccessor.h>
#include <kesta/datamodel/IBaseClassificationItemNotification.h>
#include <kesta/datamodel/ItemAccessor.h>
#include <kesta/datamodel/Internal/ContextFunctions.h>
#include <kesta/datamodel/Internal/IContextBinding.h>
#include <kesta/datamodel/Internal/IData.h>
#include <kesta/datamodel/Internal/IDataReleaseClient.h>
#include <kesta/datamodel/Internal/INotifyClients.h>
#include <kesta/datamodel/Internal/IRowClient.h>
#include <kesta/datamodel/StrongRef.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ctxtest {

using namespace kesta::datamodel;
using namespace kesta::datamodel::Internal;

// Keeps the events in the order they happen. Several doubles write to one journal, so positions
// show the order of calls between objects. The doubles keep only a pointer or reference to it, so
// the journal must outlive them.
struct Journal {
    std::vector<std::string> events;
    void Add(std::string event) { events.push_back(std::move(event)); }
    // Matches the whole text of an event: "client cleared 1" is not found by searching for
    // "cleared 1".
    bool Has(std::string const& event) const
    {
        for (auto const& e : events) {
            if (e == event) {
                return true;
            }
        }
        return false;
    }
    // Position of the first occurrence, or -1.
    int IndexOf(std::string const& event) const
    {
        // A repeated event is only seen at its first place. Since -1 is smaller than every real
        // position, a test that compares two positions should first make sure that both events
        // occurred.
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i] == event) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

// A face a data object or a binding can answer.
struct FakeFace : IUnspecified {
    explicit FakeFace(int id = 0) : id(id) {}
    int id;
};

// A data object in the manner of the library's own: answers itself for id 0,
// its binding for id 2 and whatever faces a test gives it.
class FakeData : public IData {
public:
    // The deleter handed to StrongRef. It takes the pointer by reference so that it can null the
    // holder's own copy after the delete.
    template <class T>
    struct Destroyer {
        void operator()(T*& object) const
        {
            delete object;
            object = nullptr;
        }
    };

    static StrongRef<FakeData> Make(Journal* journal = nullptr, std::string name = "data")
    {
        StrongRef<FakeData> data(new FakeData(journal, std::move(name)), Destroyer<FakeData>());
        // The object keeps only a soft reference to itself; a strong one would form a cycle and it
        // would never be destroyed. GetSelf depends on this line, which is why the constructor is
        // private.
        data->m_self = data;
        return data;
    }

    ~FakeData() override
    {
        // Others may share the list and keep it alive past this object, so it is detached from its
        // owner before the members go.
        if (list) {
            list->DetachOwner();
        }
        Log("destroyed " + name);
        if (destroyed != nullptr) {
            *destroyed = true;
        }
    }

    StrongRef<IData> GetSelf() override { return m_self.Lock(); }
    IUnspecified* GetInterface(eInterfaceID id, StrongRef<IContext> const&) override
    {
        // Counted before anything is decided, so requests that end in null are included.
        ++interfaceRequests;
        if (id == kUnspecifiedInterfaceID) {
            return answerSelf ? this : nullptr;
        }
        if (id == kContextBindingInterfaceID) {
            return binding;
        }
        // Only reached for ids other than the two handled above, so an entry in faces under either
        // of those is never used.
        auto const found = faces.find(id);
        return found != faces.end() ? found->second : nullptr;
    }
    void SetNotifyClients(std::shared_ptr<INotifyClients> newList) override { list = std::move(newList); }
    INotifyClients* GetNotifyClients() override { return list.get(); }
    std::shared_ptr<INotifyClients> GetNotifyClientsShared() override { return list; }
    void OnContextFinalize(StrongRef<IContext> const& context) override
    {
        ++contextFinalizations;
        Log("finalize context of " + name);
        if (onContextFinalize) {
            // The count and the journal entry are already made, so the callback can rely on both.
            onContextFinalize(context);
        }
    }
    void OnLastReferenceReleased() override
    {
        Log("last reference " + name);
        if (list) {
            // Holds a strong reference for the whole notification, so clients that drop theirs
            // cannot destroy the object in the middle of the call.
            StrongRef<IData> const me = GetSelf();
            list->NotifyDataReleased(me);
        }
    }

    // Null when there is no list, and also when the list is another implementation of
    // INotifyClients.
    ContextNotifyList* List() const { return dynamic_cast<ContextNotifyList*>(list.get()); }

    std::string name;
    Journal* journal;
    bool* destroyed = nullptr;
    bool answerSelf = true;
    // Not owned, like the pointers in faces: the test has to keep these objects alive while the
    // data object may answer them.
    IContextBinding* binding = nullptr;
    std::map<eInterfaceID, IUnspecified*> faces;
    int interfaceRequests = 0;
    int contextFinalizations = 0;
    std::function<void(StrongRef<IContext> const&)> onContextFinalize;
    std::shared_ptr<INotifyClients> list;

    // Things a test lets the data object own, destroyed with it.
    std::unique_ptr<UnspecifiedAccessor> ownedAccessor;
    StrongRef<IContext> ownedContext;
    // Members are destroyed in reverse order: this one, then ownedContext, then ownedAccessor, all
    // while the list still exists but is already detached.
    std::unique_ptr<ContextID> ownedPosition;

private:
    FakeData(Journal* journal, std::string name) : name(std::move(name)), journal(journal) {}
    void Log(std::string const& event)
    {
        if (journal != nullptr) {
            journal->Add(event);
        }
    }

    SoftRef<IData> m_self;
};

// A binding with a fixed row count; answers one face per row.
class FakeBinding : public IContextBinding {
public:
    explicit FakeBinding(std::uint32_t rows = 2, bool forwards = false) : rowCount(rows), forwards(forwards) {}

    // Creates the face of a row on first request and returns the same one afterwards, whatever the
    // interface id. The row is not checked against rowCount: row 5 of a two-row binding gets a
    // face with id 5.
    IUnspecified* GetInterfaceAt(std::uint32_t row, eInterfaceID id, StrongRef<IContext> const&) override
    {
        ++interfaceRequests;
        if (id == kNoInterfaceID) {
            return nullptr;
        }
        // A reference to the map slot, which starts as null for a new row; assigning through it
        // below stores the face in the map.
        FakeFace*& face = rowFaces[row];
        if (face == nullptr) {
            // The faces are allocated one by one, so when the vector grows only the owning
            // pointers move and the addresses in rowFaces stay valid.
            storage.emplace_back(new FakeFace(static_cast<int>(row)));
            face = storage.back().get();
        }
        return face;
    }
    std::uint32_t GetRowCount(StrongRef<IContext> const&) override { return rowCount; }
    bool ForwardsAttachments() override { return forwards; }
    void AttachAccessor(StrongRef<IContext> const&, std::uint32_t row, BaseAccessor* accessor) override
    {
        forwarded.emplace_back(row, accessor);
    }
    std::uint32_t GetContextIndex(StrongRef<IContext> const&) override { return contextIndex; }

    // The cast holds because GetInterfaceAt hands out nothing but FakeFace objects. The call also
    // raises interfaceRequests, which a test that checks that count must allow for.
    FakeFace* FaceOf(std::uint32_t row) { return static_cast<FakeFace*>(GetInterfaceAt(row, kDataInterfaceID, {})); }

    std::uint32_t rowCount;
    bool forwards;
    std::uint32_t contextIndex = 7;
    int interfaceRequests = 0;
    std::map<std::uint32_t, FakeFace*> rowFaces;
    std::vector<std::unique_ptr<FakeFace>> storage;
    std::vector<std::pair<std::uint32_t, BaseAccessor*>> forwarded;
};

// A host client of tags 1 and 3; each callback is journalled and may run a
// test action.
class FakeRowClient : public IDataReleaseClient, public IRowClient {
public:
    explicit FakeRowClient(Journal& journal, std::string name = "client") : journal(journal), name(std::move(name)) {}

    // The two bases lie at different addresses within the object, so the cast to the right base
    // must come before the conversion to void*; a receiver casting back to the other interface
    // would get a wrong pointer.
    void* AsReleaseClient() { return static_cast<IDataReleaseClient*>(this); }
    void* AsRowClient() { return static_cast<IRowClient*>(this); }

    void OnDataReleased(StrongRef<IData> const&, StrongRef<IContext> const&) override { Record("released"); }
    void OnForwarded(void*, std::uint32_t value, StrongRef<IContext> const&) override
    {
        Record("forwarded " + std::to_string(value));
    }
    void OnRowCleared(void*, std::uint32_t row, StrongRef<IContext> const& context) override
    {
        // Holds no reference, so it serves to compare identity; reading through it needs a context
        // that is still alive.
        lastContext = context.get();
        Record("cleared " + std::to_string(row));
    }
    void OnRowMoved(void*, std::uint32_t from, std::uint32_t to, StrongRef<IContext> const&) override
    {
        Record("moved " + std::to_string(from) + ">" + std::to_string(to));
    }
    void OnRowsResized(void*, std::uint32_t count, StrongRef<IContext> const&) override
    {
        Record("resized " + std::to_string(count));
    }

    Journal& journal;
    std::string name;
    IContext* lastContext = nullptr;
    std::function<void()> action;

private:
    void Record(std::string const& what)
    {
        // The event is written before the action runs, so whatever the action sets off appears
        // after it in the journal.
        journal.Add(name + " " + what);
        if (action) {
            action();
        }
    }
};

// An item-change client (tag 52).
class FakeItemClient : public IBaseClassificationItemNotification {
public:
    void OnTopoChange(ItemAccessor&) override {}
    void OnValueChange(ItemAccessor&) override {}
    void OnUIChange(ItemAccessor&) override {}
};

inline Context* ContextOf(BaseAccessor const& accessor)
{
    // The result is a plain pointer that keeps nothing alive, so something else, such as the
    // accessor, must still hold the context while it is used.
    return AsContext(GetAccessorContext(accessor).get());
}

// Number of registrations a walk of the list yields at the index.
inline int CountWalk(INotifyClients* list, std::uint32_t index = kNoIndex)
{
    if (list == nullptr) {
        return 0;
    }
    int count = 0;
    INotifyClients::Iterator walk;
    list->Begin(walk, index);
    INotifyClients::ClientEntry entry;
    // Next fills the entry and answers false at the end of the walk. The entry's contents are
    // ignored, as only the number of steps matters.
    while (list->Next(walk, entry)) {
        ++count;
    }
    return count;
}

}  // namespace ctxtest
