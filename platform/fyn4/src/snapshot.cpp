// Snapshot of a read-write source: one file in its directory, snapshot.fyn4,
// holding the types element and then the assets element. It is written to a
// temporary file and renamed over the old one, so a reader sees one whole
// commit or the one before, whatever moment a crash stops the writer. Folders
// written earlier hold the two elements as types.fyn4 and assets.fyn4; they
// are read when there is no snapshot.fyn4, and removed by the first commit
// after they were loaded. A folder holding only one of the two is refused:
// half a database is not an empty one. Read whole and parsed into a staging
// area before anything is applied.
#include "core.h"
#include "textform.h"
#include "xml.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fyn4 {
namespace standin {
namespace detail {

namespace {

constexpr char const* kSnapshotFile = "snapshot.fyn4";
constexpr char const* kTypesFile = "types.fyn4";  // the older form, with kAssetsFile
constexpr char const* kAssetsFile = "assets.fyn4";
// 256 MiB. ReadFileBounded counts the bytes it has really read against this limit.
constexpr std::size_t kMaxSnapshotFile = std::size_t(256) << 20;
// Root, asset and metadata wrap the values.
constexpr int kMaxSnapshotDepth = kMaxTextDepth + 4;

// ---------------------------------------------------------------- writing

void Attr(std::string& out, char const* key, std::string_view value)
{
    // The leading blank lets calls follow an element name or one another directly. Only the value
    // is escaped, so key must be plain text that needs no escaping.
    out.push_back(' ');
    out += key;
    out += "=\"";
    AppendEscaped(value, out);
    out.push_back('"');
}

// These names must match the ones ParseType tests for. Null marks a kind that has no element of
// its own, and SerializeTypes leaves such types out.
char const* KindElement(Kind kind)
{
    switch (kind) {
    case Kind::kClass:
        return "class";
    case Kind::kArray:
        return "array";
    case Kind::kMap:
        return "map";
    case Kind::kEnum:
        return "enum";
    case Kind::kTypeDef:
        return "typedef";
    case Kind::kRef:
        return "ref";
    default:
        return nullptr;
    }
}

// Types are written in the order of m_cache. ParseType resolves a type id only among the types
// read before it and those already in the instance, so a type has to come after the ones it refers
// to.
std::string SerializeTypes(InstanceImpl* instance, SourceImpl* source)
{
    std::string out = "<fyn4-types version=\"1\">\n";
    for (InstanceImpl::Entry const& e : instance->m_cache) {
        auto* t = dynamic_cast<TypeNode*>(e.node);
        // A null entry or one that is not a type gives a null t. Built-in types are left out,
        // although other types may refer to them by id; on loading, those ids must be found in the
        // instance.
        if (t == nullptr || t->m_builtin || t->m_sourceImpl != source || KindElement(t->m_kind) == nullptr) {
            continue;
        }
        char const* element = KindElement(t->m_kind);
        out.push_back('<');
        out += element;
        Attr(out, "id", t->m_id.GetStr());
        Attr(out, "name", t->m_name);
        // Written even when empty, because ParseType demands the attribute. A deleted factory type
        // gets "df".
        Attr(out, "flags", std::string(t->m_deleted ? "d" : "") + (t->m_factory ? "f" : ""));
        // The start tag is still open here. Classes and enums close it and add child elements; the
        // other kinds add attributes and end the element at once.
        switch (t->m_kind) {
        case Kind::kClass:
            out.push_back('>');
            for (auto const& a : t->m_attrs) {
                out += "<a";
                Attr(out, "n", a->m_name);
                Attr(out, "t", a->m_type.node->m_id.GetStr());
                out += "/>";
            }
            out += "</class>\n";
            break;
        case Kind::kEnum:
            out.push_back('>');
            for (auto const& item : t->m_items) {
                out += "<i";
                Attr(out, "n", item->m_name);
                Attr(out, "v", std::to_string(item->m_value));
                out += "/>";
            }
            out += "</enum>\n";
            break;
        case Kind::kArray:
            Attr(out, "element", t->m_element.node->m_id.GetStr());
            Attr(out, "size", std::to_string(t->m_fixedSize));
            out += "/>\n";
            break;
        case Kind::kMap:
            Attr(out, "key", t->m_key.node->m_id.GetStr());
            Attr(out, "value", t->m_value.node->m_id.GetStr());
            out += "/>\n";
            break;
        case Kind::kTypeDef:
            Attr(out, "of", t->m_element.node->m_id.GetStr());
            out += "/>\n";
            break;
        default:
            out += "/>\n";
            break;
        }
    }
    out += "</fyn4-types>\n";
    return out;
}

// Writes the value of each asset first, then its stamps, then its metadata. ParseAsset takes the
// first child as the value, so nothing may be put before it. The commit id sits on the top
// element, where ReadCommitId can get it without building any asset.
std::string SerializeAssets(InstanceImpl* instance, SourceImpl* source, QelUID const& commitId)
{
    std::string out = "<fyn4-assets version=\"1\"";
    Attr(out, "commit", QelUIDToString(commitId));
    out += ">\n";
    for (InstanceImpl::Entry const& e : instance->m_cache) {
        auto* a = dynamic_cast<ValueAssetImpl*>(e.node);
        // An asset without a root value is left out, since ParseAsset refuses an asset element
        // that has no children.
        if (a == nullptr || a->m_sourceImpl != source || a->m_root.node == nullptr) {
            continue;
        }
        out += "<asset";
        Attr(out, "id", a->m_id.GetStr());
        Attr(out, "name", a->m_name);
        Attr(out, "flags", std::string(a->m_deleted ? "d" : "") + (a->m_readOnly ? "r" : ""));
        out.push_back('>');
        WriteValueText(a->m_root.node, out, false);
        for (auto const& s : a->m_stamps) {
            out += "<s";
            Attr(out, "n", s.first);
            Attr(out, "v", QelUIDToString(s.second));
            out += "/>";
        }
        for (auto const& m : a->m_meta) {
            // Only placed metadata persist.
            if (m.second->m_sourceImpl == nullptr || m.second->m_value.node == nullptr) {
                continue;
            }
            out += "<m";
            Attr(out, "id", m.second->m_id.GetStr());
            Attr(out, "k", m.first);
            out.push_back('>');
            WriteValueText(m.second->m_value.node, out, false);
            out += "</m>";
        }
        out += "</asset>\n";
    }
    out += "</fyn4-assets>\n";
    return out;
}

// Reads errno, so it must run before any other call that could change it.
std::string ErrnoText(char const* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Syncing the directory is what makes a rename or a removal in it last through a power loss;
// syncing the file covers only its contents. This is a best effort and reports no failure.
void SyncDirectory(fs::path const& dir)
{
    int const fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);  // some file systems refuse; the rename is done either way
        ::close(fd);
    }
}

// Matches the names WriteFileAtomic makes, such as .snapshot.fyn4.1234.7.tmp, and the same form
// for the two older files. The finished files have no leading dot and do not match. A change to
// the naming must be made in both functions.
bool IsStrayTemporary(std::string const& name)
{
    auto starts = [&](char const* file) {
        std::string const prefix = std::string(".") + file + ".";
        return name.compare(0, prefix.size(), prefix) == 0;
    };
    std::string const suffix = ".tmp";
    // The size test comes first because the subtraction would wrap around for a name shorter than
    // the suffix.
    bool const ends = name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    return ends && (starts(kSnapshotFile) || starts(kTypesFile) || starts(kAssetsFile));
}

void RemoveStrayTemporaries(fs::path const& dir)
{
    std::error_code ec;
    // The paths are collected first and removed after the scan, because it is unspecified whether
    // an iterator sees changes made to the directory while it runs.
    std::vector<fs::path> stray;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (IsStrayTemporary(it->path().filename().string()) && it->is_regular_file(ec)) {
            stray.push_back(it->path());
        }
    }
    for (fs::path const& p : stray) {
        fs::remove(p, ec);
    }
}

// Writes the data under a temporary name, syncs it, closes it, and then renames it to the target.
// The sync must come before the rename; otherwise a crash could leave the final name on a file
// whose data never reached the disk. The temporary file is in the same directory because rename
// does not work across file systems.
bool WriteFileAtomic(fs::path const& dir, char const* name, std::string const& data, std::string& error)
{
    // The process id keeps two processes apart, and the counter keeps two writes of one process
    // apart, also when they come from different threads.
    static std::atomic<unsigned long long> serial{0};
    fs::path const tmp = dir / ("." + std::string(name) + "." + std::to_string(::getpid()) + "." +
                                std::to_string(++serial) + ".tmp");
    fs::path const target = dir / name;
    // O_EXCL makes the open fail if the name is already taken, so no existing file is overwritten
    // here.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = ErrnoText("cannot create a temporary file");
        return false;
    }
    auto fail = [&](char const* what) {
        // The message is built first because close and unlink may change errno.
        error = ErrnoText(what);
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(tmp.c_str());
        return false;
    };
    std::size_t done = 0;
    while (done < data.size()) {
        // write may take fewer bytes than it was offered, so the loop goes on from done. With 10
        // bytes to write and 4 taken, the next call offers the last 6.
        ssize_t const n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // A signal arrived before anything was written; the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            return fail("cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        return fail("cannot sync");
    }
    int const closed = ::close(fd);
    // Cleared before the result is tested, so that fail does not close the descriptor twice. By
    // then its number could belong to a file opened by another thread.
    fd = -1;
    if (closed != 0) {
        return fail("cannot close");
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        return fail("cannot rename");
    }
    SyncDirectory(dir);
    return true;
}

// removeOlderPair: the source loaded the older pair from there; a pair it
// did not load is left where it is.
bool WriteSnapshot(std::string const& location, std::string const& snapshot, bool removeOlderPair,
                   std::string& error)
{
    if (location.empty()) {
        error = "no location";
        return false;
    }
    fs::path const dir(location);
    std::error_code ec;
    // The return value is not used, since it is false for a directory that already exists. The
    // test below decides, with an error code of its own so that ec still holds the reason for the
    // message.
    fs::create_directories(dir, ec);
    std::error_code isDirectory;
    if (!fs::is_directory(dir, isDirectory)) {
        error = "cannot create the directory" + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    RemoveStrayTemporaries(dir);
    // The new file is in place before the older pair is touched, so a failed write leaves the pair
    // readable.
    if (!WriteFileAtomic(dir, kSnapshotFile, snapshot, error)) {
        return false;
    }
    if (!removeOlderPair) {
        return true;
    }
    // The older pair is unread from now on; a crash before it goes changes nothing.
    bool removed = fs::remove(dir / kTypesFile, ec);
    // The call stands on the left of || so that it runs even when the first file was removed; the
    // other way round it would be skipped.
    removed = fs::remove(dir / kAssetsFile, ec) || removed;
    if (removed) {
        SyncDirectory(dir);
    }
    return true;
}

// ---------------------------------------------------------------- reading

// Reads a whole file; a missing one is not an error (exists = false).
bool ReadFileBounded(fs::path const& path, std::string& out, bool& exists, std::string& error)
{
    exists = false;
    std::error_code ec;
    fs::file_status const st = fs::status(path, ec);
    // Tested before ec, because a missing file may set ec as well. A missing directory on the way
    // to the file also counts as missing.
    if (st.type() == fs::file_type::not_found) {
        return true;
    }
    if (ec) {
        error = "cannot read: " + ec.message();
        return false;
    }
    exists = true;
    // status follows symbolic links, so a link to a regular file is accepted. A directory or a
    // pipe is refused before it is opened.
    if (st.type() != fs::file_type::regular) {
        error = "not a regular file";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        error = ErrnoText("cannot open");
        return false;
    }
    std::string data;
    char buf[1 << 16];
    for (;;) {
        std::size_t const n = std::fread(buf, 1, sizeof buf, f);
        // fread gives 0 both at the end of the file and on an error; ferror tells them apart after
        // the loop and has to be asked before fclose.
        if (n == 0) {
            break;
        }
        // Tested before the append, so data does not grow past the limit. A file of exactly the
        // limit is accepted.
        if (data.size() + n > kMaxSnapshotFile) {
            std::fclose(f);
            error = "file too large";
            return false;
        }
        data.append(buf, n);
    }
    bool const failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        error = "read error";
        return false;
    }
    out = std::move(data);
    return true;
}

// Accepts s only when all of it is one decimal number that fits T; "", "+5", " 5" and "5x" are
// refused. On false, out keeps its old value.
template <class T>
bool ParseDecimal(std::string const& s, T& out)
{
    T v{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        return false;
    }
    out = v;
    return true;
}

// Holds everything read from the files until all of it has been checked. The parse methods look
// things up in the instance but register nothing; only Apply does. Types must be parsed before
// assets, because asset values look up their types here. One object serves one load: when a parse
// fails, the caller drops it without calling Apply.
class Staging {
public:
    explicit Staging(InstanceImpl* instance) : m_instance(instance) {}

    // A snapshot file: the types element, then the assets element.
    bool ParseSnapshot(std::string_view text, std::string& error)
    {
        std::vector<XNode> top;
        // The order of the && chain matters: the count is checked before top is indexed, and the
        // types are staged before the assets that use them.
        return ParseTopElements(text, 2, top, error) && ParseTypes(top[0], error) && ParseAssets(top[1], error);
    }

    // A file of the older form: one of the two elements.
    bool ParseTypesFile(std::string_view text, std::string& error)
    {
        std::vector<XNode> top;
        return ParseTopElements(text, 1, top, error) && ParseTypes(top[0], error);
    }

    // Must run on the same object after ParseTypesFile, both to find the staged types and to
    // notice an id used in both files.
    bool ParseAssetsFile(std::string_view text, std::string& error)
    {
        std::vector<XNode> top;
        return ParseTopElements(text, 1, top, error) && ParseAssets(top[0], error);
    }

    // Call once, after the parsing has succeeded. Objects whose id the instance already has keep
    // their present state.
    void Apply(SourceImpl* source)
    {
        // m_types is in file order, so a type is registered after the types it refers to.
        for (TypeRef const& t : m_types) {
            if (m_instance->Register(t.obj.GetPointee(), t.node)) {
                t.node->SetSource(source);
                t.node->m_dirty = false;
            }
        }
        for (StagedAsset& a : m_assets) {
            // The asset in the instance wins; the staged value, stamps and metadata are all
            // dropped.
            if (a.present) {
                continue;
            }
            FYNPtr<ValueAssetImpl> asset(new ValueAssetImpl());
            asset->m_id = a.id;
            asset->m_name = a.name;
            asset->m_deleted = a.deleted;
            asset->m_readOnly = a.readOnly;
            asset->m_stamps = a.stamps;
            asset->SetRoot(a.root);
            if (!m_instance->Register(static_cast<IValueAsset*>(asset.GetPointee()), asset.GetPointee())) {
                continue;
            }
            asset->SetSource(source);
            for (StagedMeta& m : a.meta) {
                // Only this piece of metadata is skipped; the asset still loads.
                if (m_instance->Find(m.id) != nullptr) {
                    continue;
                }
                FYNPtr<MetaDataImpl> meta(new MetaDataImpl());
                meta->m_id = m.id;
                meta->m_name = m.key;
                meta->SetValue(m.value);
                meta->SetSource(source);  // loaded metadata count as placed here
                asset->AttachMetaData(meta);
            }
            // Cleared after the value and the metadata are in place, so a freshly loaded asset
            // counts as unchanged.
            asset->m_dirty = false;
        }
    }

private:
    // Plain data: the metadata object itself is made in Apply.
    struct StagedMeta {
        DbObjectId id;
        std::string key;
        Child value;
    };
    struct StagedAsset {
        DbObjectId id;
        std::string name;
        bool deleted = false;
        bool readOnly = false;
        // Set by ParseAsset when the instance already has this id; Apply then passes over the
        // asset.
        bool present = false;
        Child root;
        std::map<std::string, QelUID> stamps;
        std::vector<StagedMeta> meta;
    };

    static bool ParseTopElements(std::string_view text, std::size_t count, std::vector<XNode>& top, std::string& error)
    {
        if (!ParseElements(text, kMaxSnapshotDepth, top, error)) {
            return false;
        }
        // The count must match exactly, so a file of the older form is refused as a snapshot and
        // the other way round.
        if (top.size() != count) {
            error = "bad header or version";
            return false;
        }
        return true;
    }

    bool ParseTypes(XNode const& top, std::string& error)
    {
        // HasExactly has to come before the Attr calls whose result is dereferenced, as Attr gives
        // null for an absent attribute.
        if (top.name != "fyn4-types" || !top.HasExactly({"version"}) || *top.Attr("version") != "1" ||
            !top.TextIsBlank()) {
            error = "bad header or version";
            return false;
        }
        for (XNode const& e : top.children) {
            if (!ParseType(e, error)) {
                return false;
            }
        }
        return true;
    }

    bool ParseAssets(XNode const& top, std::string& error)
    {
        // The commit id is only checked for being readable and is not kept; ReadCommitId is the
        // way to get it.
        QelUID commit;
        if (top.name != "fyn4-assets" || !top.HasExactly({"version", "commit"}) || *top.Attr("version") != "1" ||
            !QelUIDFromString(top.Attr("commit")->c_str(), commit) || !top.TextIsBlank()) {
            error = "bad header or version";
            return false;
        }
        for (XNode const& e : top.children) {
            if (!ParseAsset(e, error)) {
                return false;
            }
        }
        return true;
    }

    // Returns false so that callers can fail with a single return statement.
    static bool Fail(std::string& error, XNode const& e, std::string const& what)
    {
        error = what + " (element at offset " + std::to_string(e.offset) + ")";
        return false;
    }

    // Looks among the staged types first, then in the instance, which covers types loaded earlier.
    // The pointer is borrowed; null means the id is unknown.
    TypeNode* Lookup(DbObjectId const& id)
    {
        auto it = m_staged.find(id);
        return it != m_staged.end() ? it->second : m_instance->FindType(id);
    }

    // A new id of the files: readable, not nil, not seen before.
    bool NewId(XNode const& e, char const* key, DbObjectId& out, std::string& error)
    {
        std::string const* text = e.Attr(key);
        QelUID uid;
        if (text == nullptr || !QelUIDFromString(text->c_str(), uid) || uid.IsZero()) {
            return Fail(error, e, "bad id");
        }
        out = DbObjectId(uid);
        // One set serves types, assets and metadata, so an id may appear only once across all of
        // them, even when its object is already in the instance.
        if (!m_seen.insert(out).second) {
            return Fail(error, e, "duplicate id " + out.GetStr());
        }
        return true;
    }

    bool TypeAttr(XNode const& e, char const* key, TypeRef& out, std::string& error)
    {
        std::string const* text = e.Attr(key);
        // A missing attribute becomes an empty id text and ends in the same error as an unknown
        // id.
        DbObjectId const id(text != nullptr ? *text : std::string());
        TypeNode* t = id.IsNil() ? nullptr : Lookup(id);
        if (t == nullptr) {
            return Fail(error, e, "unknown type id \"" + (text != nullptr ? *text : std::string()) + "\"");
        }
        out = TypeRef(t);
        return true;
    }

    // The caller must have checked that the flags attribute exists. The letters may come in any
    // order, and an empty text means no flag is set.
    static bool Flags(XNode const& e, char const* allowed, std::string& out, std::string& error)
    {
        out = *e.Attr("flags");
        for (char c : out) {
            // strchr also finds the terminating null of allowed, so a null character in the text
            // needs its own test.
            if (std::strchr(allowed, c) == nullptr || c == '\0') {
                return Fail(error, e, "bad flags");
            }
        }
        return true;
    }

    // Checks the shape of the element, builds a detached type object, fills it according to its
    // kind and stages it last. Because of that, a type that is new to the instance cannot refer to
    // itself or to a type further down the file.
    bool ParseType(XNode const& e, std::string& error)
    {
        Kind kind = Kind::kClass;
        bool ok = false;
        if (e.name == "class") {
            kind = Kind::kClass;
            ok = e.HasExactly({"id", "name", "flags"});
        } else if (e.name == "array") {
            kind = Kind::kArray;
            ok = e.HasExactly({"id", "name", "flags", "element", "size"});
        } else if (e.name == "map") {
            kind = Kind::kMap;
            ok = e.HasExactly({"id", "name", "flags", "key", "value"});
        } else if (e.name == "enum") {
            kind = Kind::kEnum;
            ok = e.HasExactly({"id", "name", "flags"});
        } else if (e.name == "typedef") {
            kind = Kind::kTypeDef;
            ok = e.HasExactly({"id", "name", "flags", "of"});
        } else if (e.name == "ref") {
            kind = Kind::kRef;
            ok = e.HasExactly({"id", "name", "flags"});
        } else {
            return Fail(error, e, "unknown element \"" + e.name + "\"");
        }
        // Only classes and enums have child elements, for their attributes and items.
        if (!ok || !e.TextIsBlank() || (kind != Kind::kClass && kind != Kind::kEnum && !e.children.empty())) {
            return Fail(error, e, "malformed type element");
        }
        DbObjectId id;
        std::string flags;
        if (!NewId(e, "id", id, error) || !Flags(e, "df", flags, error)) {
            return false;
        }
        TypeRef t = NewTypeObject(kind);
        t.node->m_id = id;
        t.node->m_name = *e.Attr("name");
        t.node->m_deleted = flags.find('d') != std::string::npos;
        t.node->m_factory = flags.find('f') != std::string::npos;
        switch (kind) {
        case Kind::kClass:
            for (XNode const& a : e.children) {
                TypeRef at;
                if (a.name != "a" || !a.HasExactly({"n", "t"}) || !a.children.empty() || !a.TextIsBlank()) {
                    return Fail(error, a, "malformed attribute");
                }
                if (!TypeAttr(a, "t", at, error)) {
                    return false;
                }
                t.node->m_attrs.push_back(FYNPtr<AttrTypeImpl>(new AttrTypeImpl(*a.Attr("n"), at)));
            }
            break;
        case Kind::kEnum:
            for (XNode const& i : e.children) {
                // Being 32 bits wide, this makes ParseDecimal refuse an item value such as
                // 3000000000.
                std::int32_t v = 0;
                if (i.name != "i" || !i.HasExactly({"n", "v"}) || !i.children.empty() || !i.TextIsBlank() ||
                    !ParseDecimal(*i.Attr("v"), v)) {
                    return Fail(error, i, "malformed enumeration item");
                }
                t.node->m_items.push_back(FYNPtr<EnumItemImpl>(new EnumItemImpl(*i.Attr("n"), v)));
            }
            break;
        case Kind::kArray: {
            std::string const& size = *e.Attr("size");
            // Eight characters allow at most 99999999. A minus sign is refused even where the
            // number itself reads, as with "-0". ParseDecimal has refused an empty text before
            // size[0] is looked at.
            if (size.size() > 8 || !ParseDecimal(size, t.node->m_fixedSize) || size[0] == '-') {
                return Fail(error, e, "bad array size");
            }
            if (!TypeAttr(e, "element", t.node->m_element, error)) {
                return false;
            }
            break;
        }
        case Kind::kMap:
            if (!TypeAttr(e, "key", t.node->m_key, error) || !TypeAttr(e, "value", t.node->m_value, error)) {
                return false;
            }
            break;
        case Kind::kTypeDef:
            if (!TypeAttr(e, "of", t.node->m_element, error)) {
                return false;
            }
            break;
        default:
            break;
        }
        std::string why;
        // Runs before the test for a present type, so a bad definition fails the load even if the
        // instance would not need it.
        if (!FinalizeType(t.node, why)) {
            return Fail(error, e, why);
        }
        // The type is not staged, so later elements that name this id get the instance's own type
        // from Lookup.
        if (m_instance->Find(id) != nullptr) {
            return true;  // present already: left alone
        }
        m_types.push_back(t);
        m_staged.emplace(id, t.node);
        return true;
    }

    // The first child is the value. Stamps and metadata follow in any order and number.
    bool ParseAsset(XNode const& e, std::string& error)
    {
        if (e.name != "asset" || !e.HasExactly({"id", "name", "flags"}) || !e.TextIsBlank() || e.children.empty()) {
            return Fail(error, e, "malformed asset element");
        }
        StagedAsset a;
        std::string flags;
        if (!NewId(e, "id", a.id, error) || !Flags(e, "dr", flags, error)) {
            return false;
        }
        a.name = *e.Attr("name");
        a.deleted = flags.find('d') != std::string::npos;
        a.readOnly = flags.find('r') != std::string::npos;
        // An asset that is already present is still read to the end, so errors in it or in its
        // metadata fail the load all the same.
        a.present = m_instance->Find(a.id) != nullptr;
        // Lets BuildValue find types that are staged but not yet registered in the instance.
        TypeLookup const lookup = [this](DbObjectId const& id) { return Lookup(id); };
        if (!BuildValue(e.children[0], lookup, a.root, error)) {
            return false;
        }
        std::set<std::string> keys;
        for (std::size_t i = 1; i < e.children.size(); ++i) {
            XNode const& c = e.children[i];
            if (c.name == "s") {
                QelUID stamp;
                // The emplace comes last in the chain, so a stamp is stored only after its text
                // was read. It also refuses a second stamp of the same name.
                if (!c.HasExactly({"n", "v"}) || !c.children.empty() || !c.TextIsBlank() ||
                    !QelUIDFromString(c.Attr("v")->c_str(), stamp) || !a.stamps.emplace(*c.Attr("n"), stamp).second) {
                    return Fail(error, c, "malformed stamp");
                }
            } else if (c.name == "m") {
                StagedMeta m;
                if (!c.HasExactly({"id", "k"}) || c.children.size() != 1 || !c.TextIsBlank()) {
                    return Fail(error, c, "malformed metadata");
                }
                if (!NewId(c, "id", m.id, error)) {
                    return false;
                }
                m.key = *c.Attr("k");
                // A key may occur once per asset; two assets may use the same key.
                if (!keys.insert(m.key).second) {
                    return Fail(error, c, "duplicate metadata key");
                }
                if (!BuildValue(c.children[0], lookup, m.value, error)) {
                    return false;
                }
                a.meta.push_back(std::move(m));
            } else {
                return Fail(error, c, "unknown element \"" + c.name + "\"");
            }
        }
        m_assets.push_back(std::move(a));
        return true;
    }

    // Not owned; it has to outlive this object.
    InstanceImpl* m_instance;
    std::vector<TypeRef> m_types;
    // Plain pointers into the objects that m_types holds, so an entry here needs its partner
    // there.
    std::map<DbObjectId, TypeNode*> m_staged;
    std::set<DbObjectId> m_seen;
    std::vector<StagedAsset> m_assets;
};

}  // namespace

// Writes one snapshot for each read-write source that is not built in, all with the same commit
// id. The first failure ends the loop: sources before it are already written and marked unchanged,
// while the failed one and those after it keep their dirty marks. failure is set only in that
// case.
FYNRESULT CommitInstance(InstanceImpl* instance, QelUID const& commitId, std::string& failure)
{
    std::vector<SourceImpl*> sources;
    for (auto const& s : instance->m_sources) {
        if (!s->m_builtin && s->m_permission == IDataSource::kReadWrite) {
            sources.push_back(s.GetPointee());
        }
    }
    for (SourceImpl* s : sources) {
        // The whole text is built in memory before the directory is touched.
        std::string const snapshot = SerializeTypes(instance, s) + SerializeAssets(instance, s, commitId);
        std::string error;
        if (!WriteSnapshot(s->m_location, snapshot, s->m_loadedOlderPair, error)) {
            failure = "fyn4: cannot commit " + s->m_location + ": " + error;
            return FYN_E_IO;
        }
        // The pair has been dealt with, so the next commit does not look for it again.
        s->m_loadedOlderPair = false;
        // Done only after the new file is in place; clearing the marks earlier would lose track of
        // changes when the write fails.
        for (InstanceImpl::Entry const& e : instance->m_cache) {
            if (e.node != nullptr && e.node->m_sourceImpl == s) {
                e.node->m_dirty = false;
            }
        }
    }
    return FYN_OK;
}

// Prefers snapshot.fyn4 and turns to the older pair only when that file does not exist. One that
// exists but cannot be read or parsed fails the load, even if a pair lies beside it. No location,
// or a folder with none of the files, counts as an empty source and succeeds.
FYNRESULT LoadSource(InstanceImpl* instance, SourceImpl* source, std::string& failure)
{
    // Reset first, so that a repeated load does not keep the mark of the one before.
    source->m_loadedOlderPair = false;
    if (source->m_location.empty()) {
        return FYN_OK;
    }
    std::string error;
    // error is captured by reference, so the message carries the text it holds at the time of the
    // call.
    auto fail = [&](fs::path const& path, FYNRESULT code) {
        failure = "fyn4: cannot load " + path.string() + ": " + error;
        Report(failure);
        return code;
    };
    fs::path const dir(source->m_location);
    fs::path const snapshotPath = dir / kSnapshotFile;
    std::string text;
    bool haveSnapshot = false;
    if (!ReadFileBounded(snapshotPath, text, haveSnapshot, error)) {
        return fail(snapshotPath, FYN_E_IO);
    }
    Staging staging(instance);
    if (haveSnapshot) {
        if (!staging.ParseSnapshot(text, error)) {
            return fail(snapshotPath, FYN_E_PARSE);
        }
        staging.Apply(source);
        return FYN_OK;
    }
    fs::path const typesPath = dir / kTypesFile;
    fs::path const assetsPath = dir / kAssetsFile;
    std::string typesText;
    std::string assetsText;
    bool haveTypes = false;
    bool haveAssets = false;
    if (!ReadFileBounded(typesPath, typesText, haveTypes, error)) {
        return fail(typesPath, FYN_E_IO);
    }
    if (!ReadFileBounded(assetsPath, assetsText, haveAssets, error)) {
        return fail(assetsPath, FYN_E_IO);
    }
    if (!haveTypes && !haveAssets) {
        return FYN_OK;
    }
    // With types.fyn4 alone, the message names the path of assets.fyn4 and says it is missing
    // beside types.fyn4.
    if (haveTypes != haveAssets) {
        error = std::string("missing beside ") + (haveTypes ? kTypesFile : kAssetsFile) +
                " (a folder of the older form holds both)";
        return fail(haveTypes ? assetsPath : typesPath, FYN_E_IO);
    }
    if (!staging.ParseTypesFile(typesText, error)) {
        return fail(typesPath, FYN_E_PARSE);
    }
    // Both files are parsed before Apply, so a bad assets file does not leave the types of its
    // partner in the instance.
    if (!staging.ParseAssetsFile(assetsText, error)) {
        return fail(assetsPath, FYN_E_PARSE);
    }
    staging.Apply(source);
    // Set only after a full load; it is what lets the next commit remove the two files.
    source->m_loadedOlderPair = true;
    return FYN_OK;
}

}  // namespace detail
}  // namespace standin

// Opening a location again reuses its source, gives it the new permission and loads again. The
// unnamed parameters have no effect.
FYNRESULT IMultiFileDataSource::Create(std::string const& location, std::int32_t, std::int32_t permission, bool,
                                       IDataModelMgr* mgr, FYNPtr<IDataSource>* opened)
{
    using namespace standin::detail;
    // Cleared first, so a refused manager or a closed instance leaves it null. It is filled before
    // the load, so it holds the source even when the load fails.
    if (opened != nullptr) {
        opened->reset(nullptr);
    }
    auto* m = mgr != nullptr ? dynamic_cast<ManagerImpl*>(mgr) : nullptr;
    if (m == nullptr) {
        return FYN_E_INVALIDARG;
    }
    InstanceImpl* instance = m->m_instance;
    // Holds the text of the latest load alone; an old message must not outlast a load that
    // succeeds.
    instance->m_loadFailure.clear();
    if (!instance->m_open) {
        instance->m_loadFailure = "fyn4: cannot load " + location + ": the instance is closed";
        Report(instance->m_loadFailure);
        return FYN_E_CLOSED;
    }
    SourceImpl* source = instance->FindSource(location);
    if (source == nullptr) {
        source = instance->AddSource(location, permission);
    }
    source->m_permission = permission;
    if (opened != nullptr) {
        opened->reset(static_cast<IDataSource*>(source));
    }
    return LoadSource(instance, source, instance->m_loadFailure);
}

namespace standin {

// Looks only at which files exist, by the same choice as LoadSource, and does not open them, so
// true does not promise that a load will succeed. A file system error counts as absent.
bool HasSnapshot(std::string const& dir)
{
    std::error_code ec;
    fs::path const d(dir);
    return !dir.empty() && (fs::is_regular_file(d / detail::kSnapshotFile, ec) ||
                            (fs::is_regular_file(d / detail::kTypesFile, ec) &&
                             fs::is_regular_file(d / detail::kAssetsFile, ec)));
}

// Finds the id of the last commit without an instance. It parses the elements but builds no types
// or values, so it can succeed on a file that LoadSource refuses.
bool ReadCommitId(std::string const& dir, QelUID& out)
{
    if (dir.empty()) {
        return false;
    }
    std::string text;
    std::string error;
    std::error_code ec;
    bool exists = false;
    if (!detail::ReadFileBounded(fs::path(dir) / detail::kSnapshotFile, text, exists, error)) {
        return false;
    }
    // The older form needs both files here too, but only the assets file is read, as it carries
    // the id. The second read sets exists anew, which the last test relies on.
    if (!exists && (!fs::is_regular_file(fs::path(dir) / detail::kTypesFile, ec) ||
                    !detail::ReadFileBounded(fs::path(dir) / detail::kAssetsFile, text, exists, error) || !exists)) {
        return false;
    }
    std::vector<detail::XNode> top;
    // The assets element is the last one in both forms: second in a snapshot, and alone in the
    // older file.
    if (!detail::ParseElements(text, detail::kMaxSnapshotDepth, top, error) || top.empty() ||
        top.back().name != "fyn4-assets" || top.back().Attr("commit") == nullptr) {
        return false;
    }
    return QelUIDFromString(top.back().Attr("commit")->c_str(), out);
}

}  // namespace standin
}  // namespace fyn4
