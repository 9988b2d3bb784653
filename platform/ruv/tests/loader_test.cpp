#include <ruv/pathexplorer.h>
#include <ruv/platform.h>
#include <ruv/serviceregistry.h>
#include <ruv/standin/testkit.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

// A fresh folder under the system's temporary folder, removed at scope end.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ruv-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!m_path.empty()) {
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    TempDir(TempDir const&) = delete;
    TempDir& operator=(TempDir const&) = delete;
    std::string const& Path() const { return m_path; }

private:
    std::string m_path;
};

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override { ruv::standin::ResetRegistry(); }
    void TearDown() override { ruv::standin::ResetRegistry(); }

    ruv::ServiceRegistry& registry = *ruv::getServiceRegistry();
};

TEST_F(LoaderTest, CallsRegisterThenInit)
{
    std::string error = "untouched";
    ASSERT_TRUE(ruv::platform()->LoadModule(RUV_PROBE_MODULE, &error)) << error;
    EXPECT_EQ(error, "untouched");
    EXPECT_TRUE(registry.Has("probe.registered"));
    EXPECT_TRUE(registry.Has("probe.initialized"));

    // A module already open is not opened twice, but its entry points run
    // again: the host asked for them.
    ruv::standin::ResetRegistry();
    ASSERT_TRUE(ruv::platform()->LoadModule(RUV_PROBE_MODULE, nullptr));
    EXPECT_TRUE(registry.Has("probe.initialized"));
}

TEST_F(LoaderTest, MissingModuleOrEntryPointIsNamed)
{
    struct Case {
        char const* name;
        char const* path;
        std::vector<std::string> inError;
    };
    std::string const missing = "/nonexistent/folder/libnothing.so";
    std::vector<Case> const cases = {
        {"missing module", missing.c_str(), {"cannot load module", missing}},
        {"empty path", "", {"without a path"}},
        {"null path", nullptr, {"without a path"}},
        {"missing symbol", RUV_HALF_MODULE, {"has no entry point ruvPluginInit", RUV_HALF_MODULE}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(ruv::platform()->LoadModule(c.path, &error));
        for (std::string const& part : c.inError) {
            EXPECT_NE(error.find(part), std::string::npos) << error;
        }
        EXPECT_FALSE(ruv::platform()->LoadModule(c.path, nullptr));
    }
    // The half module's registration never ran: nothing is called unless
    // both entry points are there.
    EXPECT_FALSE(registry.Has("half.registered"));
}

// A folder tree of files and subfolders under a temporary root.
class PathExplorerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.Path().empty());
        for (char const* file : {"b.h", "a.h", "c.cpp", "d.H", "e.h.txt", "sub/inner.h", "other/x.h", "other/y.hpp"}) {
            Touch(file);
        }
        std::filesystem::create_directories(Path("sub/folder.h"));
    }

    std::string Path(std::string const& relative) const { return dir.Path() + "/" + relative; }
    void Touch(std::string const& relative) const
    {
        std::filesystem::path const path = Path(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    static std::vector<std::string> Run(ruv::PathExplorer const& explorer)
    {
        std::vector<std::string> found;
        explorer.Explore([&found](std::string const& name) { found.push_back(name); });
        return found;
    }

    TempDir dir;
};

TEST_F(PathExplorerTest, ListsLeafNamesOfOneFolderInOrder)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ(Run(ruv::PathExplorer(dir.Path()).OfType(".h")), (Names{"a.h", "b.h"}));
    EXPECT_EQ(Run(ruv::PathExplorer(dir.Path())), (Names{"a.h", "b.h", "c.cpp", "d.H", "e.h.txt"}));
    EXPECT_EQ(Run(ruv::PathExplorer(dir.Path()).OfType(".h").OfType(".cpp")), (Names{"a.h", "b.h", "c.cpp"}));
    // Subfolders are neither entered nor reported, even when named like a file.
    EXPECT_EQ(Run(ruv::PathExplorer(dir.Path()).IncludeFilesIn("sub").OfType(".h")), (Names{"inner.h"}));
    EXPECT_EQ(Run(ruv::PathExplorer(dir.Path()).IncludeFilesIn("sub").IncludeFilesIn("other")),
              (Names{"inner.h", "x.h", "y.hpp"}));
}

TEST_F(PathExplorerTest, AbsoluteFolderOutsideTheRootAndMissingFolders)
{
    using Names = std::vector<std::string>;
    TempDir elsewhere;
    EXPECT_EQ(Run(ruv::PathExplorer(elsewhere.Path()).IncludeFilesIn(Path("other")).OfType(".h")), (Names{"x.h"}));
    EXPECT_EQ(Run(ruv::PathExplorer(dir.Path()).IncludeFilesIn("missing").IncludeFilesIn("sub")), (Names{"inner.h"}));
    EXPECT_TRUE(Run(ruv::PathExplorer(Path("missing"))).empty());
    // A regular file given as a folder reports nothing.
    EXPECT_TRUE(Run(ruv::PathExplorer(dir.Path()).IncludeFilesIn("a.h")).empty());
    EXPECT_TRUE(Run(ruv::PathExplorer("")).empty());
}

}  // namespace
