/*
 * Commits databases to folders, loads them into new instances and compares the two, then repeats
 * this with damaged files and failing commits. A snapshot is one file, snapshot.fyn4; an older
 * form with the separate files types.fyn4 and assets.fyn4 must still load until a commit replaces
 * it. Two rules run through the tests: a load that fails puts nothing into the instance, and a
 * commit that fails leaves the files on disk as they were. Failures are checked by result code, by
 * printed message and by the text the manager keeps. SnapshotTest supplies the folders, and
 * CorruptTest adds a committed scene to damage.
 */
#include "shapes.h"
#include "snapshotfiles.h"

#include <filesystem>
#include <functional>
#include <map>

namespace {

namespace fs = std::filesystem;
using fyn4::FYNPtr;
using fyn4::standin::Database;
using fyn4::standin::Get;
using fyn4::standin::GetString;
using shapes::Value;
using snapshotfiles::ReadAll;
using snapshotfiles::SplitIntoOldForm;
using snapshotfiles::WriteAll;

// Every file of a folder and its bytes.
std::map<std::string, std::string> FolderContents(std::string const& dir)
{
    // The map is keyed and sorted by file name, so comparing two results with == detects added,
    // removed and changed files, whatever order the directory lists them in.
    std::map<std::string, std::string> out;
    for (auto const& e : fs::directory_iterator(dir)) {
        out[e.path().filename().string()] = ReadAll(e.path().string());
    }
    return out;
}

QelUID SomeId(std::uint32_t n)
{
    // The number goes into two words, so different numbers give different ids and the id is not
    // zero even for 0. Zero has to stay apart, as it is what a commit without an id records.
    QelUID id;
    id.m_words[0] = 0xC0FFEE00u + n;
    id.m_words[3] = n;
    return id;
}

// Opens a committed location in a fresh instance, as slave set-up does: the
// new instance's default source has that location.
fyn4::FYNRESULT Open(Database& into, std::string const& location, FYNPtr<fyn4::IDataSource>* opened = nullptr)
{
    return fyn4::IMultiFileDataSource::Create(location, 0, fyn4::IDataSource::kReadWrite, true, into.mgr(), opened);
}

std::string TextAt(fyn4::IDataModelMgr* mgr, std::string const& id)
{
    // The empty path selects the root value, so the text covers the whole value and two of them
    // can be compared as strings.
    return fyn4::standin::Text(mgr, fyn4::standin::At(mgr, id, ""));
}

// Gives each test its own temporary folder. The path of master is taken from tmp, so tmp has to be
// declared first.
class SnapshotTest : public ::testing::Test {
protected:
    fyn4::standin::TempDir tmp;
    std::string master = tmp.Sub("master");
};

TEST_F(SnapshotTest, CommitAndReloadKeepEverythingPlaced)
{
    // Ids are kept as text, because the handles end with the block below while the last part of
    // the test still has to find the assets.
    std::vector<std::string> ids;
    std::string pointId;
    std::string tripleId;
    QelUID const commitId = SomeId(1);
    QelUID const otherStamp = SomeId(2);
    QelUID versionStamp;
    {
        Database db(master);
        shapes::Schema s(db);
        shapes::AssetHandle scene = shapes::MakeScene(db, s);
        shapes::AssetHandle p1 = db.ValueAsset("p1", s.point);
        // The line break must come back unchanged from the file; the label is read again at the
        // end.
        db.SetScalar(p1, "label", std::string("x\ny"));
        db.SetMetaData(p1, "Tags", db.String("red"));
        p1->AddMetaData("Loose", s.i32);  // never placed
        shapes::AssetHandle gone = db.ValueAsset("gone", s.dict);
        // Deleted before the first commit, the asset is still written, as a deleted one: the
        // reload finds it through the lookup for deleted assets and not through the normal one.
        db.Delete(gone);
        shapes::AssetHandle locked = db.ValueAsset("locked", s.color);
        db.SetReadOnly(locked, true);
        fyn4::FYNHandle<fyn4::IAsset> sceneAsset = fyn4::HandleCast<fyn4::IAsset>(scene);
        fyn4::Stamping::DirtyStamp(sceneAsset, "Version Stamp");
        fyn4::Stamping::SetStamp(sceneAsset, "Other", otherStamp);
        // DirtyStamp picks the value itself, so it is read back here to have something to compare
        // with after the reload.
        versionStamp = fyn4::Stamping::GetStamp(sceneAsset, "Version Stamp");
        db.SetFactory(s.point, true);
        db.Delete(s.triple);
        fyn4::IDataSource* extra = db.AddSource(tmp.Sub("extra"), fyn4::IDataSource::kReadWrite);
        // This asset belongs to the second source and so goes to another folder than the rest.
        shapes::AssetHandle far = db.ValueAsset("far", s.point, fyn4::DbObjectId(), extra);
        db.SetScalar(far, "y", 12);
        // The order fixes the indexes used after the block: 0 scene, 1 p1, 2 gone, 3 locked, 4
        // far.
        for (auto const& h : {scene, p1, gone, locked, far}) {
            ids.push_back(h.GetDbObjectId().GetStr());
        }
        pointId = s.point.GetDbObjectId().GetStr();
        tripleId = s.triple.GetDbObjectId().GetStr();

        // One commit writes both sources, which is why the extra folder has a snapshot below and
        // far is no longer dirty.
        ASSERT_EQ(fyn4::FYN_OK, db.Commit(commitId));
        EXPECT_FALSE(scene.IsDirty());
        EXPECT_FALSE(far.IsDirty());
        QelUID read;
        ASSERT_TRUE(fyn4::standin::ReadCommitId(master, read));
        EXPECT_EQ(commitId, read);
        EXPECT_TRUE(fyn4::standin::HasSnapshot(tmp.Sub("extra")));

        Database slave(master);
        FYNPtr<fyn4::IDataSource> opened;
        ASSERT_EQ(fyn4::FYN_OK, Open(slave, master, &opened));
        EXPECT_EQ(slave.source(), opened.GetPointee());  // the default source, its location matching
        // The extra folder must be opened too, or far would be missing from the comparison that
        // follows.
        ASSERT_EQ(fyn4::FYN_OK, Open(slave, tmp.Sub("extra")));
        for (std::string const& id : ids) {
            SCOPED_TRACE(id);
            fyn4::DbObjectId const oid(id);
            shapes::AssetHandle mine = db.mgr()->GetValueAsset(oid);
            shapes::AssetHandle theirs = slave.mgr()->GetValueAsset(oid);
            // Only the deleted asset takes this branch. Both sides switch to the lookup for
            // deleted assets, and the new instance must not offer it as a live one.
            if (!mine.IsValid()) {
                mine = db.mgr()->GetDeletedValueAsset(oid);
                theirs = slave.mgr()->GetDeletedValueAsset(oid);
                EXPECT_TRUE(slave.mgr()->GetValueAsset(oid).IsNull());
            }
            ASSERT_TRUE(theirs.IsValid());
            EXPECT_EQ(db.Text(mine), slave.Text(theirs));
            EXPECT_EQ(mine.GetName(), theirs.GetName());
            EXPECT_EQ(mine.IsReadOnly(), theirs.IsReadOnly());
            // Loading fills in values, yet it must not count as a change, or the next commit would
            // treat untouched assets as edited.
            EXPECT_FALSE(theirs.IsDirty());
        }
    }
    // The master is gone; a third instance reads the files alone.
    Database again(tmp.Sub("elsewhere"));
    ASSERT_EQ(fyn4::FYN_OK, Open(again, master));
    fyn4::IDataModelMgr* mgr = again.mgr();
    // The lookup by path sees live assets only, so the deleted one gives null although the file
    // holds it.
    EXPECT_TRUE(fyn4::standin::At(mgr, ids[2], "").IsNull());  // deleted
    EXPECT_TRUE(again.Text(mgr->GetValueAsset(fyn4::DbObjectId(ids[3]))).size() > 0);
    EXPECT_TRUE(mgr->GetValueAsset(fyn4::DbObjectId(ids[3])).IsReadOnly());
    EXPECT_EQ("red", GetString(fyn4::standin::MetaData(mgr, ids[1], "Tags")));
    // Metadata that was added but never placed is not part of the snapshot, unlike Tags, which was
    // set with a value.
    EXPECT_TRUE(fyn4::standin::MetaData(mgr, ids[1], "Loose").IsNull());
    EXPECT_EQ("x\ny", GetString(fyn4::standin::At(mgr, ids[1], "label")));
    fyn4::FYNHandle<fyn4::IAsset> scene = fyn4::HandleCast<fyn4::IAsset>(mgr->GetValueAsset(fyn4::DbObjectId(ids[0])));
    EXPECT_EQ(versionStamp, fyn4::Stamping::GetStamp(scene, "Version Stamp"));
    EXPECT_EQ(otherStamp, fyn4::Stamping::GetStamp(scene, "Other"));
    EXPECT_EQ(4, Get<int>(fyn4::standin::At(mgr, ids[0], "byColor[Green].count")));
    shapes::TypeHandle point = mgr->GetTypeAsset(fyn4::DbObjectId(pointId));
    ASSERT_TRUE(point.IsValid());
    EXPECT_EQ("Point", point.GetName());
    EXPECT_TRUE(point->IsFactory());
    // Deleted types are kept like deleted assets. The scene still has an attribute of this type,
    // and it loads all the same.
    EXPECT_TRUE(mgr->GetDeletedTypeAsset(fyn4::DbObjectId(tripleId)).IsValid());
    // The other source was not opened here: its asset is unknown.
    EXPECT_TRUE(fyn4::standin::At(mgr, ids[4], "").IsNull());
    // Opening again changes nothing: present ids are left alone.
    std::string const before = TextAt(mgr, ids[0]);
    ASSERT_EQ(fyn4::FYN_OK, Open(again, master));
    EXPECT_EQ(before, TextAt(mgr, ids[0]));
}

TEST_F(SnapshotTest, MissingOrEmptyLocationsOpenEmpty)
{
    Database db(tmp.Sub("db"));
    // Without a manager there is nothing to load into, so the call is refused before the location
    // matters.
    EXPECT_EQ(fyn4::FYN_E_INVALIDARG, fyn4::IMultiFileDataSource::Create(master, 0, 0, true, nullptr));
    FYNPtr<fyn4::IDataSource> opened;
    // A folder that does not exist is an empty database and not an error. The source is still
    // created, with the permission asked for.
    EXPECT_EQ(fyn4::FYN_OK, fyn4::IMultiFileDataSource::Create(tmp.Sub("none"), 0, fyn4::IDataSource::kReadOnly, true,
                                                                db.mgr(), &opened));
    ASSERT_TRUE(opened.IsValid());
    EXPECT_EQ(fyn4::IDataSource::kReadOnly, opened->GetPermission());
    fs::create_directories(tmp.Sub("emptydir"));
    EXPECT_EQ(fyn4::FYN_OK, Open(db, tmp.Sub("emptydir")));
    EXPECT_FALSE(fyn4::standin::HasSnapshot(tmp.Sub("emptydir")));
    // The manager's failure text stays empty, so callers can tell an empty location from a load
    // that failed.
    EXPECT_EQ("", db.mgr()->GetLastLoadFailure());
}

// Starts each test with a committed scene in master and the ids needed to see whether any of it
// was loaded. The type and the asset are both looked up, since they come from different parts of
// the snapshot.
class CorruptTest : public SnapshotTest {
protected:
    // The database ends with this function, so the tests work from the files alone. If the commit
    // fails, the fatal assertion keeps the test body from running.
    void SetUp() override
    {
        Database db(master);
        shapes::Schema s(db);
        sceneId = shapes::MakeScene(db, s).GetDbObjectId().GetStr();
        pointId = s.point.GetDbObjectId().GetStr();
        ASSERT_EQ(fyn4::FYN_OK, db.Commit(SomeId(7)));
    }
    // Nothing of the snapshot reached the instance.
    void ExpectEmpty(Database& db)
    {
        // The lookups are meant to find nothing. Under the guard they cannot add to the messages
        // that a calling test is counting.
        fyn4::DisableErrorReportingGuard quiet;
        EXPECT_TRUE(db.mgr()->GetTypeAsset(fyn4::DbObjectId(pointId)).IsNull());
        EXPECT_TRUE(db.mgr()->GetValueAsset(fyn4::DbObjectId(sceneId)).IsNull());
    }
    std::string sceneId;
    std::string pointId;
};

// Damages one file per case and expects the load to be refused as a whole. Each case works on its
// own copy of master, so the damage does not add up. The codes separate content that cannot be
// understood, FYN_E_PARSE, from a file that cannot be read, FYN_E_IO.
TEST_F(CorruptTest, CorruptFilesApplyNothing)
{
    struct Case {
        char const* name;
        bool oldForm;  // the folder split into types.fyn4 and assets.fyn4 first
        char const* file;
        std::function<std::string(std::string)> edit;  // of that file's text; null: the file made a directory
        fyn4::FYNRESULT code;
    };
    // Returns the text unchanged when the pattern is absent. Such a case would then load well and
    // fail its check of the code, so a change in the file format cannot quietly turn it into a
    // test of nothing.
    auto replaceFirst = [](std::string s, std::string const& from, std::string const& to) {
        std::size_t const at = s.find(from);
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    auto half = [](std::string s) { return s.substr(0, s.size() / 2); };
    // The types part ends with this line and the assets part follows it in the same file. The line
    // break belongs to the pattern, so a cut after it falls between the two parts.
    std::string const typesEnd = "</fyn4-types>\n";
    Case const cases[] = {
        {"truncated", false, "snapshot.fyn4", half, fyn4::FYN_E_PARSE},
        {"empty", false, "snapshot.fyn4", [](std::string) { return std::string(); }, fyn4::FYN_E_PARSE},
        {"garbage", false, "snapshot.fyn4", [](std::string s) { return "\x01\xff" + s; }, fyn4::FYN_E_PARSE},
        {"types alone", false, "snapshot.fyn4",
         [&](std::string s) { return s.substr(0, s.find(typesEnd) + typesEnd.size()); }, fyn4::FYN_E_PARSE},
        {"assets before types", false, "snapshot.fyn4",
         [&](std::string s) {
             // Swaps the two parts: each is complete in itself, only their order is wrong.
             std::size_t const cut = s.find(typesEnd) + typesEnd.size();
             return s.substr(cut) + s.substr(0, cut);
         },
         fyn4::FYN_E_PARSE},
        {"other version", false, "snapshot.fyn4",
         [&](std::string s) { return replaceFirst(s, "version=\"1\"", "version=\"2\""); }, fyn4::FYN_E_PARSE},
        {"unknown type", false, "snapshot.fyn4",
         [&](std::string s) {
             // The id is replaced only behind the types part. The definition of Point stays, and
             // the first mention of it among the assets now names a type that does not exist.
             std::size_t const cut = s.find(typesEnd);
             return s.substr(0, cut) + replaceFirst(s.substr(cut), pointId, "12345678-1234-1234-1234-123456789ABC");
         },
         fyn4::FYN_E_PARSE},
        {"duplicate asset", false, "snapshot.fyn4",
         [](std::string s) {
             // Copies the first asset element directly behind itself, so the same id occurs twice.
             // The 8 is the length of the closing tag, which has to be part of the copy.
             std::size_t const begin = s.find("<asset");
             std::size_t const end = s.find("</asset>") + 8;
             return s.insert(end, s.substr(begin, end - begin));
         },
         fyn4::FYN_E_PARSE},
        {"misfit value", false, "snapshot.fyn4", [&](std::string s) { return replaceFirst(s, ">-4<", ">four<"); },
         fyn4::FYN_E_PARSE},
        {"unknown flag", false, "snapshot.fyn4",
         [&](std::string s) { return replaceFirst(s, "flags=\"\"", "flags=\"z\""); }, fyn4::FYN_E_PARSE},
        {"unreadable", false, "snapshot.fyn4", nullptr, fyn4::FYN_E_IO},
        {"old form, truncated assets", true, "assets.fyn4", half, fyn4::FYN_E_PARSE},
        {"old form, truncated types", true, "types.fyn4", half, fyn4::FYN_E_PARSE},
        {"old form, unknown type", true, "assets.fyn4",
         [&](std::string s) { return replaceFirst(s, pointId, "12345678-1234-1234-1234-123456789ABC"); },
         fyn4::FYN_E_PARSE},
        {"old form, unreadable", true, "types.fyn4", nullptr, fyn4::FYN_E_IO},
    };
    int n = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const dir = tmp.Sub("copy" + std::to_string(n++));
        fs::copy(master, dir, fs::copy_options::recursive);
        if (c.oldForm) {
            // The split has to come before the edit, as it creates the file that the case names.
            ASSERT_TRUE(SplitIntoOldForm(dir));
        }
        std::string const path = dir + "/" + c.file;
        // A null function converts to false. The file is then replaced by a directory of the same
        // name, which exists but cannot be read as a file.
        if (c.edit) {
            WriteAll(path, c.edit(ReadAll(path)));
        } else {
            fs::remove(path);
            fs::create_directory(path);
        }
        // The number was already raised above, so the folder copy0 goes with the database db1. The
        // database has its own folder, apart from the one it loads.
        Database db(tmp.Sub("db" + std::to_string(n)));
        fyn4::standin::DebugCapture cap;
        FYNPtr<fyn4::IDataSource> opened;
        EXPECT_EQ(c.code, Open(db, dir, &opened));
        // The source is handed out even though its content was refused.
        EXPECT_TRUE(opened.IsValid());
        // One failure gives exactly one message. This is an assertion that stops the test because
        // the next lines read element 0.
        ASSERT_EQ(1u, cap.Messages().size());
        std::string const prefix = "fyn4: cannot load " + path + ": ";
        EXPECT_EQ(prefix, cap.Messages()[0].substr(0, prefix.size()));
        EXPECT_EQ(cap.Messages()[0], db.mgr()->GetLastLoadFailure());
        ExpectEmpty(db);
        // Silenced under the guard.
        fyn4::DisableErrorReportingGuard quiet;
        // A second try in the same instance fails with the same code, so the first one left no
        // state that makes the damage pass. The count of messages stays at 1.
        EXPECT_EQ(c.code, Open(db, dir));
        EXPECT_EQ(1u, cap.Messages().size());
    }
}

// Half of the older pair is not an empty database: the load is refused with
// the missing file's name, and neither it nor a later commit from the same
// instance removes the file that is there.
TEST_F(CorruptTest, HalfOfTheOlderFormIsRefusedAndKept)
{
    struct Case {
        char const* kept;
        char const* missing;
    };
    Case const cases[] = {{"types.fyn4", "assets.fyn4"}, {"assets.fyn4", "types.fyn4"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.kept);
        std::string const dir = tmp.Sub(std::string("half-") + c.kept);
        fs::copy(master, dir, fs::copy_options::recursive);
        ASSERT_TRUE(SplitIntoOldForm(dir));
        fs::remove(fs::path(dir) / c.missing);
        // Taken after the removal, so it holds just the remaining half and serves as the measure
        // for both comparisons below.
        std::map<std::string, std::string> const before = FolderContents(dir);
        // Half a pair does not count as a snapshot, and no commit id can be read from it either.
        EXPECT_FALSE(fyn4::standin::HasSnapshot(dir));
        QelUID read;
        EXPECT_FALSE(fyn4::standin::ReadCommitId(dir, read));

        // The instance lives in the damaged folder itself, so the commit further down writes to
        // the same place.
        Database db(dir);
        fyn4::standin::DebugCapture cap;
        EXPECT_EQ(fyn4::FYN_E_IO, Open(db, dir));
        std::string const why = db.mgr()->GetLastLoadFailure();
        std::string const prefix = "fyn4: cannot load " + dir + "/" + c.missing + ": missing beside " + c.kept;
        EXPECT_EQ(prefix, why.substr(0, prefix.size()));
        EXPECT_EQ(std::vector<std::string>{why}, cap.Messages());
        ExpectEmpty(db);
        EXPECT_EQ(before, FolderContents(dir));

        // The refused load does not block a commit. It adds snapshot.fyn4 beside the old half.
        ASSERT_EQ(fyn4::FYN_OK, db.Commit(SomeId(9)));
        std::map<std::string, std::string> after = FolderContents(dir);
        // erase returns the number of entries removed: 1 shows that the new file was written, and
        // what is left must equal the folder before the commit.
        EXPECT_EQ(1u, after.erase("snapshot.fyn4"));
        EXPECT_EQ(before, after);
    }
}

TEST_F(CorruptTest, EveryTruncationFailsCleanly)
{
    // One instance takes all the failed loads. Anything that a single cut let through would still
    // be there when ExpectEmpty looks at the end.
    Database db(tmp.Sub("db"));
    fyn4::DisableErrorReportingGuard quiet;
    auto cutEach = [&](char const* file) {
        std::string const path = master + "/" + file;
        std::string const whole = ReadAll(path);
        // Shortened in place, from the end (the final newline is not needed):
        // rewriting the file for every cut is slow on some file systems.
        for (std::size_t n = whole.size() - 1; n-- > 0;) {
            // The loop condition compares first and then lowers n. For a file of 10 bytes the cuts
            // are therefore 8, 7 and so on down to 0. Length 9, where just the final newline is
            // gone, is left out because that file still loads.
            fs::resize_file(path, n);
            ASSERT_EQ(fyn4::FYN_E_PARSE, Open(db, master)) << file << " cut at " << n;
        }
        // Puts the full text back, since the split and the last load need a whole file.
        WriteAll(path, whole);
    };
    cutEach("snapshot.fyn4");
    // This must wait until snapshot.fyn4 has been cut and restored, because the pair is made from
    // it.
    ASSERT_TRUE(SplitIntoOldForm(master));
    cutEach("types.fyn4");
    cutEach("assets.fyn4");
    ExpectEmpty(db);
    // The whole pair loads into the instance that refused all the cuts, so the failures did not
    // spoil it for later use.
    EXPECT_EQ(fyn4::FYN_OK, Open(db, master));
    EXPECT_TRUE(db.mgr()->GetValueAsset(fyn4::DbObjectId(sceneId)).IsValid());
}

TEST_F(CorruptTest, OldFormFoldersLoadUntilACommitReplacesThem)
{
    ASSERT_TRUE(SplitIntoOldForm(master));
    // The commit below removes the pair, so its bytes are kept to rebuild the state after a crash.
    std::string const oldTypes = ReadAll(master + "/types.fyn4");
    std::string const oldAssets = ReadAll(master + "/assets.fyn4");
    EXPECT_TRUE(fyn4::standin::HasSnapshot(master));
    QelUID read;
    ASSERT_TRUE(fyn4::standin::ReadCommitId(master, read));
    EXPECT_EQ(SomeId(7), read);

    // An instance that loaded the older form commits the newer one and drops the pair.
    Database db(master);
    ASSERT_EQ(fyn4::FYN_OK, Open(db, master));
    // The scene as read from the older form, to compare with what the newer file gives.
    std::string const scene = TextAt(db.mgr(), sceneId);
    // This asset is in the new file and not in the pair, which later tells which of the two was
    // loaded.
    shapes::AssetHandle added = db.ValueAsset("added", db.Builtin(fyn4::UID_Int32Type()));
    ASSERT_EQ(fyn4::FYN_OK, db.Commit(SomeId(8)));
    EXPECT_EQ((std::vector<std::string>{"snapshot.fyn4"}), [&] {
        std::vector<std::string> names;
        for (auto const& e : FolderContents(master)) {
            names.push_back(e.first);
        }
        return names;
    }());

    // A crash after the new file is in place but before the pair is gone:
    // the new file is what loads.
    WriteAll(master + "/types.fyn4", oldTypes);
    WriteAll(master + "/assets.fyn4", oldAssets);
    Database again(tmp.Sub("again"));
    ASSERT_EQ(fyn4::FYN_OK, Open(again, master));
    EXPECT_EQ(scene, TextAt(again.mgr(), sceneId));
    // Finding the added asset proves that snapshot.fyn4 won over the pair, as does the commit id 8
    // instead of 7.
    EXPECT_TRUE(again.mgr()->GetValueAsset(added.GetDbObjectId()).IsValid());
    ASSERT_TRUE(fyn4::standin::ReadCommitId(master, read));
    EXPECT_EQ(SomeId(8), read);
}

TEST_F(CorruptTest, StrayTemporaryFilesAreIgnoredThenRemoved)
{
    // These names start with a dot, contain the name of a data file and end in numbers and .tmp.
    // The file notes.tmp shares only the ending and must survive the commit.
    std::vector<std::string> const stray = {master + "/.snapshot.fyn4.4242.7.tmp",
                                            master + "/.assets.fyn4.4242.8.tmp"};
    std::string const other = master + "/notes.tmp";
    for (std::string const& path : stray) {
        // The text breaks off inside the first tag, so the load would fail if it read one of these
        // files.
        WriteAll(path, "<fyn4-assets version=");
    }
    WriteAll(other, "keep");
    Database db(master);
    ASSERT_EQ(fyn4::FYN_OK, Open(db, master));
    EXPECT_TRUE(db.mgr()->GetValueAsset(fyn4::DbObjectId(sceneId)).IsValid());
    // The load leaves the stray files alone; the checks for their removal come after this commit.
    ASSERT_EQ(fyn4::FYN_OK, db.Commit(SomeId(8)));
    for (std::string const& path : stray) {
        EXPECT_FALSE(fs::exists(path)) << path;
    }
    EXPECT_TRUE(fs::exists(other));
    QelUID read;
    ASSERT_TRUE(fyn4::standin::ReadCommitId(master, read));
    EXPECT_EQ(SomeId(8), read);
    // No temporary file of our own is left behind.
    for (auto const& e : fs::directory_iterator(master)) {
        // A temporary name goes on after ".fyn4", as in .snapshot.fyn4.4242.7.tmp, while
        // snapshot.fyn4 ends there. The search with the trailing dot therefore matches the first
        // and not the second.
        EXPECT_EQ(std::string::npos, e.path().filename().string().find(".fyn4.")) << e.path();
    }
}

TEST_F(SnapshotTest, FailedWriteKeepsTheOldSnapshotAndDirtyFlags)
{
    std::string const good = tmp.Sub("good");
    {
        Database first(good);
        first.ValueAsset("old", first.Builtin(fyn4::UID_Int32Type()));
        ASSERT_EQ(fyn4::FYN_OK, first.Commit(SomeId(1)));
    }
    // The comparison after the failed commit covers names and bytes, so a rewritten file with
    // other content would show as well.
    std::map<std::string, std::string> const oldFiles = FolderContents(good);
    std::string const blocker = tmp.Sub("blocker");
    WriteAll(blocker, "a regular file");
    // The default source lies under a regular file and is written first.
    Database db(blocker + "/db");
    // The second source is in perfect order. Its files and its dirty asset show whether a failure
    // in one source leaves the other alone.
    fyn4::IDataSource* goodSource = db.AddSource(good, fyn4::IDataSource::kReadWrite);
    shapes::AssetHandle a = db.ValueAsset("a", db.Builtin(fyn4::UID_Int32Type()));
    shapes::AssetHandle b = db.ValueAsset("b", db.Builtin(fyn4::UID_Int32Type()), fyn4::DbObjectId(), goodSource);
    {
        fyn4::standin::DebugCapture cap;
        EXPECT_EQ(fyn4::FYN_E_IO, db.Commit(SomeId(2)));
        std::string const why = db.mgr()->GetLastCommitFailure();
        // The last part is the system's own text for the error, met because a parent of the folder
        // is a regular file.
        EXPECT_EQ("fyn4: cannot commit " + blocker + "/db: cannot create the directory: Not a directory", why);
        EXPECT_EQ(std::vector<std::string>{why}, cap.Messages());
    }
    // Both assets stay dirty, even the one whose folder could be written, so a later commit still
    // knows that they have to be saved.
    EXPECT_TRUE(a.IsDirty());
    EXPECT_TRUE(b.IsDirty());
    EXPECT_EQ(oldFiles, FolderContents(good));
    // Once the way is clear, the same commit goes through.
    fs::remove(blocker);
    // Nothing is set again before this call: the same instance saves both assets from the state
    // that the failure left.
    EXPECT_EQ(fyn4::FYN_OK, db.Commit(SomeId(2)));
    // A commit that succeeds clears the text of the earlier failure.
    EXPECT_EQ("", db.mgr()->GetLastCommitFailure());
    EXPECT_FALSE(a.IsDirty());
    EXPECT_FALSE(b.IsDirty());
    QelUID read;
    ASSERT_TRUE(fyn4::standin::ReadCommitId(good, read));
    EXPECT_EQ(SomeId(2), read);
    ASSERT_TRUE(fyn4::standin::ReadCommitId(blocker + "/db", read));
}

// A commit that fails leaves every file as it was, so a reload sees the last
// commit, and tells why through the print and the manager.
TEST_F(SnapshotTest, FailedCommitsChangeNothingOnDisk)
{
    struct Case {
        char const* name;
        // Runs after one good commit and some further edits, so only the second commit meets the
        // fault.
        std::function<void(Database&)> spoil;
        fyn4::FYNRESULT code;
        char const* why;
    };
    Case const cases[] = {
        {"the kit's fault knob", [](Database& db) { db.SetCommitResult(-42); }, -42,
         "fyn4: cannot commit: the test kit's commit result -42"},
        {"a closed instance", [](Database& db) { db.instance()->Close(); }, fyn4::FYN_E_CLOSED,
         "fyn4: cannot commit: the instance is closed"},
    };
    int n = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const dir = tmp.Sub("case" + std::to_string(n++));
        Database db(dir);
        shapes::AssetHandle kept = db.ValueAsset("kept", db.Builtin(fyn4::UID_Int32Type()));
        db.SetScalar(kept, "", 1);
        ASSERT_EQ(fyn4::FYN_OK, db.Commit(SomeId(1)));
        std::map<std::string, std::string> const before = FolderContents(dir);
        // From here on memory and disk differ: the value 2 and the asset later exist only in the
        // instance. The reload must show the value 1 and no such asset.
        db.SetScalar(kept, "", 2);
        shapes::AssetHandle later = db.ValueAsset("later", db.Builtin(fyn4::UID_Int32Type()));
        std::string const keptId = kept.GetDbObjectId().GetStr();
        std::string const laterId = later.GetDbObjectId().GetStr();
        c.spoil(db);

        fyn4::standin::DebugCapture cap;
        EXPECT_EQ(c.code, db.Commit(SomeId(2)));
        EXPECT_EQ(c.why, db.mgr()->GetLastCommitFailure());
        // The printed message and the text kept by the manager are the same string, and it is
        // printed once.
        EXPECT_EQ(std::vector<std::string>{c.why}, cap.Messages());
        EXPECT_EQ(before, FolderContents(dir));
        Database reload(tmp.Sub("reload" + std::to_string(n)));
        // The capture is still active, so a message from this load would also upset the count at
        // the end.
        ASSERT_EQ(fyn4::FYN_OK, Open(reload, dir));
        EXPECT_EQ(1, Get<int>(fyn4::standin::At(reload.mgr(), keptId, "")));
        EXPECT_TRUE(reload.mgr()->GetValueAsset(fyn4::DbObjectId(laterId)).IsNull());
        // Silenced under the guard, still told to the caller.
        fyn4::DisableErrorReportingGuard quiet;
        EXPECT_EQ(c.code, db.Commit(SomeId(2)));
        // The guard silences the print alone; the result code and the manager's text still tell
        // the caller what happened.
        EXPECT_EQ(c.why, db.mgr()->GetLastCommitFailure());
        EXPECT_EQ(1u, cap.Messages().size());
    }
}

// Follows one database through the three settings of the knob: a failure code, FYN_OK, and
// cleared.
TEST_F(SnapshotTest, CommitResultKnobWritesNothing)
{
    Database db(master);
    db.ValueAsset("a", db.Builtin(fyn4::UID_Int32Type()));
    db.SetCommitResult(-42);
    {
        fyn4::DisableErrorReportingGuard quiet;
        EXPECT_EQ(-42, db.Commit());
    }
    EXPECT_FALSE(fyn4::standin::HasSnapshot(master));
    // Even a forced FYN_OK replaces the real commit: the call answers success and no snapshot
    // appears. Only after ClearCommitResult does a commit write again.
    db.SetCommitResult(fyn4::FYN_OK);
    EXPECT_EQ(fyn4::FYN_OK, db.Commit());
    EXPECT_EQ("", db.mgr()->GetLastCommitFailure());
    EXPECT_FALSE(fyn4::standin::HasSnapshot(master));
    db.ClearCommitResult();
    EXPECT_EQ(fyn4::FYN_OK, db.Commit());
    EXPECT_TRUE(fyn4::standin::HasSnapshot(master));
    // Starts with an id that is not zero, so the zero found below must have been read from the
    // file. It is what a commit without an id records.
    QelUID read = SomeId(3);
    ASSERT_TRUE(fyn4::standin::ReadCommitId(master, read));
    EXPECT_TRUE(read.IsZero());
}

}  // namespace
