// Editing handle that a value descriptor may hand out through
// DataAccessor::GetModifier. Nothing in this library implements or calls it;
// the descriptors of this library answer null.
#pragma once

namespace kesta {
namespace datamodel {

struct IModifier {
    IModifier();
    IModifier(IModifier const& other);
    IModifier& operator=(IModifier const& other);
    virtual ~IModifier();

    virtual bool CanModify() const = 0;
    virtual bool BeginModification() = 0;
    virtual bool SetFromText(char const* text) = 0;
    virtual bool CommitModification() = 0;
    virtual void CancelModification() = 0;
};

}  // namespace datamodel
}  // namespace kesta
