// The models of typed-buffer items: a value at a place in a buffer (face
// IDataDescriptor) and a buffer layout (face IDataTypeDescriptor), read with
// the same accessors as object-database values and types. Their identifiers
// are VolatileBinaryBufferItemIDImpls; members and the value's type come back
// as accessors on new transient items of the same kinds.
//
// The buffers' database is not owned: the host keeps it, and the bytes, alive
// while the models live. Every operation looks the layout up by its id and
// answers empty (0, "", an empty value, an unbound accessor) without one.
#pragma once

#include "BaseModel.h"
#include "faces/IDataDescriptor.h"
#include "faces/IDataTypeDescriptor.h"

#include <kesta/datamodel/Internal/ModelHandle.h>
#include <kesta/datamodel/TypeAccessor.h>

#include <buffers/buffers.h>

#include <cstdint>
#include <map>
#include <string>

namespace kesta {
namespace datamodel {
namespace Internal {

class CBinaryBufferDataDescriptor : public BaseModel, public IDataDescriptor {
public:
    CBinaryBufferDataDescriptor();
    ~CBinaryBufferDataDescriptor() override;

    // Ties the model to its item and takes the item's place in the buffer:
    // database, value bytes and layout id. An identifier of another kind
    // leaves the model without a place.
    void Initialize(ModelHandle const& handle);

    // 0x12: the IDataDescriptor face; then as every model.
    IUnspecified* GetInterface(eInterfaceID id, StrongRef<IContext> const& context) override;

    DataAccessor::eType GetType(DataAccessor const& self) override;
    // Base layouts whose type id has a simple kind; empty when the value holds
    // fewer bytes than that kind needs.
    CSimpleValue GetValue(DataAccessor const& self) override;
    std::uint64_t GetNbMembers(DataAccessor const& self) override;
    // Array elements are named "<index>:" when the element field's name has
    // two characters or more; complex fields by the field's name.
    DataAccessor GetMemberAt(DataAccessor const& self, std::uint64_t index) override;
    // The layout's type item, made on the first call and kept: later calls
    // answer accessors on the same model.
    TypeAccessor GetDataType(DataAccessor const& self) override;
    // The override, else "value of " and the layout's name.
    std::string GetDisplayName(DataAccessor const& self) override;
    // A null text counts as "" and removes the override.
    void SetDisplayNameOverride(DataAccessor const& self, char const* text) override;
    IModifier* GetModifier(DataAccessor const& self) override;

    // The database id of field index's layout; a layout the database does not
    // know yet is added to it (and stays). 0 without a field.
    std::uint32_t GetMemberDescriptorID(std::uint32_t index);

private:
    Lumenkast::Ptr<buffers::Descriptor> GetDescriptor() const;

    std::string m_displayNameOverride;
    buffers::Database* m_database;
    buffers::ValueBuffer m_value;
    std::uint32_t m_descriptorID;
    TypeAccessor m_type;
};

class CBinaryBufferTypeDescriptor : public BaseModel, public IDataTypeDescriptor {
public:
    CBinaryBufferTypeDescriptor();
    ~CBinaryBufferTypeDescriptor() override;

    // Ties the model to its item and takes the item's database and layout id.
    void Initialize(ModelHandle const& handle);

    // 0x13: the IDataTypeDescriptor face; then as every model.
    IUnspecified* GetInterface(eInterfaceID id, StrongRef<IContext> const& context) override;

    // A layout has no object-database identity: the nil id and empty texts.
    void GetTypeRepresentation(TypeAccessor const& self, fyn4::DbObjectId* id, std::string* idText,
                               std::string* name) override;
    // The layout's name, whatever the flag.
    std::string GetTypeAsString(TypeAccessor const& self, bool name) override;
    TypeAccessor::eType GetContentType(TypeAccessor const& self) override;
    // Layouts have no enumerations: the map stays as it is.
    void GetEnumDefinition(TypeAccessor const& self, std::map<int, std::string>& items) override;
    // Unbound: layouts have no aliases.
    TypeAccessor GetAliasedType(TypeAccessor const& self) override;

private:
    Lumenkast::Ptr<buffers::Descriptor> GetDescriptor() const;

    buffers::Database* m_database;
    std::uint32_t m_descriptorID;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
