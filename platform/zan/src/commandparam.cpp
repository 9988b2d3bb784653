#include <zan/fwk/commandparam.h>

namespace zan {
namespace fwk {

ICommandParamTranslator::~ICommandParamTranslator() = default;

ICommandParam::~ICommandParam() = default;

bool ICommandParam::IsContainer() const
{
    return false;
}

void ICommandParam::GetParamInReadableForm(ICommandParamTranslator* translator, std::list<std::string>& out) const
{
    out.push_back(GetParamInReadableForm(translator));
}

void ICommandParam::SetParamFromReadableForm(ICommandParamTranslator* translator, std::list<std::string> const& in)
{
    if (!in.empty())
        SetParamFromReadableForm(translator, in.front().c_str());
}

IParamIterator::~IParamIterator() = default;

}  // namespace fwk
}  // namespace zan
