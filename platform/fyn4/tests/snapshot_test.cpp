#include "shapes.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using fyn4::FYNPtr;
using fyn4::standin::Database;
using fyn4::standin::Get;
using fyn4::standin::GetString;
using shapes::Value;

std::string ReadAll(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteAll(std::string const& path, std::string const& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

QelUID SomeId(std::uint32_t n)
{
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
    return fyn4::standin::Text(mgr, fyn4::standin::At(mgr, id, ""));
}

class SnapshotTest : public ::testing::Test {
protected:
    fyn4::standin::TempDir tmp;
    std::string master = tmp.Sub("master");
};

TEST_F(SnapshotTest, CommitAndReloadKeepEverythingPlaced)
{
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
        db.SetScalar(p1, "label", std::string("x\ny"));
        db.SetMetaData(p1, "Tags", db.String("red"));
        p1->AddMetaData("Loose", s.i32);  // never placed
        shapes::AssetHandle gone = db.ValueAsset("gone", s.dict);
        db.Delete(gone);
        shapes::AssetHandle locked = db.ValueAsset("locked", s.color);
        db.SetReadOnly(locked, true);
        fyn4::FYNHandle<fyn4::IAsset> sceneAsset = fyn4::HandleCast<fyn4::IAsset>(scene);
        fyn4::Stamping::DirtyStamp(sceneAsset, "Version Stamp");
        fyn4::Stamping::SetStamp(sceneAsset, "Other", otherStamp);
        versionStamp = fyn4::Stamping::GetStamp(sceneAsset, "Version Stamp");
        db.SetFactory(s.point, true);
        db.Delete(s.triple);
        fyn4::IDataSource* extra = db.AddSource(tmp.Sub("extra"), fyn4::IDataSource::kReadWrite);
        shapes::AssetHandle far = db.ValueAsset("far", s.point, fyn4::DbObjectId(), extra);
        db.SetScalar(far, "y", 12);
        for (auto const& h : {scene, p1, gone, locked, far}) {
            ids.push_back(h.GetDbObjectId().GetStr());
        }
        pointId = s.point.GetDbObjectId().GetStr();
        tripleId = s.triple.GetDbObjectId().GetStr();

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
        ASSERT_EQ(fyn4::FYN_OK, Open(slave, tmp.Sub("extra")));
        for (std::string const& id : ids) {
            SCOPED_TRACE(id);
            fyn4::DbObjectId const oid(id);
            shapes::AssetHandle mine = db.mgr()->GetValueAsset(oid);
            shapes::AssetHandle theirs = slave.mgr()->GetValueAsset(oid);
            if (!mine.IsValid()) {
                mine = db.mgr()->GetDeletedValueAsset(oid);
                theirs = slave.mgr()->GetDeletedValueAsset(oid);
                EXPECT_TRUE(slave.mgr()->GetValueAsset(oid).IsNull());
            }
            ASSERT_TRUE(theirs.IsValid());
            EXPECT_EQ(db.Text(mine), slave.Text(theirs));
            EXPECT_EQ(mine.GetName(), theirs.GetName());
            EXPECT_EQ(mine.IsReadOnly(), theirs.IsReadOnly());
            EXPECT_FALSE(theirs.IsDirty());
        }
    }
    // The master is gone; a third instance reads the files alone.
    Database again(tmp.Sub("elsewhere"));
    ASSERT_EQ(fyn4::FYN_OK, Open(again, master));
    fyn4::IDataModelMgr* mgr = again.mgr();
    EXPECT_TRUE(fyn4::standin::At(mgr, ids[2], "").IsNull());  // deleted
    EXPECT_TRUE(again.Text(mgr->GetValueAsset(fyn4::DbObjectId(ids[3]))).size() > 0);
    EXPECT_TRUE(mgr->GetValueAsset(fyn4::DbObjectId(ids[3])).IsReadOnly());
    EXPECT_EQ("red", GetString(fyn4::standin::MetaData(mgr, ids[1], "Tags")));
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
    EXPECT_TRUE(mgr->GetDeletedTypeAsset(fyn4::DbObjectId(tripleId)).IsValid());
    // The other source was not opened here: its asset is unknown.
    EXPECT_TRUE(fyn4::standin::At(mgr, ids[4], "").IsNull());
    // Opening again changes nothing: present ids are left alone.
    std::string const before = TextAt(mgr, ids[0]);
    ASSERT_EQ(fyn4::FYN_OK, Open(again, master));
    EXPECT_EQ(before, TextAt(mgr, ids[0]));
}

TEST_F(SnapshotTest, MissingOrPartialLocationsOpenEmpty)
{
    Database db(tmp.Sub("db"));
    EXPECT_EQ(fyn4::FYN_E_INVALIDARG, fyn4::IMultiFileDataSource::Create(master, 0, 0, true, nullptr));
    FYNPtr<fyn4::IDataSource> opened;
    EXPECT_EQ(fyn4::FYN_OK, fyn4::IMultiFileDataSource::Create(tmp.Sub("none"), 0, fyn4::IDataSource::kReadOnly, true,
                                                                db.mgr(), &opened));
    ASSERT_TRUE(opened.IsValid());
    EXPECT_EQ(fyn4::IDataSource::kReadOnly, opened->GetPermission());
    fs::create_directories(tmp.Sub("emptydir"));
    EXPECT_EQ(fyn4::FYN_OK, Open(db, tmp.Sub("emptydir")));
    EXPECT_FALSE(fyn4::standin::HasSnapshot(tmp.Sub("emptydir")));

    // Only the types file: the types load.
    std::string pointId;
    {
        Database m(master);
        pointId = m.ClassType("Point", {{"x", m.Builtin(fyn4::UID_Int32Type())}}).GetDbObjectId().GetStr();
        ASSERT_EQ(fyn4::FYN_OK, m.Commit());
    }
    fs::remove(fs::path(master) / "assets.fyn4");
    EXPECT_EQ(fyn4::FYN_OK, Open(db, master));
    EXPECT_TRUE(db.mgr()->GetTypeAsset(fyn4::DbObjectId(pointId)).IsValid());
}

class CorruptTest : public SnapshotTest {
protected:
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
        fyn4::DisableErrorReportingGuard quiet;
        EXPECT_TRUE(db.mgr()->GetTypeAsset(fyn4::DbObjectId(pointId)).IsNull());
        EXPECT_TRUE(db.mgr()->GetValueAsset(fyn4::DbObjectId(sceneId)).IsNull());
    }
    std::string sceneId;
    std::string pointId;
};

TEST_F(CorruptTest, CorruptFilesApplyNothing)
{
    struct Case {
        char const* name;
        char const* file;
        std::function<void(std::string const& dir)> spoil;
        fyn4::FYNRESULT code;
    };
    auto edit = [](char const* file, std::function<std::string(std::string)> f) {
        return [file, f](std::string const& dir) {
            std::string const path = dir + "/" + file;
            WriteAll(path, f(ReadAll(path)));
        };
    };
    auto replaceFirst = [](std::string s, std::string const& from, std::string const& to) {
        std::size_t const at = s.find(from);
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    Case const cases[] = {
        {"truncated assets", "assets.fyn4", edit("assets.fyn4", [](std::string s) { return s.substr(0, s.size() / 2); }),
         fyn4::FYN_E_PARSE},
        {"truncated types", "types.fyn4", edit("types.fyn4", [](std::string s) { return s.substr(0, s.size() / 2); }),
         fyn4::FYN_E_PARSE},
        {"empty assets", "assets.fyn4", edit("assets.fyn4", [](std::string) { return std::string(); }),
         fyn4::FYN_E_PARSE},
        {"garbage", "assets.fyn4", edit("assets.fyn4", [](std::string s) { return "\x01\xff" + s; }), fyn4::FYN_E_PARSE},
        {"other version", "types.fyn4",
         edit("types.fyn4", [&](std::string s) { return replaceFirst(s, "version=\"1\"", "version=\"2\""); }),
         fyn4::FYN_E_PARSE},
        {"unknown type", "assets.fyn4",
         edit("assets.fyn4",
              [&](std::string s) { return replaceFirst(s, pointId, "12345678-1234-1234-1234-123456789ABC"); }),
         fyn4::FYN_E_PARSE},
        {"duplicate asset", "assets.fyn4",
         edit("assets.fyn4",
              [&](std::string s) {
                  std::size_t const begin = s.find("<asset");
                  std::size_t const end = s.find("</asset>") + 8;
                  return s.insert(end, s.substr(begin, end - begin));
              }),
         fyn4::FYN_E_PARSE},
        {"misfit value", "assets.fyn4",
         edit("assets.fyn4", [&](std::string s) { return replaceFirst(s, ">-4<", ">four<"); }), fyn4::FYN_E_PARSE},
        {"unknown flag", "types.fyn4",
         edit("types.fyn4", [&](std::string s) { return replaceFirst(s, "flags=\"\"", "flags=\"z\""); }),
         fyn4::FYN_E_PARSE},
        {"unreadable", "types.fyn4",
         [](std::string const& dir) {
             fs::remove(dir + "/types.fyn4");
             fs::create_directory(dir + "/types.fyn4");
         },
         fyn4::FYN_E_IO},
    };
    int n = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const dir = tmp.Sub("copy" + std::to_string(n++));
        fs::copy(master, dir, fs::copy_options::recursive);
        c.spoil(dir);
        Database db(tmp.Sub("db" + std::to_string(n)));
        fyn4::standin::DebugCapture cap;
        FYNPtr<fyn4::IDataSource> opened;
        EXPECT_EQ(c.code, Open(db, dir, &opened));
        EXPECT_TRUE(opened.IsValid());
        ASSERT_EQ(1u, cap.Messages().size());
        std::string const prefix = "fyn4: cannot load " + dir + "/" + c.file + ": ";
        EXPECT_EQ(prefix, cap.Messages()[0].substr(0, prefix.size()));
        ExpectEmpty(db);
        // Silenced under the guard.
        fyn4::DisableErrorReportingGuard quiet;
        EXPECT_EQ(c.code, Open(db, dir));
        EXPECT_EQ(1u, cap.Messages().size());
    }
}

TEST_F(CorruptTest, EveryTruncationFailsCleanly)
{
    Database db(tmp.Sub("db"));
    fyn4::DisableErrorReportingGuard quiet;
    for (char const* file : {"types.fyn4", "assets.fyn4"}) {
        std::string const path = master + "/" + file;
        std::string const whole = ReadAll(path);
        for (std::size_t n = 0; n < whole.size(); ++n) {
            // The final newline is not needed.
            if (n + 1 == whole.size()) {
                continue;
            }
            WriteAll(path, whole.substr(0, n));
            ASSERT_EQ(fyn4::FYN_E_PARSE, Open(db, master)) << file << " cut at " << n;
        }
        WriteAll(path, whole);
    }
    ExpectEmpty(db);
    EXPECT_EQ(fyn4::FYN_OK, Open(db, master));
    EXPECT_TRUE(db.mgr()->GetValueAsset(fyn4::DbObjectId(sceneId)).IsValid());
}

TEST_F(CorruptTest, StrayTemporaryFilesAreIgnoredThenRemoved)
{
    std::string const stray = master + "/.assets.fyn4.4242.7.tmp";
    std::string const other = master + "/notes.tmp";
    WriteAll(stray, "<fyn4-assets version=");
    WriteAll(other, "keep");
    Database db(master);
    ASSERT_EQ(fyn4::FYN_OK, Open(db, master));
    EXPECT_TRUE(db.mgr()->GetValueAsset(fyn4::DbObjectId(sceneId)).IsValid());
    ASSERT_EQ(fyn4::FYN_OK, db.Commit(SomeId(8)));
    EXPECT_FALSE(fs::exists(stray));
    EXPECT_TRUE(fs::exists(other));
    QelUID read;
    ASSERT_TRUE(fyn4::standin::ReadCommitId(master, read));
    EXPECT_EQ(SomeId(8), read);
    // No temporary file of our own is left behind.
    for (auto const& e : fs::directory_iterator(master)) {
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
    std::string const oldAssets = ReadAll(good + "/assets.fyn4");
    std::string const blocker = tmp.Sub("blocker");
    WriteAll(blocker, "a regular file");
    // The default source lies under a regular file and is written first.
    Database db(blocker + "/db");
    fyn4::IDataSource* goodSource = db.AddSource(good, fyn4::IDataSource::kReadWrite);
    shapes::AssetHandle a = db.ValueAsset("a", db.Builtin(fyn4::UID_Int32Type()));
    shapes::AssetHandle b = db.ValueAsset("b", db.Builtin(fyn4::UID_Int32Type()), fyn4::DbObjectId(), goodSource);
    EXPECT_EQ(fyn4::FYN_E_IO, db.Commit(SomeId(2)));
    EXPECT_TRUE(a.IsDirty());
    EXPECT_TRUE(b.IsDirty());
    EXPECT_EQ(oldAssets, ReadAll(good + "/assets.fyn4"));
    for (auto const& e : fs::directory_iterator(good)) {
        EXPECT_NE(".tmp", e.path().extension().string()) << e.path();
    }
    // Once the way is clear, the same commit goes through.
    fs::remove(blocker);
    EXPECT_EQ(fyn4::FYN_OK, db.Commit(SomeId(2)));
    EXPECT_FALSE(a.IsDirty());
    EXPECT_FALSE(b.IsDirty());
    QelUID read;
    ASSERT_TRUE(fyn4::standin::ReadCommitId(good, read));
    EXPECT_EQ(SomeId(2), read);
    ASSERT_TRUE(fyn4::standin::ReadCommitId(blocker + "/db", read));
}

TEST_F(SnapshotTest, CommitResultKnobWritesNothing)
{
    Database db(master);
    db.ValueAsset("a", db.Builtin(fyn4::UID_Int32Type()));
    db.SetCommitResult(-42);
    EXPECT_EQ(-42, db.Commit());
    EXPECT_FALSE(fyn4::standin::HasSnapshot(master));
    db.ClearCommitResult();
    EXPECT_EQ(fyn4::FYN_OK, db.Commit());
    EXPECT_TRUE(fyn4::standin::HasSnapshot(master));
    QelUID read = SomeId(3);
    ASSERT_TRUE(fyn4::standin::ReadCommitId(master, read));
    EXPECT_TRUE(read.IsZero());
}

}  // namespace
