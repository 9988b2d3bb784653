#include <kesta/datamodel/DataAccessor.h>
#include <kesta/datamodel/ItemAccessor.h>
#include <kesta/datamodel/ItemLibraryAccessor.h>
#include <kesta/datamodel/ItemLibraryModifierAccessor.h>
#include <kesta/datamodel/Internal/ItemLibraryInternalAccessor.h>
#include <kesta/datamodel/Internal/ItemLibraryModifierInternalAccessor.h>
#include <kesta/datamodel/LowLevelItemLibraryAccessor.h>
#include <kesta/datamodel/MasterItemLibraryAccessor.h>
#include <kesta/datamodel/SlaveItemLibraryAccessor.h>
#include <kesta/datamodel/TypeAccessor.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

namespace kesta {
namespace datamodel {

// Every kind: the base starts empty, and the copy attaches itself to the
// other's position in the kind's own body, where the kind's interface id is
// known (a copy from another kind fetches its own interface).
#define KESTA_DEFINE_ACCESSOR_KIND(Kind, Base, Id)                 \
    Kind::Kind() : Base() {}                                       \
    Kind::Kind(Kind const& other) : Base()                         \
    {                                                              \
        CopyFromOtherBaseAccessor(other);                          \
    }                                                              \
    Kind& Kind::operator=(Kind const& other)                       \
    {                                                              \
        BaseAccessor::operator=(other);                            \
        return *this;                                              \
    }                                                              \
    Kind::~Kind() = default;                                       \
    eInterfaceID Kind::GetAccessorInterfaceID() const              \
    {                                                              \
        return Id;                                                 \
    }

KESTA_DEFINE_ACCESSOR_KIND(UnspecifiedAccessor, BaseAccessor, kUnspecifiedInterfaceID)
KESTA_DEFINE_ACCESSOR_KIND(DataAccessor, UnspecifiedAccessor, kDataInterfaceID)
KESTA_DEFINE_ACCESSOR_KIND(TypeAccessor, UnspecifiedAccessor, kTypeInterfaceID)
KESTA_DEFINE_ACCESSOR_KIND(ItemLibraryAccessor, BaseAccessor, kItemLibraryInterfaceID)
KESTA_DEFINE_ACCESSOR_KIND(LowLevelItemLibraryAccessor, ItemLibraryAccessor, kLowLevelItemLibraryInterfaceID)
KESTA_DEFINE_ACCESSOR_KIND(MasterItemLibraryAccessor, ItemLibraryAccessor, kMasterItemLibraryInterfaceID)
KESTA_DEFINE_ACCESSOR_KIND(SlaveItemLibraryAccessor, ItemLibraryAccessor, kSlaveItemLibraryInterfaceID)
KESTA_DEFINE_ACCESSOR_KIND(ItemLibraryModifierAccessor, BaseAccessor, kItemLibraryModifierInterfaceID)
KESTA_DEFINE_ACCESSOR_KIND(ItemAccessor, BaseAccessor, kItemInterfaceID)

namespace Internal {
KESTA_DEFINE_ACCESSOR_KIND(ItemLibraryInternalAccessor, ItemLibraryAccessor, kItemLibraryInternalInterfaceID)
KESTA_DEFINE_ACCESSOR_KIND(ItemLibraryModifierInternalAccessor, ItemLibraryModifierAccessor,
                           kItemLibraryModifierInterfaceID)
}

#undef KESTA_DEFINE_ACCESSOR_KIND

}  // namespace datamodel
}  // namespace kesta
