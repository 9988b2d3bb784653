// Commits killed at random moments. A child process commits numbered states in
// a loop and is killed with SIGKILL; every reload must then give one whole
// state that a commit wrote, the last one that completed (or the state before
// the first), never a mix of two.
//   FYN4_CRASH_KILLS      kills in all (default 20; scripts/crashtest.sh runs hundreds)
//   FYN4_CRASH_WINDOW_US  longest wait before a kill, in microseconds (default 4000)
//   FYN4_CRASH_SEED       seed of the kill moments (default: random, printed)
#include "shapes.h"
#include "snapshotfiles.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using fyn4::DbObjectId;
using fyn4::FYN_OK;
using fyn4::standin::AssetHandle;
using fyn4::standin::Database;
using fyn4::standin::TypeHandle;

// How the child commits state k.
enum class Mode {
    kLoaded,  // opens the folder first and adds to what it loaded: state k holds Gen1..Genk and A1..Ak
    kFresh,   // every commit from a new instance that never read the folder: state k holds Genk and Ak alone
};

DbObjectId NumberedId(std::uint32_t kind, std::uint32_t k)
{
    QelUID uid;
    uid.m_words[0] = 0x5EED0000u + kind;
    uid.m_words[1] = k;
    uid.m_words[3] = 0xC0DEu;
    return DbObjectId(uid);
}
DbObjectId GenTypeId(std::uint32_t k) { return NumberedId(1, k); }
DbObjectId GenAssetId(std::uint32_t k) { return NumberedId(2, k); }
DbObjectId CounterId() { return NumberedId(3, 0); }
QelUID CommitId(std::uint32_t k)
{
    QelUID uid;
    uid.m_words[0] = k;
    uid.m_words[3] = 0xC0DEu;
    return uid;
}

fyn4::FYNRESULT Open(Database& into, std::string const& location)
{
    return fyn4::IMultiFileDataSource::Create(location, 0, fyn4::IDataSource::kReadWrite, true, into.mgr());
}

// Gen<k> (a class of one Int32 "n") and its asset A<k> with n = k.
void AddGeneration(Database& db, std::uint32_t k)
{
    TypeHandle gen = db.ClassType("Gen" + std::to_string(k), {{"n", db.Builtin(fyn4::UID_Int32Type())}}, GenTypeId(k));
    AssetHandle asset = db.ValueAsset("A" + std::to_string(k), gen, GenAssetId(k));
    db.SetScalar(asset, "n", static_cast<int>(k));
}

AssetHandle AddCounter(Database& db)
{
    return db.ValueAsset("counter", db.Builtin(fyn4::UID_Int32Type()), CounterId());
}

// Tells the parent through fd; the parent counts the bytes.
void Signal(int fd)
{
    char const byte = 1;
    while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
}

// The child: one byte when ready, one after every commit that answered FYN_OK.
void CommitForever(Mode mode, std::string const& dir, std::uint32_t next, int fd)
{
    if (mode == Mode::kLoaded) {
        Database db(dir);
        AssetHandle counter = Open(db, dir) == FYN_OK ? db.mgr()->GetValueAsset(CounterId()) : AssetHandle();
        if (!counter.IsValid()) {
            ::_exit(3);
        }
        Signal(fd);
        for (std::uint32_t k = next;; ++k) {
            AddGeneration(db, k);
            db.SetScalar(counter, "", static_cast<int>(k));
            if (db.Commit(CommitId(k)) != FYN_OK) {
                ::_exit(4);
            }
            Signal(fd);
        }
    }
    Signal(fd);
    for (std::uint32_t k = next;; ++k) {
        Database db(dir);
        db.SetScalar(AddCounter(db), "", static_cast<int>(k));
        AddGeneration(db, k);
        if (db.Commit(CommitId(k)) != FYN_OK) {
            ::_exit(4);
        }
        Signal(fd);
    }
}

// State 0 in a folder written the old way: types.fyn4 and assets.fyn4 at its top.
void SeedOldForm(std::string const& dir)
{
    Database db(dir);
    AddCounter(db);
    ASSERT_EQ(FYN_OK, db.Commit(CommitId(0)));
    ASSERT_TRUE(snapshotfiles::SplitIntoOldForm(dir));
}

struct Reload {
    bool loaded = false;
    bool whole = false;
    std::uint32_t state = 0;
    std::string why;
};

bool HasGeneration(fyn4::IDataModelMgr* mgr, std::uint32_t k)
{
    bool const type = mgr->GetTypeAsset(GenTypeId(k)).IsValid();
    fyn4::standin::Value n = fyn4::standin::At(mgr, GenAssetId(k).GetStr(), "n");
    return type && n.IsValid() && fyn4::standin::Get<int>(n) == static_cast<int>(k);
}

bool LacksGeneration(fyn4::IDataModelMgr* mgr, std::uint32_t k)
{
    return mgr->GetTypeAsset(GenTypeId(k)).IsNull() && mgr->GetValueAsset(GenAssetId(k)).IsNull();
}

// Loads the folder in a new instance, as a slave does, and tells which state it holds.
Reload ReloadState(Mode mode, std::string const& dir, std::string const& scratch)
{
    Reload r;
    Database db(scratch);
    fyn4::standin::DebugCapture cap;
    if (Open(db, dir) != FYN_OK) {
        r.why = cap.Messages().empty() ? std::string("load failed") : cap.Messages().front();
        return r;
    }
    r.loaded = true;
    fyn4::DisableErrorReportingGuard quiet;
    fyn4::IDataModelMgr* mgr = db.mgr();
    fyn4::standin::Value counter = fyn4::standin::At(mgr, CounterId().GetStr(), "");
    if (counter.IsNull()) {
        r.why = "no counter";
        return r;
    }
    r.state = static_cast<std::uint32_t>(fyn4::standin::Get<int>(counter));
    QelUID commit;
    if (!fyn4::standin::ReadCommitId(dir, commit) || commit != CommitId(r.state)) {
        r.why = "commit id of another state";
        return r;
    }
    std::uint32_t const k = r.state;
    bool ok = LacksGeneration(mgr, k + 1);
    if (mode == Mode::kLoaded) {
        for (std::uint32_t j = 1; ok && j <= k; ++j) {
            ok = HasGeneration(mgr, j);
        }
    } else {
        ok = ok && (k == 0 || HasGeneration(mgr, k)) && (k < 2 || LacksGeneration(mgr, k - 1));
    }
    r.whole = ok;
    if (!ok) {
        r.why = "generations of another state beside counter " + std::to_string(k);
    }
    return r;
}

unsigned long EnvNumber(char const* name, unsigned long fallback)
{
    char const* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoul(text, nullptr, 10) : fallback;
}

// Reads up to count bytes from fd, fewer at its end; count 0: until its end.
int ReadBytes(int fd, int count)
{
    int got = 0;
    char buf[256];
    while (count == 0 || got < count) {
        std::size_t const want = count == 0 ? sizeof buf : static_cast<std::size_t>(count - got);
        ssize_t const n = ::read(fd, buf, want < sizeof buf ? want : sizeof buf);
        if (n > 0) {
            got += static_cast<int>(n);
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    return got;
}

struct Kill {
    bool killed = false;     // by our SIGKILL, not ended by itself
    std::uint32_t done = 0;  // commits that answered FYN_OK before it
};

// Forks a child committing the states from next on; kills it once it has
// answered for commits, after a further wait.
Kill CommitUntilKilled(Mode mode, std::string const& dir, std::uint32_t next, int commits, unsigned long waitMicros)
{
    Kill k;
    int fds[2];
    if (::pipe(fds) != 0) {
        return k;
    }
    pid_t const pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        try {
            CommitForever(mode, dir, next, fds[1]);
        } catch (...) {
        }
        ::_exit(5);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return k;
    }
    int got = ReadBytes(fds[0], 1 + commits);  // the ready byte first
    ::usleep(static_cast<useconds_t>(waitMicros));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    got += ReadBytes(fds[0], 0);
    ::close(fds[0]);
    k.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    k.done = got > 1 ? static_cast<std::uint32_t>(got - 1) : 0;
    return k;
}

bool HasTemporaryFile(std::string const& dir)
{
    for (auto const& e : fs::directory_iterator(dir)) {
        if (e.path().extension() == ".tmp") {
            return true;
        }
    }
    return false;
}

struct Tally {
    unsigned kills = 0;
    unsigned long commits = 0;  // answered FYN_OK in all
    unsigned midWrite = 0;      // a temporary file was left: killed while writing
    unsigned whole = 0;
    unsigned kept = 0;          // whole: no commit completed, the state the child started from
    unsigned initial = 0;       // of those, the seeded state in the older form
    unsigned inFlight = 0;      // whole: the commit under way had completed
    unsigned notLast = 0;       // whole, but not the last commit that completed
    unsigned mixed = 0;
    unsigned unreadable = 0;
    unsigned childFailed = 0;   // the child ended by itself
    std::string firstFault;

    void Fault(std::string const& why)
    {
        if (firstFault.empty()) {
            firstFault = why;
        }
    }
    void Print(char const* name) const
    {
        std::cout << name << ": " << kills << " kills, " << commits << " commits completed, " << midWrite
                  << " kills while writing; " << whole << " whole (" << kept
                  << " the state before, as no commit completed, " << initial << " of them the initial state; "
                  << inFlight << " the commit under way), " << mixed << " mixed, " << unreadable << " unreadable, "
                  << notLast << " not the last commit, " << childFailed << " children ended by themselves"
                  << (firstFault.empty() ? "" : "; first fault: " + firstFault) << std::endl;
    }
};

TEST(CommitCrashTest, EveryReloadAfterAKillIsTheLastWholeCommit)
{
    unsigned long const kills = EnvNumber("FYN4_CRASH_KILLS", 20);
    unsigned long const window = EnvNumber("FYN4_CRASH_WINDOW_US", 4000);
    unsigned long const seed = EnvNumber("FYN4_CRASH_SEED", std::random_device{}());
    std::cout << "kills " << kills << ", window " << window << " us, seed " << seed << std::endl;
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    // Killed right after the ready byte (mostly in the first commit), or
    // after one or two answered commits and a wait.
    std::uniform_int_distribution<int> waitCommits(0, 2);
    std::uniform_int_distribution<unsigned long> waitMicros(0, window);

    fyn4::standin::TempDir tmp;
    // A new folder every so many kills keeps the states small.
    unsigned const killsPerFolder = 10;
    Tally tally[2];
    std::string dir[2];
    std::uint32_t last[2] = {0, 0};
    bool spoilt[2] = {false, false};  // after a fault the next kill starts in a new folder
    for (unsigned long i = 0; i < kills; ++i) {
        int const m = static_cast<int>(i % 2);
        Mode const mode = m == 0 ? Mode::kLoaded : Mode::kFresh;
        Tally& t = tally[m];
        if (t.kills % killsPerFolder == 0 || spoilt[m]) {
            dir[m] = tmp.Sub("folder" + std::to_string(i));
            SeedOldForm(dir[m]);
            last[m] = 0;
        }
        int const commits = waitCommits(random);
        Kill const k = CommitUntilKilled(mode, dir[m], last[m] + 1, commits, commits > 0 ? waitMicros(random) : 0);
        ++t.kills;
        spoilt[m] = true;
        if (!k.killed) {
            ++t.childFailed;
            continue;
        }
        t.commits += k.done;
        t.midWrite += HasTemporaryFile(dir[m]) ? 1 : 0;
        // The last commit that answered, or the one under way, which may have
        // completed before it could answer.
        std::uint32_t const acked = last[m] + k.done;
        Reload const r = ReloadState(mode, dir[m], tmp.Sub("scratch" + std::to_string(i)));
        if (!r.loaded) {
            ++t.unreadable;
            t.Fault(r.why);
        } else if (!r.whole) {
            ++t.mixed;
            t.Fault(r.why);
        } else if (r.state != acked && r.state != acked + 1) {
            ++t.notLast;
            t.Fault("state " + std::to_string(r.state) + " after commit " + std::to_string(acked) + " answered");
        } else {
            ++t.whole;
            t.kept += r.state == last[m] ? 1 : 0;
            t.initial += r.state == 0 ? 1 : 0;
            t.inFlight += r.state == acked + 1 ? 1 : 0;
            last[m] = r.state;
            spoilt[m] = false;
        }
    }
    tally[0].Print("loaded");
    tally[1].Print("fresh ");
    for (Tally const& t : tally) {
        EXPECT_EQ(t.kills, t.whole) << t.firstFault;
    }
}

}  // namespace
