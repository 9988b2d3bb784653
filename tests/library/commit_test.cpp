// The commit to disk: the library clients' consent and notice, versions and
// the slaves' marks, and a commit that fails.
#include "ChangeFixture.h"

#include "core/ContextNotifyList.h"

namespace {

using namespace changes;

class CommitTest : public ChangeFixture {
protected:
    bool CommitToDisk(bool& vetoed, QelUID const& id, ItemLibraryAccessor const& library)
    {
        vetoed = true;
        errors.clear();
        return Modifier(library).CommitToDisk(vetoed, &errors, false, id);
    }
    bool CommitToDisk(bool& vetoed, QelUID const& id) { return CommitToDisk(vetoed, id, master); }

    static QelUID Id(std::uint32_t n)
    {
        QelUID id;
        id.m_words[3] = n;
        return id;
    }

    // The commit id in the committed folder; zero when none.
    QelUID Committed() const
    {
        QelUID id;
        fyn4::standin::ReadCommitId(tmp.Sub("db"), id);
        return id;
    }

    bool OutOfSync(SlaveItemLibraryAccessor const& slave) { return Library(slave)->IsOutOfSync(); }

    std::list<std::string> errors;  // of the last commit
};

TEST_F(CommitTest, AVetoStandsWhateverLaterClientsSay)
{
    Listen(master, "one", false).veto = true;
    Listen(master, "two", false);
    ASSERT_TRUE(Set('a', 0, 5));
    bool vetoed = false;
    EXPECT_FALSE(CommitToDisk(vetoed, Id(7)));
    EXPECT_TRUE(vetoed);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ((std::vector<std::string>{"one:before commit: veto", "two:before commit"}), TakeHeard());
    EXPECT_NE(Id(7), Committed());
    EXPECT_EQ(0u, master.GetCurrentLoadVersion());
}

TEST_F(CommitTest, ACommitTellsEveryClientAfterAndMarksSlavesThatLagBehind)
{
    SlaveItemLibraryAccessor& early = AddSlave();
    Listen(master, "one", false);
    Listen(master, "two", false);
    ASSERT_TRUE(Set('a', 0, 5));
    bool vetoed = true;
    ASSERT_TRUE(CommitToDisk(vetoed, Id(1)));
    EXPECT_FALSE(vetoed);
    EXPECT_EQ((std::vector<std::string>{"one:before commit", "two:before commit", "one:after commit",
                                        "two:after commit"}),
              TakeHeard());
    EXPECT_EQ(Id(1), Committed());
    EXPECT_EQ(1u, master.GetCurrentLoadVersion());
    EXPECT_TRUE(OutOfSync(early));

    // A slave made at the new load version stays in sync through a commit
    // that adds nothing; the lagging one stays out of sync until reset.
    SlaveItemLibraryAccessor& late = AddSlave();
    ASSERT_TRUE(CommitToDisk(vetoed, Id(2)));
    EXPECT_FALSE(OutOfSync(late));
    EXPECT_TRUE(OutOfSync(early));
    EXPECT_THROW(early.GetModel(Item(0)), SlaveItemLibraryAccessor::OutOfSynchException);
    early.ResetSlave();
    EXPECT_FALSE(OutOfSync(early));
    EXPECT_EQ(State(master), State(early));
}

TEST_F(CommitTest, AFailedCommitChangesNoVersionAndNoMark)
{
    SlaveItemLibraryAccessor& slave = AddSlave();
    Listen(master, "one", false);
    ASSERT_TRUE(Set('a', 0, 5));
    db.SetCommitResult(fyn4::FYN_E_IO);
    bool vetoed = true;
    EXPECT_FALSE(CommitToDisk(vetoed, Id(3)));
    EXPECT_FALSE(vetoed);
    EXPECT_EQ(std::vector<std::string>{"one:before commit"}, TakeHeard());
    // The database's reason reaches the caller.
    EXPECT_EQ(std::list<std::string>{db.mgr()->GetLastCommitFailure()}, errors);
    EXPECT_NE(std::string::npos, errors.front().find("cannot commit"));
    EXPECT_EQ(0u, master.GetCurrentLoadVersion());
    EXPECT_FALSE(OutOfSync(slave));
    // The slave still starts from the files it was made from.
    ASSERT_TRUE(Apply(slave, 0, master.GetCurrentVersion()));
    EXPECT_EQ(State(master), State(slave));

    db.ClearCommitResult();
    ASSERT_TRUE(CommitToDisk(vetoed, Id(4)));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(1u, master.GetCurrentLoadVersion());
    EXPECT_TRUE(OutOfSync(slave));
}

// A library-client registration without a client is passed over by the
// tags' change block and by the commit; the client after it still hears.
// The walk held open keeps that registration in the list: the end of the
// first walk would purge it.
TEST_F(CommitTest, ALibraryClientRegisteredAsNullIsPassedOver)
{
    INotifyClients* const list = Library(master)->GetNotifyClients();
    ASSERT_NE(nullptr, list);
    ClientWalk const open(*list);
    Register(master, nullptr, kItemLibraryClientTag);
    Listen(master, "m", false);
    ASSERT_TRUE(Tag(0, "red"));
    EXPECT_EQ("m:begin, m:tags a0 tags=red, m:end", Heard());
    bool vetoed = true;
    ASSERT_TRUE(CommitToDisk(vetoed, Id(6)));
    EXPECT_FALSE(vetoed);
    EXPECT_EQ("m:before commit, m:after commit", Heard());
    EXPECT_EQ(Id(6), Committed());
}

TEST_F(CommitTest, OnlyALiveMasterCommits)
{
    SlaveItemLibraryAccessor& slave = AddSlave();
    bool vetoed = true;
    EXPECT_FALSE(CommitToDisk(vetoed, Id(5), slave));
    EXPECT_FALSE(vetoed);
    EXPECT_FALSE(CommitToDisk(vetoed, Id(5), ItemLibraryAccessor()));
    EXPECT_FALSE(vetoed);
    Library(master)->Terminate();
    EXPECT_FALSE(CommitToDisk(vetoed, Id(5)));
    EXPECT_FALSE(vetoed);
    EXPECT_NE(Id(5), Committed());
}

}  // namespace
