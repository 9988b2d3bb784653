// The low-level face: type identifiers and their caches, simple values made
// object-database values, the dictionary's content, the data source, and the
// include paths and factory include files.
#include "MasterLibraryFixture.h"

#include "core/faces/IItemLibraryInternal.h"
#include "core/faces/ILowLevelItemLibrary.h"

#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/Internal/ItemLibraryInternalAccessor.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemIDUnlock.h>
#include <kesta/datamodel/LowLevelItemLibraryAccessor.h>
#include <kesta/datamodel/SimpleValue.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kesta::datamodel;
using namespace kesta::datamodel::Internal;
using Arguments = TypeItemIDImpl::ArgumentList;

// What the type operations were asked, and whether the next specialisation
// throws.
struct TypeCalls {
    int derive = 0;
    int resolve = 0;
    int specialize = 0;
    int build = 0;
    bool throwNext = false;
    bool libraryBound = true;
};
TypeCalls g_calls;

ItemID TypeItem(std::string const& uid)
{
    ItemID result;
    ItemIDUnlock::Set(result, LibType::gType, uid.c_str(), nullptr);
    return result;
}

std::string Spelled(Arguments const& arguments)
{
    std::string text;
    for (auto const& argument : arguments) {
        text += "<" + argument.first + ">";
    }
    return text;
}

// A host module's type identifier: its operations give type identifiers
// whose UID spells what was asked.
class ProbeTypeImpl : public TypeItemIDImpl {
public:
    void DeriveType(ItemID& result, ItemLibraryInternalAccessor const& library, std::uint64_t argument) override
    {
        ++g_calls.derive;
        Note(library);
        result = TypeItem(std::string(GetUID()) + "/" + std::to_string(argument));
    }
    void ResolveType(ItemID& result, ItemLibraryInternalAccessor const& library) override
    {
        ++g_calls.resolve;
        Note(library);
        result = TypeItem(std::string(GetUID()) + "/resolved");
    }
    void SpecializeType(ItemID& result, ItemLibraryInternalAccessor const& library, Arguments const& arguments) override
    {
        ++g_calls.specialize;
        Note(library);
        if (g_calls.throwNext) {
            g_calls.throwNext = false;
            throw std::runtime_error("cannot specialise");
        }
        result = TypeItem(GetUID() + Spelled(arguments));
    }
    void BuildSpecializedType(ItemID& result, ItemLibraryInternalAccessor const& library, std::string const& name,
                              Arguments const& arguments) override
    {
        ++g_calls.build;
        Note(library);
        result = TypeItem(name + Spelled(arguments));
    }

    struct Factory : ItemIDImplFactory {
        StrongRef<IBaseItemIDImpl> CreateImpl() override
        {
            auto* impl = new ProbeTypeImpl();
            StrongRef<IBaseItemIDImpl> ref(impl, Destroyer<ProbeTypeImpl>());
            impl->m_self = ref;
            return ref;
        }
    };

private:
    static void Note(ItemLibraryInternalAccessor const& library)
    {
        g_calls.libraryBound = g_calls.libraryBound && library.IsValid();
    }
};

class LowLevelFaceTest : public testsupport::MasterLibraryFixture {
protected:
    void SetUp() override
    {
        MasterLibraryFixture::SetUp();
        g_calls = TypeCalls();
        types->RegisterType(LibType::gType, nullptr, nullptr, new ProbeTypeImpl::Factory());
        low.AttachTo(master);
        internal.AttachTo(master);
        ASSERT_NE(nullptr, low.GetTypedInterface<ILowLevelItemLibrary>());
    }
    void TearDown() override
    {
        low.Clear();
        internal.Clear();
        MasterLibraryFixture::TearDown();
    }

    ILowLevelItemLibrary& Face() { return *low.GetTypedInterface<ILowLevelItemLibrary>(); }
    void RegisterTypeImplFactory() { types->RegisterItemIDFactory(TypeItemIDImpl::g_TypeImplType, new ProbeTypeImpl::Factory()); }

    LowLevelItemLibraryAccessor low;
    ItemLibraryInternalAccessor internal;
};

TEST_F(LowLevelFaceTest, BuildTypeItemIDFromText)
{
    EXPECT_EQ(Face().BuildTypeItemID(nullptr), ItemID());
    ItemID const type = Face().BuildTypeItemID("Shape");
    EXPECT_EQ(type.GetType(), LibType::gType);
    EXPECT_STREQ(ItemIDUnlock::GetItemIDUID(type), "Shape");
    EXPECT_STREQ(ItemIDUnlock::GetItemIDPath(type), "");
    EXPECT_EQ(low.GetDataModelMgr(), db.mgr());
}

TEST_F(LowLevelFaceTest, SpecialisationIsCachedPerKey)
{
    ItemID const shape = TypeItem("Shape");
    Arguments const ints = {{"T", TypeItem("Int")}};
    Arguments const pair = {{"T", TypeItem("Int")}, {"U", TypeItem("Text")}};
    // Same names, another identifier: another key.
    Arguments const texts = {{"T", TypeItem("Text")}};

    EXPECT_EQ(Face().SpecializeTypeItemID(shape, ints), TypeItem("Shape<T>"));
    EXPECT_EQ(Face().SpecializeTypeItemID(shape, ints), TypeItem("Shape<T>"));
    EXPECT_EQ(g_calls.specialize, 1);
    EXPECT_EQ(Face().SpecializeTypeItemID(shape, pair), TypeItem("Shape<T><U>"));
    EXPECT_EQ(Face().SpecializeTypeItemID(shape, texts), TypeItem("Shape<T>"));
    EXPECT_EQ(Face().SpecializeTypeItemID(TypeItem("Other"), ints), TypeItem("Other<T>"));
    EXPECT_EQ(g_calls.specialize, 4);
    EXPECT_EQ(Face().SpecializeTypeItemID(shape, pair), TypeItem("Shape<T><U>"));
    EXPECT_EQ(g_calls.specialize, 4);
    EXPECT_TRUE(g_calls.libraryBound);

    // Not type identifiers: the library's own item, and a Kesta_type item
    // whose implementation gives no type operations.
    ItemID plain = ItemIDImpl::ImplFactory().CreateImpl();
    ASSERT_TRUE(ItemIDUnlock::SetImpl(*ItemIDImpl::GetSafeImpl(plain.GetImpl().get()), LibType::gType, "Shape", ""));
    for (ItemID const& notType : {master.GetLibraryItem(), plain, ItemID()}) {
        EXPECT_EQ(Face().SpecializeTypeItemID(notType, ints), ItemID());
        EXPECT_EQ(Face().DeriveTypeItemID(notType, 2), ItemID());
        EXPECT_EQ(Face().ResolveTypeItemID(notType), ItemID());
    }
    EXPECT_EQ(g_calls.specialize, 4);
    EXPECT_EQ(g_calls.derive + g_calls.resolve, 0);
}

TEST_F(LowLevelFaceTest, ThrowingSpecialisationLeavesNoEntry)
{
    ItemID const shape = TypeItem("Shape");
    Arguments const ints = {{"T", TypeItem("Int")}};
    g_calls.throwNext = true;
    EXPECT_THROW(Face().SpecializeTypeItemID(shape, ints), std::runtime_error);
    // Tried again, and cached once it succeeds.
    EXPECT_EQ(Face().SpecializeTypeItemID(shape, ints), TypeItem("Shape<T>"));
    EXPECT_EQ(Face().SpecializeTypeItemID(shape, ints), TypeItem("Shape<T>"));
    EXPECT_EQ(g_calls.specialize, 2);
}

TEST_F(LowLevelFaceTest, BuiltTypesNeedTheTypeImplementationFactory)
{
    Arguments const ints = {{"T", TypeItem("Int")}};
    EXPECT_EQ(Face().BuildSpecializedTypeItemID("List", ints), ItemID());
    EXPECT_EQ(Face().BuildSpecializedTypeItemID("List", ints), ItemID());
    EXPECT_EQ(g_calls.build, 0);

    RegisterTypeImplFactory();
    EXPECT_EQ(Face().BuildSpecializedTypeItemID("List", ints), TypeItem("List<T>"));
    EXPECT_EQ(Face().BuildSpecializedTypeItemID("List", ints), TypeItem("List<T>"));
    EXPECT_EQ(Face().BuildSpecializedTypeItemID("Map", ints), TypeItem("Map<T>"));
    EXPECT_EQ(Face().BuildSpecializedTypeItemID("List", {}), TypeItem("List"));
    EXPECT_EQ(g_calls.build, 3);

    // A factory under that name whose implementations are no type
    // identifiers builds nothing, and that is remembered.
    types->RegisterItemIDFactory(TypeItemIDImpl::g_TypeImplType, new ItemIDImpl::ImplFactory());
    EXPECT_EQ(Face().BuildSpecializedTypeItemID("Set", ints), ItemID());
    RegisterTypeImplFactory();
    EXPECT_EQ(Face().BuildSpecializedTypeItemID("Set", ints), ItemID());
    EXPECT_EQ(g_calls.build, 3);
}

TEST_F(LowLevelFaceTest, DeriveAndResolveAreNotCached)
{
    ItemID const shape = TypeItem("Shape");
    EXPECT_EQ(Face().DeriveTypeItemID(shape, 3), TypeItem("Shape/3"));
    EXPECT_EQ(Face().DeriveTypeItemID(shape, 3), TypeItem("Shape/3"));
    EXPECT_EQ(Face().ResolveTypeItemID(shape), TypeItem("Shape/resolved"));
    EXPECT_EQ(Face().ResolveTypeItemID(shape), TypeItem("Shape/resolved"));
    EXPECT_EQ(g_calls.derive, 2);
    EXPECT_EQ(g_calls.resolve, 2);
}

TEST_F(LowLevelFaceTest, ConvertSimpleValueMakesADatabaseValue)
{
    CSimpleValue value;
    value.SetInt32Value(5);
    Face().ConvertSimpleValue(value);
    ASSERT_EQ(value.GetType(), CSimpleValue::eFYNValue);
    fyn4::IValue* const held = value.GetInternalValue();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(fyn4::standin::Get<int>(fyn4::standin::Value(held)), 5);

    Face().ConvertSimpleValue(value);
    EXPECT_EQ(value.GetInternalValue(), held);
}

// Counts the dictionary's calls through the library.
struct CountingContent : IContentInfo {
    void LoadContent(fyn4::IDataModelMgr*) override {}
    void PersistContent(fyn4::IDataModelMgr* manager) override { managers.push_back(manager); }
    std::vector<fyn4::IDataModelMgr*> managers;
};

TEST_F(LowLevelFaceTest, ContentAndDataSourceGoThroughTheLibrary)
{
    auto* const content = new CountingContent();
    types->RegisterContentInfo(content);
    Face().PersistContent();
    EXPECT_EQ(content->managers, std::vector<fyn4::IDataModelMgr*>{db.mgr()});
    EXPECT_EQ(Face().GetContent(), std::vector<IContentInfo*>{content});

    fyn4::IDataSource* const other = db.AddSource(tmp.Sub("other"), fyn4::IDataSource::kReadWrite);
    low.SetLowLevelDataSource(other);
    EXPECT_EQ(internal.GetTypedInterface<IItemLibraryInternal>()->GetLowLevelDataSource(), other);
    EXPECT_EQ(low.GetDataModelMgr(), db.mgr());
}

TEST_F(LowLevelFaceTest, IncludePathsAreTheManagersExactly)
{
    db.SetIncludePaths({"/opt/b", "/opt/a", "/opt/b"});
    std::set<std::string> paths = {"/stale"};
    master.GetCppIncludePaths(paths);
    EXPECT_EQ(paths, (std::set<std::string>{"/opt/a", "/opt/b"}));
}

TEST_F(LowLevelFaceTest, IncludeFilesAreScannedOnce)
{
    // The factory folder: FYN_LIB_DIR, then ../include/factory/binary.
    std::filesystem::path const binary = std::filesystem::path(tmp.Path()) / "sdk/include/factory/binary";
    std::filesystem::create_directories(binary);
    std::filesystem::create_directories(tmp.Sub("sdk/lib"));
    for (char const* file : {"shape.h", "colour.h", "notes.txt"}) {
        std::ofstream(binary / file) << "//";
    }
    db.SetAppVar("FYN_LIB_DIR", tmp.Sub("sdk/lib"));
    db.SetIncludeNames({"model.h", "shape.h"});

    std::set<std::string> files = {"stale.h"};
    master.GetCppIncludeFiles(ItemID(), files);
    std::set<std::string> const expected = {"colour.h", "model.h", "shape.h"};
    EXPECT_EQ(files, expected);

    // Later calls answer from the first scan.
    std::ofstream(binary / "later.h") << "//";
    db.SetIncludeNames({"other.h"});
    std::set<std::string> again;
    master.GetCppIncludeFiles(master.GetLibraryItem(), again);
    EXPECT_EQ(again, expected);
}

TEST_F(LowLevelFaceTest, IncludeQueriesNeedTheManager)
{
    std::set<std::string> files;
    master.GetCppIncludeFiles(ItemID(), files);
    master.Terminate();
    fyn4::DisableErrorReportingGuard const quiet;
    std::set<std::string> paths;
    EXPECT_THROW(master.GetCppIncludePaths(paths), fyn4::ExBase::NullPtr);
    // A scan made before stays.
    std::set<std::string> again = {"x"};
    EXPECT_NO_THROW(master.GetCppIncludeFiles(ItemID(), again));
    EXPECT_EQ(again, files);
}

}  // namespace
