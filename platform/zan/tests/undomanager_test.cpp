#include <zan/fwk/undomanager.h>
#include <zan/fwk/standin/testkit.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using zan::fwk::CBaseCommand;
using zan::fwk::CBaseUndoManager;
using zan::fwk::ICommand;
using zan::fwk::ICommandManagerSink;
using zan::fwk::standin::FunctionCommand;
using zan::fwk::standin::RecordingSink;
using Call = RecordingSink::Call;
using Kind = RecordingSink::Kind;

namespace {

Call Begin(ICommand* complex, unsigned long long depth)
{
    return {Kind::BeginComplex, complex, nullptr, depth, ""};
}
Call PreClose(ICommand* complex, unsigned long long depth)
{
    return {Kind::PreCloseComplex, complex, nullptr, depth, ""};
}
Call Added(ICommand* command, CBaseCommand* parent, unsigned long long depth)
{
    return {Kind::AddCommand, command, parent, depth, ""};
}

// Runs a check when told of a filed command.
class CheckingSink : public ICommandManagerSink {
public:
    std::function<void(ICommand*, CBaseCommand*)> onAdd;
    void BeginComplex(CBaseCommand*, unsigned long long) override {}
    void PreCloseComplex(CBaseCommand*, unsigned long long) override {}
    void AddCommand(ICommand* command, CBaseCommand* parent, unsigned long long) override
    {
        if (onAdd)
            onAdd(command, parent);
    }
};

// Every command a test makes is tracked by name; at the end, once the manager
// has let go, each must be gone: the references balance.
class UndoManagerTest : public ::testing::Test {
protected:
    void SetUp() override { mgr.AddSink(&sink); }
    void TearDown() override
    {
        mgr.Reset();
        for (auto const& [name, gone] : m_gone)
            EXPECT_TRUE(gone) << name << " still referenced";
    }

    FunctionCommand* Make(char const* name, std::function<bool()> doAction = {}, std::function<bool()> undoAction = {})
    {
        auto* command = new FunctionCommand(name, std::move(doAction), std::move(undoAction));
        command->SetDestroyedFlag(&m_gone[name]);
        return command;
    }
    bool Gone(char const* name) { return m_gone.at(name); }
    // Executes and drops the caller's reference, as hosts do.
    bool Run(ICommand* command, CBaseUndoManager& manager)
    {
        bool const result = manager.ExecuteCommand(command, true);
        command->Release();
        return result;
    }
    bool Run(ICommand* command) { return Run(command, mgr); }

    CBaseUndoManager mgr;
    RecordingSink sink;

private:
    std::map<std::string, bool> m_gone;
};

TEST_F(UndoManagerTest, ExecuteRunsThenFilesThenTells)
{
    for (bool inComplex : {false, true}) {
        SCOPED_TRACE(inComplex ? "in a complex" : "in the history");
        CBaseCommand* complex = inComplex ? mgr.BeginComplex("complex", nullptr) : nullptr;
        std::size_t const historyBefore = mgr.GetUndoCount();
        std::size_t const callsBefore = sink.Calls().size();
        CheckingSink checker;
        int told = 0;
        FunctionCommand* command = nullptr;
        command = Make(inComplex ? "in complex" : "top", [&] {
            EXPECT_EQ(historyBefore, mgr.GetUndoCount());
            EXPECT_TRUE(!complex || complex->IsEmpty());
            EXPECT_EQ(callsBefore, sink.Calls().size());
            return true;
        });
        checker.onAdd = [&](ICommand* filed, CBaseCommand* parent) {
            ++told;
            EXPECT_EQ(command, filed);
            EXPECT_EQ(complex, parent);
            ICommand* last = complex ? complex->GetCommands().back() : mgr.GetHistory().back();
            EXPECT_EQ(command, last);
            EXPECT_EQ(1, command->DoCount());
        };
        mgr.AddSink(&checker);
        EXPECT_TRUE(Run(command));
        EXPECT_EQ(1, told);
        mgr.RemoveSink(&checker);
        if (complex)
            mgr.CloseComplex();
    }
}

TEST_F(UndoManagerTest, OnlySucceededCommandsAreFiledAndTold)
{
    enum class Outcome { Succeeds, Fails, Throws };
    struct Case {
        char const* label;
        Outcome outcome;
        bool inComplex;
    };
    Case const cases[] = {
        {"success in history", Outcome::Succeeds, false}, {"success in complex", Outcome::Succeeds, true},
        {"failure in history", Outcome::Fails, false},    {"failure in complex", Outcome::Fails, true},
        {"throw in history", Outcome::Throws, false},     {"throw in complex", Outcome::Throws, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        mgr.Reset();
        sink.Clear();
        CBaseCommand* complex = c.inComplex ? mgr.BeginComplex("complex", nullptr) : nullptr;
        FunctionCommand* command = Make(c.label, [&c]() -> bool {
            if (c.outcome == Outcome::Throws)
                throw std::runtime_error("fault");
            return c.outcome == Outcome::Succeeds;
        });
        if (c.outcome == Outcome::Throws) {
            EXPECT_THROW(mgr.ExecuteCommand(command, true), std::runtime_error);
            command->Release();
        } else {
            EXPECT_EQ(c.outcome == Outcome::Succeeds, Run(command));
        }
        bool const filed = c.outcome == Outcome::Succeeds;
        EXPECT_EQ(c.inComplex ? 1 : 0, mgr.GetComplexDepth());
        EXPECT_EQ(complex, mgr.GetCurrentComplex());
        std::size_t const children = complex ? complex->GetCommands().size() : mgr.GetUndoCount();
        EXPECT_EQ(filed ? 1u : 0u, children);
        EXPECT_EQ(!filed, Gone(c.label));  // a failed one is released by the manager at once

        std::vector<Call> expected;
        if (complex)
            expected.push_back(Begin(complex, 1));
        if (filed)
            expected.push_back(Added(command, complex, c.inComplex ? 1 : 0));
        EXPECT_EQ(expected, sink.Calls());
        if (complex)
            mgr.CloseComplex();
    }
}

TEST_F(UndoManagerTest, ExecuteWithoutHistoryOnlyRuns)
{
    for (bool result : {true, false}) {
        std::string const name = result ? "succeeds" : "fails";
        FunctionCommand* command = Make(name.c_str(), [result] { return result; });
        command->AddRef();
        EXPECT_EQ(result, mgr.ExecuteCommand(command, false));
        EXPECT_EQ(1, command->DoCount());
        EXPECT_EQ(1u, command->Release());  // the manager kept nothing
        command->Release();
    }
    EXPECT_EQ(0u, mgr.GetUndoCount());
    EXPECT_TRUE(sink.Calls().empty());
}

TEST_F(UndoManagerTest, NullArgumentsAreIgnored)
{
    EXPECT_FALSE(mgr.ExecuteCommand(nullptr, true));
    bool flag = true;
    EXPECT_FALSE(mgr.BeginComplexCommand(nullptr, nullptr, flag));
    EXPECT_TRUE(flag);
    mgr.AddSink(nullptr);
    mgr.RemoveSink(nullptr);
    mgr.CloseComplex();  // none open
    EXPECT_FALSE(mgr.Undo());
    EXPECT_FALSE(mgr.Redo());
    EXPECT_TRUE(Run(Make("after")));  // telling the sinks meets no null
    EXPECT_EQ(1u, sink.Calls().size());
}

TEST_F(UndoManagerTest, ThrowingDoActionClosesTheComplexesItOpenedUnfiled)
{
    CBaseCommand* outer = mgr.BeginComplex("outer", nullptr);
    CBaseCommand* inner = nullptr;
    FunctionCommand* child = Make("child");
    FunctionCommand* command = nullptr;
    command = Make("thrower", [&]() -> bool {
        inner = mgr.BeginComplex("inner", nullptr);
        EXPECT_TRUE(mgr.ExecuteCommand(child, true));
        bool flag = false;
        EXPECT_TRUE(mgr.BeginComplexCommand(command, nullptr, flag));
        throw std::runtime_error("fault");
    });
    EXPECT_THROW(mgr.ExecuteCommand(command, true), std::runtime_error);
    EXPECT_EQ(1, mgr.GetComplexDepth());
    EXPECT_EQ(outer, mgr.GetCurrentComplex());
    EXPECT_TRUE(outer->IsEmpty());
    EXPECT_EQ((std::vector<Call>{Begin(outer, 1), Begin(inner, 2), Added(child, inner, 2), Begin(command, 3),
                                 PreClose(command, 3), PreClose(inner, 2)}),
              sink.Calls());
    command->Release();
    child->Release();
    EXPECT_TRUE(Gone("thrower"));
    EXPECT_TRUE(Gone("child"));  // went with the discarded inner complex

    mgr.CloseComplex();
    EXPECT_EQ(0u, mgr.GetUndoCount());
    EXPECT_TRUE(Run(Make("next")));  // the manager goes on as before
    EXPECT_EQ(1u, mgr.GetUndoCount());
}

TEST_F(UndoManagerTest, ComplexesNestAndFileIntoTheirParent)
{
    FunctionCommand* a = Make("a");
    FunctionCommand* b = Make("b");
    FunctionCommand* c = Make("c");
    CBaseCommand* outer = mgr.BeginComplex("outer", nullptr);
    EXPECT_STREQ("outer", outer->GetName());
    EXPECT_TRUE(Run(a));
    CBaseCommand* inner = mgr.BeginComplex("inner", nullptr);
    EXPECT_EQ(inner, mgr.GetCurrentComplex());
    EXPECT_EQ(2, mgr.GetComplexDepth());
    EXPECT_TRUE(Run(b));
    EXPECT_TRUE(Run(c));
    mgr.CloseComplex();
    EXPECT_EQ(outer, mgr.GetCurrentComplex());
    mgr.CloseComplex();
    EXPECT_EQ(nullptr, mgr.GetCurrentComplex());
    EXPECT_EQ(0, mgr.GetComplexDepth());

    EXPECT_EQ(std::vector<ICommand*>{outer}, mgr.GetHistory());
    EXPECT_EQ((std::vector<ICommand*>{a, inner}), outer->GetCommands());
    EXPECT_EQ((std::vector<ICommand*>{b, c}), inner->GetCommands());
    EXPECT_EQ((std::vector<Call>{Begin(outer, 1), Added(a, outer, 1), Begin(inner, 2), Added(b, inner, 2),
                                 Added(c, inner, 2), PreClose(inner, 2), PreClose(outer, 1)}),
              sink.Calls());
}

TEST_F(UndoManagerTest, EmptyComplexesAreDroppedAndLeaveRedoAlone)
{
    EXPECT_TRUE(Run(Make("done")));
    ASSERT_TRUE(mgr.Undo());
    ASSERT_EQ(1u, mgr.GetRedoCount());

    mgr.BeginComplex("outer", nullptr);
    mgr.BeginComplex("inner", nullptr);
    EXPECT_FALSE(Run(Make("failed", [] { return false; })));
    mgr.CloseComplex();  // empty: not filed into outer, so outer stays empty too
    mgr.CloseComplex();
    EXPECT_EQ(0u, mgr.GetUndoCount());
    EXPECT_EQ(1u, mgr.GetRedoCount());

    mgr.BeginComplex("filled", nullptr);
    EXPECT_TRUE(Run(Make("work")));
    mgr.CloseComplex();
    EXPECT_EQ(1u, mgr.GetUndoCount());
    EXPECT_EQ(0u, mgr.GetRedoCount());  // a new step drops what was undone
    EXPECT_TRUE(Gone("done"));
}

TEST_F(UndoManagerTest, BeginComplexCommandFlagsOnlyTheOutermost)
{
    FunctionCommand* a = Make("a");
    FunctionCommand* b = Make("b");
    bool flag = false;
    EXPECT_TRUE(mgr.BeginComplexCommand(a, nullptr, flag));
    EXPECT_TRUE(flag);
    flag = true;
    EXPECT_TRUE(mgr.BeginComplexCommand(b, nullptr, flag));
    EXPECT_FALSE(flag);
    EXPECT_EQ(b, mgr.GetCurrentComplex());
    EXPECT_EQ(2, mgr.GetComplexDepth());

    flag = true;
    EXPECT_FALSE(mgr.BeginComplexCommand(a, nullptr, flag));  // open already
    EXPECT_TRUE(flag);
    EXPECT_EQ(2, mgr.GetComplexDepth());
    EXPECT_FALSE(mgr.ExecuteCommand(a, true));  // an open complex cannot run inside itself
    EXPECT_EQ(0, a->DoCount());

    mgr.CloseComplex();
    mgr.CloseComplex();
    EXPECT_EQ(0u, mgr.GetUndoCount());  // their runner files them, not the manager
    EXPECT_EQ((std::vector<Call>{Begin(a, 1), Begin(b, 2), PreClose(b, 2), PreClose(a, 1)}), sink.Calls());
    a->Release();
    b->Release();
}

TEST_F(UndoManagerTest, CommandThatOpensItselfIsAnnouncedOnceAndFiledOnce)
{
    struct Case {
        char const* label;
        bool outer;
        bool closesItself;
    };
    Case const cases[] = {
        {"closes itself", false, true},
        {"left open", false, false},
        {"inside a complex", true, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        mgr.Reset();
        sink.Clear();
        CBaseCommand* outer = c.outer ? mgr.BeginComplex("outer", nullptr) : nullptr;
        unsigned long long const depth = c.outer ? 2 : 1;
        std::string const childName = std::string(c.label) + " child";
        FunctionCommand* child = Make(childName.c_str());
        FunctionCommand* command = nullptr;
        bool openChanges = false;
        command = Make(c.label, [&] {
            bool const opened = mgr.BeginComplexCommand(command, nullptr, openChanges);
            EXPECT_TRUE(Run(child));
            if (opened && c.closesItself)
                mgr.CloseComplex();
            return true;
        });
        command->SetUndoAction([&] { return command->CBaseCommand::UndoAction(); });
        EXPECT_TRUE(Run(command));
        EXPECT_EQ(!c.outer, openChanges);
        EXPECT_EQ(c.outer ? 1 : 0, mgr.GetComplexDepth());
        EXPECT_EQ(std::vector<ICommand*>{child}, command->GetCommands());
        std::vector<Call> expected;
        if (outer)
            expected.push_back(Begin(outer, 1));
        expected.push_back(Begin(command, depth));
        expected.push_back(Added(child, command, depth));
        expected.push_back(PreClose(command, depth));
        EXPECT_EQ(expected, sink.Calls());
        if (outer) {
            EXPECT_EQ(std::vector<ICommand*>{command}, outer->GetCommands());
            mgr.CloseComplex();
        }
        ASSERT_EQ(1u, mgr.GetUndoCount());
        EXPECT_TRUE(mgr.Undo());
        EXPECT_EQ(1, child->UndoCount());
    }
}

TEST_F(UndoManagerTest, UndoAndRedoMoveBetweenListsAndTellNoSink)
{
    FunctionCommand* a = Make("a");
    FunctionCommand* b = Make("b");
    EXPECT_TRUE(Run(a));
    EXPECT_TRUE(Run(b));
    sink.Clear();

    EXPECT_TRUE(mgr.Undo());
    EXPECT_EQ(1, b->UndoCount());
    EXPECT_EQ(0, a->UndoCount());
    EXPECT_TRUE(mgr.Undo());
    EXPECT_EQ(1, a->UndoCount());
    EXPECT_FALSE(mgr.CanUndo());
    EXPECT_FALSE(mgr.Undo());
    EXPECT_EQ(2u, mgr.GetRedoCount());

    EXPECT_TRUE(mgr.Redo());
    EXPECT_EQ(2, a->DoCount());
    EXPECT_EQ(1, b->DoCount());
    EXPECT_EQ(std::vector<ICommand*>{a}, mgr.GetHistory());
    EXPECT_EQ(1u, mgr.GetRedoCount());
    EXPECT_TRUE(sink.Calls().empty());

    mgr.BeginComplex("open", nullptr);
    EXPECT_FALSE(mgr.CanUndo());
    EXPECT_FALSE(mgr.CanRedo());
    EXPECT_FALSE(mgr.Undo());
    EXPECT_FALSE(mgr.Redo());
    EXPECT_EQ(1, a->UndoCount());
    EXPECT_EQ(1, b->DoCount());
    mgr.CloseComplex();

    EXPECT_TRUE(mgr.CanRedo());
    EXPECT_TRUE(Run(Make("c")));
    EXPECT_EQ(0u, mgr.GetRedoCount());
    EXPECT_TRUE(Gone("b"));
}

TEST_F(UndoManagerTest, FailedUndoOrRedoDropsTheCommand)
{
    enum class Step { Undo, Redo };
    struct Case {
        char const* label;
        Step step;
        bool throws;
    };
    Case const cases[] = {
        {"undo fails", Step::Undo, false},
        {"undo throws", Step::Undo, true},
        {"redo fails", Step::Redo, false},
        {"redo throws", Step::Redo, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        mgr.Reset();
        FunctionCommand* command = Make(c.label);
        FunctionCommand* earlier = Make((std::string(c.label) + " earlier").c_str());
        EXPECT_TRUE(Run(earlier));
        EXPECT_TRUE(Run(command));
        auto fail = [&c]() -> bool {
            if (c.throws)
                throw std::runtime_error("fault");
            return false;
        };
        if (c.step == Step::Redo) {
            ASSERT_TRUE(mgr.Undo());
            command->SetDoAction(fail);
        } else {
            command->SetUndoAction(fail);
        }
        auto step = [&] { return c.step == Step::Undo ? mgr.Undo() : mgr.Redo(); };
        if (c.throws)
            EXPECT_THROW(step(), std::runtime_error);
        else
            EXPECT_FALSE(step());
        EXPECT_TRUE(Gone(c.label));
        EXPECT_EQ(1u, mgr.GetUndoCount());  // the earlier step stays
        EXPECT_EQ(0u, mgr.GetRedoCount());
    }
}

TEST_F(UndoManagerTest, ComplexUndoesItsCommandsLastToFirst)
{
    std::vector<std::string> log;
    auto logged = [&log](char const* name) {
        return [&log, name] { log.push_back(name); return true; };
    };
    mgr.BeginComplex("complex", nullptr);
    EXPECT_TRUE(Run(Make("a", {}, logged("undo a"))));
    EXPECT_TRUE(Run(Make("b", {}, logged("undo b"))));
    EXPECT_TRUE(Run(Make("c", logged("do c"), logged("undo c"))));
    mgr.CloseComplex();
    log.clear();
    EXPECT_TRUE(mgr.Undo());
    EXPECT_EQ((std::vector<std::string>{"undo c", "undo b", "undo a"}), log);
    log.clear();
    EXPECT_TRUE(mgr.Redo());
    EXPECT_EQ((std::vector<std::string>{"do c"}), log);
}

TEST_F(UndoManagerTest, CopiesShareHistoryButNotSinks)
{
    FunctionCommand* a = Make("a");
    EXPECT_TRUE(Run(a));
    CBaseCommand* open = mgr.BeginComplex("open", nullptr);
    EXPECT_TRUE(Run(Make("in open")));
    sink.Clear();
    {
        CBaseUndoManager copy(mgr);
        EXPECT_EQ(mgr.GetHistory(), copy.GetHistory());
        EXPECT_EQ(open, copy.GetCurrentComplex());
        copy.CloseComplex();  // filed in the copy's history only
        EXPECT_EQ(2u, copy.GetUndoCount());
        EXPECT_EQ(1, mgr.GetComplexDepth());
        EXPECT_EQ(1u, mgr.GetUndoCount());
        EXPECT_TRUE(Run(Make("copy only"), copy));
        EXPECT_TRUE(sink.Calls().empty());
        EXPECT_TRUE(copy.Undo());
        EXPECT_TRUE(copy.Undo());
        EXPECT_TRUE(copy.Undo());
        EXPECT_EQ(1, a->UndoCount());
        EXPECT_EQ(std::vector<ICommand*>{a}, mgr.GetHistory());
    }
    mgr.CloseComplex();
    sink.Clear();

    CBaseUndoManager other;
    RecordingSink otherSink;
    other.AddSink(&otherSink);
    EXPECT_TRUE(Run(Make("replaced"), other));
    other = mgr;
    EXPECT_TRUE(Gone("replaced"));
    EXPECT_EQ(mgr.GetHistory(), other.GetHistory());
    FunctionCommand* later = Make("later");
    EXPECT_TRUE(Run(later, other));
    EXPECT_TRUE(sink.Calls().empty());
    EXPECT_EQ(std::vector<Call>{Added(later, nullptr, 0)}, std::vector<Call>{otherSink.Calls().back()});
    other = other;
    EXPECT_EQ(3u, other.GetUndoCount());
}

TEST_F(UndoManagerTest, ResetReleasesEverythingButKeepsSinks)
{
    EXPECT_TRUE(Run(Make("kept")));
    EXPECT_TRUE(Run(Make("undone")));
    ASSERT_TRUE(mgr.Undo());
    bool flag = false;
    FunctionCommand* opened = Make("opened");
    mgr.BeginComplexCommand(opened, nullptr, flag);
    mgr.BeginComplex("complex", nullptr);
    EXPECT_TRUE(Run(Make("inside")));
    sink.Clear();

    mgr.Reset();
    EXPECT_EQ(0u, mgr.GetUndoCount());
    EXPECT_EQ(0u, mgr.GetRedoCount());
    EXPECT_EQ(0, mgr.GetComplexDepth());
    EXPECT_TRUE(sink.Calls().empty());  // quietly
    for (char const* name : {"kept", "undone", "inside"})
        EXPECT_TRUE(Gone(name)) << name;
    EXPECT_FALSE(Gone("opened"));  // the caller's reference remains
    opened->Release();

    FunctionCommand* next = Make("next");
    EXPECT_TRUE(Run(next));
    EXPECT_EQ(std::vector<Call>{Added(next, nullptr, 0)}, sink.Calls());
}

TEST_F(UndoManagerTest, SinksAreToldOnceInOrderAndRemovalTakesEffectAtOnce)
{
    std::vector<std::string> log;
    CheckingSink first, second;
    first.onAdd = [&](ICommand*, CBaseCommand*) {
        log.push_back("first");
        mgr.RemoveSink(&first);
        mgr.RemoveSink(&second);
    };
    second.onAdd = [&](ICommand*, CBaseCommand*) { log.push_back("second"); };
    mgr.RemoveSink(&sink);
    mgr.AddSink(&first);
    mgr.AddSink(&second);
    mgr.AddSink(&first);
    EXPECT_TRUE(Run(Make("one")));
    EXPECT_EQ(std::vector<std::string>{"first"}, log);
    EXPECT_TRUE(Run(Make("two")));
    EXPECT_EQ(std::vector<std::string>{"first"}, log);

    mgr.AddSink(&second);
    mgr.AddSink(&first);
    log.clear();
    EXPECT_TRUE(Run(Make("three")));
    EXPECT_EQ((std::vector<std::string>{"second", "first"}), log);
}

}  // namespace
