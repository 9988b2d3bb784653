// Files of a committed folder, for tests that read, spoil or rewrite them.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace snapshotfiles {

inline std::string ReadAll(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteAll(std::string const& path, std::string const& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

// Rewrites a committed folder in the older form: its snapshot.fyn4 split into
// types.fyn4 and assets.fyn4. False when there is no snapshot to split.
inline bool SplitIntoOldForm(std::string const& dir)
{
    std::string const whole = dir + "/snapshot.fyn4";
    std::string const text = ReadAll(whole);
    std::string const end = "</fyn4-types>\n";
    std::size_t const at = text.find(end);
    if (at == std::string::npos) {
        return false;
    }
    WriteAll(dir + "/types.fyn4", text.substr(0, at + end.size()));
    WriteAll(dir + "/assets.fyn4", text.substr(at + end.size()));
    std::filesystem::remove(whole);
    return true;
}

}  // namespace snapshotfiles
