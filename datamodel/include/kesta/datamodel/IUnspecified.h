// Interface ids and the root of every data-side interface.
//
// One integer space numbers the accessor kinds, the interfaces (faces) that
// data objects answer to, and the tags of notify-list clients.
#pragma once

namespace kesta {
namespace datamodel {

enum eInterfaceID : unsigned int {
    // Accessor kinds and the faces they fetch.
    kUnspecifiedInterfaceID = 0,            // UnspecifiedAccessor: the data object itself
    kDataInterfaceID = 0x12,                // DataAccessor: Internal::IDataDescriptor
    kTypeInterfaceID = 0x13,                // TypeAccessor: Internal::IDataTypeDescriptor
    kItemLibraryInterfaceID = 0x20,         // ItemLibraryAccessor: Internal::IItemLibrary
    kItemLibraryInternalInterfaceID = 0x21, // Internal::ItemLibraryInternalAccessor
    kLowLevelItemLibraryInterfaceID = 0x22, // LowLevelItemLibraryAccessor
    kItemLibraryModifierInterfaceID = 0x23, // ItemLibraryModifierAccessor
    kItemInterfaceID = 0x24,                // ItemAccessor: Internal::IItem
    kMasterItemLibraryInterfaceID = 0x2C,   // MasterItemLibraryAccessor
    kSlaveItemLibraryInterfaceID = 0x2D,    // SlaveItemLibraryAccessor

    // Faces that no accessor kind uses.
    kContextBindingInterfaceID = 2,  // Internal::IContextBinding, per context
    kNotifyHandlerInterfaceID = 23,  // Internal::INotifyHandler
    kItemInternalInterfaceID = 37,   // Internal::IItemInternal

    // Tags of notify-list clients.
    kDataReleaseClientTag = 1,          // Internal::IDataReleaseClient
    kRowClientTag = 3,                  // Internal::IRowClient
    kItemLibraryClientTag = 40,         // Internal::IItemLibraryClient
    kItemLibraryContentClientTag = 41,  // Internal::IItemLibraryContentClient
    kItemChangeClientTag = 52,          // IBaseClassificationItemNotification

    // No typed interface: what IUnspecified::GetInterfaceID answers. An
    // accessor of this id never fetches an interface.
    kNoInterfaceID = 60
};

// Root of the data objects and of every face they hand out. A face pointer
// is carried as the IUnspecified subobject of that very face, so turning it
// back is a static_cast to the face.
struct IUnspecified {
    virtual ~IUnspecified();
    virtual eInterfaceID GetInterfaceID() const;
};

}  // namespace datamodel
}  // namespace kesta
