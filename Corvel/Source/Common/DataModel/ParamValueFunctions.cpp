#include "DataModel/ParamValueFunctions.h"

#include "Core/CClassicLocaleScope.h"
#include "Core/StringHelpers.h"
#include "DataModel/IConstParamInfo.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Corvel::DataModel::Objects {

namespace {

bool IsBooleanType(std::int32_t valueType)
{
    return valueType == kParamBoolean || valueType == kParamBinary;
}

// 2^53: from there on every double is an integer, so there is nothing left to round.
constexpr double kAllIntegral = 9007199254740992.0;

} // namespace

double RoundToSignificantDigits(std::int32_t digits, double value)
{
    if (value == -value || std::isnan(value))
        return value;
    if (value < 0.0)
        return -RoundToSignificantDigits(digits, -value);
    if (value >= kAllIntegral)
        return value;
    // std::round is floor(x + 0.5) without its double-rounding slips near .5 and 2^52.
    if (digits <= 0)
        return std::round(value);
    const double before = std::trunc(std::log10(value) + 1.0);
    const double scale = std::exp2((static_cast<double>(digits) - before) * 3.321928094887362);
    const double scaled = value * scale;
    // Digits beyond what a double holds leave the value as it is.
    if (!std::isfinite(scaled) || scaled >= kAllIntegral || scale == 0.0)
        return value;
    return std::floor(scaled + 0.5) / scale;
}

std::int32_t RoundToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    if (rounded >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

double QuantizeParamValue(std::int32_t valueType, double value, double minimum, double maximum)
{
    if (IsBooleanType(valueType))
        return value - minimum > (maximum - minimum) * 0.5 ? maximum : minimum;
    if (valueType == kParamInteger)
        return RoundToSignificantDigits(-1, value);
    return value;
}

bool ParseValue(const char* text, double& value, std::int32_t valueType)
{
    if (text == nullptr)
        return false;
    if (valueType != kParamInteger && !IsBooleanType(valueType))
    {
        double parsed = 0.0;
        // "nan" is no number to set a parameter to.
        if (Core::ParseDouble(text, parsed) <= 0 || std::isnan(parsed))
            return false;
        value = parsed;
        return true;
    }
    int parsed = 0;
    if (Core::ParseInt(text, parsed, 10) > 0)
    {
        value = parsed;
        return true;
    }
    if (valueType == kParamInteger)
        return false;
    if (std::strcmp(text, "true") == 0 || std::strcmp(text, "yes") == 0)
    {
        value = 1.0;
        return true;
    }
    if (std::strcmp(text, "false") == 0 || std::strcmp(text, "no") == 0)
    {
        value = 0.0;
        return true;
    }
    return false;
}

void FormatValueByType(char*& text, std::int32_t valueType, double value)
{
    const bool whole = valueType == kParamInteger || IsBooleanType(valueType);
    // Room for the widest "%.2f" output (DBL_MAX has 309 integer digits).
    char buffer[400];
    int written = 0;
    {
        Core::CClassicLocaleScope classic;
        written = std::snprintf(buffer, sizeof buffer, whole ? "%.0f" : "%.2f", value);
    }
    if (written < 0)
        buffer[0] = '\0';
    text = Core::DuplicateString(buffer);
}

} // namespace Corvel::DataModel::Objects
