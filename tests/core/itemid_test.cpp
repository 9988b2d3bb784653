/*
 * Exercises item identifiers through their text form, equality and order, cloning, validity and
 * builders. An identifier is a handle to an implementation that copies share, and the kind of that
 * implementation decides what counts as identity: type, UID and path for persistent ones, an
 * address or descriptor for volatile ones. The fixture registers the identifier types afresh,
 * since building from a type or from text depends on that dictionary. Helpers build identifiers
 * through it or by hand around an implementation, and the tests compare the results with
 * operators, as map keys and by implementation pointer.
 */
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemIDUnlock.h>
#include <kesta/datamodel/SimpleItemID.h>

#include <buffers/buffers.h>
#include <ruv/standin/testkit.h>

#include "core/ItemIDTestDictionary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace kesta::datamodel;

namespace {

class ItemIDTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the registration: the reset leaves nothing to build identifiers from,
        // as WithoutTheDictionaryNothingIsBuilt shows.
        ruv::standin::ResetRegistry();
        m_dictionary = itemidtest::RegisterIdentifierTypes();
        ASSERT_NE(m_dictionary, nullptr);
    }
    void TearDown() override { ruv::standin::ResetRegistry(); }

    // Kept so that tests can register factories of their own, look up type names and read how
    // often a null name was asked for.
    itemidtest::TestDictionary* m_dictionary = nullptr;
};

ItemID Persistent(char const* type, char const* uid, char const* path)
{
    ItemID id;
    // The type selects the implementation, so the result is persistent only for types registered
    // that way. A volatile type gives a volatile identifier, and a null or unregistered type gives
    // an empty one.
    ItemIDUnlock::Set(id, type, uid, path);
    return id;
}

ItemID LibraryID()
{
    return Persistent(LibType::gItemLibrary, nullptr, "_ItemLibrary");
}

// Reads from an exact-size heap copy, so that a read past the text is caught
// by the address sanitizer.
ItemID Read(std::string const& text)
{
    // One byte more than size() for the terminating null, which is the last byte a reader may
    // touch.
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    ItemID id;
    id.UnSerialize(copy.get());
    return id;
}

std::string UID(ItemID const& id)
{
    // Keeps two cases apart: a persistent identifier without a UID gives "", while a volatile or
    // empty one gives null, shown here as "<null>".
    char const* uid = ItemIDUnlock::GetItemIDUID(id);
    return uid != nullptr ? uid : "<null>";
}

std::string Path(ItemID const& id)
{
    char const* path = ItemIDUnlock::GetItemIDPath(id);
    return path != nullptr ? path : "<null>";
}

// Distinct addresses to stand for wrapped object-database elements; the
// identifiers only compare them.
char g_elements[8];
fyn4::IPathElement* Element(int i)
{
    // The pointers are never dereferenced. As they point into one array, Element(1) is always
    // below Element(2), so the order tests can expect a fixed result for them.
    return reinterpret_cast<fyn4::IPathElement*>(&g_elements[i]);
}

// A volatile pointer identifier over any address, made with or without the
// self reference that factories store.
class TestPointerImpl : public VolatilePointerItemIDImpl {
public:
    static ItemID Make(fyn4::IPathElement* element, char const* type, bool withSelf = true)
    {
        auto* impl = new TestPointerImpl();
        impl->SetPointer(element);
        impl->SetItemType(type);
        StrongRef<IBaseItemIDImpl> ref(impl, Destroyer<TestPointerImpl>());
        if (withSelf) {
            // Left out when withSelf is false, which is how the clone tests check that copying
            // does not depend on this reference.
            impl->m_self = ref;
        }
        return ItemID(ref);
    }
};

// A concrete type identifier, as a host module would give one.
class TestTypeImpl : public TypeItemIDImpl {
public:
    void DeriveType(ItemID&, Internal::ItemLibraryInternalAccessor const&, std::uint64_t) override {}
    void ResolveType(ItemID&, Internal::ItemLibraryInternalAccessor const&) override {}
    void SpecializeType(ItemID&, Internal::ItemLibraryInternalAccessor const&, ArgumentList const&) override {}
    void BuildSpecializedType(ItemID&, Internal::ItemLibraryInternalAccessor const&, std::string const&,
                              ArgumentList const&) override
    {
    }

    // Registered by the copy-before-write test, so that the dictionary can make another
    // implementation of this class.
    struct Factory : ItemIDImplFactory {
        StrongRef<IBaseItemIDImpl> CreateImpl() override
        {
            auto* impl = new TestTypeImpl();
            StrongRef<IBaseItemIDImpl> ref(impl, Destroyer<TestTypeImpl>());
            impl->m_self = ref;
            return ref;
        }
    };

    static ItemID Make(char const* type, char const* uid, char const* path, bool withSelf = true)
    {
        auto* impl = new TestTypeImpl();
        // Sets the fields on the implementation directly, with no dictionary lookup. That allows a
        // null type together with a UID, which Persistent would turn into an empty identifier.
        impl->Set(type, uid, path);
        StrongRef<IBaseItemIDImpl> ref(impl, Destroyer<TestTypeImpl>());
        if (withSelf) {
            impl->m_self = ref;
        }
        return ItemID(ref);
    }
};

VolatileBinaryBufferItemIDImpl* Buffer(ItemID const& id)
{
    // Null when the implementation is of another kind, so tests assert on the result before they
    // read through it.
    return VolatileBinaryBufferItemIDImpl::GetSafeImpl(id.GetImpl().get());
}

VolatilePointerItemIDImpl* Pointer(ItemID const& id)
{
    return VolatilePointerItemIDImpl::GetSafeImpl(id.GetImpl().get());
}

// --- Text form ---------------------------------------------------------------

TEST_F(ItemIDTest, WritesTheExactTextOfEachKind)
{
    buffers::Database db;
    char data[4] = {};
    // The digit after "ID[" is a flag that tells which fields follow the type: 2 for a UID, 1 for
    // a path, 3 for both, 0 for neither. Each field present, and the type even when it is empty,
    // ends with a space. So type Kesta_type with UID U1 and no path gives "2Kesta_type U1 ".
    struct Case {
        char const* name;
        ItemID id;
        char const* text;
    } const cases[] = {
        {"library", LibraryID(), "BaseItemIDImpl ID[1Kesta_item_library _ItemLibrary ]ID"},
        {"uid and path", Persistent(LibType::gItemLibrary, "U1", "a/b"),
         "BaseItemIDImpl ID[3Kesta_item_library U1 a/b ]ID"},
        {"uid only", Persistent(LibType::gType, "U1", ""), "BaseItemIDImpl ID[2Kesta_type U1 ]ID"},
        {"neither", Persistent(LibType::gItemLibrary, nullptr, nullptr), "BaseItemIDImpl ID[0Kesta_item_library ]ID"},
        {"no item type", TestTypeImpl::Make(nullptr, "U1", nullptr), "TypeItemIDImpl ID[2 U1 ]ID"},
        {"volatile pointer", TestPointerImpl::Make(Element(1), LibType::gVolatileDataPointerWrapper),
         "VolatilePointerItemIDImpl ID[]ID"},
        {"binary buffer", CSimpleItemID(db, buffers::ValuePointer(data, sizeof data), 3),
         "VolatileBinaryBufferItemIDImpl ID[]ID"},
        {"empty", ItemID(), ""},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.id.Serialize(), c.text) << c.name;
    }
}

TEST_F(ItemIDTest, PersistentTextReadsBackEqualWithTheRegisteredType)
{
    // The three combinations that keep an identity in text: path only, both fields, and UID only,
    // with flags 1, 3 and 2.
    ItemID const ids[] = {LibraryID(), Persistent(LibType::gItemLibrary, "U1", "a/b"),
                          Persistent(LibType::gType, "U1", nullptr)};
    for (ItemID const& id : ids) {
        ItemID const back = Read(id.Serialize());
        EXPECT_TRUE(back == id) << id.Serialize();
        // On char const* EXPECT_EQ compares addresses, not characters. It would fail if the reader
        // kept a pointer to its own copy of the type name.
        EXPECT_EQ(back.GetType(), id.GetType()) << "the type is the registered pointer again";
        EXPECT_NE(back.GetImpl().get(), id.GetImpl().get());
    }
    EXPECT_EQ(Read(LibraryID().Serialize()).GetType(), LibType::gItemLibrary);
    EXPECT_TRUE(Read("").IsEmpty());
}

TEST_F(ItemIDTest, TextThatLosesTheIdentityReadsBackInvalid)
{
    // An item type without UID or path does not survive.
    ItemID const neither = Read(Persistent(LibType::gItemLibrary, nullptr, nullptr).Serialize());
    // Flag 0 is well formed, so an implementation is built and the identifier is not empty; it
    // merely has no type and is therefore invalid. Malformed text, by contrast, leaves no
    // implementation at all.
    ASSERT_FALSE(neither.IsEmpty());
    EXPECT_EQ(neither.GetType(), nullptr);
    EXPECT_FALSE(neither.IsValid());

    // A type name that no type has reads as no type, and registers nothing.
    ItemID const unknown = Read("BaseItemIDImpl ID[1Nobody_type p ]ID");
    ASSERT_FALSE(unknown.IsEmpty());
    EXPECT_EQ(unknown.GetType(), nullptr);
    // The path survives although the type name was not recognised, so such an identifier can still
    // differ from others without a type.
    EXPECT_EQ(Path(unknown), "p");
    EXPECT_EQ(m_dictionary->GetTypeFromName("Nobody_type"), nullptr);

    // A volatile identifier comes back of its kind, without pointer or type.
    ItemID const pointer = Read(TestPointerImpl::Make(Element(1), LibType::gVolatileDataPointerWrapper).Serialize());
    // The kind comes from the implementation name at the head of the text, the only information a
    // volatile identifier writes.
    ASSERT_NE(Pointer(pointer), nullptr);
    EXPECT_EQ(Pointer(pointer)->GetPointer(), nullptr);
    EXPECT_EQ(pointer.GetType(), nullptr);
    EXPECT_FALSE(pointer.IsValid());
    EXPECT_TRUE(pointer.IsVolatile());
}

TEST_F(ItemIDTest, ReaderFieldRules)
{
    // Fields end at the first space.
    ItemID const spaced = Read(Persistent(LibType::gItemLibrary, "U 1", "p").Serialize());
    // The text holds "3Kesta_item_library U 1 p ". The UID stops after "U", the path then takes
    // "1", and "p" is left over and ignored.
    EXPECT_EQ(UID(spaced), "U");
    EXPECT_EQ(Path(spaced), "1");
    // Only the two low bits of the flag count; text after the last field and
    // after the closing mark is ignored.
    ItemID const extra = Read("BaseItemIDImpl ID[7Kesta_type U P tail]IDtail");
    // 7 is binary 111, and its two low bits give 3, so a UID and a path are read. The path "P"
    // ends at its space, which leaves "tail" unread.
    EXPECT_TRUE(extra == Persistent(LibType::gType, "U", "P"));
    // An empty type text gives no type without asking the dictionary by a null name.
    ItemID const untyped = Read("BaseItemIDImpl ID[3 U P ]ID");
    ASSERT_FALSE(untyped.IsEmpty());
    EXPECT_EQ(untyped.GetType(), nullptr);
    EXPECT_EQ(UID(untyped), "U");
    EXPECT_EQ(m_dictionary->NullNames(), 0);
}

TEST_F(ItemIDTest, MalformedTextLeavesTheIdentifierEmpty)
{
    char const* const bad[] = {
        "",
        "garbage",
        "BaseItemIDImpl",
        "BaseItemIDImpl ID[",
        "BaseItemIDImpl ID[1Kesta_item_library _ItemLibrary ",  // no closing mark
        "BaseItemIDImpl ID[]ID",                                // no flag
        "BaseItemIDImpl ID[1Kesta_item_library]ID",             // no space after the type
        "BaseItemIDImpl ID[1Kesta_item_library _ItemLibrary]ID",  // no space after the path
        "BaseItemIDImpl ID[3Kesta_item_library U1]ID",          // no space after the UID
        "BaseItemIDImpl ID[3Kesta_item_library U1 path]ID",     // no space after the path
        "BaseItemIDImpl ID[1Kesta_item_library a]IDb ]ID",      // body cut at the first closing mark
        "UnknownImpl ID[1Kesta_item_library p ]ID",
        "baseitemidimpl ID[1Kesta_item_library p ]ID",
        " ID[1Kesta_item_library p ]ID",
        "BaseItemIDImpl ID 1Kesta_item_library p ]ID",
    };
    for (char const* text : bad) {
        // Starts from a filled identifier, so that an empty result proves that a failed read
        // clears the old content instead of leaving it in place.
        ItemID id = LibraryID();
        std::unique_ptr<char[]> copy(new char[std::strlen(text) + 1]);
        std::memcpy(copy.get(), text, std::strlen(text) + 1);
        id.UnSerialize(copy.get());
        EXPECT_TRUE(id.IsEmpty()) << text;
        EXPECT_TRUE(id == ItemID()) << text;
    }
    ItemID id = LibraryID();
    // A null text counts as malformed: it clears the identifier too.
    id.UnSerialize(nullptr);
    EXPECT_TRUE(id.IsEmpty());
}

TEST_F(ItemIDTest, WithoutTheDictionaryNothingIsBuilt)
{
    // The text has to be made before the reset, because afterwards LibraryID() itself gives an
    // empty identifier and there would be nothing to read.
    std::string const text = LibraryID().Serialize();
    ruv::standin::ResetRegistry();
    buffers::Database db;
    EXPECT_TRUE(Read(text).IsEmpty());
    EXPECT_TRUE(LibraryID().IsEmpty());
    EXPECT_TRUE(CSimpleItemID("U", LibType::gItemLibrary, "p")->IsEmpty());
    EXPECT_TRUE(CSimpleItemID(db, 4)->IsEmpty());
}

// --- Equality and order ------------------------------------------------------

TEST_F(ItemIDTest, EqualityAndOrderCases)
{
    // The same characters as the registered item type but at another address, which makes it a
    // different type for comparisons.
    static char const otherLibraryText[] = "Kesta_item_library";
    ItemID otherLibrary = Persistent(LibType::gItemLibrary, "U", "P");
    // Persistent would give an empty identifier for this unregistered pointer. So the identifier
    // is first built with the registered type, and SetImpl then swaps in the other address.
    ItemIDUnlock::SetImpl(otherLibrary, otherLibraryText, "U", "P");
    ASSERT_EQ(otherLibrary.GetType(), static_cast<char const*>(otherLibraryText));

    buffers::Database db;
    char data[2][4] = {};
    // set wraps a value address together with a descriptor, while unset below has a descriptor and
    // no value; the two follow different comparison rules.
    auto set = [&](int i, unsigned desc) { return ItemID(CSimpleItemID(db, buffers::ValuePointer(data[i], 4), desc)); };
    auto unset = [&](unsigned desc) { return ItemID(CSimpleItemID(db, desc)); };
    // std::less gives a total order even for pointers into unrelated arrays, where the built-in <
    // promises none. The addresses of such arrays are not known beforehand, so the table works out
    // those expected orders at run time.
    std::less<void const*> lower;

    // order: -1 when a < b, 1 when b < a, 0 when neither.
    struct Case {
        char const* name;
        ItemID a;
        ItemID b;
        // Equal does not mean alike in all fields. Volatile pointers compare the wrapped address
        // and ignore the type; buffers with a value compare its address and ignore the descriptor.
        // Only buffers without a value, including one of size 0, fall back to the descriptor, so
        // descriptors 1 and 2 differ there but not in set(0, 1) and set(0, 2).
        bool equal;
        int order;
    } const cases[] = {
        {"two empty", ItemID(), ItemID::kInvalidItemID, true, 0},
        {"empty first", ItemID(), LibraryID(), false, -1},
        {"empty before volatile", ItemID(), unset(0), false, -1},
        {"same texts", Persistent(LibType::gItemLibrary, "U", "P"), Persistent(LibType::gItemLibrary, "U", "P"), true,
         0},
        {"type text at another address", Persistent(LibType::gItemLibrary, "U", "P"), otherLibrary, false,
         lower(LibType::gItemLibrary, otherLibraryText) ? -1 : 1},
        {"type interned by name", otherLibrary, Read(otherLibrary.Serialize()), false,
         lower(otherLibraryText, LibType::gItemLibrary) ? -1 : 1},
        {"item types by address", Persistent(LibType::gItemLibrary, "U", "P"), Persistent(LibType::gType, "U", "P"),
         false, lower(LibType::gItemLibrary, LibType::gType) ? -1 : 1},
        {"uid first", Persistent(LibType::gType, "A", "z"), Persistent(LibType::gType, "B", "a"), false, -1},
        {"then path", Persistent(LibType::gType, "A", "a"), Persistent(LibType::gType, "A", "b"), false, -1},
        {"prefix first", Persistent(LibType::gType, "ab", "p"), Persistent(LibType::gType, "abc", "p"), false, -1},
        {"bytes unsigned", Persistent(LibType::gType, "a", "p"), Persistent(LibType::gType, "\xff", "p"), false, -1},
        {"kinds by name address", LibraryID(), TestPointerImpl::Make(Element(0), LibType::gVolatileDataPointerWrapper),
         false, lower(ItemIDImpl::g_ImplType, VolatilePointerItemIDImpl::g_ImplType) ? -1 : 1},
        {"type kind is another kind", Persistent(LibType::gType, "U", "P"), TestTypeImpl::Make(LibType::gType, "U", "P"),
         false, lower(ItemIDImpl::g_ImplType, TypeItemIDImpl::g_TypeImplType) ? -1 : 1},
        {"same pointer, other type", TestPointerImpl::Make(Element(1), LibType::gVolatileDataPointerWrapper),
         TestPointerImpl::Make(Element(1), LibType::gVolatileTypePointerWrapper), true, 0},
        {"pointers by address", TestPointerImpl::Make(Element(1), LibType::gVolatileDataPointerWrapper),
         TestPointerImpl::Make(Element(2), LibType::gVolatileDataPointerWrapper), false, -1},
        {"null pointers", TestPointerImpl::Make(nullptr, nullptr), TestPointerImpl::Make(nullptr, nullptr), true, 0},
        {"same value, other descriptor", set(0, 1), set(0, 2), true, 0},
        {"values by address", set(0, 1), set(1, 1), false, lower(data[0], data[1]) ? -1 : 1},
        {"set and unset, same descriptor", unset(5), set(0, 5), false, -1},
        {"unset by descriptor", unset(1), unset(2), false, -1},
        {"size 0 is unset", ItemID(CSimpleItemID(db, buffers::ValuePointer(data[0], 0), 3)), unset(3), true, 0},
    };
    // Both operand orders are tried, since an operator that looks at only one side's kind could
    // pass in one direction alone.
    for (auto const& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        EXPECT_EQ(c.b == c.a, c.equal) << c.name;
        EXPECT_EQ(c.a != c.b, !c.equal) << c.name;
        EXPECT_EQ(c.a < c.b, c.order < 0) << c.name;
        EXPECT_EQ(c.b < c.a, c.order > 0) << c.name;
        // Equal exactly when neither orders before the other.
        EXPECT_EQ(c.equal, !(c.a < c.b) && !(c.b < c.a)) << c.name;
        // No identifier may order before itself; std::map needs this from its key comparison.
        EXPECT_FALSE(c.a < c.a) << c.name;
        EXPECT_TRUE(c.a == c.a) << c.name;
    }
}

TEST_F(ItemIDTest, MapOfEveryKindFindsEachIdentifier)
{
    buffers::Database db;
    char data[2][4] = {};
    ItemID const library = LibraryID();
    std::vector<ItemID> const ids = {
        ItemID(),
        ItemID::kInvalidItemID,
        library,
        library.Clone(),
        Read(library.Serialize()),
        Persistent(LibType::gItemLibrary, "U", "P"),
        Persistent(LibType::gType, "U", "P"),
        Persistent(LibType::gType, "U", nullptr),
        Read("BaseItemIDImpl ID[0Kesta_type ]ID"),
        Read("BaseItemIDImpl ID[1Nobody_type p ]ID"),
        TestTypeImpl::Make(LibType::gType, "U", "P"),
        TestPointerImpl::Make(Element(0), LibType::gVolatileDataPointerWrapper),
        TestPointerImpl::Make(Element(0), LibType::gVolatileTypePointerWrapper),
        TestPointerImpl::Make(Element(1), LibType::gVolatileDataPointerWrapper),
        Read("VolatilePointerItemIDImpl ID[]ID"),
        CSimpleItemID(db, buffers::ValuePointer(data[0], 4), 5),
        CSimpleItemID(db, buffers::ValuePointer(data[0], 4), 6),
        CSimpleItemID(db, buffers::ValuePointer(data[1], 4), 5),
        CSimpleItemID(db, 5),
        CSimpleItemID(db, 6),
        CSimpleItemID(db, 5).operator ItemID().Clone(),
        Read("VolatileBinaryBufferItemIDImpl ID[]ID"),
    };
    // The first equal identifier of the list names each class.
    std::vector<std::size_t> first(ids.size());
    // Classes are counted here with == alone, while the map further down uses < alone. Matching
    // results show that the two operators agree across kinds.
    std::size_t distinct = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        first[i] = i;
        for (std::size_t j = 0; j < i; ++j) {
            if (ids[i] == ids[j]) {
                // Stops at the earliest match, so first[i] is the lowest index of the class. The
                // library read from its text at index 4 gets 2, the index of the library itself.
                first[i] = j;
                break;
            }
        }
        distinct += first[i] == i ? 1 : 0;
    }
    // Six of the 22 entries repeat an earlier one: kInvalidItemID, the cloned library, the library
    // read from text, the second identifier for element 0, data[0] with descriptor 6, and the
    // clone of descriptor 5. That leaves 16.
    ASSERT_EQ(distinct, 16u);

    std::map<ItemID, std::size_t> map;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // emplace does nothing when an equal key is present, so the stored index stays that of the
        // first member of the class, which is what first[i] holds.
        map.emplace(ids[i], i);
    }
    EXPECT_EQ(map.size(), distinct);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto found = map.find(ids[i]);
        ASSERT_NE(found, map.end()) << i;
        EXPECT_EQ(found->second, first[i]) << i;
    }
}

// --- Clone, conversion, validity ---------------------------------------------

TEST_F(ItemIDTest, CloneMakesAnEqualImplementationOfItsOwn)
{
    buffers::Database db;
    char data[4] = {};
    ItemID const ids[] = {
        LibraryID(),
        Persistent(LibType::gType, "U", "P"),
        TestPointerImpl::Make(Element(3), LibType::gVolatileTypePointerWrapper),
        CSimpleItemID(db, buffers::ValuePointer(data, 4), 9),
        CSimpleItemID(db, 9),
    };
    for (ItemID const& id : ids) {
        ItemID const clone = id.Clone();
        // Equality alone would also hold if the clone shared the implementation, hence the pointer
        // check that follows. The type needs its own check too, since volatile pointers compare
        // equal whatever their type.
        EXPECT_TRUE(clone == id) << id.Serialize();
        EXPECT_NE(clone.GetImpl().get(), id.GetImpl().get());
        EXPECT_EQ(clone.GetType(), id.GetType());
        EXPECT_EQ(clone.GetImpl()->GetImplType(), id.GetImpl()->GetImplType());
    }
    ItemID const buffer = ids[3].Clone();
    EXPECT_EQ(Buffer(buffer)->GetDB(), &db);
    // The data address is the same as before: the clone has its own value pointer, but the bytes
    // still belong to the caller's buffer.
    EXPECT_EQ(Buffer(buffer)->GetPtr()->GetData(), data);
    EXPECT_NE(Buffer(buffer)->GetPtr(), Buffer(ids[3])->GetPtr()) << "the value pointer is copied, not shared";
    EXPECT_EQ(Buffer(buffer)->GetDescID(), 9u);
    EXPECT_TRUE(ItemID().Clone().IsEmpty());

    // A type identifier clones to a plain persistent one with the same fields.
    ItemID const typeClone = TestTypeImpl::Make(LibType::gType, "U", "P").Clone();
    EXPECT_EQ(typeClone.GetImpl()->GetImplType(), ItemIDImpl::g_ImplType);
    EXPECT_TRUE(typeClone == Persistent(LibType::gType, "U", "P"));
}

TEST_F(ItemIDTest, CloneOfAnImplementationWithoutSelfReferenceKeepsItsFields)
{
    ItemID const type = TestTypeImpl::Make(LibType::gType, "U", "P", false);
    // The clone is compared with a persistent identifier and not with its source, because a type
    // identifier and a plain one are different kinds and never equal.
    EXPECT_TRUE(type.Clone() == Persistent(LibType::gType, "U", "P"));
    ItemID const pointer = TestPointerImpl::Make(Element(2), LibType::gVolatileDataPointerWrapper, false);
    ItemID const clone = pointer.Clone();
    EXPECT_TRUE(clone == pointer);
    // Checked on its own because the equality above would hold even if the clone had lost its
    // type.
    EXPECT_EQ(clone.GetType(), LibType::gVolatileDataPointerWrapper);
}

TEST_F(ItemIDTest, ValidityVolatilityAndConversion)
{
    buffers::Database db;
    char data[4] = {};
    ItemID library = LibraryID();
    EXPECT_TRUE(library.IsValid());
    EXPECT_FALSE(library.IsVolatile());
    EXPECT_TRUE(library.ConvertToType(LibType::gItemLibrary));
    // ConvertToType only answers whether the identifier already has that type, judged by address.
    // The same characters in another array, as in sameText, are refused as well.
    EXPECT_FALSE(library.ConvertToType(LibType::gType));
    static char const sameText[] = "Kesta_item_library";
    EXPECT_FALSE(library.ConvertToType(sameText));
    EXPECT_EQ(library.GetType(), LibType::gItemLibrary) << "nothing is converted";

    // A new persistent implementation has no type, whatever its texts.
    ItemIDImpl::ImplFactory factory;
    StrongRef<IBaseItemIDImpl> fresh = factory.CreateImpl();
    // Accepted because fresh is the only reference to this implementation; a shared one is
    // refused, as SettersNeverChangeASharedImplementation shows.
    ASSERT_TRUE(ItemIDUnlock::SetImpl(*ItemIDImpl::GetSafeImpl(fresh.get()), nullptr, "U", "P"));
    EXPECT_FALSE(ItemID(fresh).IsValid());

    ItemID pointer = TestPointerImpl::Make(Element(0), LibType::gVolatileDataPointerWrapper);
    EXPECT_TRUE(pointer.IsValid());
    EXPECT_TRUE(pointer.IsVolatile());
    // A volatile identifier refuses even the type it already has, unlike the persistent one above.
    EXPECT_FALSE(pointer.ConvertToType(LibType::gVolatileDataPointerWrapper));
    EXPECT_FALSE(TestPointerImpl::Make(nullptr, LibType::gVolatileDataPointerWrapper).IsValid());

    EXPECT_TRUE(ItemID(CSimpleItemID(db, buffers::ValuePointer(data, 4), 0)).IsValid());
    EXPECT_TRUE(ItemID(CSimpleItemID(db, 1)).IsValid());
    // Without a value only the descriptor can make a buffer identifier valid, and 0 does not. With
    // a value, descriptor 0 is accepted, as two checks earlier.
    EXPECT_FALSE(ItemID(CSimpleItemID(db, 0)).IsValid());
    EXPECT_FALSE(ItemID(CSimpleItemID(db, 1)).ConvertToType(LibType::gBinaryBufferTypeWrapper));

    ItemID empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_FALSE(empty.IsVolatile());
    // The type of an empty identifier is null as well, so a bare pointer comparison would answer
    // true here.
    EXPECT_FALSE(empty.ConvertToType(nullptr));
    EXPECT_EQ(empty.GetType(), nullptr);
}

TEST_F(ItemIDTest, ConstructionFromASoftReference)
{
    ItemID library = LibraryID();
    SoftRef<IBaseItemIDImpl> soft(library.GetImpl());
    EXPECT_EQ(ItemID(soft).GetImpl().get(), library.GetImpl().get());
    // Drops the last strong reference. The soft one does not keep the implementation alive, so
    // building from it now gives an empty identifier and not a stale pointer.
    library.ClearImpl();
    EXPECT_TRUE(ItemID(soft).IsEmpty());
}

// --- Builders ----------------------------------------------------------------

TEST_F(ItemIDTest, UnlockReadsOnlyPersistentIdentifiers)
{
    // Despite the helper's name this is a volatile identifier, because the kind follows from the
    // type given.
    ItemID const volatileID = Persistent(LibType::gVolatileDataPointerWrapper, "U", "P");
    ASSERT_NE(Pointer(volatileID), nullptr);
    EXPECT_EQ(Pointer(volatileID)->GetPointer(), nullptr) << "UID and path are ignored";
    EXPECT_EQ(ItemIDUnlock::GetItemIDUID(volatileID), nullptr);
    EXPECT_EQ(ItemIDUnlock::GetItemIDPath(volatileID), nullptr);
    EXPECT_EQ(ItemIDUnlock::GetItemType(volatileID), nullptr);
    EXPECT_EQ(ItemIDUnlock::GetItemIDUID(ItemID()), nullptr);

    ItemID const library = LibraryID();
    // GetItemType gives the name of the implementation's kind, not the item type that
    // ItemID::GetType returns.
    EXPECT_EQ(ItemIDUnlock::GetItemType(library), ItemIDImpl::g_ImplType);
    EXPECT_EQ(ItemIDUnlock::GetItemType(TestTypeImpl::Make(LibType::gType, "U", nullptr)),
              TypeItemIDImpl::g_TypeImplType);
    EXPECT_STREQ(ItemIDUnlock::GetItemIDUID(library), "");
    EXPECT_STREQ(ItemIDUnlock::GetItemIDPath(library), "_ItemLibrary");
}

TEST_F(ItemIDTest, SettersNeverChangeASharedImplementation)
{
    ItemID const key = Persistent(LibType::gItemLibrary, "U", "P");
    IBaseItemIDImpl* const keyImpl = key.GetImpl().get();
    // The map's key is a copy that shares its implementation with key. A write through any sharer
    // would change the key inside the map and break its order.
    std::map<ItemID, int> map{{key, 1}};

    ItemID copy = key;
    // copy still shares with key and the map here, so the setter gives it a new implementation
    // first. From then on copy is the sole owner, and the next setter can write in place.
    ItemIDUnlock::SetItemIDUID(copy, "V");
    EXPECT_NE(copy.GetImpl().get(), keyImpl);
    EXPECT_EQ(UID(key), "U");
    EXPECT_EQ(UID(copy), "V");
    IBaseItemIDImpl* const own = copy.GetImpl().get();
    ItemIDUnlock::SetItemIDPath(copy, "Q");
    EXPECT_EQ(copy.GetImpl().get(), own) << "an implementation of its own is written in place";
    EXPECT_EQ(Path(copy), "Q");
    EXPECT_EQ(Path(key), "P");

    ItemID other = key;
    // The three fields are replaced together; a null path becomes an empty one and does not keep
    // the old "P".
    ItemIDUnlock::SetImpl(other, LibType::gType, "W", nullptr);
    EXPECT_EQ(other.GetType(), LibType::gType);
    EXPECT_EQ(UID(other), "W");
    EXPECT_EQ(Path(other), "");

    // Through the implementation itself, a shared one is refused.
    ItemIDImpl* const impl = ItemIDImpl::GetSafeImpl(keyImpl);
    ItemID sharer = key;
    // This overload receives the implementation and no handle that it could point at a new copy.
    // With other holders present it can only refuse, and it returns false with the fields
    // untouched.
    EXPECT_FALSE(ItemIDUnlock::SetImpl(*impl, LibType::gType, "X", "Y"));
    EXPECT_EQ(UID(key), "U");
    EXPECT_EQ(map.count(key), 1u);
    EXPECT_EQ(map.count(Persistent(LibType::gItemLibrary, "U", "P")), 1u);
    // copy now reads V and Q, so it must not match the map's only key, U and P.
    EXPECT_EQ(map.count(copy), 0u);
    sharer.ClearImpl();
    map.clear();
    // With sharer and the map's key gone, key is the only holder, so the same call is accepted.
    // The change shows through key although it is const, since the write goes to the
    // implementation that key points at.
    EXPECT_TRUE(ItemIDUnlock::SetImpl(*impl, LibType::gType, "X", nullptr));
    EXPECT_EQ(UID(key), "X");
    EXPECT_EQ(Path(key), "");
}

// Every way of rewriting an identifier's texts leaves it equal to, and
// hashed like, a fresh identifier with the same texts.
ItemID RewriteUID()
{
    ItemID id = Persistent(LibType::gItemLibrary, "U", "P");
    ItemIDUnlock::SetItemIDUID(id, "V");
    return id;
}

ItemID RewritePath()
{
    ItemID id = Persistent(LibType::gItemLibrary, "U", std::string(64, 'p').c_str());  // texts on the heap
    ItemIDUnlock::SetItemIDPath(id, "Q");
    return id;
}

ItemID RewriteFromText()
{
    return Read(Persistent(LibType::gItemLibrary, "W", "R").Serialize());
}

ItemID RewriteByCloning()
{
    return Persistent(LibType::gItemLibrary, "U", std::string(64, 'p').c_str()).Clone();
}

TEST_F(ItemIDTest, RewrittenTextsCompareAndHashLikeFreshOnes)
{
    // The hash is a method of the persistent implementation, so the loop asserts that the cast
    // gives no null before it calls this.
    auto const hashOf = [](ItemID const& id) { return ItemIDImpl::GetSafeImpl(id.GetImpl().get())->HashIdentity(); };
    struct Case {
        char const* name;
        ItemID (*rewrite)();
        ItemID expected;
    };
    Case const cases[] = {
        {"uid", RewriteUID, Persistent(LibType::gItemLibrary, "V", "P")},
        {"long path to short", RewritePath, Persistent(LibType::gItemLibrary, "U", "Q")},
        {"text", RewriteFromText, Persistent(LibType::gItemLibrary, "W", "R")},
        {"clone", RewriteByCloning, Persistent(LibType::gItemLibrary, "U", std::string(64, 'p').c_str())},
    };
    for (Case const& c : cases) {
        // Runs the rewriting inside the test body, when the fixture has already registered the
        // types that Persistent and Read need.
        ItemID const rewritten = c.rewrite();
        ASSERT_NE(ItemIDImpl::GetSafeImpl(rewritten.GetImpl().get()), nullptr) << c.name;
        EXPECT_TRUE(rewritten == c.expected) << c.name;
        EXPECT_EQ(hashOf(rewritten), hashOf(c.expected)) << c.name;
        // Guards against a rewrite that did nothing: three of the helpers start from UID "U", and
        // none may end up as U with P.
        EXPECT_FALSE(rewritten == Persistent(LibType::gItemLibrary, "U", "P")) << c.name;
    }
}

TEST_F(ItemIDTest, CopyBeforeWriteKeepsATypeIdentifierOfItsKind)
{
    // The new implementation that a write to a shared type identifier needs has to be of the type
    // kind, so the dictionary is given a factory under that kind's name.
    m_dictionary->RegisterItemIDFactory("TypeItemIDImpl", new TestTypeImpl::Factory());
    ItemID const key = TestTypeImpl::Make(LibType::gType, "U", "P");
    ItemID copy = key;
    ItemIDUnlock::SetItemIDPath(copy, "Q");
    ASSERT_NE(copy.GetImpl().get(), key.GetImpl().get());
    // Clone would not do for this copy, because it turns a type identifier into a plain persistent
    // one.
    EXPECT_NE(TypeItemIDImpl::GetSafeImpl(copy.GetImpl().get()), nullptr) << "still a type identifier";
    EXPECT_EQ(copy.GetType(), LibType::gType);
    EXPECT_EQ(UID(copy), "U");
    EXPECT_EQ(Path(copy), "Q");
    EXPECT_EQ(Path(key), "P");

    ItemID other = key;
    ItemIDUnlock::SetImpl(other, LibType::gType, "W", nullptr);
    EXPECT_NE(TypeItemIDImpl::GetSafeImpl(other.GetImpl().get()), nullptr);
    EXPECT_EQ(UID(other), "W");
    EXPECT_EQ(UID(key), "U");
}

TEST_F(ItemIDTest, NullTextsAndTypes)
{
    ItemID id = LibraryID();
    // Null UID and path are stored as empty texts and the identifier stays in place; only a null
    // type, below, empties it.
    ItemIDUnlock::SetItemIDUID(id, nullptr);
    ItemIDUnlock::SetItemIDPath(id, nullptr);
    EXPECT_EQ(UID(id), "");
    EXPECT_EQ(Path(id), "");

    ItemIDUnlock::SetItemType(id, nullptr);
    EXPECT_TRUE(id.IsEmpty());
    ItemIDUnlock::Set(id, nullptr, "U", "P");
    EXPECT_TRUE(id.IsEmpty());
    EXPECT_TRUE(CSimpleItemID("U", nullptr, "P")->IsEmpty());
    // A registered name at an unregistered address. The result is empty, so builders look a type
    // up by its pointer and not by its characters.
    static char const unregistered[] = "Kesta_item_library";
    EXPECT_TRUE(Persistent(unregistered, "U", "P").IsEmpty());
    // None of the null types above led to a dictionary lookup by a null name.
    EXPECT_EQ(m_dictionary->NullNames(), 0);
}

TEST_F(ItemIDTest, SimpleItemIDFromTextsAndBufferPositions)
{
    CSimpleItemID const texts("U", LibType::gType, "a.b");
    EXPECT_TRUE(ItemID(texts) == Persistent(LibType::gType, "U", "a.b"));
    EXPECT_EQ(texts->GetImpl().get(), ItemID(texts).GetImpl().get()) << "it is the identifier itself";
    CSimpleItemID copy = texts;
    // Copying the wrapper shares the implementation, just as copying an ItemID does.
    EXPECT_EQ(copy->GetImpl().get(), texts->GetImpl().get());
    copy = CSimpleItemID("V", LibType::gType, nullptr);
    EXPECT_EQ(UID(copy), "V");

    buffers::Database db;
    char data[8] = {};
    // Starts at offset 2 and covers 4 of the 8 bytes, so a builder that stored the start of the
    // array or its full size would be noticed below.
    CSimpleItemID const value(db, buffers::ValuePointer(data + 2, 4), 12);
    ASSERT_NE(Buffer(value), nullptr);
    EXPECT_EQ(value->GetType(), LibType::gBinaryBufferDataWrapper);
    EXPECT_EQ(Buffer(value)->GetDB(), &db);
    EXPECT_EQ(Buffer(value)->GetPtr()->GetData(), data + 2);
    EXPECT_EQ(Buffer(value)->GetPtr()->GetSize(), 4u);
    EXPECT_EQ(Buffer(value)->GetDescID(), 12u);

    CSimpleItemID const type(db, 13);
    ASSERT_NE(Buffer(type), nullptr);
    // The constructor chooses the type: a descriptor alone gives the type wrapper, while a value
    // with a descriptor gives the data wrapper.
    EXPECT_EQ(type->GetType(), LibType::gBinaryBufferTypeWrapper);
    EXPECT_EQ(Buffer(type)->GetPtr()->GetData(), nullptr);
    EXPECT_EQ(Buffer(type)->GetDescID(), 13u);
}

TEST_F(ItemIDTest, BufferBuilderWithoutItsKindWritesNothing)
{
    buffers::Database db;
    char data[4] = {};
    // A buffer type served by the persistent kind: the builder leaves what
    // the factory made.
    m_dictionary->RegisterType(LibType::gBinaryBufferDataWrapper, nullptr, nullptr, new ItemIDImpl::ImplFactory());
    CSimpleItemID const wrongKind(db, buffers::ValuePointer(data, 4), 3);
    EXPECT_EQ(Buffer(wrongKind), nullptr);
    // The type is set although no buffer fields were written: the factory's product is kept, and
    // the builder skips a kind it cannot fill.
    EXPECT_EQ(wrongKind->GetType(), LibType::gBinaryBufferDataWrapper);
    EXPECT_EQ(UID(wrongKind), "");
    // No factory for the type: empty.
    m_dictionary->RegisterType(LibType::gBinaryBufferTypeWrapper, nullptr, nullptr, nullptr);
    EXPECT_TRUE(CSimpleItemID(db, 3)->IsEmpty());
}

}  // namespace
