// Face IItemLibrary (interface id 0x20), fetched by ItemLibraryAccessor; the
// library faces derived from it carry its operations too.
// Declared ahead of its implementation so that accessors and callers can
// reach it. Only the operations that item models and factories call are
// declared so far; the library's others take their places around them, in
// the face's slot order.
#pragma once

#include <kesta/datamodel/IUnspecified.h>
#include <kesta/datamodel/ItemID.h>

#include <string>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IItemLibrary : IUnspecified {
    // name true: the item's name; false: its identifying text. The item
    // type's factory answers; text is handed on to it.
    virtual std::string GetItemName(ItemID const& item, bool name, char const* text) = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
