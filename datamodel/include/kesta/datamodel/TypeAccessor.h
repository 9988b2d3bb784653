// Accessor on a type (interface id 0x13, face Internal::IDataTypeDescriptor).
// Each operation hands this accessor and its arguments to the face; an
// accessor without a face answers empty results.
#pragma once

#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <cstdint>
#include <map>
#include <string>

namespace fyn4 {
class DbObjectId;
}

namespace kesta {
namespace datamodel {

class TypeAccessor : public UnspecifiedAccessor {
public:
    // What a type is made of.
    enum eType : std::int32_t {
        eBaseType = 0,
        eEnumType = 1,
        eTypedefType = 2,  // an alias of another type
        eComplexType = 3,  // a class
        eStaticArrayType = 4,
        eDynamicArrayType = 5,
    };

    TypeAccessor();
    TypeAccessor(TypeAccessor const& other);
    TypeAccessor& operator=(TypeAccessor const& other);
    ~TypeAccessor() override;

    eInterfaceID GetAccessorInterfaceID() const override;

    // Fills each part that is asked for (a null pointer is not): the type's
    // object id, that id's text and the type's name.
    void GetTypeRepresentation(fyn4::DbObjectId* id, std::string* idText, std::string* name) const;
    // name true: the type's name; false: its object-id text.
    std::string GetTypeAsString(bool name);
    eType GetContentType();
    // Adds the enumeration's items (value, name) to items; keys already there
    // keep their names. Other types leave items as they are.
    void GetEnumDefinition(std::map<int, std::string>& items) const;
    // The type a typedef aliases; unbound for any other type.
    TypeAccessor GetAliasedType();
};

}  // namespace datamodel
}  // namespace kesta
