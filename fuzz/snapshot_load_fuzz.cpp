// Any bytes as the files of a committed folder: loading them through the
// multi-file data source, as a slave's set-up does, never crashes or reads
// past a file, whether they stand as one snapshot or as the older pair of
// type and asset files.
#include <fyn4/fyn4.h>
#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void WriteFile(fs::path const& path, char const* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

struct Folder {
    fyn4::standin::TempDir tmp;
    fs::path location{tmp.Sub("committed")};
    Folder() { fs::create_directories(location); }
};

Folder& Shared()
{
    static Folder folder;  // removed with its files when the run ends
    return folder;
}

}  // namespace

// The first byte chooses the form; for the pair, the next two give where the
// type file ends.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 3) {
        return 0;
    }
    Folder& folder = Shared();
    std::error_code ignored;
    for (char const* name : {"snapshot.fyn4", "types.fyn4", "assets.fyn4"}) {
        fs::remove(folder.location / name, ignored);
    }
    char const* const body = reinterpret_cast<char const*>(data) + 3;
    std::size_t const length = size - 3;
    if ((data[0] & 1) != 0) {
        WriteFile(folder.location / "snapshot.fyn4", body, length);
    } else {
        std::size_t const split = length == 0 ? 0 : (std::size_t(data[1]) << 8 | data[2]) % (length + 1);
        WriteFile(folder.location / "types.fyn4", body, split);
        WriteFile(folder.location / "assets.fyn4", body + split, length - split);
    }

    fyn4::DisableErrorReportingGuard quiet;
    fyn4::standin::Database into(folder.tmp.Sub("instance"));
    (void)fyn4::IMultiFileDataSource::Create(folder.location.string(), 0, fyn4::IDataSource::kReadWrite, true,
                                             into.mgr());
    return 0;
}
