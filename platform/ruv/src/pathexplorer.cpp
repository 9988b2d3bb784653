#include <ruv/pathexplorer.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace ruv {

namespace fs = std::filesystem;

namespace {

// The leaf names of the folder's regular files of those extensions (any when
// none), sorted; empty when the folder cannot be read.
std::vector<std::string> FilesIn(fs::path const& folder, std::vector<std::string> const& extensions)
{
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code statusError;
        if (!it->is_regular_file(statusError) || statusError) {
            continue;
        }
        fs::path const& path = it->path();
        if (!extensions.empty() &&
            std::find(extensions.begin(), extensions.end(), path.extension().string()) == extensions.end()) {
            continue;
        }
        names.push_back(path.filename().string());
    }
    if (error) {
        // A folder that fails midway is treated as unreadable as a whole.
        names.clear();
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

PathExplorer::PathExplorer(std::string const& root) : m_root(root) {}

PathExplorer& PathExplorer::IncludeFilesIn(std::string const& folder)
{
    m_folders.push_back(folder);
    return *this;
}

PathExplorer& PathExplorer::OfType(std::string const& extension)
{
    m_extensions.push_back(extension);
    return *this;
}

void PathExplorer::Explore(std::function<void(std::string const& fileName)> const& onFile) const
{
    std::vector<fs::path> folders;
    if (m_folders.empty()) {
        folders.emplace_back(m_root);
    }
    for (std::string const& folder : m_folders) {
        // An absolute folder replaces the root.
        folders.push_back(fs::path(m_root) / folder);
    }
    for (fs::path const& folder : folders) {
        for (std::string const& name : FilesIn(folder, m_extensions)) {
            onFile(name);
        }
    }
}

}  // namespace ruv
