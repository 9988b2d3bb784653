// The model of an item whose content is one object-database type: answers
// TypeAccessor (face IDataTypeDescriptor). The type a typedef aliases comes
// back as an accessor on a transient item.
#pragma once

#include "BaseModel.h"
#include "faces/IDataTypeDescriptor.h"

#include <kesta/datamodel/Internal/ModelHandle.h>

#include <fyn4/fyn4.h>

#include <map>
#include <string>

namespace kesta {
namespace datamodel {
namespace Internal {

class CDataTypeDescriptor : public BaseModel, public IDataTypeDescriptor {
public:
    CDataTypeDescriptor();
    ~CDataTypeDescriptor() override;

    // Ties the model to its item, then takes the item's type (a null handle
    // when the library finds none).
    template <class Tie>
    void Initialize(Tie const& tie)
    {
        SetModelHandle(tie);
        m_type = m_handle.GetFYNType();
    }

    // 0x13: the IDataTypeDescriptor face; then as every model.
    IUnspecified* GetInterface(eInterfaceID id, StrongRef<IContext> const& context) override;

    // Without a type: the nil id and empty texts.
    void GetTypeRepresentation(TypeAccessor const& self, fyn4::DbObjectId* id, std::string* idText,
                               std::string* name) override;
    // "" without a type.
    std::string GetTypeAsString(TypeAccessor const& self, bool name) override;
    TypeAccessor::eType GetContentType(TypeAccessor const& self) override;
    void GetEnumDefinition(TypeAccessor const& self, std::map<int, std::string>& items) override;
    TypeAccessor GetAliasedType(TypeAccessor const& self) override;

    fyn4::FYNHandle<fyn4::ITypeAsset> const& GetFYNType() const { return m_type; }

private:
    fyn4::FYNHandle<fyn4::ITypeAsset> m_type;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
