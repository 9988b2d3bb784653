// Value and type descriptors read through DataAccessor and TypeAccessor, over
// a stand-in database. A small library double models transient items the way
// the item library does: it resolves their pointers and has the registered
// volatile factories make their models.
#include "core/DataDescriptor.h"
#include "core/DataTypeDescriptor.h"
#include "core/DescriptorChecks.h"
#include "core/VolatileObjectFactories.h"
#include "core/ModelTestDoubles.h"
#include "ModuleTypes.h"

#include <kesta/datamodel/DataAccessor.h>
#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/ItemAccessor.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemIDUnlock.h>
#include <kesta/datamodel/SimpleItemID.h>
#include <kesta/datamodel/TypeAccessor.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>
#include <ruv/standin/testkit.h>

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace modeltest {
namespace {

using fyn4::standin::AssetHandle;
using fyn4::standin::TypeHandle;
using fyn4::standin::Value;

// A database with one asset of every shape the descriptors tell apart:
//   Holder { point: Point { x: Int32, y: Double, label: String },
//            numbers: Int32[] (dynamic), triple: Double[3], table: String -> Int32,
//            color: Color (Red 1, Green 2, Blue 4), count: Count (typedef of Int32), flag: Bool }
struct DescriptorFixture : ::testing::Test {
    // The registry is emptied before the module types are set up, so each test starts from the
    // same registrations. The assert stops the setup if no item types come back, since the models
    // of transient items need them.
    void SetUp() override
    {
        ruv::standin::ResetRegistry();
        ASSERT_NE(nullptr, kesta::datamodel::testsupport::SetUpModuleTypes().itemTypes);
        int32 = db.Builtin(fyn4::UID_Int32Type());
        TypeHandle const dbl = db.Builtin(fyn4::UID_DoubleType());
        TypeHandle const str = db.Builtin(fyn4::UID_StringType());
        point = db.ClassType("Point", {{"x", int32}, {"y", dbl}, {"label", str}});
        // A fixed size of 0 makes the array dynamic, while the 3 of the next type makes it static.
        // ContentTypes and KindsOfValues depend on this difference.
        numbers = db.ArrayType("Numbers", int32, 0);
        triple = db.ArrayType("Triple", dbl, 3);
        table = db.MapType("Table", str, int32);
        color = db.EnumType("Color", {{"Red", 1}, {"Green", 2}, {"Blue", 4}});
        count = db.TypeDef("Count", int32);
        // The order of this list is the order of the members: point is member 0 and numbers is
        // member 1. Several tests fetch members by these indices, so a new attribute belongs at
        // the end, and the expected count of 7 has to follow it.
        holder = db.ClassType("Holder", {{"point", point},
                                         {"numbers", numbers},
                                         {"triple", triple},
                                         {"table", table},
                                         {"color", color},
                                         {"count", count},
                                         {"flag", db.Builtin(fyn4::UID_BoolType())}});
        asset = db.ValueAsset("shapes", holder);
        db.SetScalar(asset, "point.x", 7);
        db.SetScalar(asset, "point.y", 2.5);
        db.SetScalar(asset, "point.label", std::string("origin"));
        fyn4::FYNPtr<fyn4::IDynArrayVal> const list{db.At(asset, "numbers")};
        // Fills the dynamic array with 10, 20 and 30: index i gets 10 * (i + 1), so index 2 holds
        // 30. Each value differs from its index, so a test cannot mistake one for the other.
        for (int i = 0; i < 3; ++i) {
            fyn4::standin::SetScalarValue(list->Insert(static_cast<std::uint32_t>(i)), 10LL * (i + 1));
        }
        fyn4::FYNPtr<fyn4::IMapVal> const map{db.At(asset, "table")};
        // The key has to be in the map before the path table[one] can name a value to set.
        map->AddEntry(db.String("one").GetPointee());
        db.SetScalar(asset, "table[one]", 1);
        // 2 is the number of Green. Reading the value back gives that number as an Int32, not the
        // name.
        db.SetScalar(asset, "color", 2);
        db.SetScalar(asset, "flag", true);
    }
    // Registrations are global to the process, so they are dropped here rather than left for the
    // next test.
    void TearDown() override { ruv::standin::ResetRegistry(); }

    // The model of a transient item, seen as a value or a type.
    DataAccessor Data(Value const& value)
    {
        DataAccessor data;
        // Goes the way a client would: the value's pointer becomes a transient item, and the
        // library is asked for its model. The request is recorded by the library double, so tests
        // that inspect the requests clear the list after calling this.
        data.AttachTo(binding.library->GetModel(CSimpleItemID(value.GetPointee()), nullptr));
        return data;
    }
    TypeAccessor Type(TypeHandle const& type)
    {
        TypeAccessor accessor;
        // The same path as for values, but an item made from a type handle leads to a type model.
        accessor.AttachTo(binding.library->GetModel(CSimpleItemID(type), nullptr));
        return accessor;
    }
    // Each call asks the library for a new model of the Holder value, so state set on one root,
    // such as a display name, is not seen on the next.
    DataAccessor Root() { return Data(db.At(asset, "")); }

    // Declaration order matters here. The database lives inside the temporary directory and so
    // must be built after it and destroyed before it; the binding comes last and is gone before
    // the database that its models read from.
    fyn4::standin::TempDir tmp;
    fyn4::standin::Database db{tmp.Sub("db")};
    TypeHandle int32, point, numbers, triple, table, color, count, holder;
    AssetHandle asset;
    TransientBinding binding;
};

// ---------------------------------------------------------------------------
// Values

TEST_F(DescriptorFixture, KindsOfValues)
{
    struct Case {
        char const* path;
        DataAccessor::eType type;
        std::uint64_t members;
    };
    // numbers has 3 members because three elements were inserted, triple because its type fixes
    // the size at 3. The table holds one entry and still reports 0 members, as a map counts as a
    // base value.
    for (Case const& c : {Case{"", DataAccessor::eComplexValue, 7}, Case{"point", DataAccessor::eComplexValue, 3},
                          Case{"numbers", DataAccessor::eDynamicArray, 3}, Case{"triple", DataAccessor::eStaticArray, 3},
                          Case{"table", DataAccessor::eBaseValue, 0}, Case{"color", DataAccessor::eBaseValue, 0},
                          Case{"point.label", DataAccessor::eBaseValue, 0}}) {
        SCOPED_TRACE(c.path);
        DataAccessor data = Data(db.At(asset, c.path));
        ASSERT_TRUE(data.IsValid());
        EXPECT_EQ(c.type, data.GetType());
        EXPECT_EQ(c.members, data.GetNbMembers());
        // No kind of value offers a modifier through its descriptor.
        EXPECT_EQ(nullptr, data.GetModifier());
    }
}

TEST_F(DescriptorFixture, ClassMembersAreItsAttributesNamedByAttribute)
{
    DataAccessor root = Root();
    std::vector<std::string> names;
    for (std::uint64_t i = 0; i < root.GetNbMembers(); ++i) {
        DataAccessor member = root.GetMemberAt(i);
        ASSERT_TRUE(member.IsValid()) << i;
        names.push_back(member.GetDisplayName());
    }
    // Members come in the order in which the attributes were given to ClassType, and this
    // comparison checks the order as well as the names.
    EXPECT_EQ((std::vector<std::string>{"point", "numbers", "triple", "table", "color", "count", "flag"}), names);

    DataAccessor point = root.GetMemberAt(0);
    // A class value has no simple kind, so the accessor hands out the value itself and the
    // pointers can be compared. This shows that the member reads the stored value and not a clone.
    EXPECT_EQ(db.At(asset, "point").GetPointee(), point.GetValue().GetInternalValue());
    DataAccessor x = point.GetMemberAt(0);
    EXPECT_EQ("x", x.GetDisplayName());
    CSimpleValue const value = x.GetValue();
    EXPECT_EQ(CSimpleValue::eInt32, value.GetType());
    EXPECT_EQ(7, value.GetInt32Value());
    EXPECT_EQ(std::string("origin"), point.GetMemberAt(2).GetValue().GetStringValueWithDefault(""));

    // The end and anything past it, also past 32 bits, give nothing.
    for (std::uint64_t index : {std::uint64_t(7), std::uint64_t(8), (std::uint64_t(1) << 32), ~std::uint64_t(0)}) {
        // An index cut to 32 bits would turn 1 << 32 into 0 and wrongly return point, so the range
        // check has to be made on the full 64 bits.
        EXPECT_FALSE(root.GetMemberAt(index).IsValidContext()) << index;
    }
}

TEST_F(DescriptorFixture, ArrayMembersAreItsElementsNamedByIndex)
{
    // Dynamic and static arrays must behave alike here, although one takes its length from its
    // content and the other from its type.
    for (char const* path : {"numbers", "triple"}) {
        SCOPED_TRACE(path);
        DataAccessor array = Data(db.At(asset, path));
        ASSERT_EQ(3u, array.GetNbMembers());
        for (std::uint64_t i = 0; i < 3; ++i) {
            DataAccessor element = array.GetMemberAt(i);
            ASSERT_TRUE(element.IsValid());
            // The name is the plain decimal index, counted from 0.
            EXPECT_EQ(std::to_string(i), element.GetDisplayName());
            EXPECT_EQ(DataAccessor::eBaseValue, element.GetType());
        }
        EXPECT_FALSE(array.GetMemberAt(3).IsValidContext());
    }
    // Index 2 was filled with 10 * 3 = 30. The default of -1 matches no stored element, so a
    // failed read cannot pass for a good one.
    EXPECT_EQ(30, Data(db.At(asset, "numbers")).GetMemberAt(2).GetValue().GetInt32ValueWithDefault(-1));
}

// Map entries and user data are not members; their values have no name.
TEST_F(DescriptorFixture, MapEntriesAndUserDataAreNotMembers)
{
    DataAccessor map = Data(db.At(asset, "table"));
    EXPECT_EQ(0u, map.GetNbMembers());
    EXPECT_FALSE(map.GetMemberAt(0).IsValidContext());
    // The entry can still be read when it is addressed directly by its path; it is only not
    // reachable as a member of the map.
    DataAccessor entry = Data(db.At(asset, "table[one]"));
    EXPECT_EQ(1, entry.GetValue().GetInt32ValueWithDefault(-1));
    EXPECT_EQ("", entry.GetDisplayName());

    fyn4::FYNPtr<fyn4::IClassVal> const point{db.At(asset, "point")};
    Value const note = point->AddUserData("note", db.Builtin(fyn4::UID_StringType()));
    ASSERT_TRUE(note.IsValid());
    // The count stays at x, y and label: user data added to a class value does not extend its list
    // of attributes.
    EXPECT_EQ(3u, Data(db.At(asset, "point")).GetNbMembers());
    // A name is found only for attributes and array elements, and the note is neither, although it
    // was added through the point.
    EXPECT_EQ("", Data(note).GetDisplayName());
    // A free value has no parent at all.
    EXPECT_EQ("", Data(db.Int32(5)).GetDisplayName());
}

TEST_F(DescriptorFixture, ValuesOfEveryKind)
{
    struct Case {
        char const* path;
        CSimpleValue::eType type;
        std::string text;
    };
    // Enum values read as Int32, so Green appears as 2, and a true Bool is written as 1.
    // numbers[1] was filled with 10 * 2 = 20.
    for (Case const& c : {Case{"point.x", CSimpleValue::eInt32, "7"}, Case{"point.y", CSimpleValue::eDouble, "2.5"},
                          Case{"point.label", CSimpleValue::eString, "origin"},
                          Case{"color", CSimpleValue::eInt32, "2"}, Case{"flag", CSimpleValue::eBool, "1"},
                          Case{"numbers[1]", CSimpleValue::eInt32, "20"}}) {
        SCOPED_TRACE(c.path);
        CSimpleValue const value = Data(db.At(asset, c.path)).GetValue();
        EXPECT_EQ(c.type, value.GetType());
        EXPECT_EQ(c.text, value.GetStringRepresentation(-1));
    }
    // Values without a simple kind travel as themselves.
    Value const numbers = db.At(asset, "numbers");
    // An array has no simple kind, so the simple value carries the database value itself, marked
    // eFYNValue.
    CSimpleValue const whole = Data(numbers).GetValue();
    EXPECT_TRUE(whole.IsValid());
    EXPECT_EQ(CSimpleValue::eFYNValue, whole.GetType());
    EXPECT_EQ(numbers.GetPointee(), whole.GetInternalValue());
}

TEST_F(DescriptorFixture, DisplayNameOverrideWinsUntilCleared)
{
    DataAccessor point = Root().GetMemberAt(0);
    DataAccessor element = Data(db.At(asset, "numbers")).GetMemberAt(1);
    // One override is set on a class attribute and one on an array element, because their default
    // names come from different sources: the attribute's name and the element's index.
    point.SetDisplayNameOverride("Where");
    element.SetDisplayNameOverride("Second");
    EXPECT_EQ("Where", point.GetDisplayName());
    EXPECT_EQ("Second", element.GetDisplayName());
    // The override belongs to the model: a copy sees it, a new member item does not.
    DataAccessor const copy = point;
    EXPECT_EQ("Where", DataAccessor(copy).GetDisplayName());
    // A new root and a new member item mean a new model, which starts without the override and
    // shows the attribute's name again.
    EXPECT_EQ("point", Root().GetMemberAt(0).GetDisplayName());

    point.SetDisplayNameOverride("");
    element.SetDisplayNameOverride(nullptr);
    // With the overrides gone, the names are worked out from the parents again: the attribute name
    // for the point, index 1 for the element.
    EXPECT_EQ("point", point.GetDisplayName());
    EXPECT_EQ("1", element.GetDisplayName());
}

// Each member is a transient item of its own: asked of the library once per
// call, pointing at the member's value, and a fresh model every time.
TEST_F(DescriptorFixture, MembersAndTypesAreTransientItems)
{
    DataAccessor root = Root();
    // Making the root was itself a request, so the list is cleared to leave just those of the
    // three calls below.
    binding.library->requests.clear();
    DataAccessor first = root.GetMemberAt(1);
    DataAccessor again = root.GetMemberAt(1);
    TypeAccessor type = root.GetDataType();
    // Two member calls and one type call make exactly three requests, in call order. Nothing is
    // cached between the two calls for the same index.
    ASSERT_EQ(3u, binding.library->requests.size());
    for (std::size_t i = 0; i < 2; ++i) {
        ItemID const& item = binding.library->requests[i];
        EXPECT_TRUE(item.IsVolatile());
        EXPECT_EQ(LibType::gVolatileDataPointerWrapper, item.GetImpl()->GetItemType());
        // Both requests hold the address of the same stored array, so the two items differ only in
        // their models.
        EXPECT_EQ(db.At(asset, "numbers").GetPointee(),
                  VolatilePointerItemIDImpl::GetSafeImpl(item.GetImpl().get())->GetPointer());
    }
    EXPECT_EQ(LibType::gVolatileTypePointerWrapper, binding.library->requests[2].GetImpl()->GetItemType());
    // Although both accessors show the same value, their contexts and their models are different
    // objects, so comparing them without the context also finds them unequal.
    EXPECT_NE(GetAccessorContext(first).get(), GetAccessorContext(again).get());
    EXPECT_FALSE(first.Equals_NoContext(again));

    // The member's model is tied to its own item.
    ItemAccessor item;
    item.AttachTo(first);
    ASSERT_TRUE(item.IsValid());
    // The first member was asked for first, so its model must report the item of request 0 as its
    // own.
    EXPECT_EQ(binding.library->requests[0], item.GetTypedInterface<IItem>()->GetItemID());
}

TEST_F(DescriptorFixture, NoModelFromTheLibraryGivesUnboundChildren)
{
    // Both accessors are bound before the library starts to refuse models; made afterwards they
    // would have no model, and the calls below would not reach the descriptors.
    DataAccessor root = Root();
    TypeAccessor alias = Type(count);
    binding.library->refuseModels = true;
    // A refusal is passed on as an accessor without a context, for members, data types and aliased
    // types alike.
    EXPECT_FALSE(root.GetMemberAt(0).IsValidContext());
    EXPECT_FALSE(root.GetDataType().IsValidContext());
    EXPECT_FALSE(alias.GetAliasedType().IsValidContext());
}

// A member keeps its value alive: the transient item only points at it.
TEST_F(DescriptorFixture, MemberOutlivesItsPlaceInTheArray)
{
    // The accessor is taken while the element is still in the array, at index 2 with the value 30.
    DataAccessor element = Data(db.At(asset, "numbers")).GetMemberAt(2);
    fyn4::FYNPtr<fyn4::IDynArrayVal> const list{db.At(asset, "numbers")};
    ASSERT_EQ(fyn4::FYN_OK, list->Remove(2));
    EXPECT_EQ(30, element.GetValue().GetInt32ValueWithDefault(-1));
    // The name is derived from the element's place in its parent. After the removal the array
    // holds just 10 and 20, so there is no index left to report.
    EXPECT_EQ("", element.GetDisplayName());
}

// An item that names no value: the descriptor answers empty everywhere.
TEST_F(DescriptorFixture, DescriptorWithoutValue)
{
    std::string error = "untouched";
    VolatileDataObjectFactory factory;
    // The factory is called directly with a typed null pointer, without going through the library,
    // to get a model whose item points at no value.
    StrongRef<IData> const model = factory.Create(ModelHandle(binding.accessor, ModelHandle::kNoItemIndex,
                                                              CSimpleItemID(static_cast<fyn4::IValue*>(nullptr))),
                                                  error);
    // A missing value is not an error for the factory: it still makes a model and leaves the error
    // text alone.
    EXPECT_EQ("untouched", error);
    ASSERT_TRUE(model);
    DataAccessor data;
    CreateClientContextForIData(model, data);
    // Valid means that the accessor is bound to a model, not that there is a value behind it.
    ASSERT_TRUE(data.IsValid());
    binding.library->requests.clear();
    ExpectNothingToRead(data);
    // Without a value there are no children to make, so the library must not be asked for a single
    // item.
    EXPECT_TRUE(binding.library->requests.empty());
    // The override is kept by the model and needs no value, so it works here too.
    data.SetDisplayNameOverride("named");
    EXPECT_EQ("named", data.GetDisplayName());
}

// ---------------------------------------------------------------------------
// Types

TEST_F(DescriptorFixture, DataTypeOfAValue)
{
    TypeAccessor type = Root().GetDataType();
    ASSERT_TRUE(type.IsValid());
    // With true the type gives its name, with false the text of its object id.
    EXPECT_EQ("Holder", type.GetTypeAsString(true));
    EXPECT_EQ(holder.GetDbObjectId().GetStr(), type.GetTypeAsString(false));
    EXPECT_EQ(TypeAccessor::eComplexType, type.GetContentType());

    // An element reports the array's element type, which is the built-in Int32 with its fixed,
    // known id.
    TypeAccessor element = Data(db.At(asset, "numbers")).GetMemberAt(0).GetDataType();
    EXPECT_EQ("Int32", element.GetTypeAsString(true));
    EXPECT_EQ(fyn4::UID_Int32Type().GetStr(), element.GetTypeAsString(false));
}

TEST_F(DescriptorFixture, ContentTypes)
{
    struct Case {
        char const* name;
        TypeHandle type;
        TypeAccessor::eType content;
    };
    // A typedef is reported as such and not as the type it stands for, and maps fall under the
    // base types just as their values do. The two arrays differ only in their fixed size.
    for (Case const& c : {Case{"class", holder, TypeAccessor::eComplexType}, Case{"enum", color, TypeAccessor::eEnumType},
                          Case{"typedef", count, TypeAccessor::eTypedefType},
                          Case{"fixed size 0", numbers, TypeAccessor::eDynamicArrayType},
                          Case{"fixed size 3", triple, TypeAccessor::eStaticArrayType},
                          Case{"map", table, TypeAccessor::eBaseType}, Case{"built-in", int32, TypeAccessor::eBaseType}}) {
        SCOPED_TRACE(c.name);
        TypeAccessor type = Type(c.type);
        ASSERT_TRUE(type.IsValid());
        EXPECT_EQ(c.content, type.GetContentType());
    }
}

TEST_F(DescriptorFixture, TypeRepresentationFillsWhatIsAsked)
{
    TypeAccessor type = Type(point);
    fyn4::DbObjectId id;
    std::string idText;
    std::string name;
    // Each output is optional: the second call passes null for both ids and still receives the
    // name.
    type.GetTypeRepresentation(&id, &idText, &name);
    EXPECT_EQ(point.GetDbObjectId(), id);
    EXPECT_EQ(point.GetDbObjectId().GetStr(), idText);
    EXPECT_EQ("Point", name);
    std::string onlyName;
    type.GetTypeRepresentation(nullptr, nullptr, &onlyName);
    EXPECT_EQ("Point", onlyName);
}

TEST_F(DescriptorFixture, EnumDefinitionAddsWithoutReplacing)
{
    // Key 2 collides with Green on purpose. The entry already in the map wins, 1 and 4 are added,
    // and 9, which the enum does not know, stays: four entries in the end.
    std::map<int, std::string> items{{2, "Kept"}, {9, "Other"}};
    Type(color).GetEnumDefinition(items);
    EXPECT_EQ((std::map<int, std::string>{{1, "Red"}, {2, "Kept"}, {4, "Blue"}, {9, "Other"}}), items);

    std::map<int, std::string> untouched{{3, "Three"}};
    // A class, a typedef and a built-in type have no enum definition, so the map passes through
    // all three unchanged.
    for (TypeHandle const& other : {holder, count, int32}) {
        Type(other).GetEnumDefinition(untouched);
    }
    EXPECT_EQ((std::map<int, std::string>{{3, "Three"}}), untouched);
}

TEST_F(DescriptorFixture, AliasedTypeOfATypedefOnly)
{
    // Count was defined over Int32, so following the alias once leads to the built-in type.
    TypeAccessor aliased = Type(count).GetAliasedType();
    ASSERT_TRUE(aliased.IsValid());
    EXPECT_EQ(fyn4::UID_Int32Type().GetStr(), aliased.GetTypeAsString(false));
    EXPECT_EQ(TypeAccessor::eBaseType, aliased.GetContentType());
    for (TypeHandle const& other : {holder, color, numbers, int32}) {
        EXPECT_FALSE(Type(other).GetAliasedType().IsValidContext());
    }
}

// An item that names no type: the descriptor answers empty everywhere.
TEST_F(DescriptorFixture, DescriptorWithoutType)
{
    std::string error = "untouched";
    VolatileTypeObjectFactory factory;
    // An empty item ID names no type at all, yet the factory must still make a model, just as the
    // data factory does for a null value.
    StrongRef<IData> const model =
        factory.Create(ModelHandle(binding.accessor, ModelHandle::kNoItemIndex, ItemID()), error);
    EXPECT_EQ("untouched", error);
    ASSERT_TRUE(model);
    TypeAccessor type;
    CreateClientContextForIData(model, type);
    ASSERT_TRUE(type.IsValid());
    // The outputs start with real content, so the checks show that the model overwrites them with
    // nil and empty text and does not merely leave them alone.
    fyn4::DbObjectId id = point.GetDbObjectId();
    std::string idText = "x";
    std::string name = "y";
    type.GetTypeRepresentation(&id, &idText, &name);
    EXPECT_TRUE(id.IsNil());
    EXPECT_EQ("", idText);
    EXPECT_EQ("", name);
    EXPECT_EQ("", type.GetTypeAsString(true));
    EXPECT_EQ("", type.GetTypeAsString(false));
    EXPECT_EQ(TypeAccessor::eBaseType, type.GetContentType());
    std::map<int, std::string> items{{1, "one"}};
    // Unlike the representation outputs, the map is only ever added to, so its one entry must
    // survive.
    type.GetEnumDefinition(items);
    EXPECT_EQ(1u, items.size());
    EXPECT_FALSE(type.GetAliasedType().IsValidContext());
}

// ---------------------------------------------------------------------------
// Faces and accessors

TEST_F(DescriptorFixture, EachDescriptorAnswersItsOwnFace)
{
    // Hands one value model and one type model to the shared helper.
    ExpectDescriptorFaces(Root(), Type(point));
}

TEST(DescriptorAccessorTest, AccessorsWithoutAFaceAnswerEmpty)
{
    // A default-made accessor has no model behind it. This differs from DescriptorWithoutValue and
    // DescriptorWithoutType, where a model exists but its item names nothing.
    DataAccessor data;
    ExpectNothingToRead(data);
    data.SetDisplayNameOverride("ignored");
    EXPECT_EQ(nullptr, data.GetModifier());

    TypeAccessor type;
    std::string name = "kept";
    type.GetTypeRepresentation(nullptr, nullptr, &name);
    // The output keeps its old text here because no model is there to fill it. A bound model
    // without a type would have emptied it.
    EXPECT_EQ("kept", name);
    EXPECT_EQ("", type.GetTypeAsString(true));
    EXPECT_EQ(TypeAccessor::eBaseType, type.GetContentType());
    std::map<int, std::string> items;
    type.GetEnumDefinition(items);
    EXPECT_TRUE(items.empty());
    EXPECT_FALSE(type.GetAliasedType().IsValidContext());
}

// ---------------------------------------------------------------------------
// What the database may answer that it should not

// Values of the database's interfaces with counts and types set by the test.
template <class Face>
class OddValue : public Face {
public:
    // The count is only kept, and reaching zero deletes nothing: the tests create these objects as
    // local variables.
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    fyn4::FYNRESULT QueryInterface(fyn4::FYNIID iid, void** out) override
    {
        // Only the interfaces listed by the derived class are answered. The descriptor learns from
        // this what kind of value it has, so the list decides whether the object passes for an
        // array or a class.
        for (fyn4::FYNIID answered : faces) {
            if (iid == answered) {
                *out = static_cast<Face*>(this);
                return fyn4::FYN_OK;
            }
        }
        *out = nullptr;
        return fyn4::FYN_E_NOINTERFACE;
    }
    fyn4::FYNHandle<fyn4::ITypeAsset> GetType() override { return type; }
    fyn4::FYNPtr<fyn4::IPathElement> GetParent() override { return parent; }
    fyn4::FYNPtr<fyn4::IPathElement> GetElement(std::string const&) override { return {}; }
    int Compare(fyn4::IValue*) override { return 1; }
    fyn4::FYNRESULT Assign(fyn4::IValue*) override { return fyn4::FYN_E_FAIL; }
    fyn4::FYNPtr<fyn4::IValue> Clone() override { return {}; }

    std::vector<fyn4::FYNIID> faces;
    std::uint32_t refs = 1;
    // Stays null unless a test sets it. NullTypeHandleGivesUnboundDataType depends on that.
    fyn4::FYNHandle<fyn4::ITypeAsset> type;
    fyn4::FYNPtr<fyn4::IPathElement> parent;
};

class OddArray : public OddValue<fyn4::IArrayVal> {
public:
    OddArray()
    {
        // IDynArrayVal is left out of the list, so the value is taken for a static array, as
        // NegativeCountsCountAsNoMembers expects.
        faces = {fyn4::IFYNUnknown::GetIID(), fyn4::IPathElement::GetIID(), fyn4::IValue::GetIID(),
                 fyn4::ICollectionVal::GetIID(), fyn4::IArrayVal::GetIID()};
    }
    std::int32_t GetCount() override { return count; }
    // Never to be asked: the count says there is nothing.
    fyn4::FYNPtr<fyn4::IValue> GetElementAt(std::uint32_t) override
    {
        throw std::logic_error("element asked of an empty array");
    }
    std::int32_t count = 0;
};

class OddClass : public OddValue<fyn4::IClassVal> {
public:
    OddClass()
    {
        faces = {fyn4::IFYNUnknown::GetIID(), fyn4::IPathElement::GetIID(), fyn4::IValue::GetIID(),
                 fyn4::IClassVal::GetIID()};
    }
    std::int32_t GetAttrCount() override { return count; }
    fyn4::FYNPtr<fyn4::IAttrVal> GetAttr(std::int32_t) override
    {
        throw std::logic_error("attribute asked of an empty class");
    }
    fyn4::FYNPtr<fyn4::IValue> GetUserData(std::string const&) override { return {}; }
    fyn4::FYNPtr<fyn4::IValue> AddUserData(std::string const&, fyn4::FYNHandle<fyn4::ITypeAsset> const&) override
    {
        return {};
    }
    fyn4::FYNRESULT RemoveUserData(std::string const&) override { return fyn4::FYN_E_NOTFOUND; }
    fyn4::ConstMapIterator<std::string, fyn4::FYNPtr<fyn4::IValue>> GetUserDataIterator() override { return {}; }
    std::int32_t count = 0;
};

// A negative count means no members: nothing is asked at any index (the odd
// values throw if asked), and the count does not turn into a huge unsigned
// number.
TEST_F(DescriptorFixture, NegativeCountsCountAsNoMembers)
{
    OddArray array;
    OddClass object;
    OddArray parent;
    OddArray child;
    // Converted to an unsigned 32-bit number, -1 would become 4294967295, and index 5 would seem
    // to be in range. The smallest value is included because it cannot be negated within 32 bits.
    for (std::int32_t negative : {-1, -7, std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(negative);
        array.count = negative;
        object.count = negative;
        parent.count = negative;
        // Gives the child a parent whose count is negative, so that the search for the child's
        // index can be tested as well.
        child.parent = fyn4::FYNPtr<fyn4::IPathElement>(static_cast<fyn4::IArrayVal*>(&parent));
        DataAccessor arrayData = Data(Value(&array));
        DataAccessor objectData = Data(Value(&object));
        EXPECT_EQ(DataAccessor::eStaticArray, arrayData.GetType());
        EXPECT_EQ(DataAccessor::eComplexValue, objectData.GetType());
        for (DataAccessor* data : {&arrayData, &objectData}) {
            EXPECT_EQ(0u, data->GetNbMembers());
            for (std::uint64_t index : {std::uint64_t(0), std::uint64_t(5), ~std::uint64_t(0)}) {
                EXPECT_FALSE(data->GetMemberAt(index).IsValidContext());
            }
        }
        // The parent claims no elements, so the child has no index and no name. A search that
        // asked the parent for an element would hit the throw in GetElementAt.
        EXPECT_EQ("", Data(Value(&child)).GetDisplayName());
        child.parent = fyn4::FYNPtr<fyn4::IPathElement>();
    }
}

// A value whose type handle is null has no data type: no transient item is
// made and nothing throws.
TEST_F(DescriptorFixture, NullTypeHandleGivesUnboundDataType)
{
    OddArray value;
    DataAccessor data = Data(Value(&value));
    ASSERT_TRUE(data.IsValid());
    // Drops the request made for the value itself, so that the list shows only what GetDataType
    // asks for.
    binding.library->requests.clear();
    TypeAccessor type;
    EXPECT_NO_THROW(type = data.GetDataType());
    EXPECT_FALSE(type.IsValidContext());
    EXPECT_TRUE(binding.library->requests.empty());
}

// ---------------------------------------------------------------------------
// Simple values matched through a library accessor

TEST_F(DescriptorFixture, SimpleValueTypeMatchingThroughALibrary)
{
    // Types given by id are looked up through the library's manager, so it has to be set before
    // the first match.
    binding.library->manager = db.mgr();
    ItemLibraryAccessor library;
    library.AttachTo(binding.accessor);
    std::string const int32Id = fyn4::UID_Int32Type().GetStr();
    std::string const colorId = color.GetDbObjectId().GetStr();
    std::string const pointId = point.GetDbObjectId().GetStr();

    EXPECT_EQ(CSimpleValue::eInt32, CSimpleValue::GetMatchingType(library, int32Id.c_str()));
    // An enum matches Int32, in line with how its values are read, while a class and a null id
    // have no simple match and give eFYNValue.
    EXPECT_EQ(CSimpleValue::eInt32, CSimpleValue::GetMatchingType(library, colorId.c_str()));
    EXPECT_EQ(CSimpleValue::eFYNValue, CSimpleValue::GetMatchingType(library, pointId.c_str()));
    EXPECT_EQ(CSimpleValue::eFYNValue, CSimpleValue::GetMatchingType(library, nullptr));

    CSimpleValue value;
    value.SetInt32Value(3);
    EXPECT_TRUE(value.IsTypeMatch(library, colorId.c_str()));
    EXPECT_FALSE(value.IsTypeMatch(library, pointId.c_str()));
    // Changing the kind does not convert the content: the 3 is gone and the new Double reads 0.0.
    value.SetMatchingType(library, fyn4::UID_DoubleType().GetStr().c_str());
    EXPECT_EQ(CSimpleValue::eDouble, value.GetType());
    EXPECT_EQ(0.0, value.GetDoubleValue());

    // Without a library, or a library without a manager, nothing matches.
    ItemLibraryAccessor const unbound;
    // The accessor stays attached to the library, and only the manager is taken away, so the loop
    // covers two different ways of having nothing to look types up with.
    binding.library->manager = nullptr;
    // The cast gives both list entries the same pointer type; without it the list would mix const
    // and non-const pointers and its type could not be deduced.
    for (ItemLibraryAccessor const* accessor : {&unbound, static_cast<ItemLibraryAccessor const*>(&library)}) {
        EXPECT_EQ(CSimpleValue::eFYNValue, CSimpleValue::GetMatchingType(*accessor, int32Id.c_str()));
        CSimpleValue number;
        number.SetInt32Value(1);
        EXPECT_FALSE(number.IsTypeMatch(*accessor, int32Id.c_str()));
        number.SetMatchingType(*accessor, int32Id.c_str());
        // Finding no match is not ignored: the value loses its Int32 kind and becomes eFYNValue.
        EXPECT_EQ(CSimpleValue::eFYNValue, number.GetType());
    }
}

}  // namespace
}  // namespace modeltest
