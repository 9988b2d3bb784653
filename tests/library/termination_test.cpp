// Termination of masters, slaves and orphans, and a slave's reset: what the
// clients hear, what is released, and what stays alive for its holders.
#include "ChangeFixture.h"

#include <kesta/datamodel/Internal/IDataReleaseClient.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace changes;

// A data-release client: "name:released" when told, if the data is the
// library it watches.
class ReleaseListener : public IDataReleaseClient {
public:
    ReleaseListener(std::string name, std::vector<std::string>& heard, IData* library)
        : m_name(std::move(name)), m_heard(heard), m_library(library)
    {
    }
    void OnDataReleased(StrongRef<IData> const& data, StrongRef<IContext> const& context) override
    {
        m_heard.push_back(m_name + (data.get() == m_library && context ? ":released" : ":released (other)"));
    }

private:
    std::string m_name;
    std::vector<std::string>& m_heard;
    IData* m_library;
};

class TerminationTest : public ChangeFixture {
public:
    // The endings of the table below.
    void MasterTerminates() { master.Terminate(); }
    void MasterTerminatesTwice()
    {
        master.Terminate();
        master.Terminate();
    }
    void SlaveTerminates() { slaves.front().Terminate(); }
    void SlaveResets() { slaves.front().ResetSlave(); }
    // The master goes without being terminated, which terminates its slave
    // as a slave; the orphan's own termination then clears the log.
    void OrphanTerminates()
    {
        host.Reset();
        master = MasterItemLibraryAccessor();
        heard.push_back("(master gone)");
        slaves.front().Terminate();
    }

protected:
    // Library and data-release clients on the library's own context.
    void Watch(ItemLibraryAccessor const& library, std::string const& name)
    {
        Listen(library, name, false);
        releases.emplace_back(name, heard, static_cast<IData*>(Library(library)));
        Register(library, static_cast<IDataReleaseClient*>(&releases.back()), kDataReleaseClientTag);
    }
    SoftRef<IData> Weak(ItemLibraryAccessor const& library) { return SoftRef<IData>(Library(library)->GetSelf()); }

    std::list<ReleaseListener> releases;  // registered by address
};

// One way of ending: the library clients and data-release clients of the
// master ("m") and of its slaves ("s1", "s2") hear, in order, what heard
// gives; the transaction log keeps logAfter entries of the one recorded.
struct Ending {
    char const* label;
    int slaves;
    void (TerminationTest::*run)();
    std::vector<std::string> heard;
    std::size_t logAfter;
};

// Printed by its label: the default printer would read the padding bytes.
void PrintTo(Ending const& c, std::ostream* out)
{
    *out << c.label;
}

class EndingTest : public TerminationTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingTest, WhoHearsItAndWhatIsCleared)
{
    Ending const& c = GetParam();
    Watch(master, "m");
    for (int i = 0; i < c.slaves; ++i) {
        Watch(AddSlave(), "s" + std::to_string(i + 1));
    }
    ASSERT_TRUE(Set('a', 0, 1));
    ASSERT_EQ(1u, Sync().GetLatestVersion());
    TakeHeard();

    (this->*c.run)();
    EXPECT_EQ(TakeHeard(), c.heard);
    EXPECT_EQ(Sync().GetLatestVersion(), c.logAfter);
    EXPECT_EQ(Sync().GetLastLoadVersion(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndingTest,
    ::testing::Values(
        Ending{"MasterWithSlaves", 2, &TerminationTest::MasterTerminates,
               {"s1:terminated", "s1:released", "s2:terminated", "s2:released", "m:terminated", "m:released"}, 0},
        Ending{"SlaveAlone", 1, &TerminationTest::SlaveTerminates, {"s1:terminated", "s1:released"}, 1},
        Ending{"MasterTwice", 0, &TerminationTest::MasterTerminatesTwice,
               {"m:terminated", "m:released", "m:terminated", "m:released"}, 0},
        Ending{"Orphan", 1, &TerminationTest::OrphanTerminates,
               {"s1:terminated", "s1:released", "(master gone)", "s1:terminated", "s1:released"}, 0},
        Ending{"Reset", 1, &TerminationTest::SlaveResets, {}, 1}),
    [](::testing::TestParamInfo<Ending> const& info) { return std::string(info.param.label); });

TEST_F(TerminationTest, SlaveTerminationClosesItsInstanceAndStaysWithItsMaster)
{
    SlaveItemLibraryAccessor& slave = AddSlave();
    Watch(slave, "s1");
    fyn4::FYNPtr<fyn4::IFYNInstance> const instance = ManagerOf(slave)->GetInstance();
    slave.Terminate();
    EXPECT_FALSE(instance->IsOpen());
    EXPECT_EQ(nullptr, ManagerOf(slave));
    EXPECT_NE(nullptr, ManagerOf(master));
    // Still the master's: its termination tells the slave's clients again.
    TakeHeard();
    master.Terminate();
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"s1:terminated", "s1:released"}));
}

TEST_F(TerminationTest, ResetClearsTheSlaveSilentlyAndSetsItUpAgain)
{
    SlaveItemLibraryAccessor& slave = AddSlave();
    Watch(slave, "s1");
    // Held, so that a new manager cannot take the old one's address.
    fyn4::FYNPtr<fyn4::IDataModelMgr> const before(ManagerOf(slave));
    std::string error;
    UnspecifiedAccessor const model = slave.GetModel(Item(0), &error);
    ASSERT_TRUE(model.IsValid()) << error;
    slave.ResetSlave();
    EXPECT_TRUE(TakeHeard().empty());
    EXPECT_NE(nullptr, ManagerOf(slave));
    EXPECT_NE(before.GetPointee(), ManagerOf(slave));
    EXPECT_TRUE(slave.GetModel(Item(0)).IsValid());
}

TEST_F(TerminationTest, LibraryOutlivesTerminateWhileHeldAndDiesWithItsAccessors)
{
    Watch(master, "m");
    SlaveItemLibraryAccessor slave = AddSlave();
    std::string error;
    UnspecifiedAccessor model = master.GetModel(Item(0), &error);
    ASSERT_TRUE(model.IsValid()) << error;
    // A model the library keeps through its reference cache.
    UnspecifiedAccessor cached =
        master.GetAccessorFromLibRef(master.GetLibRefFromAccessor(model, UnspecifiedAccessor(), false),
                                     UnspecifiedAccessor());
    ASSERT_TRUE(cached.IsValid());
    SoftRef<IData> const weakModel(GetAccessorContext(model)->GetData());
    SoftRef<IData> const weakMaster = Weak(master);
    SoftRef<IData> const weakSlave = Weak(slave);
    host.Reset();

    master.Terminate();
    // The host's accessors still reach the library, emptied.
    EXPECT_TRUE(master.IsValid());
    EXPECT_FALSE(weakMaster.IsExpired());
    EXPECT_EQ(nullptr, ManagerOf(master));
    EXPECT_EQ(0u, Library(master)->GetReferenceCacheSize());
    EXPECT_EQ(master.GetLibraryItem().GetType(), LibType::gItemLibrary);

    // The models were released from the library: their contexts are
    // finalized, so the host's model accessors no longer hold them.
    EXPECT_FALSE(model.IsValid());
    EXPECT_FALSE(cached.IsValid());
    EXPECT_TRUE(weakModel.IsExpired());

    master = MasterItemLibraryAccessor();
    EXPECT_TRUE(weakMaster.IsExpired());
    slave = SlaveItemLibraryAccessor();
    slaves.clear();
    EXPECT_TRUE(weakSlave.IsExpired());
}

}  // namespace
