// The value and type operations of DataAccessor and TypeAccessor: each hands
// the accessor itself and the arguments to the face it fetched.
#include "faces/IDataDescriptor.h"
#include "faces/IDataTypeDescriptor.h"

#include <kesta/datamodel/DataAccessor.h>
#include <kesta/datamodel/TypeAccessor.h>

namespace kesta {
namespace datamodel {

using Internal::IDataDescriptor;
using Internal::IDataTypeDescriptor;

// The value operations down to GetModifier go to the IDataDescriptor face, the type operations
// after them to IDataTypeDescriptor. GetType names eNone as its alternative answer.
DataAccessor::eType DataAccessor::GetType()
{
    return CallInterfaceOr(eNone, &IDataDescriptor::GetType, *this);
}

CSimpleValue DataAccessor::GetValue()
{
    return CallInterface(&IDataDescriptor::GetValue, *this);
}

std::uint64_t DataAccessor::GetNbMembers() const
{
    return CallInterface(&IDataDescriptor::GetNbMembers, *this);
}

DataAccessor DataAccessor::GetMemberAt(std::uint64_t index)
{
    return CallInterface(&IDataDescriptor::GetMemberAt, *this, index);
}

TypeAccessor DataAccessor::GetDataType()
{
    return CallInterface(&IDataDescriptor::GetDataType, *this);
}

std::string DataAccessor::GetDisplayName()
{
    return CallInterface(&IDataDescriptor::GetDisplayName, *this);
}

void DataAccessor::SetDisplayNameOverride(char const* text)
{
    // The text goes on unchecked, null included, because the model gives null its meaning.
    CallInterface(&IDataDescriptor::SetDisplayNameOverride, *this, text);
}

IModifier* DataAccessor::GetModifier() const
{
    return CallInterface(&IDataDescriptor::GetModifier, *this);
}

void TypeAccessor::GetTypeRepresentation(fyn4::DbObjectId* id, std::string* idText, std::string* name) const
{
    // The three targets are passed as they are; CDataTypeDescriptor skips each null one, so a
    // caller can ask for the name alone.
    CallInterface(&IDataTypeDescriptor::GetTypeRepresentation, *this, id, idText, name);
}

std::string TypeAccessor::GetTypeAsString(bool name)
{
    return CallInterface(&IDataTypeDescriptor::GetTypeAsString, *this, name);
}

TypeAccessor::eType TypeAccessor::GetContentType()
{
    // CDataTypeDescriptor also answers eBaseType when it has no type, so this answer alone does
    // not prove that a type is there.
    return CallInterfaceOr(eBaseType, &IDataTypeDescriptor::GetContentType, *this);
}

void TypeAccessor::GetEnumDefinition(std::map<int, std::string>& items) const
{
    // The model adds to the caller's own map, so entries already in it remain.
    CallInterface(&IDataTypeDescriptor::GetEnumDefinition, *this, items);
}

TypeAccessor TypeAccessor::GetAliasedType()
{
    // For a type that is no typedef, CDataTypeDescriptor gives back an accessor bound to nothing.
    return CallInterface(&IDataTypeDescriptor::GetAliasedType, *this);
}

}  // namespace datamodel
}  // namespace kesta
