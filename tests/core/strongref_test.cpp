/*
 * Checks when StrongRef runs the hook of the object it points to, and that the object is destroyed
 * after it. Dropping the last reference calls the hook while the object can still be locked, and
 * destruction follows unless the hook has kept a new reference. Tracked objects write both events
 * to a shared Log, so most tests compare the order of events as well as the counts. The SoftRef
 * tests cover locking, expiry and equality, and two stress tests at the end let threads race over
 * the last reference.
 */
#include <kesta/datamodel/StrongRef.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using kesta::datamodel::DynamicCast;
using kesta::datamodel::SoftRef;
using kesta::datamodel::StrongRef;

namespace {

template <class T>
struct Destroyer {
    // Takes the pointer by reference, the form StrongRef's deleter is called with in these tests,
    // so the deleter can also set it to null.
    void operator()(T*& object) const
    {
        delete object;
        object = nullptr;
    }
};

// Objects write here from their destructor, so a Log must be declared before the references in a
// test. Locals die in reverse order, which keeps it alive long enough.
struct Log {
    int hooks = 0;
    int destroyed = 0;
    std::vector<std::string> events;
};

// Identifier-style hook. The hook's behaviour is set per test.
struct Tracked {
    // Inside the initializer, name(std::move(name)) moves from the parameter, which hides the
    // member of the same name.
    explicit Tracked(Log& log, std::string name = "A") : log(log), name(std::move(name)) {}
    virtual ~Tracked()
    {
        ++log.destroyed;
        log.events.push_back("destroyed " + name);
    }
    virtual void PreDestroy()
    {
        // Counted and logged before onHook runs, so the record stands even when onHook throws.
        ++log.hooks;
        log.events.push_back("hook " + name);
        if (onHook) {
            onHook(*this);
        }
    }

    Log& log;
    std::string name;
    std::function<void(Tracked&)> onHook;
    // Lets a hook make a new strong reference to its own object. A StrongRef here would keep the
    // object alive forever.
    SoftRef<Tracked> self;
};

// Inherits its hook: found through the base.
struct DerivedTracked : Tracked {
    using Tracked::Tracked;
};

struct Unrelated {
    virtual ~Unrelated() = default;
};

// Context/data-style hook.
struct DataLike {
    virtual ~DataLike() = default;
    virtual void OnLastReferenceReleased() { ++hooks; }
    int hooks = 0;
};
struct DerivedData : DataLike {};

struct NoHook {
    explicit NoHook(int& destroyed) : destroyed(destroyed) {}
    ~NoHook() { ++destroyed; }
    int& destroyed;
};

template <class T = Tracked>
StrongRef<T> Make(Log& log, std::string name = "A")
{
    StrongRef<T> ref(new T(log, std::move(name)), Destroyer<T>());
    // Can only be set once a strong reference exists, so objects created without Make have an
    // empty self and cannot be locked from their hook.
    ref->self = ref;
    return ref;
}

namespace Detail = kesta::datamodel::RefDetail;
static_assert(Detail::HasLastReferenceHook<Tracked>::value, "PreDestroy is found");
static_assert(Detail::HasLastReferenceHook<DerivedTracked>::value, "a derived type finds the base's hook");
static_assert(Detail::HasLastReferenceHook<DerivedData>::value, "OnLastReferenceReleased is found");
// Without this a StrongRef to a const type would quietly skip the hook.
static_assert(Detail::HasLastReferenceHook<Tracked const>::value, "const pointees keep their hook");
static_assert(!Detail::HasLastReferenceHook<NoHook>::value, "no hook");
static_assert(sizeof(StrongRef<Tracked>) == 2 * sizeof(void*), "two words");
static_assert(sizeof(SoftRef<Tracked>) == 2 * sizeof(void*), "two words");

TEST(StrongRefTest, EmptyReferencesRunNothing)
{
    StrongRef<Tracked> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.use_count(), 0u);
    empty.reset();
    empty = StrongRef<Tracked>();
    EXPECT_EQ(empty, nullptr);

    // A null pointer with a block is empty too: no hook, the deleter sees null.
    int deleterCalls = 0;
    {
        StrongRef<Tracked> nullWithBlock(static_cast<Tracked*>(nullptr), [&deleterCalls](Tracked*& object) {
            EXPECT_EQ(object, nullptr);
            ++deleterCalls;
        });
        EXPECT_FALSE(nullWithBlock);
        EXPECT_EQ(nullWithBlock.use_count(), 1u);
        // The copy counts on the block even though there is no object, so the deleter must wait
        // for both and then run once.
        StrongRef<Tracked> copy = nullWithBlock;
        EXPECT_EQ(copy.use_count(), 2u);
    }
    EXPECT_EQ(deleterCalls, 1);
}

TEST(StrongRefTest, LastReferenceRunsHookOnceThenDestroys)
{
    Log log;
    {
        StrongRef<Tracked> ref = Make(log);
        bool lockedInHook = false;
        ref->onHook = [&lockedInHook](Tracked& object) {
            // The last reference is still counted while the hook runs, so locking takes the count
            // from 1 to 2. The lock ends with the lambda, and that drop back to 1 must not start
            // the hook again.
            StrongRef<Tracked> locked = object.self.Lock();
            lockedInHook = locked.get() == &object;
            EXPECT_EQ(locked.use_count(), 2u);
        };
        StrongRef<Tracked> second = ref;
        second.reset();  // one of two: no hook
        EXPECT_EQ(log.hooks, 0);
        EXPECT_EQ(ref.use_count(), 1u);
        ref.reset();
        EXPECT_TRUE(lockedInHook);
    }
    EXPECT_EQ(log.events, (std::vector<std::string>{"hook A", "destroyed A"}));
}

TEST(StrongRefTest, EveryReleasePathRunsTheHook)
{
    Log log;
    {
        StrongRef<Tracked> a = Make(log, "destructor");
    }
    {
        StrongRef<Tracked> a = Make(log, "copy-assign");
        StrongRef<Tracked> b;
        a = b;
    }
    {
        StrongRef<Tracked> a = Make(log, "move-assign");
        a = StrongRef<Tracked>();
    }
    {
        StrongRef<Tracked> a = Make(log, "nullptr");
        a = nullptr;
    }
    {
        std::vector<StrongRef<Tracked>> refs;
        refs.push_back(Make(log, "erase"));
        refs.push_back(Make(log, "vector"));
        // Erasing the first element moves the second one down over it, so "erase" is released by a
        // move assignment inside the vector. That is the fifth hook; "vector" follows when the
        // block ends.
        refs.erase(refs.begin());
        EXPECT_EQ(log.hooks, 5);
    }
    EXPECT_EQ(log.hooks, 6);
    EXPECT_EQ(log.destroyed, 6);
    // Events come in pairs, so each even entry is a hook and the next one the destruction of the
    // same object. Cutting the five characters of "hook " leaves the name to compare.
    for (std::size_t i = 0; i < log.events.size(); i += 2) {
        EXPECT_EQ(log.events[i].substr(0, 5), "hook ") << i;
        EXPECT_EQ(log.events[i + 1], "destroyed " + log.events[i].substr(5));
    }
}

TEST(StrongRefTest, AssigningTheHeldObjectChangesNothing)
{
    Log log;
    StrongRef<Tracked> a = Make(log);
    StrongRef<Tracked> alias = a;
    // Brings the count back to 1. Only then is self-assignment a real test, because releasing
    // first would destroy the object.
    alias.reset();
    a = a;
    StrongRef<Tracked> const& same = a;
    a = same;
    EXPECT_EQ(a.use_count(), 1u);
    EXPECT_EQ(log.hooks, 0);
    StrongRef<Tracked>& self = a;
    a = std::move(self);
    EXPECT_EQ(a.use_count(), 1u);
    EXPECT_EQ(log.hooks, 0);
}

TEST(StrongRefTest, AssignmentRunsOldHookBeforeStoringNew)
{
    Log log;
    StrongRef<Tracked> holder = Make(log, "A");
    StrongRef<Tracked> b = Make(log, "B");
    Tracked* seenInHook = nullptr;
    // Reads the holder from within its own assignment; it must still point to A at that moment.
    holder->onHook = [&](Tracked&) { seenInHook = holder.get(); };
    Tracked* const a = holder.get();
    holder = b;
    EXPECT_EQ(seenInHook, a);
    EXPECT_EQ(holder.get(), b.get());
    EXPECT_EQ(b.use_count(), 2u);
    EXPECT_EQ(log.events, (std::vector<std::string>{"hook A", "destroyed A"}));
}

TEST(StrongRefTest, IncomingReferenceIsTakenBeforeTheHook)
{
    // A's hook drops the only other reference to B, the object being assigned.
    Log log;
    StrongRef<Tracked> holder = Make(log, "A");
    StrongRef<Tracked> b = Make(log, "B");
    holder->onHook = [&b](Tracked&) { b.reset(); };
    // B is counted once through b, twice while the assignment holds it, and once again after the
    // hook resets b. Were it taken after the hook, B would already be destroyed.
    holder = b;
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->name, "B");
    EXPECT_EQ(holder.use_count(), 1u);
    EXPECT_EQ(log.events, (std::vector<std::string>{"hook A", "destroyed A"}));
}

TEST(StrongRefTest, HookMayKeepTheObjectAlive)
{
    Log log;
    StrongRef<Tracked> rescued;
    StrongRef<Tracked> ref = Make(log);
    ref->onHook = [&rescued](Tracked& object) {
        if (!rescued) {
            rescued = object.self.Lock();
        }
    };
    // The hook's lock raises the count to 2 and this release takes it back to 1, so destruction is
    // called off and rescued is the sole owner.
    ref.reset();
    EXPECT_EQ(log.hooks, 1);
    EXPECT_EQ(log.destroyed, 0);
    ASSERT_TRUE(rescued);
    EXPECT_EQ(rescued.use_count(), 1u);

    // Dropping the rescued reference makes it the last again; the hook sees
    // it still set, so this time it lets the object go.
    rescued.reset();
    EXPECT_EQ(log.events, (std::vector<std::string>{"hook A", "hook A", "destroyed A"}));
}

TEST(StrongRefTest, ThrowingHookFailsAssignmentButNeverADestructor)
{
    Log log;
    auto thrower = [](Tracked&) { throw std::runtime_error("hook"); };

    StrongRef<Tracked> a = Make(log, "A");
    StrongRef<Tracked> b = Make(log, "B");
    a->onHook = thrower;
    // The exception leaves both sides as they were: a still holds A, and the reference taken on B
    // is given back, so b counts 1.
    EXPECT_THROW(a = b, std::runtime_error);
    EXPECT_EQ(a->name, "A");
    EXPECT_EQ(b.use_count(), 1u);
    EXPECT_THROW(a = std::move(b), std::runtime_error);
    EXPECT_EQ(a->name, "A");
    // A failed move must not empty its source, or B would be lost with the exception.
    ASSERT_TRUE(b);
    EXPECT_EQ(b.use_count(), 1u);
    EXPECT_THROW(a.reset(), std::runtime_error);
    EXPECT_EQ(a.use_count(), 1u);
    EXPECT_EQ(log.destroyed, 0);

    // The destructor swallows the exception and still releases.
    EXPECT_NO_THROW({ StrongRef<Tracked> dying = std::move(a); });
    EXPECT_FALSE(a);
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(log.events.back(), "destroyed A");
}

TEST(StrongRefTest, ConversionsShareOneBlockAndOneHook)
{
    Log log;
    StrongRef<DerivedTracked> derived = Make<DerivedTracked>(log);
    StrongRef<Tracked> base = derived;
    EXPECT_EQ(base.use_count(), 2u);
    EXPECT_EQ(base, derived);

    StrongRef<DerivedTracked> back = DynamicCast<DerivedTracked>(base);
    EXPECT_EQ(back.get(), derived.get());
    EXPECT_EQ(base.use_count(), 3u);
    // A failed cast gives an empty reference and takes no count, which the unchanged 3 below
    // confirms.
    EXPECT_FALSE(DynamicCast<Unrelated>(base));
    EXPECT_FALSE(DynamicCast<DerivedTracked>(StrongRef<Tracked>()));
    EXPECT_EQ(base.use_count(), 3u);

    SoftRef<Tracked> soft = derived;
    derived.reset();
    StrongRef<Tracked> moved = std::move(back);
    base.reset();
    // Two of three references are gone and the third was moved into moved, so the count is 1 and
    // no hook is due yet.
    EXPECT_EQ(log.hooks, 0);
    moved.reset();
    EXPECT_EQ(log.events, (std::vector<std::string>{"hook A", "destroyed A"}));
    EXPECT_TRUE(soft.IsExpired());
}

TEST(StrongRefTest, DataStyleHookOnDerivedPointee)
{
    // The starting value -1 for hooksSeen, set next, differs from 0, so a deleter that never ran
    // can be told from a hook that never ran.
    DerivedData* raw = new DerivedData();
    int hooksSeen = -1;
    {
        StrongRef<DerivedData> ref(raw, [&hooksSeen](DerivedData*& object) {
            // Read before the delete, since the object's own counter is gone afterwards.
            hooksSeen = object->hooks;
            delete object;
        });
        StrongRef<DataLike> base = ref;
    }
    EXPECT_EQ(hooksSeen, 1);
}

TEST(StrongRefTest, TypesWithoutHookAreDestroyed)
{
    int destroyed = 0;
    {
        StrongRef<NoHook> ref(new NoHook(destroyed));
        StrongRef<NoHook> copy = ref;
        ref = copy;
        copy.reset();
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(SoftRefTest, LockAndExpiry)
{
    Log log;
    SoftRef<Tracked> soft;
    EXPECT_TRUE(soft.IsExpired());
    EXPECT_FALSE(soft.Lock());
    {
        StrongRef<Tracked> ref = Make(log);
        soft = ref;
        soft = soft;  // self-assignment keeps the block
        EXPECT_TRUE(soft.IsValid());
        StrongRef<Tracked> locked = soft.Lock();
        EXPECT_EQ(locked.get(), ref.get());
        EXPECT_EQ(ref.use_count(), 2u);
    }
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_TRUE(soft.IsExpired());  // the block outlives the object
    EXPECT_FALSE(soft.IsValid());
    EXPECT_FALSE(soft.Lock());
}

TEST(SoftRefTest, Equality)
{
    Log log;
    StrongRef<Tracked> a = Make(log, "A");
    StrongRef<Tracked> b = Make(log, "B");
    SoftRef<Tracked> expired1;
    SoftRef<Tracked> expired2;
    {
        StrongRef<Tracked> gone = Make(log, "gone");
        expired2 = gone;
    }
    SoftRef<Tracked> softA = a;
    SoftRef<Tracked> softA2 = softA;
    SoftRef<Tracked> softB = b;
    // The temporary object dies at the end of this statement, so fromDerived is expired from the
    // start. Its hook is the second of the two counted at the end.
    SoftRef<Tracked> fromDerived = SoftRef<DerivedTracked>(Make<DerivedTracked>(log, "tmp"));

    struct Case {
        SoftRef<Tracked> const& left;
        SoftRef<Tracked> const& right;
        bool equal;
    };
    // Expired references are equal to each other whether they never held anything, like expired1,
    // or outlived their object, like expired2.
    Case const cases[] = {
        {expired1, expired2, true}, {expired1, softA, false}, {softA, expired2, false},
        {softA, softA2, true},      {softA, softB, false},    {fromDerived, expired1, true},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.left == c.right, c.equal);
        EXPECT_EQ(c.left != c.right, !c.equal);
    }
    EXPECT_EQ(log.hooks, 2);  // "gone" and "tmp"; comparing ran no other hook
}

// Many threads drop the last references to one object at the same moment:
// the hook runs exactly once, before the single destruction.
struct Counted {
    // The counters live in the test and are reached by pointer, because they are read after the
    // object is gone.
    std::atomic<int>* hooks;
    std::atomic<int>* destroyed;
    std::atomic<int>* hooksAfterDestruction;
    void PreDestroy()
    {
        if (destroyed->load() != 0) {
            ++*hooksAfterDestruction;
        }
        ++*hooks;
    }
    ~Counted() { ++*destroyed; }
};

TEST(StrongRefStressTest, ConcurrentLastDropsRunTheHookExactlyOnce)
{
    constexpr int kThreads = 6;
    constexpr int kRounds = 2000;
    std::atomic<int> hooks{0};
    std::atomic<int> destroyed{0};
    std::atomic<int> late{0};
    std::vector<StrongRef<Counted>> slots(kThreads);
    std::atomic<int> arrived{0};
    // Starts below the first round, so threads that start early wait until round 0 is published.
    std::atomic<int> round{-1};
    int missedHooks = 0;
    int wrongDestructions = 0;

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                // The acquire load pairs with the release store of round, so a thread that gets
                // past this loop sees the filled slots and the reset counters.
                while (round.load(std::memory_order_acquire) < r) {
                    std::this_thread::yield();
                }
                slots[t].reset();
                arrived.fetch_add(1, std::memory_order_acq_rel);
            }
        });
    }
    for (int r = 0; r < kRounds; ++r) {
        hooks = 0;
        destroyed = 0;
        StrongRef<Counted> object(new Counted{&hooks, &destroyed, &late});
        for (auto& slot : slots) {
            slot = object;
        }
        // Leaves just the six slots as owners, so the last drop happens in one of the threads.
        object.reset();
        // Must come before round is published. Reset afterwards, it could wipe out an arrival of
        // this round, and the wait below would never end.
        arrived = 0;
        round.store(r, std::memory_order_release);
        while (arrived.load(std::memory_order_acquire) < kThreads) {
            std::this_thread::yield();
        }
        // Adds 1 for a bad round and 0 for a good one, so a failure is reported once as a total.
        missedHooks += hooks.load() != 1;
        wrongDestructions += destroyed.load() != 1;
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(missedHooks, 0);
    EXPECT_EQ(wrongDestructions, 0);
    EXPECT_EQ(late.load(), 0);
}

// Dropping races with locking: the object may be revived by a lock while its
// hook runs, but it is destroyed once and never hooked after that.
TEST(StrongRefStressTest, DropsRacingWithLocks)
{
    constexpr int kRounds = 2000;
    std::atomic<int> hooks{0};
    std::atomic<int> destroyed{0};
    std::atomic<int> late{0};
    int wrongDestructions = 0;
    for (int r = 0; r < kRounds; ++r) {
        destroyed = 0;
        hooks = 0;
        StrongRef<Counted> first(new Counted{&hooks, &destroyed, &late});
        StrongRef<Counted> second = first;
        SoftRef<Counted> soft = first;
        std::thread dropper([&first] { first.reset(); });
        std::thread locker([&soft] {
            for (int i = 0; i < 8; ++i) {
                StrongRef<Counted> locked = soft.Lock();
            }
        });
        second.reset();
        // Both threads are joined before the counters are read, because a lock held by the locker
        // may turn out to be the last reference.
        dropper.join();
        locker.join();
        // More than one hook is allowed: a lock taken during the hook revives the object, and
        // dropping that lock makes it the last reference again. Destruction must still happen
        // exactly once.
        wrongDestructions += destroyed.load() != 1 || hooks.load() < 1;
        EXPECT_TRUE(soft.IsExpired());
    }
    EXPECT_EQ(wrongDestructions, 0);
    EXPECT_EQ(late.load(), 0);
}

}  // namespace
