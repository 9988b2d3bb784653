// A small schema with every kind of type, and a populated asset of it.
#pragma once

#include <fyn4/standin/database.h>
#include <fyn4/standin/debugcapture.h>
#include <fyn4/standin/tempdir.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace shapes {

using fyn4::standin::AssetHandle;
using fyn4::standin::TypeHandle;
using fyn4::standin::Value;

// The count of an object, without changing it.
inline std::uint32_t Count(fyn4::IFYNUnknown* p)
{
    // The added reference is given back at once, and the result of Release is the count that
    // remains. The pointer is used unchecked, so it must not be null.
    p->AddRef();
    return p->Release();
}

// Creates the types in the given database and keeps a handle to each. A type can be used by
// another only after it exists, as point is by points and by scene.
struct Schema {
    explicit Schema(fyn4::standin::Database& db)
        : i32(db.Builtin(fyn4::UID_Int32Type())),
          str(db.Builtin(fyn4::UID_StringType())),
          dbl(db.Builtin(fyn4::UID_DoubleType())),
          point(db.ClassType("Point", {{"x", i32}, {"y", i32}, {"label", str}})),
          color(db.EnumType("Color", {{"Red", 1}, {"Green", 2}, {"Blue", 3}})),
          points(db.ArrayType("Points", point, 0)),
          dict(db.MapType("Dict", str, i32)),
          meters(db.TypeDef("Meters", dbl)),
          ref(db.SharedRefType("Ref")),
          row(db.ArrayType("Row", i32, 0)),
          grid(db.ArrayType("Grid", row, 2)),
          counter(db.ClassType("Counter", {{"count", i32}})),
          byColor(db.MapType("ByColor", color, counter)),
          names(db.MapType("Names", i32, str)),
          triple(db.ArrayType("Triple", i32, 3)),
          scene(db.ClassType("Scene", {{"name", str},
                                       {"origin", point},
                                       {"points", points},
                                       {"lookup", dict},
                                       {"grid", grid},
                                       {"byColor", byColor},
                                       {"names", names},
                                       {"dist", meters},
                                       {"tint", color},
                                       {"target", ref},
                                       {"triple", triple}}))
    {
    }
    // C++ initialises members in the order of this declaration, whatever the order of the list in
    // the constructor. A type therefore has to stand here after the types it is built from: i32
    // before row, row before grid, and scene last.
    TypeHandle i32, str, dbl, point, color, points, dict, meters, ref, row, grid, counter, byColor, names, triple,
        scene;
};

// A Scene asset with something in every part.
inline AssetHandle MakeScene(fyn4::standin::Database& db, Schema const& s, std::string const& name = "scene")
{
    // The path tests expect the exact values set below, so a change here has to be matched there.
    AssetHandle a = db.ValueAsset(name, s.scene);
    db.SetScalar(a, "name", std::string("main <scene> & \"more\""));
    db.SetScalar(a, "origin.x", -4);
    db.SetScalar(a, "dist", 2.5);
    // 3 is the number of Blue.
    db.SetScalar(a, "tint", 3);
    fyn4::FYNPtr<fyn4::IDynArrayVal> pts(db.At(a, "points"));
    for (std::uint32_t i = 0; i < 3; ++i) {
        // The element has to be inserted first, since the path in the next statement finds only
        // elements that exist.
        fyn4::FYNPtr<fyn4::IValue> p = pts->Insert(i);
        db.SetScalar(a, "points[" + std::to_string(i) + "].x", static_cast<int>(i * 10));
    }
    fyn4::FYNPtr<fyn4::IMapVal> lookup(db.At(a, "lookup"));
    int n = 1;
    // The entries get 1, 2 and 3 in this order. The keys with a blank and with a quote make paths
    // and files deal with quoting.
    for (char const* k : {"red", "a b", "q\"x"}) {
        fyn4::FYNPtr<fyn4::INumericVal<int>> v(lookup->AddEntry(db.String(k).GetPointee()));
        v->SetValue(n++);
    }
    // Grid has a fixed length of two, so its second row is there without an insert, while the row
    // itself starts empty. Row 0 stays empty on purpose of the lookups that must fail.
    fyn4::FYNPtr<fyn4::IDynArrayVal> row1(db.At(a, "grid[1]"));
    fyn4::FYNPtr<fyn4::INumericVal<int>>(row1->Insert(0))->SetValue(5);
    fyn4::FYNPtr<fyn4::INumericVal<int>>(row1->Insert(1))->SetValue(6);
    fyn4::FYNPtr<fyn4::IMapVal> byColor(db.At(a, "byColor"));
    // The entry is created by the number 2 and then addressed by the name Green.
    byColor->AddEntry(db.Enum(s.color, 2).GetPointee());
    db.SetScalar(a, "byColor[Green].count", 4);
    fyn4::FYNPtr<fyn4::IMapVal> names(db.At(a, "names"));
    fyn4::FYNPtr<fyn4::IStringVal>(names->AddEntry(db.Int32(-3).GetPointee()))->SetValue("minus three");
    // The reference gets a bare id; no asset with this id is created here.
    db.SetTarget(db.At(a, "target"), fyn4::DbObjectId("D2BA853A-8668-704A-A121-1F7DE917B664"));
    fyn4::FYNPtr<fyn4::IClassVal> root(db.At(a, ""));
    fyn4::FYNPtr<fyn4::IClassVal> note(root->AddUserData("note", s.point));
    // Attribute 2 of Point is label, counted from zero after x and y.
    fyn4::FYNPtr<fyn4::IStringVal>(note->GetAttr(2)->GetValue())->SetValue("user data");
    return a;
}

}  // namespace shapes
