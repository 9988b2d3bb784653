#pragma once

#include <list>
#include <string>

namespace zan {
namespace fwk {

class ICommandParam;

// Supplied by the host: turns parameters that only the host understands into
// text and back.
class ICommandParamTranslator {
public:
    virtual ~ICommandParamTranslator();
    virtual std::string ParamToText(ICommandParam const* param) = 0;
    virtual void ParamFromText(ICommandParam* param, char const* text, int typeCode) = 0;
};

// A named value a command carries; owned by the command it was added to.
class ICommandParam {
public:
    virtual ~ICommandParam();
    virtual char const* GetType() const = 0;
    virtual ICommandParam* Clone() const = 0;
    virtual bool IsContainer() const;  // false
    // Appends the single readable form.
    virtual void GetParamInReadableForm(ICommandParamTranslator* translator, std::list<std::string>& out) const;
    virtual std::string GetParamInReadableForm(ICommandParamTranslator* translator) const = 0;
    // Reads the first entry's single form; an empty list changes nothing.
    virtual void SetParamFromReadableForm(ICommandParamTranslator* translator, std::list<std::string> const& in);
    virtual void SetParamFromReadableForm(ICommandParamTranslator* translator, char const* text) = 0;
};

// Walks a command's parameters in the order they were added. It must not
// outlive its command, whose parameters must not change meanwhile.
class IParamIterator {
public:
    virtual ~IParamIterator();
    virtual void First() = 0;
    virtual bool IsDone() const = 0;
    virtual void GetCurrent(std::string& name, ICommandParam*& param) const = 0;
    virtual void Next() = 0;
};

}  // namespace fwk
}  // namespace zan
