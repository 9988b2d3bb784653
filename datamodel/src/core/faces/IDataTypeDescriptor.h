// Face IDataTypeDescriptor (interface id 0x13), fetched by TypeAccessor: the
// model of one type. Every operation takes the calling accessor first.
#pragma once

#include <kesta/datamodel/IUnspecified.h>
#include <kesta/datamodel/TypeAccessor.h>

#include <map>
#include <string>

namespace fyn4 {
class DbObjectId;
}

namespace kesta {
namespace datamodel {
namespace Internal {

struct IDataTypeDescriptor : IUnspecified {
    ~IDataTypeDescriptor() override = default;

    // Each pointer may be null.
    virtual void GetTypeRepresentation(TypeAccessor const& self, fyn4::DbObjectId* id, std::string* idText,
                                       std::string* name) = 0;
    virtual std::string GetTypeAsString(TypeAccessor const& self, bool name) = 0;
    virtual TypeAccessor::eType GetContentType(TypeAccessor const& self) = 0;
    virtual void GetEnumDefinition(TypeAccessor const& self, std::map<int, std::string>& items) = 0;
    virtual TypeAccessor GetAliasedType(TypeAccessor const& self) = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
