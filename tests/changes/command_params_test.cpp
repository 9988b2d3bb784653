/*
 * Checks how command parameters turn into readable text and back, how they clone themselves, and
 * how identifiers and accessors travel through library references. Bools, ints, floats and strings
 * convert with a null translator, while simple values, identifiers and accessors hand the work to
 * a translator, here a recording one that answers with a fixed text, logs its calls and sets
 * nothing. The first tests use free-standing parameters; those on the fixture need a master
 * library, because accessors are resolved against it. A translator's log is shared by the steps of
 * a test, so it is cleared between groups of checks.
 */
#include <kesta/datamodel/CommandParams.h>

#include "changes/CommandManagerParam.h"
#include "MasterLibraryFixture.h"

#include <kesta/datamodel/DataAccessor.h>
#include <kesta/datamodel/Internal/ContextFunctions.h>
#include <kesta/datamodel/ItemIDImpl.h>

#include <zan/fwk/standin/testkit.h>
#include <zan/fwk/undomanager.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kesta::datamodel;
using namespace kesta::datamodel::modify;
using zan::fwk::standin::RecordingTranslator;

// Reads text into a fresh parameter of kind P and returns its readable form.
template <class P>
std::string Reread(char const* text)
{
    // The null translator shows that these kinds convert on their own, and the fresh parameter
    // keeps a value from an earlier case out of the result.
    P param;
    param.SetParamFromReadableForm(nullptr, text);
    return param.GetParamInReadableForm(nullptr);
}

TEST(CommandParamTest, PlainReadableFormsBothWays)
{
    struct Case {
        char const* kind;
        char const* text;
        std::string expected;  // the value read, written back
    };
    // Bool accepts just the exact lower-case word, so other case, a trailing blank or 1 read as
    // false. Numbers skip leading blanks and stop at the first character that does not fit: "
    // -42abc" gives -42, and "abc" gives 0. Ints out of range clamp to the 32-bit limits, while
    // floats become infinite, since 1e40 lies beyond the float maximum of about 3.4e38.
    std::vector<Case> const cases = {
        {"bool", "true", "true"},
        {"bool", "TRUE", "false"},
        {"bool", "", "false"},
        {"bool", "1", "false"},
        {"bool", "true ", "false"},
        {"bool", "tru", "false"},
        {"int", "  -42abc", "-42"},
        {"int", "abc", "0"},
        {"int", "+17", "17"},
        {"int", "2147483647", "2147483647"},
        {"int", "99999999999999999999", "2147483647"},
        {"int", "-99999999999", "-2147483648"},
        {"float", " 2.5x", "2.5"},
        {"float", "abc", "0"},
        {"float", "1e-5", "1e-05"},
        {"float", "12345678", "1.234568e+07"},
        {"float", "1e40", "inf"},
        {"float", "-1e40", "-inf"},
        {"string", "any text", "any text"},
        {"string", "", ""},
    };
    // Each kind named in the table needs an entry here, because at() throws std::out_of_range for
    // a missing key.
    std::map<std::string, std::function<std::string(char const*)>> const reread = {
        {"bool", Reread<BoolParam>},
        {"int", Reread<IntParam>},
        {"float", Reread<FloatParam>},
        {"string", Reread<StringParam>},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " from \"" + c.text + "\"");
        EXPECT_EQ(c.expected, reread.at(c.kind)(c.text));
    }
}

// Seven significant digits hide the binary rounding of a float: 0.1f is stored as roughly
// 0.100000001 and still comes out as 0.1. The price is that text is no exact copy of the value, as
// nine digits can be needed to restore a float.
TEST(CommandParamTest, FloatsAreWrittenWithSevenDigits)
{
    struct Case {
        float value;
        char const* text;
    };
    for (Case const& c : std::vector<Case>{{0.1f, "0.1"}, {1.0f, "1"}, {3.14159265f, "3.141593"}, {-0.0001f, "-0.0001"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, FloatParam(c.value).GetParamInReadableForm(nullptr));
    }
}

// Null text means "no change", unlike empty text, which the table of plain forms shows turning a
// bool to false.
TEST(CommandParamTest, DefaultsAndNullTextKeepValues)
{
    EXPECT_FALSE(BoolParam().m_value);
    EXPECT_EQ(0, IntParam().m_value);
    EXPECT_EQ(0.0f, FloatParam().m_value);
    EXPECT_EQ("", StringParam().m_value);
    EXPECT_EQ("", StringParam(nullptr).m_value);

    // The starting values differ from the defaults, so a reset to false, 0 or "" would be noticed.
    BoolParam b(true);
    IntParam i(5);
    FloatParam f(1.5f);
    StringParam s("kept");
    for (ICommandParam* param : std::vector<ICommandParam*>{&b, &i, &f, &s}) {
        // The cast gives the null the type char const*, which picks the overload for a single text
        // rather than the one for a list.
        param->SetParamFromReadableForm(nullptr, static_cast<char const*>(nullptr));
    }
    EXPECT_TRUE(b.m_value);
    EXPECT_EQ(5, i.m_value);
    EXPECT_EQ(1.5f, f.m_value);
    EXPECT_EQ("kept", s.m_value);
}

TEST(CommandParamTest, TypesAreTheirClassConstants)
{
    ItemLibraryAccessor const none;
    std::vector<std::unique_ptr<ICommandParam>> params;
    params.emplace_back(new BoolParam());
    params.emplace_back(new IntParam());
    params.emplace_back(new FloatParam());
    params.emplace_back(new StringParam());
    params.emplace_back(new StringListParam());
    params.emplace_back(new SimpleValueParam());
    params.emplace_back(new ItemLibraryParam());
    params.emplace_back(new ItemIDParam());
    params.emplace_back(new UnspecifiedAccessorParam(none, kDataInterfaceID));
    params.emplace_back(new UnspecifiedAccessorListParam(none, kDataInterfaceID));
    params.emplace_back(new CommandManagerParam(nullptr));
    // Runs parallel to params and names by index: a new kind needs an entry at the same position
    // in all three, or the loop pairs the wrong ones or reads past the end.
    std::vector<char const*> const constants = {
        BoolParam::g_pszItemType,        IntParam::g_pszItemType,
        FloatParam::g_pszItemType,       StringParam::g_pszItemType,
        StringListParam::g_pszItemType,  SimpleValueParam::g_pszItemType,
        ItemLibraryParam::g_pszItemType, ItemIDParam::g_pszItemType,
        UnspecifiedAccessorParam::g_pszItemType, UnspecifiedAccessorListParam::g_pszItemType,
        nullptr,  // private to the module
    };
    std::vector<std::string> const names = {
        "BoolParam",   "IntParam",         "FloatParam",  "StringParam",
        "StringListParam", "SimpleValueParam", "ItemLibraryParam", "ItemIDParam",
        "UnspecifiedAccessorParam", "UnspecifiedAccessorListParam", "CommandManagerParam",
    };
    for (std::size_t i = 0; i < params.size(); ++i) {
        SCOPED_TRACE(names[i]);
        if (constants[i] != nullptr) {
            EXPECT_EQ(constants[i], params[i]->GetType());
        }
        // The left side is a std::string, so the text is compared; this also covers the command
        // manager parameter, which has no constant to check against.
        EXPECT_EQ(names[i], params[i]->GetType());
        std::unique_ptr<ICommandParam> const clone(params[i]->Clone());
        EXPECT_EQ(params[i]->GetType(), clone->GetType());
        // The two list kinds are the containers; the other nine must answer false.
        EXPECT_EQ(names[i] == "StringListParam" || names[i] == "UnspecifiedAccessorListParam", params[i]->IsContainer());
    }
    // Separate objects with different values must still agree on the type, which therefore belongs
    // to the class and not to the instance.
    EXPECT_EQ(IntParam(1).GetType(), IntParam(2).GetType());
    EXPECT_EQ(CommandManagerParam(nullptr).GetType(), CommandManagerParam(nullptr).GetType());
}

// Copying and assigning a string parameter carry over the whole string, but Clone, construction
// from a vector of strings and reading from a list go through text that ends at the first NUL.
// Code that needs embedded NULs must not rely on a clone.
TEST(CommandParamTest, StringsKeepTextUpToTheFirstNulWhereTheyReadText)
{
    // The explicit length of 5 keeps the NUL and "cd"; without it the constructor would stop after
    // "ab".
    std::string const withNul("ab\0cd", 5);
    StringParam param;
    param.m_value = withNul;
    EXPECT_EQ(withNul, StringParam(param).m_value);
    StringParam assigned;
    assigned = param;
    EXPECT_EQ(withNul, assigned.m_value);
    std::unique_ptr<StringParam> const clone(param.Clone());
    EXPECT_EQ("ab", clone->m_value);
    EXPECT_EQ("ab", StringListParam(std::vector<std::string>{withNul}).m_values.at(0).m_value);
    StringListParam list;
    list.SetParamFromReadableForm(nullptr, std::list<std::string>{withNul});
    EXPECT_EQ("ab", list.m_values.at(0).m_value);
}

TEST(CommandParamTest, StringListAppendsInOrderAndReadsBackWhole)
{
    StringListParam list(std::vector<std::string>{"one", "two"});
    std::list<std::string> out{"before"};
    // Writing appends to the caller's list and leaves "before" in place, so a caller who wants
    // just these values must pass an empty list.
    list.GetParamInReadableForm(nullptr, out);
    EXPECT_EQ((std::list<std::string>{"before", "one", "two"}), out);
    EXPECT_EQ("", list.GetParamInReadableForm(nullptr));

    // A single text is not taken as a one-element list; the two values stay.
    list.SetParamFromReadableForm(nullptr, "ignored");
    ASSERT_EQ(2u, list.m_values.size());

    // Reading a list replaces the old content instead of appending: two values become these three,
    // and an empty list then leaves none.
    list.SetParamFromReadableForm(nullptr, std::list<std::string>{"x", "y", "z"});
    std::list<std::string> again;
    list.GetParamInReadableForm(nullptr, again);
    EXPECT_EQ((std::list<std::string>{"x", "y", "z"}), again);
    list.SetParamFromReadableForm(nullptr, std::list<std::string>{});
    EXPECT_TRUE(list.m_values.empty());

    // The source is a temporary that dies at the end of this statement, so the clone must own its
    // values.
    std::unique_ptr<StringListParam> const clone(StringListParam(std::vector<StringParam>{StringParam("a")}).Clone());
    EXPECT_EQ("a", clone->m_values.at(0).m_value);
}

// Both kinds have a fixed readable name and ignore text given to them. The translator would answer
// "from the translator", so a call to it would show up in the result as well as in the log.
TEST(CommandParamTest, LibraryAndManagerWriteTheirNamesOnly)
{
    zan::fwk::CBaseUndoManager manager;
    ItemLibraryParam library;
    CommandManagerParam command(&manager);
    RecordingTranslator translator("from the translator");
    EXPECT_EQ("ItemLibrary", library.GetParamInReadableForm(&translator));
    EXPECT_EQ("CmdManager", command.GetParamInReadableForm(&translator));
    library.SetParamFromReadableForm(&translator, "other");
    command.SetParamFromReadableForm(&translator, "other");
    EXPECT_EQ(&manager, command.m_pCommandManager);
    std::unique_ptr<CommandManagerParam> const clone(command.Clone());
    // The clone refers to the same manager; the manager itself is not copied and has to outlive
    // both parameters.
    EXPECT_EQ(&manager, clone->m_pCommandManager);
    EXPECT_TRUE(translator.Calls().empty());
}

// When reading, a parameter tells the translator which type it expects: a simple value passes the
// type it currently holds, an identifier the fixed code 60, and an accessor the interface it was
// constructed with.
TEST(CommandParamTest, TranslatedKindsPassTheirTypeCodes)
{
    RecordingTranslator translator("text");
    ItemLibraryAccessor const none;
    SimpleValueParam value;
    // Sets the type as well as the number, which is why eInt32 is the code expected below.
    value.m_value.SetInt32Value(7);
    ItemIDParam item;
    UnspecifiedAccessorParam accessor(none, kTypeInterfaceID);
    struct Case {
        char const* name;
        ICommandParam* param;
        int typeCode;
    };
    for (Case const& c : std::vector<Case>{{"simple value", &value, CSimpleValue::eInt32},
                                           {"identifier", &item, 60},
                                           {"accessor", &accessor, kTypeInterfaceID}}) {
        SCOPED_TRACE(c.name);
        // Empties the log so that entries 0 and 1 belong to this parameter's write and read.
        translator.Clear();
        EXPECT_EQ("text", c.param->GetParamInReadableForm(&translator));
        c.param->SetParamFromReadableForm(&translator, "in");
        ASSERT_EQ(2u, translator.Calls().size());
        EXPECT_EQ(RecordingTranslator::Kind::ParamToText, translator.Calls()[0].kind);
        EXPECT_EQ(c.param, translator.Calls()[0].param);
        EXPECT_EQ(RecordingTranslator::Kind::ParamFromText, translator.Calls()[1].kind);
        EXPECT_EQ(c.param, translator.Calls()[1].param);
        EXPECT_EQ("in", translator.Calls()[1].text);
        EXPECT_EQ(c.typeCode, translator.Calls()[1].typeCode);

        // Without a translator or a text nothing is asked and nothing changes.
        translator.Clear();
        EXPECT_EQ("", c.param->GetParamInReadableForm(nullptr));
        c.param->SetParamFromReadableForm(nullptr, "in");
        c.param->SetParamFromReadableForm(&translator, static_cast<char const*>(nullptr));
        EXPECT_TRUE(translator.Calls().empty());
    }
    // Still 7 after the reads above, since the recording translator logs the request without
    // storing a value.
    EXPECT_EQ(7, value.m_value.GetInt32Value());
}

class CommandParamLibraryTest : public testsupport::MasterLibraryFixture {};

// The kinds differ in what a clone carries: an identifier parameter drops its library, while
// accessor and library parameters keep theirs.
TEST_F(CommandParamLibraryTest, ClonesKeepWhatTheyShould)
{
    ItemID const id = ValueItem("count");
    ItemIDParam item(id);
    item.m_library = master;
    std::unique_ptr<ItemIDParam> const itemClone(item.Clone());
    // Comparing the implementation pointers shows that the clone shares the identifier's
    // implementation instead of making an equal one.
    EXPECT_EQ(id.GetImpl().get(), itemClone->m_itemID.GetImpl().get());
    EXPECT_FALSE(itemClone->m_library.IsValidContext());

    UnspecifiedAccessor const model = master.GetModel(id);
    UnspecifiedAccessorParam accessor(master, kDataInterfaceID, model);
    EXPECT_EQ(model, accessor.m_accessor);
    EXPECT_TRUE(accessor.m_accessor.IsValid());
    std::unique_ptr<UnspecifiedAccessorParam> const accessorClone(accessor.Clone());
    EXPECT_EQ(model, accessorClone->m_accessor);
    EXPECT_EQ(master, accessorClone->m_library);
    EXPECT_EQ(kDataInterfaceID, accessorClone->GetAccessorType());

    // The same accessor is given twice on purpose: duplicates count, so the clone must hold two
    // entries.
    UnspecifiedAccessorListParam list(master, kTypeInterfaceID, {model, model});
    std::unique_ptr<UnspecifiedAccessorListParam> const listClone(list.Clone());
    EXPECT_EQ(2u, listClone->m_accessors.size());
    EXPECT_EQ(model, listClone->m_accessors.at(1));
    EXPECT_EQ(kTypeInterfaceID, listClone->GetAccessorType());

    ItemLibraryParam const library(master);
    std::unique_ptr<ItemLibraryParam> const libraryClone(library.Clone());
    EXPECT_EQ(master, libraryClone->m_library);
    EXPECT_TRUE(libraryClone->m_library.IsValid());
}

TEST_F(CommandParamLibraryTest, AccessorListGoesThroughTheTranslatorOneByOne)
{
    UnspecifiedAccessor const first = master.GetModel(ValueItem("count"));
    UnspecifiedAccessor const second = master.GetModel(ValueItem("label"));
    UnspecifiedAccessorListParam list(master, kDataInterfaceID, {first, second});
    RecordingTranslator translator("acc");
    std::list<std::string> out{"before"};
    list.GetParamInReadableForm(&translator, out);
    EXPECT_EQ((std::list<std::string>{"before", "acc", "acc"}), out);
    EXPECT_EQ("", list.GetParamInReadableForm(&translator));
    // Counted after both ways of writing: two calls for two accessors prove that the single-text
    // form returned "" without asking the translator.
    ASSERT_EQ(2u, translator.Calls().size());

    translator.Clear();
    // Three texts replace the two accessors, with one call per text in list order.
    list.SetParamFromReadableForm(&translator, std::list<std::string>{"a", "b", "c"});
    ASSERT_EQ(3u, translator.Calls().size());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::string(1, static_cast<char>('a' + i)), translator.Calls()[i].text);
        EXPECT_EQ(static_cast<int>(kDataInterfaceID), translator.Calls()[i].typeCode);
    }
    // The recording translator sets nothing: three empty accessors.
    ASSERT_EQ(3u, list.m_accessors.size());
    EXPECT_FALSE(list.m_accessors[0].IsValidContext());

    // Without a translator the list stays.
    list.m_accessors = {first};
    list.SetParamFromReadableForm(nullptr, std::list<std::string>{"a"});
    std::list<std::string> none;
    list.GetParamInReadableForm(nullptr, none);
    EXPECT_EQ(first, list.m_accessors.at(0));
    EXPECT_TRUE(none.empty());
    // Even with a translator at hand, a single text does not touch the list.
    list.SetParamFromReadableForm(&translator, "single");
    EXPECT_EQ(1u, list.m_accessors.size());
}

// A library reference made from an accessor can be read by an identifier parameter too, since it
// leads to the same item. Turning it back into an accessor needs a library, which the parameter
// must already have.
TEST_F(CommandParamLibraryTest, IdentifiersAndAccessorsThroughLibraryReferences)
{
    ItemID const id = ValueItem("count");
    ItemIDParam item(id);
    LibRef ref;
    item.ToLibRef(ref);
    ASSERT_EQ(1u, ref.GetBlocks().size());
    ItemIDParam back;
    back.FromLibRef(ref);
    EXPECT_EQ(id, back.m_itemID);

    UnspecifiedAccessor const model = master.GetModel(id);
    UnspecifiedAccessorParam accessor(master, kDataInterfaceID, model);
    LibRef accessorRef;
    accessor.ToLibRef(accessorRef);
    ASSERT_EQ(1u, accessorRef.GetBlocks().size());
    back.FromLibRef(accessorRef);
    EXPECT_EQ(id, back.m_itemID);

    UnspecifiedAccessorParam resolved(master, kDataInterfaceID);
    resolved.FromLibRef(accessorRef);
    EXPECT_TRUE(resolved.m_accessor.IsValid());
    // Compared without context, so what must match is the item reached and not the way the
    // accessor was obtained.
    EXPECT_TRUE(resolved.m_accessor.Equals_NoContext(model));

    // A reference that leads nowhere empties the accessor.
    LibRef nowhere;
    resolved.FromLibRef(nowhere);
    EXPECT_FALSE(resolved.m_accessor.IsValidContext());

    // Without a library: an empty reference, an empty accessor.
    UnspecifiedAccessorParam unbound(ItemLibraryAccessor(), kDataInterfaceID, model);
    // Starts as a filled copy, so that the empty result shows ToLibRef clearing old blocks rather
    // than leaving them; accessorRef itself is needed again below.
    LibRef filled = accessorRef;
    unbound.ToLibRef(filled);
    EXPECT_TRUE(filled.GetBlocks().empty());
    // The reference is good, but without a library it cannot be resolved, and the model held until
    // now is dropped.
    unbound.FromLibRef(accessorRef);
    EXPECT_FALSE(unbound.m_accessor.IsValidContext());
}

// An identifier parameter keeps its value when the reference gives it no item, whereas an accessor
// parameter is emptied by a reference that leads nowhere.
TEST_F(CommandParamLibraryTest, IdentifierStaysWhenTheFirstBlockIsNoItem)
{
    ItemID const id = ValueItem("count");
    ItemIDParam item(id);
    for (char const* text : {"2 0", "2 1 CNTLIRBK rows 1"}) {
        SCOPED_TRACE(text);
        std::istringstream in(text);
        LibRef ref;
        // Parsing has to succeed first; otherwise the unchanged identifier would say nothing about
        // how FromLibRef treats these blocks.
        ASSERT_TRUE(ref.UnSerialize(in));
        item.FromLibRef(ref);
        EXPECT_EQ(id, item.m_itemID);
    }
}

}  // namespace
