// Builds typed-buffer layouts and a buffer from any bytes and walks the value
// through DataAccessor and TypeAccessor on a master library: members, values,
// display names and types. The buffer is a heap copy of exactly its bytes, so
// the sanitizers catch any read outside it; the walk checks what the
// accessors answer against one another.
//
// Input: a layout program, then the buffer's bytes (missing program bytes
// read as 0).
//   byte 0      bit 0: every layout goes into the database (else only the
//               root, and members add theirs); bit 1: the root's id names no
//               layout; bits 2-5: number of layouts - 1
//   per layout  op: bits 0-1 kind (base, complex, static array, dynamic
//               array), bits 2-4 name of the array element field, bits 5-7
//               type id: 0-3 one of four shared ids (layouts may collide),
//               else a fresh one
//     base      type id selector, size (0-16)
//     complex   field count (0-5), then per field: layout index, name
//     static    element layout index, count (0-8, or near 2^32 from 250 up)
//     dynamic   element layout index
//   The last layout is the root.
#include <kesta/datamodel/DataAccessor.h>
#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/ItemLibrary.h>
#include <kesta/datamodel/ItemLibraryDictionary.h>
#include <kesta/datamodel/MasterItemLibraryAccessor.h>
#include <kesta/datamodel/SimpleItemID.h>
#include <kesta/datamodel/TypeAccessor.h>

#include "ModuleTypes.h"

#include <buffers/buffers.h>
#include <fyn4/fyn4.h>
#include <fyn4/standin/database.h>
#include <fyn4/standin/tempdir.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace kesta::datamodel;
using Layout = Lumenkast::Ptr<buffers::Descriptor>;

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// The library lives as long as the process.
struct Host {
    fyn4::standin::TempDir tmp;
    fyn4::standin::Database db{tmp.Sub("fuzz")};
    MasterItemLibraryAccessor library;

    Host()
    {
        ItemLibraryDictionary* const itemTypes = testsupport::SetUpModuleTypes().itemTypes;
        Check(itemTypes != nullptr);
        testsupport::RegisterBinaryBufferItemTypes(*itemTypes);
        library = InitializeMasterLibrary(db.mgr(), db.source());
    }
};

Host& Shared()
{
    static Host* const host = new Host();
    return *host;
}

class Program {
public:
    Program(std::uint8_t const* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t Next() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::uint8_t const* Rest() const { return m_data + m_at; }
    std::size_t RestSize() const { return m_size - m_at; }

private:
    std::uint8_t const* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

char const* Name(std::uint8_t selector)
{
    static char const* const names[] = {nullptr, "", "a", "ab", "field", "x", "yz", nullptr};
    return names[selector % 8];
}

std::uint64_t BaseTypeID(std::uint8_t selector)
{
    static std::uint64_t const ids[] = {10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 23, 24, 30, 31, 99, 0};
    return ids[selector % 16];
}

std::vector<Layout> BuildLayouts(Program& program, std::uint8_t header)
{
    std::size_t const count = ((header >> 2) & 0x0F) + 1;
    std::vector<Layout> layouts;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t const op = program.Next();
        std::uint8_t const idSelector = op >> 5;
        std::uint64_t const composedID = idSelector < 4 ? 1000 + idSelector : 2000 + i;
        std::string const name = "L" + std::to_string(i);
        auto pick = [&](std::uint8_t b) { return layouts[b % layouts.size()]; };
        Layout made;
        switch (layouts.empty() ? 0 : op & 3) {
        case 0: {
            std::uint64_t const typeId = BaseTypeID(program.Next());
            made = buffers::Descriptor::MakeBase(typeId, name, program.Next() % 17);
            break;
        }
        case 1: {
            std::vector<buffers::Descriptor::FieldSpec> fields;
            for (std::uint8_t f = program.Next() % 6; f > 0; --f) {
                Layout const child = pick(program.Next());
                fields.push_back({Name(program.Next()), child});
            }
            made = buffers::Descriptor::MakeComplex(composedID, name, fields);
            break;
        }
        case 2: {
            Layout const element = pick(program.Next());
            std::uint8_t const n = program.Next();
            std::uint32_t const elements = n < 250 ? n % 9 : 0xFFFFFFFFu - (n - 250);
            made = buffers::Descriptor::MakeStaticArray(composedID, name, element, elements, Name(op >> 2));
            break;
        }
        default:
            made = buffers::Descriptor::MakeDynamicArray(composedID, name, pick(program.Next()), Name(op >> 2));
            break;
        }
        Check(static_cast<bool>(made));
        layouts.push_back(made);
    }
    return layouts;
}

struct Walk {
    int budget = 400;

    void Type(TypeAccessor type)
    {
        if (!type.IsValid()) {
            return;
        }
        std::string const name = type.GetTypeAsString(true);
        Check(name == type.GetTypeAsString(false));
        (void)type.GetContentType();
        fyn4::DbObjectId id;
        std::string idText = "x";
        type.GetTypeRepresentation(&id, &idText, nullptr);
        Check(id.IsNil() && idText.empty());
        std::map<int, std::string> items;
        type.GetEnumDefinition(items);
        Check(items.empty());
        Check(!type.GetAliasedType().IsValidContext());
    }

    void Data(DataAccessor data, int depth)
    {
        if (--budget < 0 || !data.IsValid()) {
            return;
        }
        DataAccessor::eType const kind = data.GetType();
        CSimpleValue const value = data.GetValue();
        Check(!value.IsValid() || kind == DataAccessor::eBaseValue);
        (void)value.GetStringRepresentation(-1);
        std::string const name = data.GetDisplayName();
        Check(kind == DataAccessor::eNone || !name.empty());
        TypeAccessor const type = data.GetDataType();
        Check(type.IsValid() == (kind != DataAccessor::eNone));
        Type(type);

        std::uint64_t const members = data.GetNbMembers();
        Check(members == 0 || kind != DataAccessor::eBaseValue);
        Check(!data.GetMemberAt(members).IsValidContext());
        if (depth >= 6) {
            return;
        }
        // The first members and the last two: enough to reach the far end
        // of the buffer without walking a huge count.
        for (std::uint64_t i = 0; i < members && budget > 0; ++i) {
            if (i == 6 && members > 8) {
                i = members - 2;
            }
            DataAccessor member = data.GetMemberAt(i);
            Check(member.IsValid());
            Data(member, depth + 1);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    Host& host = Shared();
    Program program(data, size);
    std::uint8_t const header = program.Next();
    std::vector<Layout> const layouts = BuildLayouts(program, header);

    buffers::Database database;
    if (header & 1) {
        for (Layout const& layout : layouts) {
            database.Add(layout);
        }
    }
    std::uint32_t rootID = database.Add(layouts.back());
    if (header & 2) {
        rootID = database.GetDescriptorCount() + 1;
    }
    // Exactly the bytes left, on the heap: one byte past them is outside.
    std::vector<unsigned char> const bytes(program.Rest(), program.Rest() + program.RestSize());
    {
        DataAccessor root;
        root.AttachTo(host.library.GetModel(
            CSimpleItemID(database, buffers::ValuePointer(bytes.data(), bytes.size()), rootID), nullptr));
        Check(root.IsValid() || bytes.empty());
        Walk walk;
        walk.Data(root, 0);
    }
    return 0;
}
