// The replication fixture with listeners: library and content clients and
// item-change clients that write what they hear into one shared list, and
// the tags of the fixture's assets read back through a library's database.
#pragma once

#include "ReplicationFixture.h"

#include "changes/TransactionTestSupport.h"

#include <kesta/datamodel/FYNUtils.h>
#include <kesta/datamodel/IBaseClassificationItemNotification.h>
#include <kesta/datamodel/Internal/ClientRegistration.h>
#include <kesta/datamodel/Internal/CNotificationMarker.h>
#include <kesta/datamodel/Internal/IItemLibraryClient.h>
#include <kesta/datamodel/ItemAccessor.h>
#include <kesta/datamodel/ItemIDUnlock.h>
#include <kesta/datamodel/ItemLibraryModifierAccessor.h>
#include <kesta/datamodel/SimpleItemID.h>

#include <list>
#include <string>
#include <vector>

namespace changes {

using namespace replication;

constexpr char const kTagsKey[] = "tags";

// "name:what" for every call, in order. Tags are read back from the
// database of the library the call names.
class Listener : public IItemLibraryClient, public IItemLibraryContentClient {
public:
    Listener(std::string name, std::vector<std::string>& heard, std::vector<std::string> const& assets)
        : m_name(std::move(name)), m_heard(heard), m_assets(assets)
    {
    }

    bool veto = false;  // the answer to OnBeforeCommit

    void OnBeginChanges(ItemLibraryAccessor&) override { Hear("begin"); }
    void OnEndChanges(ItemLibraryAccessor&) override { Hear("end"); }
    void OnLibraryTerminated(ItemLibraryAccessor&) override { Hear("terminated"); }
    void OnItemNameChanged(ItemLibraryAccessor&, ItemID const& item) override { Hear("name " + AssetOf(item)); }
    void OnItemTagsChanged(ItemLibraryAccessor& library, ItemID const& item, char const* key) override
    {
        CSimpleValue const tags =
            Internal::GetItemMetaData(ManagerOf(library), ItemIDUnlock::GetItemIDUID(item), key);
        Hear("tags " + AssetOf(item) + " " + key + "=" + tags.GetStringValueWithDefault("-"));
    }
    void OnItemAccessStateChanged(ItemLibraryAccessor&, ItemID const& item, long state) override
    {
        Hear("access " + AssetOf(item) + " " + std::to_string(state));
    }
    void OnBeforeCommit(ItemLibraryAccessor&, bool& vetoed) override
    {
        Hear(veto ? "before commit: veto" : "before commit");
        vetoed = veto;
    }
    void OnAfterCommit(ItemLibraryAccessor&) override { Hear("after commit"); }

    void OnBeginChanges() override { Hear("content begin"); }
    void OnEndChanges() override { Hear("content end"); }
    void OnItemAdded(ItemID const& item) override { Hear("added " + AssetOf(item)); }
    void OnItemToBeRemoved(ItemID const& item) override { Hear("removed " + AssetOf(item)); }

    // The asset's position in the fixture ("a1"), or "?".
    std::string AssetOf(ItemID const& item) const
    {
        char const* const uid = ItemIDUnlock::GetItemIDUID(item);
        for (std::size_t i = 0; uid != nullptr && i < m_assets.size(); ++i) {
            if (m_assets[i] == uid) {
                return "a" + std::to_string(i);
            }
        }
        return "?";
    }

private:
    void Hear(std::string const& what) { m_heard.push_back(m_name + ":" + what); }

    std::string m_name;
    std::vector<std::string>& m_heard;
    std::vector<std::string> const& m_assets;
};

class ItemListener : public IBaseClassificationItemNotification {
public:
    ItemListener(std::string name, std::vector<std::string>& heard) : m_name(std::move(name)), m_heard(heard) {}

    void OnTopoChange(ItemAccessor& item) override { Hear(item, "topo"); }
    void OnValueChange(ItemAccessor& item) override { Hear(item, "value"); }
    void OnUIChange(ItemAccessor& item) override { Hear(item, "ui"); }

private:
    void Hear(ItemAccessor& item, char const* what)
    {
        m_heard.push_back(m_name + ":" + what + (item.IsValid() ? "" : " (unbound)"));
    }

    std::string m_name;
    std::vector<std::string>& m_heard;
};

// A payload of the topology classification, as other modules send them.
struct TopoPayload : IBaseNotificationInfo {
    static char const* const kName;
    char const* GetNotificationName() const override { return kName; }
    char const* GetNotificationClassification() const override { return kClassificationTopoChange; }
};
inline char const* const TopoPayload::kName = "Test topology change";

class ChangeFixture : public ReplicationFixture {
protected:
    void TearDown() override
    {
        for (auto const& registration : registrations) {
            if (StrongRef<IContext> const context = registration.context.Lock()) {
                context->UnregisterClient(registration.client, registration.tag, kNoIndex);
            }
        }
        registrations.clear();
        itemClients.clear();
        models.clear();
        ReplicationFixture::TearDown();
    }

    // A listener registered as library client (tag 40) and, when asked, as
    // content client (tag 41) with the library the accessor names.
    Listener& Listen(ItemLibraryAccessor const& library, std::string const& name, bool content = true)
    {
        listeners.emplace_back(name, heard, assets);
        Listener& listener = listeners.back();
        if (content) {
            Register(library, static_cast<IItemLibraryContentClient*>(&listener), kItemLibraryContentClientTag);
        }
        Register(library, static_cast<IItemLibraryClient*>(&listener), kItemLibraryClientTag);
        return listener;
    }

    void Register(BaseAccessor const& where, void* client, std::uint32_t tag)
    {
        StrongRef<IContext> const context = GetAccessorContext(where);
        ASSERT_TRUE(context);
        context->RegisterClient(client, tag, kNoIndex);
        registrations.push_back({SoftRef<IContext>(context), client, tag});
    }

    ItemID Item(int asset) const
    {
        return CSimpleItemID(assets[static_cast<std::size_t>(asset)].c_str(), LibType::gData, nullptr);
    }

    // A live model of the asset's item in the master, with an item-change
    // client on its context.
    void WatchItem(int asset, std::string const& name)
    {
        std::string error;
        models.push_back(master.GetModel(Item(asset), &error));
        ASSERT_TRUE(models.back().IsValid()) << error;
        itemListeners.emplace_back(name, heard);
        itemClients.emplace_back(models.back(), &itemListeners.back());
    }

    ItemLibraryModifierAccessor Modifier(ItemLibraryAccessor const& library) const
    {
        ItemLibraryModifierAccessor modifier;
        modifier.AttachTo(library);
        return modifier;
    }

    bool Tag(int asset, std::string const& tags)
    {
        return Modifier(master).SetItemTags(Item(asset), kTagsKey, tags.c_str(), &host);
    }

    // The tags of the asset in the library's database, "-" when none.
    std::string Tags(ItemLibraryAccessor const& library, int asset) const
    {
        return Internal::GetItemMetaData(ManagerOf(library), assets[static_cast<std::size_t>(asset)].c_str(),
                                         kTagsKey)
            .GetStringValueWithDefault("-");
    }

    // A transaction's typed stream form, and the transaction read back from
    // it against a library.
    static txntest::Bytes Written(ITransactionSupport* transaction)
    {
        txntest::Bytes bytes;
        TransactionOutputStream out(bytes);
        Transactions().WriteTransactionToStream(transaction, out);
        return bytes;
    }
    template <class T>
    static IntrusiveRef<T> ReadBack(txntest::Bytes const& bytes, ItemLibraryAccessor const& library)
    {
        CTransactionInputStream in(bytes, library);
        TransactionPtr read(Transactions().GetTransactionFromStream(in));
        T* const typed = dynamic_cast<T*>(read.get());
        if (typed == nullptr) {
            return IntrusiveRef<T>();
        }
        static_cast<void>(read.release());
        return AdoptRef(typed);
    }

    std::vector<std::string> TakeHeard()
    {
        std::vector<std::string> taken;
        taken.swap(heard);
        return taken;
    }

    // What was heard since the last call, joined by ", ".
    std::string Heard()
    {
        std::string text;
        for (std::string const& line : TakeHeard()) {
            text += (text.empty() ? "" : ", ") + line;
        }
        return text;
    }

    struct Registration {
        SoftRef<IContext> context;
        void* client;
        std::uint32_t tag;
    };

    std::vector<std::string> heard;
    std::list<Listener> listeners;  // registered by address
    std::list<ItemListener> itemListeners;
    std::vector<Registration> registrations;
    std::vector<UnspecifiedAccessor> models;
    std::list<ClientRegistration> itemClients;  // registered by address
};

}  // namespace changes
