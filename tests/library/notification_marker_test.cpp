// Notification markers on a master library: what each type sends on do and
// undo, equality, the stream form, the producers, and markers that outlive
// their library.
#include "ChangeFixture.h"

namespace {

using namespace changes;

class MarkerTest : public ChangeFixture {
protected:
    void SetUp() override
    {
        ChangeFixture::SetUp();
        internal.AttachTo(master);
        Listen(master, "m", false);
    }

    IntrusiveRef<CNotificationMarker> Marker(int type, IBaseNotificationInfo* doPayload,
                                             IBaseNotificationInfo* undoPayload)
    {
        return MakeIntrusive<CNotificationMarker>(type, master.GetLibraryItem(), internal, doPayload, undoPayload);
    }

    // One step and what it made the library's client hear.
    std::string Step(bool ok)
    {
        std::vector<std::string> const lines = TakeHeard();
        std::string text = ok ? "true" : "false";
        for (std::string const& line : lines) {
            text += " " + line;
        }
        return text;
    }

    ItemLibraryInternalAccessor internal;
};

TEST_F(MarkerTest, TypesSendOnDoAndUndo)
{
    IntrusiveRef<IBaseNotificationInfo> const first = MakeIntrusive<CItemNameChangedNotification>(Item(0));
    IntrusiveRef<IBaseNotificationInfo> const second = MakeIntrusive<CItemNameChangedNotification>(Item(1));

    IntrusiveRef<CNotificationMarker> const both = Marker(3, first.get(), second.get());
    EXPECT_EQ("true m:name a0", Step(both->DoAction()));
    EXPECT_EQ("true m:name a1", Step(both->UndoAction()));

    IntrusiveRef<CNotificationMarker> const undoOnly = Marker(2, first.get(), second.get());
    EXPECT_EQ("true", Step(undoOnly->DoAction()));
    EXPECT_EQ("true m:name a1", Step(undoOnly->UndoAction()));

    // Silent on its first run only.
    IntrusiveRef<CNotificationMarker> const later = Marker(4, first.get(), nullptr);
    EXPECT_EQ("true", Step(later->DoAction()));
    EXPECT_EQ(5, later->GetType());
    EXPECT_EQ("true", Step(later->UndoAction()));
    EXPECT_EQ("true m:name a0", Step(later->DoAction()));

    // Every client in turn; a payload to an item without a live model is
    // dropped.
    IntrusiveRef<CNotificationMarker> const three = Marker(1, first.get(), nullptr);
    three->AddClient(Item(2));
    three->AddClient(master.GetLibraryItem());
    EXPECT_EQ("true m:name a0 m:name a0", Step(three->DoAction()));
}

TEST_F(MarkerTest, EqualMarkersShareTheirPayloads)
{
    IntrusiveRef<IBaseNotificationInfo> const begin = MakeIntrusive<CBeginChangeNotification>();
    IntrusiveRef<IBaseNotificationInfo> const end = MakeIntrusive<CEndChangeNotification>();
    IntrusiveRef<CNotificationMarker> const a = Marker(3, begin.get(), end.get());
    EXPECT_TRUE(a->Equals(*Marker(3, begin.get(), end.get())));
    EXPECT_FALSE(a->Equals(*Marker(2, begin.get(), end.get())));
    EXPECT_FALSE(a->Equals(*Marker(3, begin.get(), nullptr)));
    IntrusiveRef<CNotificationMarker> const more = Marker(3, begin.get(), end.get());
    more->AddClient(Item(0));
    EXPECT_FALSE(a->Equals(*more));
    EXPECT_FALSE(a->Equals(zan::fwk::CBaseCommand("ItemNotification")));

    // Equal fields do not make two payloads one.
    IntrusiveRef<IBaseNotificationInfo> const renamed = MakeIntrusive<CItemNameChangedNotification>(Item(0));
    IntrusiveRef<IBaseNotificationInfo> const again = MakeIntrusive<CItemNameChangedNotification>(Item(0));
    EXPECT_FALSE(Marker(1, renamed.get(), nullptr)->Equals(*Marker(1, again.get(), nullptr)));
    EXPECT_TRUE(a->CanCollapse());
}

TEST_F(MarkerTest, StreamFormReadsBackAgainstTheStreamsLibrary)
{
    IntrusiveRef<IBaseNotificationInfo> const tags = MakeIntrusive<CItemTagsChangedNotification>(Item(1), "k");
    IntrusiveRef<IBaseNotificationInfo> const guard = MakeIntrusive<CUndoGuardNotification>();
    IntrusiveRef<CNotificationMarker> const marker = Marker(3, tags.get(), guard.get());
    marker->AddClient(Item(0));
    txntest::Bytes const bytes = Written(marker.get());

    SlaveItemLibraryAccessor& slave = AddSlave();
    Listen(slave, "s", false);
    IntrusiveRef<CNotificationMarker> const copy = ReadBack<CNotificationMarker>(bytes, slave);
    ASSERT_TRUE(copy);
    EXPECT_EQ(3, copy->GetType());
    EXPECT_EQ(marker->GetClients(), copy->GetClients());
    auto* const payload = CItemTagsChangedNotification::GetNotificationOfType(copy->GetDoPayload());
    ASSERT_NE(nullptr, payload);
    EXPECT_EQ("k", payload->GetKey());
    EXPECT_EQ(nullptr, copy->GetUndoPayload());  // the guard is not written
    TakeHeard();
    EXPECT_EQ("true s:tags a1 k=-", Step(copy->DoAction()));  // told to the slave

    // Cut right after the type: no payloads.
    IntrusiveRef<CNotificationMarker> const plain =
        MakeIntrusive<CNotificationMarker>(1, ItemID(), internal, tags.get(), nullptr);
    // The name, one empty identifier, the type.
    IntrusiveRef<CNotificationMarker> const bare =
        ReadBack<CNotificationMarker>(txntest::Prefix(Written(plain.get()), 4 + 16 + 4 + 4 + 4), slave);
    ASSERT_TRUE(bare);
    EXPECT_EQ(1, bare->GetType());
    EXPECT_EQ(nullptr, bare->GetDoPayload());
    EXPECT_EQ(nullptr, bare->GetUndoPayload());
}

TEST_F(MarkerTest, CopiesHoldThePayloadsTheirOwnWay)
{
    int const payloads = IBaseNotificationInfo::m_sInstanceCount;
    int const markers = CNotificationMarker::m_sInstanceCount;
    {
        IntrusiveRef<IBaseNotificationInfo> first = MakeIntrusive<CItemNameChangedNotification>(Item(0));
        IntrusiveRef<IBaseNotificationInfo> second = MakeIntrusive<CItemNameChangedNotification>(Item(1));
        IntrusiveRef<CNotificationMarker> const a = Marker(1, first.get(), nullptr);
        IntrusiveRef<CNotificationMarker> const b = Marker(2, nullptr, second.get());
        first.reset();
        second.reset();
        IntrusiveRef<CNotificationMarker> const copy = MakeIntrusive<CNotificationMarker>(*a);
        *a = *b;  // a lets go of the first payload; the copy still has it
        EXPECT_EQ(markers + 3, CNotificationMarker::m_sInstanceCount);
        EXPECT_EQ(payloads + 2, IBaseNotificationInfo::m_sInstanceCount);
        EXPECT_EQ("true m:name a0", Step(copy->DoAction()));
        EXPECT_EQ("true m:name a1", Step(a->UndoAction()));
        EXPECT_TRUE(a->Equals(*b));
    }
    EXPECT_EQ(payloads, IBaseNotificationInfo::m_sInstanceCount);
    EXPECT_EQ(markers, CNotificationMarker::m_sInstanceCount);
}

TEST_F(MarkerTest, ProducersAddressTheLibrary)
{
    CNotificationMarker* before = nullptr;
    CNotificationMarker* after = nullptr;
    CreateItemTagsChanged(master, Item(0), "k", before, after);
    IntrusiveRef<CNotificationMarker> const b = AdoptRef(before);
    IntrusiveRef<CNotificationMarker> const a = AdoptRef(after);
    ASSERT_TRUE(b && a);
    EXPECT_EQ(2, b->GetType());
    EXPECT_EQ(1, a->GetType());
    EXPECT_EQ(b->GetUndoPayload(), a->GetDoPayload());  // one payload, shared
    EXPECT_EQ(std::vector<ItemID>{master.GetLibraryItem()}, a->GetClients());

    CreateItemNameChanged(master, Item(1), before, after);
    IntrusiveRef<CNotificationMarker> const nb = AdoptRef(before);
    IntrusiveRef<CNotificationMarker> const na = AdoptRef(after);
    EXPECT_EQ("true", Step(nb->DoAction()));
    EXPECT_EQ("true m:name a1", Step(na->DoAction()));
    EXPECT_EQ("true m:name a1", Step(nb->UndoAction()));

    IntrusiveRef<CNotificationMarker> const access = AdoptRef(CreateItemAccessStateChanged(master, Item(2), 7));
    ASSERT_TRUE(access);
    EXPECT_EQ("true m:access a2 7", Step(access->DoAction()));
    EXPECT_EQ("true", Step(access->UndoAction()));

    // No library, no marker.
    EXPECT_EQ(nullptr, CreateItemAccessStateChanged(ItemLibraryAccessor(), Item(2), 7));
    before = after = reinterpret_cast<CNotificationMarker*>(&before);
    CreateItemNameChanged(ItemLibraryAccessor(), Item(1), before, after);
    EXPECT_EQ(nullptr, before);
    EXPECT_EQ(nullptr, after);
    CreateItemTagsChanged(ItemLibraryAccessor(), Item(1), "k", before, after);
    EXPECT_EQ(nullptr, before);
    EXPECT_EQ(nullptr, after);
}

TEST_F(MarkerTest, MarkersThatOutliveTheirLibraryFail)
{
    IntrusiveRef<IBaseNotificationInfo> const renamed = MakeIntrusive<CItemNameChangedNotification>(Item(0));
    IntrusiveRef<CNotificationMarker> const marker = Marker(3, renamed.get(), renamed.get());
    IntrusiveRef<CNotificationMarker> const silent = Marker(2, nullptr, renamed.get());
    IntrusiveRef<CNotificationMarker> const unbound =
        MakeIntrusive<CNotificationMarker>(3, Item(0), ItemLibraryInternalAccessor(), renamed.get(), nullptr);
    EXPECT_FALSE(unbound->DoAction());

    SoftRef<IData> const library(GetAccessorContext(master)->GetData());
    Library(master)->Terminate();
    internal.Clear();
    master = MasterItemLibraryAccessor();
    ASSERT_TRUE(library.IsExpired());
    EXPECT_FALSE(marker->DoAction());
    EXPECT_FALSE(marker->UndoAction());
    EXPECT_FALSE(silent->DoAction());
}

}  // namespace
