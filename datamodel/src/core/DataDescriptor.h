// The model of an item whose content is one object-database value: answers
// DataAccessor (face IDataDescriptor). Its members and its type come back as
// accessors on transient items, modelled by the library like any other.
#pragma once

#include "BaseModel.h"
#include "faces/IDataDescriptor.h"

#include <kesta/datamodel/Internal/ModelHandle.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <fyn4/fyn4.h>

#include <memory>
#include <string>
#include <utility>

namespace kesta {
namespace datamodel {
namespace Internal {

struct TransientItem;

class CDataDescriptor : public BaseModel, public IDataDescriptor {
public:
    CDataDescriptor();
    ~CDataDescriptor() override;

    // Ties the model to its item, then takes a reference to the item's value
    // (none when the library finds no value).
    void Initialize(ModelHandle const& handle)
    {
        SetModelHandle(handle);
        m_value = m_handle.GetFYNValue();
        TellKind();
    }
    // The library has resolved the value already.
    void Initialize(ModelTie const& tie)
    {
        if (tie.ownValue != nullptr) {
            m_value = std::move(*tie.ownValue);
        } else {
            m_value = tie.value;
        }
        SetModelHandle(tie);
        TellKind();
    }

    // 0x12: the IDataDescriptor face; then as every model.
    IUnspecified* GetInterface(eInterfaceID id, StrongRef<IContext> const& context) override;

    DataAccessor::eType GetType(DataAccessor const& self) override;
    // Empty when there is no value.
    CSimpleValue GetValue(DataAccessor const& self) override;
    std::uint64_t GetNbMembers(DataAccessor const& self) override;
    DataAccessor GetMemberAt(DataAccessor const& self, std::uint64_t index) override;
    TypeAccessor GetDataType(DataAccessor const& self) override;
    std::string GetDisplayName(DataAccessor const& self) override;
    // A null text counts as "" and removes the override.
    void SetDisplayNameOverride(DataAccessor const& self, char const* text) override;
    // Values here are not edited through a modifier: null.
    IModifier* GetModifier(DataAccessor const& self) override;

    fyn4::IValue* GetFYNValue() const { return m_value.GetPointee(); }

private:
    void TellKind();

    fyn4::FYNPtr<fyn4::IValue> m_value;
    // The value's faces when it is a class or an array value, borrowed from
    // m_value: a value keeps its kind, and its members are asked for by index.
    fyn4::IClassVal* m_class = nullptr;
    fyn4::IArrayVal* m_array = nullptr;
    std::unique_ptr<std::string> m_displayNameOverride;  // none: no override
};

// Binds target to the model of a transient item, asked of the library that
// the handle is tied to (a new model on a new client context); target stays
// unbound when the item is not valid or no model is made.
void BindTransientItemModel(ModelMainHandle const& handle, ItemID const& item, BaseAccessor& target);
// The same for an item handed over whole (TransientModels.h).
void BindTransientItemModel(ModelMainHandle const& handle, TransientItem& item, BaseAccessor& target);

// The same model seen through an accessor of the asked kind (its face
// fetched); unbound when no model is made.
template <class Accessor>
Accessor GetTransientItemAccessor(ModelMainHandle const& handle, ItemID const& item)
{
    Accessor accessor;
    BindTransientItemModel(handle, item, accessor);
    return accessor;
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
