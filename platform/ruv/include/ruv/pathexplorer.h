// Lists the files of some folders, for modules that gather generated files.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ruv {

// Explores the folders named with IncludeFilesIn (relative to the root, or
// absolute), or the root itself when none is named. Each folder is read on
// its own, not recursively; its regular files are reported by leaf name in
// ascending order, restricted to the extensions named with OfType (exact,
// with the dot) when any are. A folder that is missing or cannot be read
// reports nothing; no exception leaves Explore except the callback's own.
class PathExplorer {
public:
    explicit PathExplorer(std::string const& root);

    PathExplorer& IncludeFilesIn(std::string const& folder);
    PathExplorer& OfType(std::string const& extension);

    void Explore(std::function<void(std::string const& fileName)> const& onFile) const;

private:
    std::string m_root;
    std::vector<std::string> m_folders;
    std::vector<std::string> m_extensions;
};

}  // namespace ruv
