// Face ILowLevelItemLibrary (interface id 0x22), fetched by LowLevelItemLibraryAccessor:
// object-database objects and type identifiers at a lower level than models.
// Declared ahead of its implementation so that accessors and callers can
// reach it; operations in slot order, after IItemLibrary's.
#pragma once

#include "IItemLibrary.h"

#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/SimpleValue.h>

#include <fyn4/fyn4.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IContentInfo;

struct ILowLevelItemLibrary : IItemLibrary {
    using ArgumentList = TypeItemIDImpl::ArgumentList;

    // The library's data-model manager, borrowed; null when unset.
    virtual fyn4::IDataModelMgr* GetDataModelMgr() = 0;
    virtual ItemID BuildTypeItemID(char const* typeId) = 0;
    virtual void ConvertSimpleValue(CSimpleValue& value) = 0;
    virtual ItemID DeriveTypeItemID(ItemID const& type, std::uint64_t argument) = 0;
    virtual ItemID ResolveTypeItemID(ItemID const& type) = 0;
    virtual ItemID SpecializeTypeItemID(ItemID const& type, ArgumentList const& arguments) = 0;
    virtual ItemID BuildSpecializedTypeItemID(std::string const& name, ArgumentList const& arguments) = 0;
    virtual void PersistContent() = 0;
    virtual std::vector<IContentInfo*> const& GetContent() = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
