// What an element found by path stands for: a map entry or an attribute
// stands for its value, any other element is the value itself.
#pragma once

#include <fyn4/fyn4.h>

namespace kesta {
namespace datamodel {
namespace Internal {

inline fyn4::FYNPtr<fyn4::IValue> ElementValue(fyn4::FYNPtr<fyn4::IPathElement> const& element)
{
    if (fyn4::FYNPtr<fyn4::IMapEntry> const entry(element); entry.IsValid()) {
        return entry->GetValue();
    }
    if (fyn4::FYNPtr<fyn4::IAttrVal> const attribute(element); attribute.IsValid()) {
        return attribute->GetValue();
    }
    return fyn4::FYNPtr<fyn4::IValue>(element);
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
