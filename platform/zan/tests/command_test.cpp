#include <zan/fwk/command.h>
#include <zan/fwk/refcountedautoptr.h>
#include <zan/fwk/standin/testkit.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using zan::fwk::CBaseCommand;
using zan::fwk::ICommand;
using zan::fwk::ICommandParam;
using zan::fwk::ICommandParamTranslator;
using zan::fwk::IParamIterator;
using zan::fwk::RefCountedAutoPtr;
using zan::fwk::standin::FunctionCommand;
using zan::fwk::standin::RecordingTranslator;

namespace {

// A text parameter that counts its live instances, so that lost or doubly
// deleted parameters show.
class TextParam : public ICommandParam {
public:
    static int s_live;

    explicit TextParam(std::string value) : m_value(std::move(value)) { ++s_live; }
    TextParam(TextParam const& other) : ICommandParam(other), m_value(other.m_value) { ++s_live; }
    ~TextParam() override { --s_live; }

    using ICommandParam::GetParamInReadableForm;
    using ICommandParam::SetParamFromReadableForm;
    char const* GetType() const override { return "text"; }
    ICommandParam* Clone() const override { return new TextParam(*this); }
    std::string GetParamInReadableForm(ICommandParamTranslator* translator) const override
    {
        return translator ? translator->ParamToText(this) : m_value;
    }
    void SetParamFromReadableForm(ICommandParamTranslator* translator, char const* text) override
    {
        if (translator)
            translator->ParamFromText(this, text, 7);
        m_value = text;
    }
    std::string const& Value() const { return m_value; }

private:
    std::string m_value;
};
int TextParam::s_live = 0;

using NamedValues = std::vector<std::pair<std::string, std::string>>;

NamedValues ParamsOf(ICommand const& command)
{
    NamedValues out;
    std::unique_ptr<IParamIterator> it(command.GetAllParams());
    for (it->First(); !it->IsDone(); it->Next()) {
        std::string name;
        ICommandParam* param = nullptr;
        it->GetCurrent(name, param);
        out.emplace_back(name, static_cast<TextParam*>(param)->Value());
    }
    return out;
}

std::string ValueOf(ICommand const& command, char const* name)
{
    ICommandParam* param = command.GetParam(name);
    return param ? static_cast<TextParam*>(param)->Value() : "<none>";
}

FunctionCommand* Tracked(char const* name, bool& gone)
{
    auto* command = new FunctionCommand(name);
    command->SetDestroyedFlag(&gone);
    return command;
}

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override { TextParam::s_live = 0; }
    void TearDown() override { EXPECT_EQ(0, TextParam::s_live) << "parameters leaked or deleted twice"; }
};

TEST_F(CommandTest, AddParamKeepsInsertionOrderAndReplacesByNameInPlace)
{
    struct Add {
        char const* name;
        char const* value;  // null: a null parameter
    };
    struct Case {
        char const* label;
        std::vector<Add> adds;
        NamedValues expected;
    };
    Case const cases[] = {
        {"insertion order", {{"b", "1"}, {"a", "2"}, {"c", "3"}}, {{"b", "1"}, {"a", "2"}, {"c", "3"}}},
        {"same name replaced in place", {{"a", "1"}, {"b", "2"}, {"a", "3"}}, {{"a", "3"}, {"b", "2"}}},
        {"replaced twice", {{"a", "1"}, {"a", "2"}, {"a", "3"}}, {{"a", "3"}}},
        {"null name ignored", {{nullptr, "x"}, {"a", "1"}}, {{"a", "1"}}},
        {"null param ignored", {{"a", "1"}, {"a", nullptr}, {"b", nullptr}}, {{"a", "1"}}},
        {"empty name is a name", {{"", "1"}, {"a", "2"}, {"", "3"}}, {{"", "3"}, {"a", "2"}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        auto* command = new CBaseCommand("params");
        for (Add const& add : c.adds)
            command->AddParam(add.name, add.value ? new TextParam(add.value) : nullptr);
        EXPECT_EQ(c.expected, ParamsOf(*command));
        for (auto const& [name, value] : c.expected)
            EXPECT_EQ(value, ValueOf(*command, name.c_str()));
        // Replaced and ignored parameters are deleted at once.
        EXPECT_EQ(static_cast<int>(c.expected.size()), TextParam::s_live);
        EXPECT_EQ(nullptr, command->GetParam("missing"));
        EXPECT_EQ(nullptr, command->GetParam(nullptr));
        command->Release();
        EXPECT_EQ(0, TextParam::s_live);
    }
}

TEST_F(CommandTest, ParamHandedInAgainIsNeitherDeletedNorDoubled)
{
    auto* command = new CBaseCommand("params");
    auto* param = new TextParam("v");
    command->AddParam("a", param);
    command->AddParam("a", param);
    EXPECT_EQ(param, command->GetParam("a"));
    command->AddParam("b", param);  // moves it
    EXPECT_EQ((NamedValues{{"b", "v"}}), ParamsOf(*command));
    EXPECT_EQ(1, TextParam::s_live);
    command->Release();
}

TEST_F(CommandTest, ClearParamsDeletesAllAndIteratorOutlivesChanges)
{
    auto* command = new CBaseCommand("params");
    command->AddParam("a", new TextParam("1"));
    std::unique_ptr<IParamIterator> it(command->GetAllParams());
    command->AddParam("b", new TextParam("2"));  // the iterator walks what was there
    it->First();
    ASSERT_FALSE(it->IsDone());
    it->Next();
    EXPECT_TRUE(it->IsDone());
    std::string name = "stale";
    ICommandParam* param = reinterpret_cast<ICommandParam*>(1);
    it->GetCurrent(name, param);  // past the end: empty, not garbage
    EXPECT_EQ("", name);
    EXPECT_EQ(nullptr, param);

    command->ClearParams();
    EXPECT_EQ(0, TextParam::s_live);
    EXPECT_TRUE(ParamsOf(*command).empty());
    command->Release();
}

TEST_F(CommandTest, ParamBaseGivesListFormsThroughTheSingleForm)
{
    TextParam param("v");
    RecordingTranslator translator("translated");
    EXPECT_FALSE(param.IsContainer());

    std::list<std::string> out{"kept"};
    param.GetParamInReadableForm(&translator, out);
    EXPECT_EQ((std::list<std::string>{"kept", "translated"}), out);
    ASSERT_EQ(1u, translator.Calls().size());
    EXPECT_EQ(RecordingTranslator::Kind::ParamToText, translator.Calls()[0].kind);
    EXPECT_EQ(&param, translator.Calls()[0].param);

    translator.Clear();
    param.SetParamFromReadableForm(&translator, std::list<std::string>{"first", "second"});
    EXPECT_EQ("first", param.Value());
    ASSERT_EQ(1u, translator.Calls().size());
    EXPECT_EQ(RecordingTranslator::Kind::ParamFromText, translator.Calls()[0].kind);
    EXPECT_EQ("first", translator.Calls()[0].text);
    EXPECT_EQ(7, translator.Calls()[0].typeCode);

    translator.Clear();
    param.SetParamFromReadableForm(&translator, std::list<std::string>{});
    EXPECT_EQ("first", param.Value());
    EXPECT_TRUE(translator.Calls().empty());
}

TEST_F(CommandTest, IdentifiersAreUniqueAndEqualityIsIdentity)
{
    auto* a = new CBaseCommand("same");
    auto* b = new CBaseCommand("same");
    auto* copy = new CBaseCommand(*a);
    EXPECT_NE(a->GetCommandIdentifier(), b->GetCommandIdentifier());
    EXPECT_NE(a->GetCommandIdentifier(), copy->GetCommandIdentifier());
    EXPECT_TRUE(*a == *a);
    EXPECT_TRUE(a->Equals(*a));
    EXPECT_FALSE(*a == *b);
    EXPECT_FALSE(a->Equals(*copy));
    EXPECT_FALSE(a->CanCollapse());

    unsigned long long const id = b->GetCommandIdentifier();
    *b = *a;  // assignment keeps the identifier
    EXPECT_EQ(id, b->GetCommandIdentifier());
    EXPECT_FALSE(*a == *b);
    for (ICommand* command : {static_cast<ICommand*>(a), static_cast<ICommand*>(b), static_cast<ICommand*>(copy)})
        command->Release();
}

TEST_F(CommandTest, AddCommandFalseTakesOverTheCallersReference)
{
    bool takenGone = false, sharedGone = false;
    FunctionCommand* taken = Tracked("taken", takenGone);
    FunctionCommand* shared = Tracked("shared", sharedGone);
    auto* macro = new CBaseCommand("macro");
    macro->AddCommand(taken, false);
    macro->AddCommand(shared);  // adds a reference of its own
    macro->AddCommand(nullptr, false);
    EXPECT_EQ((std::vector<ICommand*>{taken, shared}), macro->GetCommands());

    macro->Release();
    EXPECT_TRUE(takenGone);
    EXPECT_FALSE(sharedGone);
    shared->Release();
    EXPECT_TRUE(sharedGone);
}

TEST_F(CommandTest, ClearCommandsReleasesAndCyclesAreRefused)
{
    bool subGone = false;
    auto* a = new CBaseCommand("a");
    auto* b = new CBaseCommand("b");
    a->AddCommand(a);
    EXPECT_TRUE(a->IsEmpty());
    a->AddCommand(b);
    auto* c = new CBaseCommand("c");
    b->AddCommand(c);
    c->AddCommand(a);  // a holds b holds c: would close a cycle
    EXPECT_TRUE(c->IsEmpty());
    c->Release();
    b->Release();

    a->AddCommand(Tracked("sub", subGone), false);
    EXPECT_FALSE(a->IsEmpty());
    a->ClearCommands();
    EXPECT_TRUE(a->IsEmpty());
    EXPECT_TRUE(subGone);
    a->Release();  // LeakSanitizer reports b and c if a cycle kept them
}

TEST_F(CommandTest, SubCommandsRunForwardAndUndoBackwardAllOfThem)
{
    struct Case {
        char const* label;
        std::vector<bool> results;
        bool expected;
    };
    Case const cases[] = {
        {"all succeed", {true, true, true}, true},
        {"first fails", {false, true, true}, false},
        {"middle fails", {true, false, true}, false},
        {"last fails", {true, true, false}, false},
        {"none", {}, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<int> log;
        auto* macro = new CBaseCommand("macro");
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            int const n = static_cast<int>(i);
            bool const result = c.results[i];
            macro->AddCommand(new FunctionCommand(
                                  "sub", [&log, n, result] { log.push_back(n); return result; },
                                  [&log, n, result] { log.push_back(-n - 1); return result; }),
                              false);
        }
        EXPECT_EQ(c.expected, macro->DoAction());
        EXPECT_EQ(c.expected, macro->UndoAction());
        std::vector<int> expectedLog;
        for (std::size_t i = 0; i < c.results.size(); ++i)
            expectedLog.push_back(static_cast<int>(i));
        for (std::size_t i = c.results.size(); i-- > 0;)
            expectedLog.push_back(-static_cast<int>(i) - 1);
        EXPECT_EQ(expectedLog, log);
        macro->Release();
    }
}

TEST_F(CommandTest, SubCommandMayClearItsParentWhileRunning)
{
    bool laterGone = false;
    int laterRuns = 0;
    auto* macro = new CBaseCommand("macro");
    FunctionCommand* later = Tracked("later", laterGone);
    later->SetDoAction([&laterRuns] { ++laterRuns; return true; });
    macro->AddCommand(new FunctionCommand("clearer", [macro] { macro->ClearCommands(); return true; }), false);
    macro->AddCommand(later, false);
    EXPECT_TRUE(macro->DoAction());  // the run holds its sub-commands to its end
    EXPECT_EQ(1, laterRuns);
    EXPECT_TRUE(laterGone);
    EXPECT_TRUE(macro->IsEmpty());
    macro->Release();
}

TEST_F(CommandTest, CopySharesSubCommandsAndClonesParams)
{
    bool subGone = false;
    auto* original = new CBaseCommand("macro");
    original->SetTransient(true);
    original->AddCommand(Tracked("sub", subGone), false);
    original->AddParam("p", new TextParam("v"));

    auto* copy = new CBaseCommand(*original);
    EXPECT_STREQ("macro", copy->GetName());
    EXPECT_TRUE(copy->IsTransient());
    EXPECT_EQ(original->GetCommands(), copy->GetCommands());
    EXPECT_NE(original->GetParam("p"), copy->GetParam("p"));
    EXPECT_EQ((NamedValues{{"p", "v"}}), ParamsOf(*copy));
    EXPECT_EQ(2u, copy->AddRef());  // a copy's count starts at 1
    copy->Release();

    original->Release();
    EXPECT_FALSE(subGone);
    copy->Release();
    EXPECT_TRUE(subGone);
}

TEST_F(CommandTest, AssignmentReplacesContentKeepingCount)
{
    bool oldGone = false, sharedGone = false;
    auto* source = new CBaseCommand("source");
    FunctionCommand* shared = Tracked("shared", sharedGone);
    source->AddCommand(shared);
    source->AddParam("p", new TextParam("new"));

    auto* target = new CBaseCommand("target");
    target->AddCommand(Tracked("old", oldGone), false);
    target->AddCommand(shared, false);  // the caller's reference: now only the two lists hold it
    target->AddParam("old", new TextParam("old"));
    target->AddRef();

    *target = *source;
    EXPECT_TRUE(oldGone);
    EXPECT_FALSE(sharedGone);
    EXPECT_STREQ("source", target->GetName());
    EXPECT_EQ(source->GetCommands(), target->GetCommands());
    EXPECT_EQ((NamedValues{{"p", "new"}}), ParamsOf(*target));

    CBaseCommand& alias = *target;
    *target = alias;
    EXPECT_EQ(source->GetCommands(), target->GetCommands());

    EXPECT_EQ(1u, target->Release());  // the count was kept through assignment
    target->Release();
    EXPECT_FALSE(sharedGone);
    source->Release();
    EXPECT_TRUE(sharedGone);
}

TEST_F(CommandTest, NameIsOwnedAndNullIsEmpty)
{
    std::string name = "first";
    auto* command = new CBaseCommand(name.c_str());
    name = "changed";
    EXPECT_STREQ("first", command->GetName());
    command->SetName(nullptr);
    EXPECT_STREQ("", command->GetName());
    command->Release();
    auto* unnamed = new CBaseCommand(nullptr);
    EXPECT_STREQ("", unnamed->GetName());
    unnamed->Release();
}

TEST_F(CommandTest, RefCountedAutoPtrReleasesAtScopeEndUnlessGivenUp)
{
    bool gone = false;
    {
        RefCountedAutoPtr<> held(Tracked("held", gone));
        EXPECT_STREQ("held", held->GetName());
    }
    EXPECT_TRUE(gone);

    gone = false;
    FunctionCommand* command = Tracked("given up", gone);
    {
        RefCountedAutoPtr<FunctionCommand> held(command);
        EXPECT_EQ(command, held.Get());
        EXPECT_EQ(command, held.Release());
        EXPECT_EQ(nullptr, held.Get());
    }
    EXPECT_FALSE(gone);
    command->Release();
    EXPECT_TRUE(gone);
}

}  // namespace
