/*
 * Checks that an intrusive reference calls AddRef and Release on its object in step with the
 * handles that come and go. The probe object carries its own count, deletes itself when that count
 * reaches zero and raises a caller's flag from its destructor. The tests read the count while the
 * object lives and the flag once it may be gone.
 */
#include <kesta/datamodel/IntrusiveRef.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using kesta::datamodel::IntrusiveRef;
using kesta::datamodel::MakeIntrusive;

// Counts its references and says when the last one went.
struct Counted {
    explicit Counted(bool* gone = nullptr) : gone(gone) {}
    // Virtual because Release deletes through a Counted pointer even when the object is a Derived.
    virtual ~Counted()
    {
        if (gone != nullptr) {
            *gone = true;
        }
    }
    long AddRef() { return ++refs; }
    long Release()
    {
        // Kept in a local because refs no longer exists after delete this.
        long const left = --refs;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    // Starts at one for whoever called new: Adopt takes that one over, while Share adds its own.
    long refs = 1;
    bool* gone;
};

struct Derived : Counted {
    using Counted::Counted;
};

TEST(IntrusiveRefTest, AdoptShareCopyMoveAndReleaseKeepTheCountExact)
{
    bool gone = false;
    Counted* const raw = new Counted(&gone);
    {
        IntrusiveRef<Counted> adopted = IntrusiveRef<Counted>::Adopt(raw);
        EXPECT_EQ(1, raw->refs);
        IntrusiveRef<Counted> shared = IntrusiveRef<Counted>::Share(raw);
        EXPECT_EQ(2, raw->refs);
        IntrusiveRef<Counted> copy = shared;
        EXPECT_EQ(3, raw->refs);
        IntrusiveRef<Counted> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(3, raw->refs);
        moved = moved;  // assigning itself keeps the object and the count
        EXPECT_EQ(3, raw->refs);
        moved.reset();
        EXPECT_EQ(2, raw->refs);

        Counted* const handed = shared.release();  // the caller owns it now
        EXPECT_FALSE(shared);
        EXPECT_EQ(2, raw->refs);
        // Gives back the count taken out of shared, 2 to 1; adopted drops the last one at the
        // closing brace.
        handed->Release();
        EXPECT_FALSE(gone);
    }
    EXPECT_TRUE(gone);
}

TEST(IntrusiveRefTest, ReleasesOnEveryPathAndConvertsToABase)
{
    bool gone = false;
    EXPECT_THROW(
        {
            IntrusiveRef<Derived> held = MakeIntrusive<Derived>(&gone);
            throw std::runtime_error("mid-way");
        },
        std::runtime_error);
    EXPECT_TRUE(gone);

    gone = false;
    std::vector<IntrusiveRef<Counted>> held;
    held.push_back(MakeIntrusive<Derived>(&gone));
    held.push_back(held.front());
    EXPECT_EQ(2, held.front()->refs);
    held.clear();
    EXPECT_TRUE(gone);

    IntrusiveRef<Counted> empty = IntrusiveRef<Counted>::Share(nullptr);
    EXPECT_EQ(nullptr, empty.get());
    empty.reset();  // nothing to release
}

}  // namespace
