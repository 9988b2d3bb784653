// Accessor on a value (interface id 0x12, face Internal::IDataDescriptor).
// Each operation hands this accessor and its arguments to the face; an
// accessor without a face answers empty results.
#pragma once

#include <kesta/datamodel/IModifier.h>
#include <kesta/datamodel/SimpleValue.h>
#include <kesta/datamodel/TypeAccessor.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <cstdint>
#include <string>

namespace kesta {
namespace datamodel {

class DataAccessor : public UnspecifiedAccessor {
public:
    // What a value is made of.
    enum eType : std::int32_t {
        eNone = 0,          // no value
        eBaseValue = 1,     // anything without members
        eComplexValue = 2,  // a class value
        eStaticArray = 3,
        eDynamicArray = 4,
    };

    DataAccessor();
    DataAccessor(DataAccessor const& other);
    DataAccessor& operator=(DataAccessor const& other);
    ~DataAccessor() override;

    eInterfaceID GetAccessorInterfaceID() const override;

    eType GetType();
    CSimpleValue GetValue();
    // Class attributes or array elements; 0 for anything else.
    std::uint64_t GetNbMembers() const;
    // The member at index, on an item of its own; unbound past the end.
    DataAccessor GetMemberAt(std::uint64_t index);
    TypeAccessor GetDataType();
    // The attribute name or element index under which the value sits in its
    // parent, unless an override is set.
    std::string GetDisplayName();
    // "" removes the override.
    void SetDisplayNameOverride(char const* text);
    IModifier* GetModifier() const;
};

}  // namespace datamodel
}  // namespace kesta
