/*
 * Checks the pointer holder FYNPtr and the result wrapper fynResult against a double that counts
 * its calls. The tests put a stack-allocated Fake into holders, change the holders, and compare
 * the double's counters with the references that should be held at that point. Fake never deletes
 * itself, so its counters can still be read after the last holder has gone. The later tests cover
 * the exception and the debug print on null access, and how result codes combine and signal
 * failure.
 */
#include <fyn/base/fynptrbase>
#include <fyn4/standin/debugcapture.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class IFake : public fyn4::IFYNUnknown {
public:
    static fyn4::FYNIID GetIID() { return 1000; }
};

class IOther : public fyn4::IFYNUnknown {
public:
    static fyn4::FYNIID GetIID() { return 1001; }
};

// Counts every call; answers IFake always, IOther with a chosen code, and can
// be told to write its pointer even when it fails.
class Fake : public IFake, public IOther {
public:
    // The comma operator yields its second operand, so callers get the running total of calls, not
    // the live count. refs is signed, so one release too many shows as -1.
    std::uint32_t AddRef() override { return ++refs, ++addRefs; }
    std::uint32_t Release() override { return --refs, ++releases; }
    fyn4::FYNRESULT QueryInterface(fyn4::FYNIID iid, void** out) override
    {
        ++queries;
        // The two bases are separate parts of Fake at different addresses, and out carries no
        // type, so the cast must pick the matching part. No reference is added here; the tests
        // rely on that.
        if (iid == IFake::GetIID()) {
            *out = static_cast<IFake*>(this);
            return 0;
        }
        if (iid == IOther::GetIID()) {
            *out = (otherCode >= 0 || writeOnFailure) ? static_cast<IOther*>(this) : nullptr;
            return otherCode;
        }
        *out = nullptr;
        return fyn4::FYN_E_NOINTERFACE;
    }
    ~Fake() override = default;

    int refs = 0;
    std::uint32_t addRefs = 0;
    std::uint32_t releases = 0;
    int queries = 0;
    fyn4::FYNRESULT otherCode = 0;
    bool writeOnFailure = false;
};

TEST(FynPtr, CopiesAndAssignmentsBalanceTheirReferences)
{
    Fake a;
    Fake b;
    {
        fyn4::FYNPtr<IFake> p(static_cast<IFake*>(&a));
        EXPECT_EQ(1, a.refs);
        fyn4::FYNPtr<IFake> q(p);
        EXPECT_EQ(2, a.refs);
        q = static_cast<IFake*>(&b);
        EXPECT_EQ(1, a.refs);
        EXPECT_EQ(1, b.refs);
        // p lets go of a, which falls from 1 to 0, and shares b with q, which makes 2.
        p = q;
        EXPECT_EQ(0, a.refs);
        EXPECT_EQ(2, b.refs);
        EXPECT_TRUE(p == q);
    }
    EXPECT_EQ(0, a.refs);
    EXPECT_EQ(0, b.refs);
}

TEST(FynPtr, ResetToTheHeldPointerNeitherAddsNorReleases)
{
    Fake a;
    fyn4::FYNPtr<IFake> p(static_cast<IFake*>(&a));
    // The totals are kept because an add followed by a release would leave refs at 1 and go
    // unnoticed.
    std::uint32_t const adds = a.addRefs;
    std::uint32_t const releases = a.releases;
    p.reset(static_cast<IFake*>(&a));
    p = p;
    EXPECT_EQ(adds, a.addRefs);
    EXPECT_EQ(releases, a.releases);
    EXPECT_EQ(1, a.refs);
}

TEST(FynPtr, NullHolderCallsNothing)
{
    fyn4::FYNPtr<IFake> p;
    EXPECT_TRUE(p.IsNull());
    EXPECT_FALSE(p.IsValid());
    p.reset(nullptr);  // nothing to add or release; destruction likewise
}

TEST(FynPtr, QueryFromNullSourceGivesNullAndCodeZero)
{
    // Starts at -5, so the zero expected below proves that the query wrote a code.
    fyn4::fynResult result(-5);
    IOther* raw = fyn4::QueryInterfaceRaw<IOther>(static_cast<IFake*>(nullptr), &result);
    EXPECT_EQ(nullptr, raw);
    EXPECT_EQ(0, result.GetCode());

    fyn4::FYNPtr<IOther> other(static_cast<IFake*>(nullptr));
    EXPECT_TRUE(other.IsNull());
}

TEST(FynPtr, QueryConstructionTakesOneReferenceOfItsOwn)
{
    Fake a;
    fyn4::FYNPtr<IFake> p(static_cast<IFake*>(&a));
    {
        // Fake's query adds nothing, so the second reference counted here is the holder's own,
        // given back at the closing brace.
        fyn4::FYNPtr<IOther> other(p);
        EXPECT_EQ(static_cast<IOther*>(&a), other.GetPointee());
        EXPECT_EQ(2, a.refs);
    }
    EXPECT_EQ(1, a.refs);

    // The raw query adds nothing and reports the code when asked.
    a.otherCode = fyn4::FYN_E_NOINTERFACE;
    fyn4::fynResult result;
    EXPECT_EQ(nullptr, fyn4::QueryInterfaceRaw<IOther>(static_cast<IFake*>(&a), &result));
    EXPECT_TRUE(result.Failed());
    EXPECT_EQ(1, a.refs);
}

TEST(FynPtr, FailingAssignQueryLeavesNullAndReleasesTheOldPointer)
{
    Fake old;
    Fake source;
    source.otherCode = fyn4::FYN_E_FAIL;
    source.writeOnFailure = true;  // a pointer written despite the failure must not be kept

    fyn4::FYNPtr<IOther> holder(static_cast<IOther*>(&old));
    fyn4::FYNPtr<IFake> from(static_cast<IFake*>(&source));
    fyn4::fynResult result(7);
    holder.AssignQuery(from, result);
    EXPECT_TRUE(holder.IsNull());
    EXPECT_EQ(fyn4::FYN_E_FAIL, result.GetCode());
    EXPECT_EQ(0, old.refs);
    EXPECT_EQ(1, source.refs);

    // With code 0 the same holder takes the pointer: from owns one reference to source and holder
    // the other.
    source.otherCode = 0;
    holder.AssignQuery(from);
    EXPECT_EQ(static_cast<IOther*>(&source), holder.GetPointee());
    EXPECT_EQ(2, source.refs);
}

TEST(FynPtr, NullAccessPrintsThenThrowsWithFunctionFileAndLine)
{
    fyn4::FYNPtr<IFake> empty;
    fyn4::standin::DebugCapture capture;
    try {
        empty.GetPointeeNotNull();
        FAIL() << "no exception";
    } catch (fyn4::ExBase::NullPtr const& e) {
        EXPECT_NE(std::string::npos, e.GetFunction().find("fyn4::FYNPtrBase<T>::GetPointeeNotNull"));
        EXPECT_NE(std::string::npos, e.GetFunction().find("IFake"));
        EXPECT_EQ("datamodel/include/fyn/base/fynptrbase", e.GetFile());
        EXPECT_EQ(102, e.GetLine());
        // An assertion, because the next line reads element 0.
        ASSERT_EQ(1u, capture.Messages().size());
        EXPECT_EQ(e.GetText(), capture.Messages()[0]);
    }
}

TEST(FynPtr, GuardSilencesThePrintButNotTheThrow)
{
    fyn4::FYNPtr<IFake> empty;
    fyn4::standin::DebugCapture capture;
    {
        // The guard works until its scope closes. The throw after it prints again, so exactly one
        // message is captured in the end.
        fyn4::DisableErrorReportingGuard guard;
        EXPECT_THROW(empty.GetPointeeNotNull(), fyn4::ExBase::NullPtr);
    }
    EXPECT_TRUE(capture.Messages().empty());
    EXPECT_THROW(empty.GetPointeeNotNull(), fyn4::ExBase::NullPtr);
    EXPECT_EQ(1u, capture.Messages().size());
}

TEST(FynResult, OperationsFollowTheCode)
{
    fyn4::fynResult r(4);
    // Plain | leaves r at 4, giving 4|2 = 6 and 4|1 = 5. The |= forms change r itself: first to 5,
    // then 5|8 = 13.
    EXPECT_EQ(6, (r | 2).GetResult());
    EXPECT_EQ(5, (r | fyn4::fynResult(1)).GetResult());
    r |= 1;
    EXPECT_EQ(5, r.GetCode());
    r |= fyn4::fynResult(8);
    EXPECT_TRUE(r == 13);
    EXPECT_TRUE(r == fyn4::fynResult(13));
    EXPECT_TRUE(r != 12);
    EXPECT_TRUE(r != fyn4::fynResult(12));
    EXPECT_TRUE(r.Succeeded() && r.IsOK() && !r.Failed());
    // Failure is decided by the sign: 13 succeeded above, -1 fails, and 0 succeeds again.
    r = -1;
    EXPECT_TRUE(r.Failed() && !r.Succeeded() && !r.IsOK());
    EXPECT_TRUE(fyn4::Failed(r.GetResult()));
    r.Clear();
    EXPECT_EQ(0, r.GetCode());
    EXPECT_TRUE(r.Succeeded());
    EXPECT_FALSE(fyn4::Failed(0));
    r = fyn4::fynResult(-3);
    EXPECT_EQ(-3, r.GetResult());
    EXPECT_EQ(0, fyn4::fynResult().GetCode());
}

}  // namespace
