// Face IDataDescriptor (interface id 0x12), fetched by DataAccessor: the
// model of one value. Every operation takes the calling accessor first.
#pragma once

#include <kesta/datamodel/DataAccessor.h>
#include <kesta/datamodel/IModifier.h>
#include <kesta/datamodel/IUnspecified.h>
#include <kesta/datamodel/SimpleValue.h>
#include <kesta/datamodel/TypeAccessor.h>

#include <cstdint>
#include <string>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IDataDescriptor : IUnspecified {
    ~IDataDescriptor() override = default;

    virtual DataAccessor::eType GetType(DataAccessor const& self) = 0;
    virtual CSimpleValue GetValue(DataAccessor const& self) = 0;
    virtual std::uint64_t GetNbMembers(DataAccessor const& self) = 0;
    virtual DataAccessor GetMemberAt(DataAccessor const& self, std::uint64_t index) = 0;
    virtual TypeAccessor GetDataType(DataAccessor const& self) = 0;
    virtual std::string GetDisplayName(DataAccessor const& self) = 0;
    virtual void SetDisplayNameOverride(DataAccessor const& self, char const* text) = 0;
    virtual IModifier* GetModifier(DataAccessor const& self) = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
