// Any text through the database's value text form and the simple-value text
// form: neither reader may crash or read past the text, and whatever value a
// text yields must write out as text that reads back.
#include <kesta/datamodel/FYNUtils.h>
#include <kesta/datamodel/SimpleValue.h>

#include <fyn4/fyn4.h>
#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using kesta::datamodel::CSimpleValue;
namespace Internal = kesta::datamodel::Internal;

// A few user types with fixed ids, so that seeds can name them:
//   Color  E0000000-0000-4000-8000-000000000001 (enum)
//   Point  E0000000-0000-4000-8000-000000000002 (class x:Int32, y:Int32, label:String, color:Color)
//   Points E0000000-0000-4000-8000-000000000003 (dynamic array of Point)
//   Dict   E0000000-0000-4000-8000-000000000004 (map String -> Double)
//   Meters E0000000-0000-4000-8000-000000000005 (typedef of Double)
struct Fixture {
    fyn4::standin::TempDir tmp;
    fyn4::standin::Database db{tmp.Sub("fuzz")};

    Fixture()
    {
        auto const i32 = db.Builtin(fyn4::UID_Int32Type());
        auto const dbl = db.Builtin(fyn4::UID_DoubleType());
        auto const str = db.Builtin(fyn4::UID_StringType());
        auto const color =
            db.EnumType("Color", {{"Red", 1}, {"Green", 2}}, fyn4::DbObjectId("E0000000-0000-4000-8000-000000000001"));
        auto const point = db.ClassType("Point", {{"x", i32}, {"y", i32}, {"label", str}, {"color", color}},
                                        fyn4::DbObjectId("E0000000-0000-4000-8000-000000000002"));
        db.ArrayType("Points", point, 0, fyn4::DbObjectId("E0000000-0000-4000-8000-000000000003"));
        db.MapType("Dict", str, dbl, fyn4::DbObjectId("E0000000-0000-4000-8000-000000000004"));
        db.TypeDef("Meters", dbl, fyn4::DbObjectId("E0000000-0000-4000-8000-000000000005"));
    }
};

Fixture& Shared()
{
    static Fixture* const fixture = new Fixture();  // lives as long as the process
    return *fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    Fixture& f = Shared();
    fyn4::IDataModelMgr* const mgr = f.db.mgr();
    std::string const text(reinterpret_cast<char const*>(data), size);

    fyn4::FYNPtr<fyn4::IValue> const value = Internal::CreateValueFromStringBuffer(text, mgr);
    CSimpleValue const simple = Internal::CreateSimpleValueFromStringBuffer(text, mgr);
    if (value.IsValid() != simple.IsValid()) {
        std::abort();
    }
    if (simple.IsValid()) {
        std::string const written = Internal::CreateStringBufferFromSimpleValue(simple, mgr);
        if (Internal::CreateValueFromStringBuffer(written, mgr).IsNull()) {
            std::abort();
        }
    }

    // The simple-value text form reads a zero-terminated text as any kind,
    // out-of-range kinds included.
    for (int kind = -1; kind <= CSimpleValue::kLastSimpleType + 1; ++kind) {
        CSimpleValue v;
        v.SetFromStringRepresentation(text.c_str(), static_cast<CSimpleValue::eType>(kind));
        (void)v.GetStringRepresentation(-1);
        (void)v.GetStringRepresentation(static_cast<int>(size % 40));
    }
    return 0;
}
