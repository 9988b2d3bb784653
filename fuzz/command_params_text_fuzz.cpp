// Feeds any bytes, as text, to the command parameters' readers. They must stay
// inside their text (an exact-size copy), follow their reading rules, and
// what they write must read back as the same value.
#include <kesta/datamodel/CommandParams.h>

#include <zan/fwk/standin/testkit.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <string>

namespace {
using namespace kesta::datamodel;
using namespace kesta::datamodel::modify;

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// Each call starts from a fresh parameter, so nothing from an earlier text carries over into the
// result.
template <class P>
P Read(char const* text)
{
    P param;
    param.SetParamFromReadableForm(nullptr, text);
    return param;
}

void CheckFloat(char const* text)
{
    float const value = Read<FloatParam>(text).m_value;
    std::string const written = FloatParam(value).GetParamInReadableForm(nullptr);
    float const again = Read<FloatParam>(written.c_str()).m_value;
    // NaN differs even from itself, and subtracting equal infinities gives NaN, so both cases are
    // settled before the tolerance test, which only finite values reach.
    if (std::isnan(value)) {
        Require(std::isnan(again));
    } else if (std::isinf(value)) {
        Require(again == value);
    } else {
        // Seven significant digits.
        Require(std::fabs(again - value) <= std::fmax(1e-6f * std::fabs(value), FLT_TRUE_MIN));
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::unique_ptr<char[]> text(new char[size + 1]);
    // data may be null for an empty input, and memcpy must not get a null pointer even for zero
    // bytes.
    if (size != 0) {
        std::memcpy(text.get(), data, size);
    }
    text[size] = '\0';
    char const* const t = text.get();

    Require(Read<BoolParam>(t).m_value == (std::strcmp(t, "true") == 0));

    // strtoll gives 0 when the text starts with no number and saturates at its own range, so the
    // clamp below holds for any length: 3000000000 must read as INT_MAX.
    long long const wide = std::strtoll(t, nullptr, 10);
    int const value = Read<IntParam>(t).m_value;
    Require(value == (wide > INT_MAX ? INT_MAX : wide < INT_MIN ? INT_MIN : static_cast<int>(wide)));
    Require(Read<IntParam>(IntParam(value).GetParamInReadableForm(nullptr).c_str()).m_value == value);

    CheckFloat(t);

    Require(Read<StringParam>(t).m_value == std::string(t));

    // The text's lines as a list, through the string list and the accessor list.
    std::list<std::string> lines;
    std::string const whole(reinterpret_cast<char const*>(data), size);
    // The <= keeps a last empty line: "a\n" gives "a" and "", and an empty input gives one empty
    // line, so lines is never empty.
    for (std::size_t start = 0; start <= whole.size();) {
        std::size_t const end = whole.find('\n', start);
        std::size_t const stop = end == std::string::npos ? whole.size() : end;
        lines.push_back(whole.substr(start, stop - start));
        start = stop + 1;
    }
    StringListParam list;
    list.SetParamFromReadableForm(nullptr, lines);
    std::list<std::string> out;
    list.GetParamInReadableForm(nullptr, out);
    // Equal sizes keep line from running past the end of lines in the loop below.
    Require(out.size() == lines.size());
    auto line = lines.begin();
    for (std::string const& entry : out) {
        // A line may hold zero bytes; the entry is expected to end at the first one.
        Require(entry == std::string(line->c_str()));
        ++line;
    }

    zan::fwk::standin::RecordingTranslator translator;
    UnspecifiedAccessorListParam accessors(ItemLibraryAccessor(), kDataInterfaceID);
    accessors.SetParamFromReadableForm(&translator, lines);
    Require(accessors.m_accessors.size() == lines.size());
    SimpleValueParam simple;
    simple.SetParamFromReadableForm(&translator, t);
    // The accessor list used the same translator before, so only the last recorded call is
    // compared.
    Require(translator.Calls().back().text == std::string(t));
    return 0;
}
