// Shared fixture of the value-editing command tests: one value asset "rec" of
// a class with an Int32, a String, a dynamic array of Int32, a dynamic array
// of two shared references and a map String -> Int32; the root carries user
// data "note" and the asset metadata "Tags".
#pragma once

#include <kesta/datamodel/IntrusiveRef.h>

#include <fyn4/fyn4.h>
#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>
#include <zan/fwk/command.h>
#include <zan/fwk/undomanager.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class RecordAssetFixture : public ::testing::Test {
public:  // case tables reach the fixture from outside
    using Value = fyn4::standin::Value;
    template <class I>
    using Ptr = fyn4::FYNPtr<I>;

    explicit RecordAssetFixture(std::initializer_list<int> numbers) : db(tmp.Sub("db"))
    {
        i32 = db.Builtin(fyn4::UID_Int32Type());
        str = db.Builtin(fyn4::UID_StringType());
        auto const ints = db.ArrayType("Ints", i32, 0);
        auto const ref = db.SharedRefType("Ref");
        auto const refs = db.ArrayType("Refs", ref, 0);
        auto const table = db.MapType("Table", str, i32);
        record = db.ClassType("Record",
                              {{"count", i32}, {"label", str}, {"numbers", ints}, {"refs", refs}, {"table", table}});
        asset = db.ValueAsset("rec", record);
        id = asset.GetDbObjectId().GetStr();

        db.SetScalar(asset, "count", 3);
        db.SetScalar(asset, "label", std::string("abc"));
        for (int v : numbers) {
            Append("numbers", db.Int32(v));
        }
        for (auto const& target : {targetA, targetB}) {
            Value r = db.New(ref);
            fyn4::standin::Database::SetTarget(r, target);
            Append("refs", r);
        }
        Ptr<fyn4::IMapVal> map(db.At(asset, "table"));
        map->AddEntry(db.String("one").GetPointee())->Assign(db.Int32(1).GetPointee());
        map->AddEntry(db.String("two").GetPointee())->Assign(db.Int32(2).GetPointee());
        Root()->AddUserData("note", i32)->Assign(db.Int32(7).GetPointee());
        db.SetMetaData(asset, "Tags", db.String("red"));
    }

    fyn4::IDataModelMgr* mgr() const { return db.mgr(); }

    Ptr<fyn4::IClassVal> Root() const { return Ptr<fyn4::IClassVal>((*asset)->GetRootValue()); }
    Ptr<fyn4::IDynArrayVal> Array(std::string const& path) const { return Ptr<fyn4::IDynArrayVal>(db.At(asset, path)); }
    void Append(std::string const& path, Value const& v)
    {
        Ptr<fyn4::IDynArrayVal> const array = Array(path);
        array->Insert(static_cast<std::uint32_t>(array->GetCount()))->Assign(v.GetPointee());
    }
    std::vector<int> Numbers() const
    {
        std::vector<int> out;
        Ptr<fyn4::IDynArrayVal> const array = Array("numbers");
        for (std::int32_t i = 0; i < array->GetCount(); ++i) {
            out.push_back(fyn4::standin::Get<int>(array->GetElementAt(static_cast<std::uint32_t>(i))));
        }
        return out;
    }
    std::vector<std::string> RefTargets() const
    {
        std::vector<std::string> out;
        Ptr<fyn4::IDynArrayVal> const array = Array("refs");
        for (std::int32_t i = 0; i < array->GetCount(); ++i) {
            Ptr<fyn4::ISharedRefVal> const r(array->GetElementAt(static_cast<std::uint32_t>(i)));
            out.push_back(r->GetTargetId().GetStr());
        }
        return out;
    }
    Value UserData(std::string const& key) const { return Root()->GetUserData(key); }
    Value MetaData(std::string const& key) const { return fyn4::standin::MetaData(mgr(), id, key); }

    // Everything the commands can change, as text.
    std::string State() const
    {
        return asset.GetName() + "|" + db.Text(asset) + "|" + db.Text(MetaData("Tags")) + "|" +
               db.Text(MetaData("Owner"));
    }

    // Runs cmd through the undo manager (which then holds the only
    // reference), then undo, redo and undo: each step gives back the state it
    // should.
    void ExpectDoUndoRedo(kesta::datamodel::IntrusiveRef<zan::fwk::ICommand> cmd,
                          std::function<void()> const& checkDone)
    {
        std::string const before = State();
        bool const done = undo.ExecuteCommand(cmd.get(), true);
        cmd.reset();
        ASSERT_TRUE(done);

        std::string const after = State();
        EXPECT_NE(before, after);
        checkDone();

        ASSERT_TRUE(undo.Undo());
        EXPECT_EQ(before, State());
        ASSERT_TRUE(undo.Redo());
        EXPECT_EQ(after, State());
        ASSERT_TRUE(undo.Undo());
        EXPECT_EQ(before, State());
    }

    static std::string NewId() { return fyn4::DbObjectId(fyn4::DbObjectId::CreateUID).GetStr(); }

    fyn4::standin::TempDir tmp;
    fyn4::standin::Database db;
    fyn4::standin::TypeHandle i32;
    fyn4::standin::TypeHandle str;
    fyn4::standin::TypeHandle record;
    fyn4::standin::AssetHandle asset;
    std::string id;
    fyn4::DbObjectId const targetA{fyn4::DbObjectId::CreateUID};
    fyn4::DbObjectId const targetB{fyn4::DbObjectId::CreateUID};
    // Last, so it releases its commands before the database goes.
    zan::fwk::CBaseUndoManager undo;
};
