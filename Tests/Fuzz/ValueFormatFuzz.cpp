// Value formats from skins and descriptors: the numeric converter (printf
// format or format spec, significant digits, SI prefixes, text template), typed
// text read back as a value, enumeration lists, the parameter template with its
// named tokens, and plain number formatting through a text template.
//
// Input: one byte of choices (bits 0-1 the format, bits 2-7 options), eight
// bytes of a value, then lines: the format, the template, the format spec or
// list, the text to read.

#include "Core/CCharString.h"
#include "Core/FormatNumber.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CParamDataToText.h"
#include "DataModel/CParamValueToText.h"
#include "DataModel/TextTemplate.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel;
using namespace Corvel::DataModel::Objects;

namespace {

// The input's own value comes first; the fixed ones bring the edge cases into every run: both
// zeros, 999.9996, which rounds up to 1000 at three decimals, infinity, NaN and the smallest
// denormal.
std::vector<double> Values(double fromInput)
{
    return {fromInput, 0.0, -0.0, 1.5, -2.25e-7, 999.9996, 1e300, -1e-300, 12345.678,
            std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
            std::numeric_limits<double>::denorm_min()};
}

// Turns each value into text and feeds that text straight back to the reader. The number read back
// is not compared, so a format that drops digits passes; only a missing text or a missing clone
// fails.
void Show(const IParamValueToText& converter, const std::vector<double>& values, const std::string& typed)
{
    for (double value : values)
    {
        // Starts at null so that the check below sees whether the converter set it. The array
        // belongs to the caller, who frees it with delete[].
        char* text = nullptr;
        converter.ValueToText(text, value);
        Fuzz::Check(text != nullptr, "a value always gives a text");
        double back = 0;
        converter.TextToValue(text, back);
        delete[] text;
    }
    double value = 0;
    converter.TextToValue(typed.c_str(), value);
    const std::unique_ptr<IParamValueToText> clone(converter.Clone());
    Fuzz::Check(clone != nullptr, "a converter clones");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CInput input(data, size);
    const std::uint8_t choice = input.Byte();
    const std::uint8_t option = choice >> 2;
    std::uint8_t raw[sizeof(double)] = {};
    for (std::uint8_t& byte : raw)
        byte = input.Byte();
    double fromInput = 0;
    // Copying the bytes lets any bit pattern become the value, NaN and infinity included, without
    // reading the array through a pointer of another type.
    std::memcpy(&fromInput, raw, sizeof fromInput);
    const std::vector<std::string> lines = Fuzz::Split(input.Rest(), '\n', 4);
    // A line the input lacks reads as empty. The string is returned by value, so a pointer from
    // line(i).c_str() is valid only until the end of the statement that uses it.
    auto line = [&lines](std::size_t i) { return i < lines.size() ? Fuzz::CText(lines[i]) : std::string(); };
    const std::vector<double> values = Values(fromInput);

    switch (choice & 3)
    {
    case 0:
    {
        CParamValueToText converter(line(0).c_str(), (option & 1) != 0, line(1).c_str());
        converter.SetRemoveTrailingZeros((option & 2) != 0);
        converter.SetSpaceBeforePrefix((option & 4) != 0);
        // option >> 3 runs from 0 to 7, so the digits run from -14 to 35 in steps of 7, with 0 and
        // two negative counts among them.
        converter.SetSignificantDigits(static_cast<std::int32_t>(option >> 3) * 7 - 14);
        Show(converter, values, line(3));
        converter.SetFormatSpec(line(2).c_str());
        Show(converter, values, line(3));
        converter.SetFormat(line(2).c_str());
        Show(converter, values, line(3));
        // Copied last, so the copy is taken from a converter that already carries the options, the
        // spec and the second format.
        const CParamValueToText copy(converter);
        Show(copy, values, line(3));
        break;
    }
    case 1:
    {
        // The first index runs from -32 to 31. Bit 0 of the option also sets case sensitivity, so
        // odd first indices go with case-sensitive matching: option 33 gives 1 and true.
        CEnumToText converter(line(2).c_str(), static_cast<std::int32_t>(option) - 32);
        converter.SetCaseSensitive((option & 1) != 0);
        converter.SetOutOfBoundsText(line(1).c_str());
        Show(converter, values, line(3));
        std::vector<double> indices;
        // Goes from two below the first index to nine above it, so both ends of a short list are
        // passed. With first index 1 the values are -0.6 to 10.4; the fraction exercises how a
        // value between two entries is handled.
        for (int i = -2; i < 10; ++i)
            indices.push_back(converter.GetFirstIndex() + i + 0.4);
        Show(converter, indices, line(0));
        break;
    }
    case 2:
    {
        CParamDataToText converter(line(0).c_str(), (option & 1) != 0, line(1).c_str());
        CCaptureParam param;
        param.GetInfo().SetUnit(line(3).c_str());
        // The value sits on the maximum, and a negative input turns the range round: -3 gives a
        // minimum of 3 and a maximum of -3.
        param.GetInfo().SetMinValue(-fromInput);
        param.GetInfo().SetMaxValue(fromInput);
        param.SetValue(fromInput);
        char* text = nullptr;
        converter.Convert(param, text);
        Fuzz::Check(text != nullptr, "a parameter always gives a text");
        delete[] text;
        converter.SetTemplate(line(2).c_str());
        converter.GetValueToText().SetSignificantDigits(option >> 1);
        // The old array is gone, so the pointer must be null again before the second conversion is
        // handed it.
        text = nullptr;
        converter.Convert(param, text);
        delete[] text;
        break;
    }
    case 3:
    {
        const Core::CCharString textTemplate(line(1).c_str());
        for (double value : values)
        {
            Core::CCharString output;
            // The token arrives with its braces. Returning true says the callback has supplied the
            // text; false marks the token as unknown to it.
            RenderTextTemplate(textTemplate, output, [&](const char* token, Core::CCharString& text) {
                if (std::strcmp(token, "{value}") == 0)
                {
                    Core::FormatNumber(value, text, (option & 1) != 0);
                    return true;
                }
                if (std::strcmp(token, "{}") == 0)
                {
                    text.Append(line(0).c_str());
                    return true;
                }
                return false;
            });
        }
        break;
    }
    }
    return 0;
}
