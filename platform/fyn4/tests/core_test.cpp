#include "shapes.h"

#include <cmath>

namespace {

using fyn4::FYNPtr;
using fyn4::QueryInterfaceRaw;
using fyn4::standin::Get;
using fyn4::standin::GetString;
using shapes::Count;
using shapes::Value;

class CoreTest : public ::testing::Test {
protected:
    fyn4::standin::TempDir tmp;
    fyn4::standin::Database db{tmp.Sub("db")};
    shapes::Schema s{db};
};

TEST(Errors, TextsAndGuard)
{
    fyn4::ExBase::NullPtr e("f", "a/b.h", 102);
    EXPECT_EQ("fyn4::ExBase::NullPtr in f (a/b.h, line 102)", e.GetText());
    EXPECT_STREQ(e.GetText().c_str(), e.what());
    EXPECT_FALSE(fyn4::DisableErrorReportingGuard::IsErrorReportingDisabled());
    {
        fyn4::DisableErrorReportingGuard outer;
        {
            fyn4::DisableErrorReportingGuard inner;
        }
        EXPECT_TRUE(fyn4::DisableErrorReportingGuard::IsErrorReportingDisabled());
    }
    EXPECT_FALSE(fyn4::DisableErrorReportingGuard::IsErrorReportingDisabled());
    EXPECT_EQ(std::string("fyn4::INumericVal<unsigned __int64>"),
              fyn4::INumericVal<unsigned long long>::GetInterfaceName());
    EXPECT_EQ(std::string("fyn4::IValue"), fyn4::IValue::GetInterfaceName());
}

TEST_F(CoreTest, EachValueAnswersOneLeafInterfaceAtOneAddress)
{
    Value i = db.Int32(1);
    EXPECT_NE(nullptr, QueryInterfaceRaw<fyn4::INumericVal<int>>(i.GetPointee()));
    EXPECT_EQ(nullptr, QueryInterfaceRaw<fyn4::INumericVal<long long>>(i.GetPointee()));
    EXPECT_EQ(nullptr, QueryInterfaceRaw<fyn4::INumericVal<unsigned int>>(i.GetPointee()));
    EXPECT_EQ(nullptr, QueryInterfaceRaw<fyn4::IStringVal>(i.GetPointee()));
    Value e = db.Enum(s.color, 2);
    EXPECT_NE(nullptr, QueryInterfaceRaw<fyn4::IEnumVal>(e.GetPointee()));
    EXPECT_EQ(nullptr, QueryInterfaceRaw<fyn4::INumericVal<int>>(e.GetPointee()));
    Value b = db.Bool(true);
    EXPECT_NE(nullptr, QueryInterfaceRaw<fyn4::INumericVal<bool>>(b.GetPointee()));
    EXPECT_EQ(nullptr, QueryInterfaceRaw<fyn4::INumericVal<int>>(b.GetPointee()));
    Value fixed = db.New(s.triple);
    EXPECT_NE(nullptr, QueryInterfaceRaw<fyn4::IArrayVal>(fixed.GetPointee()));
    EXPECT_EQ(nullptr, QueryInterfaceRaw<fyn4::IDynArrayVal>(fixed.GetPointee()));
    Value dyn = db.New(s.points);
    EXPECT_NE(nullptr, QueryInterfaceRaw<fyn4::IDynArrayVal>(dyn.GetPointee()));
    Value meters = db.New(s.meters);  // a typedef value is of the resolved kind
    EXPECT_NE(nullptr, QueryInterfaceRaw<fyn4::INumericVal<double>>(meters.GetPointee()));
    EXPECT_EQ(s.meters, meters->GetType());

    // Every interface of the chain gives the same object.
    Value p = db.New(s.point);
    void* asValue = QueryInterfaceRaw<fyn4::IValue>(p.GetPointee());
    void* asClass = QueryInterfaceRaw<fyn4::IClassVal>(p.GetPointee());
    void* asElement = QueryInterfaceRaw<fyn4::IPathElement>(p.GetPointee());
    EXPECT_EQ(static_cast<fyn4::IValue*>(asValue), static_cast<fyn4::IValue*>(static_cast<fyn4::IClassVal*>(asClass)));
    EXPECT_EQ(static_cast<fyn4::IPathElement*>(p.GetPointee()), static_cast<fyn4::IPathElement*>(asElement));
    fyn4::fynResult r;
    EXPECT_EQ(nullptr, QueryInterfaceRaw<fyn4::IMapVal>(p.GetPointee(), &r));
    EXPECT_EQ(fyn4::FYN_E_NOINTERFACE, r.GetCode());
}

TEST_F(CoreTest, NewValuesHoldDefaults)
{
    Value p = db.New(s.point);
    EXPECT_EQ(0, Get<int>(FYNPtr<fyn4::IAttrVal>(p->GetElement("x"))->GetValue()));
    FYNPtr<fyn4::IClassVal> pc(p);
    ASSERT_EQ(3, pc->GetAttrCount());
    EXPECT_EQ("label", pc->GetAttr(2)->GetAttrType()->GetName());
    EXPECT_EQ("", GetString(pc->GetAttr(2)->GetValue()));
    EXPECT_TRUE(pc->GetAttr(3).IsNull());
    EXPECT_TRUE(pc->GetAttr(-1).IsNull());
    EXPECT_EQ(1, Get<int>(db.New(s.color)));  // the first item
    EXPECT_EQ(0, Get<int>(db.New(db.EnumType("Empty", {}))));
    EXPECT_EQ(3, FYNPtr<fyn4::IArrayVal>(db.New(s.triple))->GetCount());
    EXPECT_EQ(0, FYNPtr<fyn4::IArrayVal>(db.New(s.points))->GetCount());
    EXPECT_EQ(0, FYNPtr<fyn4::IMapVal>(db.New(s.dict))->GetCount());
    EXPECT_TRUE(FYNPtr<fyn4::ISharedRefVal>(db.New(s.ref))->GetTargetId().IsNil());
    EXPECT_FALSE(Get<bool>(db.New(db.Builtin(fyn4::UID_BoolType()))));
}

TEST_F(CoreTest, TypesDescribeThemselves)
{
    EXPECT_EQ("Int32", s.i32.GetName());
    EXPECT_TRUE(s.i32.IsReadOnly());
    EXPECT_EQ("fyn4:builtin#F4B17100-0000-4000-8000-000000000006", s.i32.GetURI());
    FYNPtr<fyn4::ITypeAsset> meters = *s.meters;
    FYNPtr<fyn4::ITypeAsset> dbl = *s.dbl;
    EXPECT_TRUE(meters->IsKindOf(dbl.GetPointee()));
    EXPECT_TRUE(dbl->IsKindOf(meters.GetPointee()));
    EXPECT_FALSE(FYNPtr<fyn4::ITypeAsset>(*s.color)->IsKindOf(FYNPtr<fyn4::ITypeAsset>(*s.i32).GetPointee()));
    EXPECT_FALSE(meters->IsKindOf(nullptr));
    EXPECT_EQ(s.dbl, FYNPtr<fyn4::ITypeDefType>(meters)->GetAliasedType());
    EXPECT_EQ(0, FYNPtr<fyn4::IArrayType>(*s.points)->GetFixedSize());
    EXPECT_EQ(3, FYNPtr<fyn4::IArrayType>(*s.triple)->GetFixedSize());
    FYNPtr<fyn4::IEnumType> color(*s.color);
    ASSERT_EQ(3, color->GetItemCount());
    EXPECT_EQ("Green", color->GetItem(1)->GetName());
    EXPECT_EQ(2, color->GetItem(1)->GetValue());
    EXPECT_TRUE(FYNPtr<fyn4::IClassType>(*s.point).IsValid());
    EXPECT_TRUE(FYNPtr<fyn4::IClassType>(*s.color).IsNull());
    EXPECT_FALSE(FYNPtr<fyn4::ITypeAsset>(*s.point)->IsFactory());
    db.SetFactory(s.point, true);
    EXPECT_TRUE(FYNPtr<fyn4::ITypeAsset>(*s.point)->IsFactory());
    // The kit refuses what breaks the type rules.
    EXPECT_THROW(db.ClassType("Twice", {{"x", s.i32}, {"x", s.str}}), std::invalid_argument);
    EXPECT_THROW(db.MapType("BadKey", s.point, s.i32), std::invalid_argument);
    EXPECT_THROW(db.ArrayType("Huge", s.triple, 1 << 20), std::invalid_argument);
    EXPECT_THROW(db.ClassType("Same", {}, s.point.GetDbObjectId()), std::invalid_argument);
}

TEST_F(CoreTest, ParentsLeadToTheContainer)
{
    shapes::AssetHandle a = shapes::MakeScene(db, s);
    FYNPtr<fyn4::IValueAsset> asset = *a;
    Value root = asset->GetRootValue();
    EXPECT_EQ(static_cast<fyn4::IPathElement*>(asset.GetPointee()), root->GetParent().GetPointee());
    Value x = db.At(a, "origin.x");
    FYNPtr<fyn4::IAttrVal> attr(x->GetParent());
    ASSERT_TRUE(attr.IsValid());
    EXPECT_EQ("x", attr->GetAttrType()->GetName());
    EXPECT_EQ(x.GetPointee(), attr->GetValue().GetPointee());
    Value element = db.At(a, "points[1]");
    EXPECT_EQ(static_cast<fyn4::IPathElement*>(db.At(a, "points").GetPointee()), element->GetParent().GetPointee());
    Value entryValue = db.At(a, "lookup[red]");
    EXPECT_TRUE(FYNPtr<fyn4::IMapEntry>(entryValue->GetParent()).IsValid());
    Value note = FYNPtr<fyn4::IClassVal>(root)->GetUserData("note");
    EXPECT_EQ(static_cast<fyn4::IPathElement*>(root.GetPointee()), note->GetParent().GetPointee());
    // Removed from its container, a value is free.
    FYNPtr<fyn4::IDynArrayVal>(db.At(a, "points"))->Remove(1);
    EXPECT_TRUE(element->GetParent().IsNull());
    EXPECT_TRUE(db.New(s.point)->GetParent().IsNull());
}

TEST_F(CoreTest, CompareAndClone)
{
    shapes::AssetHandle a = shapes::MakeScene(db, s);
    Value root = db.At(a, "");
    Value copy = root->Clone();
    EXPECT_NE(root.GetPointee(), copy.GetPointee());
    EXPECT_EQ(0, root->Compare(copy.GetPointee()));
    EXPECT_TRUE(copy->GetParent().IsNull());
    // Independent: a change in the copy, user data included, is a difference.
    FYNPtr<fyn4::IStringVal>(FYNPtr<fyn4::IClassVal>(FYNPtr<fyn4::IClassVal>(copy)->GetUserData("note"))
                                 ->GetAttr(2)
                                 ->GetValue())
        ->SetValue("changed");
    EXPECT_NE(0, root->Compare(copy.GetPointee()));
    EXPECT_NE(0, root->Compare(nullptr));
    EXPECT_NE(0, db.Int32(1)->Compare(db.Int64(1).GetPointee()));  // other type
    EXPECT_EQ(0, db.Double(NAN)->Compare(db.Double(NAN).GetPointee()));
    EXPECT_EQ(-1, db.Int32(1)->Compare(db.Int32(2).GetPointee()));
    EXPECT_EQ(1, db.String("b")->Compare(db.String("a").GetPointee()));
    EXPECT_EQ(0, db.New(s.meters)->Compare(db.Double(0).GetPointee()));  // same resolved type
}

TEST_F(CoreTest, AssignFollowsTheKindRules)
{
    struct Case {
        char const* name;
        Value to;
        Value from;
        fyn4::FYNRESULT code;
    };
    Value fixedOther = db.New(db.ArrayType("Pair", s.i32, 2));
    Case const cases[] = {
        {"int from double", db.Int32(0), db.Double(-2.75), fyn4::FYN_OK},
        {"uint8 from int", db.UInt8(0), db.Int32(300), fyn4::FYN_OK},
        {"int from huge double", db.Int32(0), db.Double(1e300), fyn4::FYN_OK},
        {"bool from int", db.Bool(false), db.Int32(2), fyn4::FYN_OK},
        {"enum from int", db.Enum(s.color, 1), db.Int64(7), fyn4::FYN_OK},
        {"int from enum", db.Int32(0), db.Enum(s.color, 3), fyn4::FYN_OK},
        {"enum from other enum", db.Enum(s.color, 1), db.New(db.EnumType("Other", {{"A", 5}})), fyn4::FYN_E_TYPEMISMATCH},
        {"string from int", db.String("x"), db.Int32(1), fyn4::FYN_E_TYPEMISMATCH},
        {"int from string", db.Int32(1), db.String("2"), fyn4::FYN_E_TYPEMISMATCH},
        {"class from other class", db.New(s.point), db.New(s.counter), fyn4::FYN_E_TYPEMISMATCH},
        {"fixed from other size", db.New(s.triple), fixedOther, fyn4::FYN_E_TYPEMISMATCH},
        {"dynamic from fixed", db.New(s.row), db.New(s.triple), fyn4::FYN_OK},
        {"map from other map", db.New(s.dict), db.New(s.names), fyn4::FYN_E_TYPEMISMATCH},
        {"from null", db.Int32(9), Value(), fyn4::FYN_E_INVALIDARG},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Value before = c.to->Clone();
        EXPECT_EQ(c.code, c.to->Assign(c.from.GetPointee()));
        if (c.code != fyn4::FYN_OK) {
            EXPECT_EQ(0, c.to->Compare(before.GetPointee()));  // nothing changed
        }
    }
    EXPECT_EQ(-2, Get<int>(cases[0].to));
    EXPECT_EQ(44, Get<int>(cases[1].to));
    EXPECT_EQ(2147483647, Get<int>(cases[2].to));
    EXPECT_TRUE(Get<bool>(cases[3].to));
    EXPECT_EQ(7, Get<int>(cases[4].to));
    EXPECT_EQ(3, Get<int>(cases[5].to));
    EXPECT_EQ(3, FYNPtr<fyn4::IArrayVal>(cases[11].to)->GetCount());

    // Composite assignment keeps the target's attribute objects and replaces
    // user data, also from a value inside the target.
    shapes::AssetHandle a = shapes::MakeScene(db, s);
    Value origin = db.At(a, "origin");
    fyn4::IPathElement* xAttr = origin->GetElement("x").GetPointee();
    Value other = db.New(s.point);
    FYNPtr<fyn4::IClassVal>(other)->AddUserData("tag", s.str);
    ASSERT_EQ(fyn4::FYN_OK, origin->Assign(other.GetPointee()));
    EXPECT_EQ(xAttr, origin->GetElement("x").GetPointee());
    EXPECT_EQ(0, origin->Compare(other.GetPointee()));
    Value note = FYNPtr<fyn4::IClassVal>(db.At(a, ""))->GetUserData("note");
    ASSERT_EQ(fyn4::FYN_OK, note->Assign(db.At(a, "origin").GetPointee()));
    EXPECT_TRUE(FYNPtr<fyn4::IClassVal>(note)->GetUserData("tag").IsValid());
    // An array of a typedef'd element type from one of the plain type.
    Value metersRow = db.New(db.ArrayType("MetersRow", s.meters, 0));
    Value doubles = db.New(db.ArrayType("Doubles", s.dbl, 0));
    FYNPtr<fyn4::IDynArrayVal>(doubles)->Insert(0);
    ASSERT_EQ(fyn4::FYN_OK, metersRow->Assign(doubles.GetPointee()));
    EXPECT_EQ(s.meters, FYNPtr<fyn4::IArrayVal>(metersRow)->GetElementAt(0)->GetType());
}

TEST_F(CoreTest, UserDataMapsAndDynamicArrays)
{
    FYNPtr<fyn4::IClassVal> p(db.New(s.point));
    Value a = p->AddUserData("b", s.i32);
    ASSERT_TRUE(a.IsValid());
    EXPECT_TRUE(p->AddUserData("b", s.str).IsNull());  // never replaced
    EXPECT_TRUE(p->AddUserData("c", shapes::TypeHandle()).IsNull());
    p->AddUserData("a", s.str);
    auto it = p->GetUserDataIterator();
    p->RemoveUserData("a");  // the walk is over a copy
    ASSERT_FALSE(it.AtEnd());
    EXPECT_EQ("a", it.Key());
    it.Next();
    EXPECT_EQ("b", it.Key());
    EXPECT_EQ(a.GetPointee(), it.Value().GetPointee());
    it.Next();
    EXPECT_TRUE(it.AtEnd());
    EXPECT_EQ(fyn4::FYN_E_NOTFOUND, p->RemoveUserData("a"));
    EXPECT_TRUE(p->GetUserData("a").IsNull());

    FYNPtr<fyn4::IMapVal> m(db.New(s.dict));
    Value v = m->AddEntry(db.String("k").GetPointee());
    ASSERT_TRUE(v.IsValid());
    EXPECT_TRUE(m->AddEntry(db.String("k").GetPointee()).IsNull());
    EXPECT_TRUE(m->AddEntry(db.Int32(1).GetPointee()).IsNull());  // wrong key type
    m->AddEntry(db.String("a").GetPointee());
    EXPECT_EQ("a", GetString(m->GetEntryAt(0)->GetKey()));
    EXPECT_EQ(v.GetPointee(), m->GetValue(db.String("k").GetPointee()).GetPointee());
    EXPECT_EQ(fyn4::FYN_OK, m->RemoveEntry(db.String("k").GetPointee()));
    EXPECT_EQ(fyn4::FYN_E_NOTFOUND, m->RemoveEntry(db.String("k").GetPointee()));
    EXPECT_EQ(1, m->GetCount());
    // An enumeration map takes integer keys, converted.
    FYNPtr<fyn4::IMapVal> bc(db.New(s.byColor));
    EXPECT_TRUE(bc->AddEntry(db.Int32(2).GetPointee()).IsValid());
    EXPECT_TRUE(bc->GetValue(db.Enum(s.color, 2).GetPointee()).IsValid());

    FYNPtr<fyn4::IDynArrayVal> arr(db.New(s.row));
    EXPECT_TRUE(arr->Insert(1).IsNull());
    FYNPtr<fyn4::INumericVal<int>>(arr->Insert(0))->SetValue(2);
    FYNPtr<fyn4::INumericVal<int>>(arr->Insert(0))->SetValue(1);
    FYNPtr<fyn4::INumericVal<int>>(arr->Insert(2))->SetValue(3);
    ASSERT_EQ(3, arr->GetCount());
    EXPECT_EQ(1, Get<int>(arr->GetElementAt(0)));
    EXPECT_EQ(3, Get<int>(arr->GetElementAt(2)));
    EXPECT_TRUE(arr->GetElementAt(3).IsNull());
    EXPECT_EQ(fyn4::FYN_E_INVALIDARG, arr->Remove(3));
    EXPECT_EQ(fyn4::FYN_OK, arr->Remove(0));
    EXPECT_EQ(2, Get<int>(arr->GetElementAt(0)));
}

TEST_F(CoreTest, EditsMarkTheOwningAssetDirty)
{
    shapes::AssetHandle a = shapes::MakeScene(db, s);
    ASSERT_EQ(fyn4::FYN_OK, db.Commit());
    EXPECT_FALSE(a.IsDirty());
    EXPECT_FALSE(s.point.IsDirty());
    auto edits = {
        +[](fyn4::standin::Database& d, shapes::AssetHandle const& h) { d.SetScalar(h, "points[1].x", 99); },
        +[](fyn4::standin::Database& d, shapes::AssetHandle const& h) { d.SetScalar(h, "byColor[Green].count", 1); },
        +[](fyn4::standin::Database& d, shapes::AssetHandle const& h) {
            FYNPtr<fyn4::IClassVal>(d.At(h, ""))->RemoveUserData("note");
        },
        +[](fyn4::standin::Database& d, shapes::AssetHandle const& h) {
            FYNPtr<fyn4::IDynArrayVal>(d.At(h, "grid[0]"))->Insert(0);
        },
        +[](fyn4::standin::Database& d, shapes::AssetHandle const& h) { h->Rename("other"); },
        +[](fyn4::standin::Database& d, shapes::AssetHandle const& h) {
            fyn4::Stamping::DirtyStamp(fyn4::HandleCast<fyn4::IAsset>(h), "Version Stamp");
        },
        +[](fyn4::standin::Database& d, shapes::AssetHandle const& h) { d.SetMetaData(h, "k", d.Int32(1)); },
        +[](fyn4::standin::Database& d, shapes::AssetHandle const& h) {
            FYNPtr<fyn4::IMetaData>(*h->GetMetaData("k"))->GetValue()->Assign(d.Int32(2).GetPointee());
        },
    };
    int n = 0;
    for (auto edit : edits) {
        SCOPED_TRACE(n++);
        ASSERT_EQ(fyn4::FYN_OK, db.Commit());
        ASSERT_FALSE(a.IsDirty());
        edit(db, a);
        EXPECT_TRUE(a.IsDirty());
    }
    // A free value's edits touch no asset.
    ASSERT_EQ(fyn4::FYN_OK, db.Commit());
    Value free = db.At(a, "origin")->Clone();
    fyn4::standin::SetScalarValue(FYNPtr<fyn4::IAttrVal>(free->GetElement("x"))->GetValue(), 5LL);
    EXPECT_FALSE(a.IsDirty());
}

TEST_F(CoreTest, HandlesAndKindChange)
{
    shapes::AssetHandle a = shapes::MakeScene(db, s);
    db.SetMetaData(a, "Tags", db.String("red"));
    fyn4::FYNHandle<fyn4::IDbObject> asObject = fyn4::HandleCast<fyn4::IDbObject>(a);
    EXPECT_TRUE(asObject.IsValid());
    EXPECT_EQ(a.GetDbObjectId(), asObject.GetDbObjectId());
    EXPECT_EQ("scene", asObject.GetName());
    EXPECT_TRUE(fyn4::HandleCast<fyn4::ITypeAsset>(asObject).IsNull());  // an asset is not a type
    EXPECT_TRUE(fyn4::HandleCast<fyn4::IAsset>(a).IsValid());
    fyn4::FYNHandle<fyn4::IDbObject> typeObject = fyn4::HandleCast<fyn4::IDbObject>(s.point);
    EXPECT_EQ(s.point, fyn4::HandleCast<fyn4::ITypeAsset>(typeObject));
    fyn4::FYNHandle<fyn4::IMetaData> meta = a->GetMetaData("Tags");
    fyn4::FYNHandle<fyn4::IDbObject> metaObject = fyn4::HandleCast<fyn4::IDbObject>(meta);
    EXPECT_TRUE(metaObject.IsValid());
    EXPECT_EQ(meta.GetDbObjectId(), metaObject.GetDbObjectId());
    // From the wrapped object back to its handle.
    FYNPtr<fyn4::IDbObject> typeObj(*s.point);
    EXPECT_EQ(s.point, fyn4::HandleCast<fyn4::ITypeAsset>(typeObj->GetHandle()));

    fyn4::FYNHandle<fyn4::IValueAsset> none;
    EXPECT_TRUE(none.IsNull());
    EXPECT_FALSE(none.IsValid());
    EXPECT_TRUE((*none).IsNull());
    EXPECT_THROW(none.operator->(), fyn4::DbCacheEx::NullHandle);
    EXPECT_EQ("", none.GetName());
    EXPECT_TRUE(none.GetDataSource().IsNull());
    EXPECT_TRUE(fyn4::HandleCast<fyn4::IDbObject>(none).IsNull());
    EXPECT_EQ(tmp.Sub("db") + "#" + a.GetDbObjectId().GetStr(), a.GetURI());
    EXPECT_EQ(tmp.Sub("db"), db.source()->GetLocation(fyn4::FYNHandle<fyn4::IDbObject>()));
}

TEST_F(CoreTest, ManagerLookupsDeletedObjectsAndPrints)
{
    shapes::AssetHandle a = shapes::MakeScene(db, s);
    fyn4::DbObjectId const id = a.GetDbObjectId();
    fyn4::IDataModelMgr* mgr = db.mgr();
    EXPECT_EQ(a, mgr->GetValueAsset(id));
    EXPECT_TRUE(mgr->GetDeletedValueAsset(id).IsNull());
    EXPECT_TRUE(mgr->GetDbObject(id).IsValid());
    EXPECT_TRUE(mgr->FindObject(id).IsValue());
    EXPECT_EQ("scene", mgr->FindObject(id).GetName());
    EXPECT_FALSE(mgr->FindObject(s.point.GetDbObjectId()).IsValue());
    EXPECT_FALSE(mgr->FindObject(s.point.GetDbObjectId()).IsNull());
    EXPECT_TRUE(mgr->FindObject(fyn4::DbObjectId("bad")).IsNull());
    EXPECT_TRUE(mgr->GetValueAsset(s.point.GetDbObjectId()).IsNull());  // a type is not a value asset

    db.Delete(a);
    EXPECT_TRUE(mgr->GetValueAsset(id).IsNull());
    EXPECT_TRUE(mgr->GetDbObject(id).IsNull());
    EXPECT_TRUE(mgr->FindObject(id).IsNull());
    EXPECT_EQ(a, mgr->GetDeletedValueAsset(id));
    EXPECT_TRUE(a.IsValid());  // earlier handles stay valid

    fyn4::standin::DebugCapture cap;
    EXPECT_TRUE(mgr->GetTypeAsset(id).IsNull());
    EXPECT_TRUE(mgr->GetDeletedTypeAsset(s.point.GetDbObjectId()).IsNull());
    {
        fyn4::DisableErrorReportingGuard quiet;
        EXPECT_TRUE(mgr->GetTypeAsset(fyn4::DbObjectId()).IsNull());
    }
    ASSERT_EQ(2u, cap.Messages().size());
    EXPECT_EQ("fyn4: no type asset with id " + id.GetStr(), cap.Messages()[0]);
    EXPECT_EQ("fyn4: no type asset with id " + s.point.GetDbObjectId().GetStr(), cap.Messages()[1]);

    db.Delete(s.color);
    EXPECT_TRUE(mgr->GetDeletedTypeAsset(s.color.GetDbObjectId()).IsValid());

    db.SetLookupFault(fyn4::standin::LookupFault::kThrow);
    try {
        mgr->GetValueAsset(id);
        FAIL() << "no exception";
    } catch (fyn4::DbCacheEx::NullHandle const&) {
        FAIL() << "the plain fault is not a null handle";
    } catch (fyn4::DbCacheEx const&) {
    }
    db.SetLookupFault(fyn4::standin::LookupFault::kNullHandle);
    EXPECT_THROW(mgr->GetTypeAsset(id), fyn4::DbCacheEx::NullHandle);
    EXPECT_THROW(mgr->FindObject(id), fyn4::DbCacheEx::NullHandle);
    db.SetLookupFault(fyn4::standin::LookupFault::kNone);
    EXPECT_TRUE(mgr->GetDeletedValueAsset(id).IsValid());
}

TEST_F(CoreTest, MetaDataPlacementAndStamps)
{
    shapes::AssetHandle a = db.ValueAsset("p", s.point);
    fyn4::FYNHandle<fyn4::IMetaData> m = a->AddMetaData("k", s.i32);
    ASSERT_TRUE(m.IsValid());
    EXPECT_TRUE(a->AddMetaData("k", s.str).IsNull());
    EXPECT_TRUE(m.GetDataSource().IsNull());  // not placed yet
    EXPECT_EQ(m, db.mgr()->GetItemMetaData(a.GetDbObjectId(), "k"));
    EXPECT_FALSE(db.mgr()->GetItemMetaData(a.GetDbObjectId(), "other").IsValid());
    EXPECT_EQ(fyn4::FYN_E_INVALIDARG, db.mgr()->PlaceNewObject(fyn4::FYNHandle<fyn4::IDbObject>(), db.source()));
    EXPECT_EQ(fyn4::FYN_E_INVALIDARG, db.mgr()->PlaceNewObject(fyn4::HandleCast<fyn4::IDbObject>(m), nullptr));
    EXPECT_EQ(fyn4::FYN_OK, db.mgr()->PlaceNewObject(fyn4::HandleCast<fyn4::IDbObject>(m), db.source()));
    EXPECT_EQ(db.source(), m.GetDataSource().GetPointee());
    Value v = FYNPtr<fyn4::IMetaData>(*m)->GetValue();
    EXPECT_EQ(fyn4::FYN_OK, a->RemoveMetaData("k"));
    EXPECT_EQ(fyn4::FYN_E_NOTFOUND, a->RemoveMetaData("k"));
    EXPECT_FALSE(m.IsValid());
    EXPECT_TRUE(v->GetParent().IsNull());  // its metadata object is gone: a free value
    EXPECT_TRUE(db.mgr()->GetDbObject(m.GetDbObjectId()).IsNull());

    fyn4::FYNHandle<fyn4::IAsset> asAsset = fyn4::HandleCast<fyn4::IAsset>(a);
    EXPECT_TRUE(fyn4::Stamping::GetStamp(asAsset, "Version Stamp").IsZero());
    fyn4::Stamping::DirtyStamp(asAsset, "Version Stamp");
    QelUID const first = fyn4::Stamping::GetStamp(asAsset, "Version Stamp");
    EXPECT_FALSE(first.IsZero());
    fyn4::Stamping::DirtyStamp(asAsset, "Version Stamp");
    EXPECT_NE(first, fyn4::Stamping::GetStamp(asAsset, "Version Stamp"));
    fyn4::Stamping::SetStamp(asAsset, "Version Stamp", first);
    EXPECT_EQ(first, fyn4::Stamping::GetStamp(asAsset, "Version Stamp"));
    fyn4::Stamping::SetStamp(fyn4::FYNHandle<fyn4::IAsset>(), "Version Stamp", first);  // nothing to do
    EXPECT_TRUE(fyn4::Stamping::GetStamp(fyn4::FYNHandle<fyn4::IAsset>(), "Version Stamp").IsZero());
}

TEST_F(CoreTest, SourcesAndVariables)
{
    fyn4::IDataSource* ro = db.AddSource(tmp.Sub("ro"), fyn4::IDataSource::kReadOnly);
    shapes::AssetHandle fac =
        db.ValueAsset("ref", s.point, fyn4::DbObjectId("D2BA853A-8668-704A-A121-1F7DE917B664"), ro);
    EXPECT_TRUE(fac.IsReadOnly());
    EXPECT_EQ(fyn4::IDataSource::kReadOnly, fac.GetDataSource()->GetPermission());
    shapes::AssetHandle rw = db.ValueAsset("rw", s.point);
    EXPECT_FALSE(rw.IsReadOnly());
    db.SetReadOnly(rw, true);
    EXPECT_TRUE(rw.IsReadOnly());

    db.SetAppVar("FYN_LIB_DIR", "/lib/dir");
    db.SetIncludePaths({"a", "", "b", "a"});
    db.SetIncludeNames({"x.h"});
    EXPECT_EQ("/lib/dir", db.mgr()->GetNamedValue("FYN_LIB_DIR"));
    EXPECT_EQ("", db.mgr()->GetNamedValue("NONE"));
    EXPECT_EQ("", db.mgr()->GetNamedValue(nullptr));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "a"}), db.mgr()->GetIncludePaths());
    EXPECT_EQ((std::vector<std::string>{"x.h"}), db.mgr()->GetIncludeNames());
    fyn4::Vector<fyn4::AppVar> vars{{"first", "1"}};
    db.mgr()->GetApplicationVariables(vars);
    ASSERT_EQ(4u, vars.size());
    EXPECT_EQ("first", vars[0].m_name);
    EXPECT_EQ("FYN_LIB_DIR", vars[1].m_name);
}

TEST(Instance, ManagerHoldsTheInstanceAndIsOnePerInstance)
{
    fyn4::standin::TempDir tmp;
    FYNPtr<fyn4::IDataModelMgr> mgr;
    fyn4::IFYNInstance* raw = nullptr;
    {
        FYNPtr<fyn4::IFYNInstance> instance = fyn4::CreateFYNInstance(tmp.Sub("i"), true, {{"A", "1"}}, false);
        raw = instance.GetPointee();
        mgr = fyn4::IDataModelMgr::GetMgr(raw);
        EXPECT_EQ(mgr.GetPointee(), fyn4::IDataModelMgr::GetMgr(raw).GetPointee());
        EXPECT_EQ(tmp.Sub("i"), instance->GetPath());
    }
    // Only the manager holds the instance now.
    EXPECT_EQ(raw, mgr->GetInstance().GetPointee());
    EXPECT_TRUE(mgr->GetInstance()->IsOpen());
    EXPECT_EQ("1", mgr->GetNamedValue("A"));
    EXPECT_EQ(tmp.Sub("i"), mgr->GetDataSource()->GetLocation(fyn4::FYNHandle<fyn4::IDbObject>()));
    EXPECT_TRUE(fyn4::IDataModelMgr::GetMgr(nullptr).IsNull());
    EXPECT_TRUE(fyn4::IXMLService::GetXMLService(nullptr).IsNull());
    EXPECT_EQ(fyn4::ICppService::GetCppService(raw).GetPointee(), fyn4::ICppService::GetCppService(raw).GetPointee());
    EXPECT_EQ(fyn4::IXMLService::GetXMLService(raw).GetPointee(), fyn4::IXMLService::GetXMLService(raw).GetPointee());
}

TEST(Instance, ValuesAndSourcesOutliveTheClosedInstance)
{
    fyn4::standin::TempDir tmp;
    Value root;
    Value x;
    FYNPtr<fyn4::IDataSource> source;
    shapes::AssetHandle handle;
    std::string text;
    {
        fyn4::standin::Database db(tmp.Sub("db"));
        shapes::Schema s(db);
        handle = shapes::MakeScene(db, s);
        root = db.At(handle, "");
        x = db.At(handle, "origin.x");
        text = db.Text(root);
        source = db.source();
        db.instance()->Close();
        db.instance()->Close();  // twice does nothing
        EXPECT_EQ(fyn4::FYN_E_CLOSED, db.Commit());
        EXPECT_TRUE(db.mgr()->GetValueAsset(handle.GetDbObjectId()).IsNull());
        fyn4::FYNPtr<fyn4::IDataSource> opened;
        EXPECT_EQ(fyn4::FYN_E_CLOSED, fyn4::IMultiFileDataSource::Create(tmp.Sub("db"), 0, 0, true, db.mgr(), &opened));
    }
    // The database is gone; what is still held keeps working.
    EXPECT_FALSE(handle.IsValid());
    EXPECT_TRUE((*handle).IsNull());
    EXPECT_TRUE(root->GetType().IsNull());
    EXPECT_TRUE(root->GetParent().IsNull());
    EXPECT_EQ(-4, Get<int>(x));
    EXPECT_EQ(-4, Get<int>(FYNPtr<fyn4::IAttrVal>(root->GetElement("origin.x"))->GetValue()));
    EXPECT_EQ(text, fyn4::standin::Text(nullptr, root));
    EXPECT_EQ(0, root->Compare(root->Clone().GetPointee()));
    EXPECT_EQ(fyn4::IDataSource::kNoAccess, source->GetPermission());
    EXPECT_EQ(tmp.Sub("db"), source->GetLocation(fyn4::FYNHandle<fyn4::IDbObject>()));
}

TEST_F(CoreTest, ReferenceCountsBalance)
{
    shapes::AssetHandle a = shapes::MakeScene(db, s);
    Value root = db.At(a, "");
    fyn4::IValue* raw = root.GetPointee();
    std::uint32_t const start = Count(raw);
    std::uint32_t const instanceStart = Count(db.instance());
    {
        Value again = db.At(a, "");
        FYNPtr<fyn4::IClassVal> asClass(root);
        FYNPtr<fyn4::IPathElement> parentOfOrigin = db.At(a, "origin")->GetParent();
        FYNPtr<fyn4::IPathElement> entry = root->GetElement("lookup[red]");
        auto it = FYNPtr<fyn4::IClassVal>(root)->GetUserDataIterator();
        Value copy = root->Clone();
        shapes::AssetHandle h1 = a;
        shapes::AssetHandle h2;
        h2 = h1;
        fyn4::FYNHandle<fyn4::IDbObject> h3 = fyn4::HandleCast<fyn4::IDbObject>(h2);
        fyn4::FYNPtr<fyn4::IXMLService> xml = fyn4::IXMLService::GetXMLService(db.instance());
        std::string out;
        xml->Write(root.GetPointee(), out, 0);
        fyn4::CElementIterator read = xml->Read(out, db.source(), fyn4::DbObjectId(), false);
        EXPECT_FALSE(read.AtEnd());
        EXPECT_GT(Count(raw), start);
        EXPECT_GT(Count(db.instance()), instanceStart);
    }
    EXPECT_EQ(start, Count(raw));
    EXPECT_EQ(instanceStart, Count(db.instance()));
    // A fresh value's only holder owns its only reference.
    Value fresh = db.New(s.point);
    EXPECT_EQ(1u, Count(fresh.GetPointee()));
}

}  // namespace
