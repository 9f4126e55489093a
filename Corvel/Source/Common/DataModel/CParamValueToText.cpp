#include "DataModel/CParamValueToText.h"

#include "Core/CClassicLocaleScope.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/ParamValueFunctions.h"
#include "DataModel/TextTemplate.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace Corvel::DataModel::Objects {

namespace {

// Width and precision beyond three digits only make printf pad or compute for nothing.
constexpr int kMaxNumberDigits = 3;
// Holds any output of the accepted formats: 309 integer digits of DBL_MAX, sign, point and
// 999 decimals.
constexpr std::size_t kPrintBufferSize = 1320;
constexpr char kDefaultFormat[] = "%.1f";

bool IsFlag(char c) { return c == '#' || c == '+' || c == '-' || c == ' ' || c == '0'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of at most kMaxNumberDigits digits; false when the run is longer.
bool SkipDigits(const char*& p)
{
    int count = 0;
    while (IsDigit(*p))
    {
        ++p;
        if (++count > kMaxNumberDigits)
            return false;
    }
    return true;
}

// "%", a valid spec and "f": the only formats handed to snprintf.
bool IsValidFormat(const char* format)
{
    if (format == nullptr || format[0] != '%')
        return false;
    const std::size_t length = std::strlen(format);
    if (length < 2 || format[length - 1] != 'f')
        return false;
    Core::CCharString spec;
    spec.AppendBytes(format + 1, static_cast<std::int32_t>(length - 2));
    return IsValidFormatSpec(spec);
}

const char* PrefixOf(int exponentGroup)
{
    switch (exponentGroup)
    {
    case 1: return "k";
    case 2: return "M";
    case 3: return "G";
    case 4: return "T";
    case -1: return "m";
    case -2: return "u";
    case -3: return "n";
    default: return nullptr;
    }
}

double PrefixMultiplier(char prefix)
{
    switch (prefix)
    {
    case 'G': return 1e9;
    case 'M': return 1e6;
    case 'T': return 1e12;
    case 'k': return 1e3;
    case 'm': return 1e-3;
    case 'n': return 1e-9;
    case 'u': return 1e-6;
    default: return 1.0;
    }
}

} // namespace

bool IsValidFormatSpec(const char* spec)
{
    if (spec == nullptr)
        return true;
    const char* p = spec;
    while (IsFlag(*p))
        ++p;
    if (!SkipDigits(p))
        return false;
    if (*p == '.')
    {
        ++p;
        if (!SkipDigits(p))
            return false;
    }
    return *p == '\0';
}

CParamValueToText::CParamValueToText(const char* format, bool useSIPrefix, const char* textTemplate)
    : m_Template(textTemplate)
    , m_Format(IsValidFormat(format) ? format : kDefaultFormat)
    , m_UseSIPrefix(useSIPrefix)
{
}

CParamValueToText::CParamValueToText(const CParamValueToText& other)
    : IParamValueToText()
    , m_Template(other.m_Template)
    , m_Format(other.m_Format)
    , m_UseSIPrefix(other.m_UseSIPrefix)
    , m_SignificantDigits(other.m_SignificantDigits)
    , m_RemoveTrailingZeros(other.m_RemoveTrailingZeros)
    , m_SpaceBeforePrefix(other.m_SpaceBeforePrefix)
{
}

CParamValueToText::~CParamValueToText() = default;

void CParamValueToText::ValueToText(char*& text, double value) const
{
    Core::CCharString output;
    RenderTextTemplate(m_Template, output, [&](const char* token, Core::CCharString& out) {
        if (std::strcmp(token, "{value}") != 0)
            return false;
        FormatNumber(value, out);
        return true;
    });
    text = output.Duplicate();
}

bool CParamValueToText::TextToValue(const char* text, double& value) const
{
    double parsed = 0.0;
    if (!ParseValue(text, parsed, kParamReal))
        return false;
    if (m_UseSIPrefix)
    {
        const std::size_t skipped = std::strspn(text, "0123456789.,+- ");
        parsed *= PrefixMultiplier(text[skipped]);
    }
    value = parsed;
    return true;
}

IParamValueToText* CParamValueToText::Clone() const { return new (std::nothrow) CParamValueToText(*this); }

void CParamValueToText::SetFormat(const char* format)
{
    if (m_Format == Core::NonNullString(format) || !IsValidFormat(format))
        return;
    m_Format = format;
    const std::int32_t length = m_Format.GetLength();
    if (length < 3)
        m_FormatSpec.Clear();
    else
        m_FormatSpec.AssignSubString(m_Format, 1, length - 2);
    m_EventProvider.Notify();
}

const char* CParamValueToText::GetFormat() const { return m_Format; }

void CParamValueToText::SetFormatSpec(const char* spec)
{
    const char* accepted = IsValidFormatSpec(spec) ? Core::NonNullString(spec) : "";
    if (m_FormatSpec == accepted)
        return;
    m_FormatSpec = accepted;
    if (m_FormatSpec.IsEmpty())
    {
        m_Format = kDefaultFormat;
    }
    else
    {
        m_Format = "%";
        m_Format.Append(m_FormatSpec);
        m_Format.Append("f");
    }
    m_EventProvider.Notify();
}

const char* CParamValueToText::GetFormatSpec() const { return m_FormatSpec; }

void CParamValueToText::SetUseSIPrefix(bool useSIPrefix)
{
    if (m_UseSIPrefix == useSIPrefix)
        return;
    m_UseSIPrefix = useSIPrefix;
    m_EventProvider.Notify();
}

void CParamValueToText::SetSignificantDigits(std::int32_t digits)
{
    if (m_SignificantDigits == digits)
        return;
    m_SignificantDigits = digits;
    m_EventProvider.Notify();
}

void CParamValueToText::SetRemoveTrailingZeros(bool remove)
{
    if (m_RemoveTrailingZeros == remove)
        return;
    m_RemoveTrailingZeros = remove;
    m_EventProvider.Notify();
}

void CParamValueToText::SetSpaceBeforePrefix(bool space)
{
    if (m_SpaceBeforePrefix == space)
        return;
    m_SpaceBeforePrefix = space;
    m_EventProvider.Notify();
}

Core::IEventProvider& CParamValueToText::GetEventProvider() const { return m_EventProvider; }

void CParamValueToText::FormatNumber(double value, Core::CCharString& text) const
{
    if (m_SignificantDigits > 0)
        value = RoundToSignificantDigits(m_SignificantDigits, value);

    const char* prefix = nullptr;
    if (m_UseSIPrefix && value > 0.0 && std::isfinite(value))
    {
        // The decade by floor: 0.002 lies in decade -3 and shows as 2m, not as 0.00.
        const int decade = static_cast<int>(std::floor(std::log10(value)));
        const int group = decade / 3;
        prefix = PrefixOf(group);
        if (prefix != nullptr)
        {
            const float exponent = static_cast<float>(-3 * group) * 3.321928f;
            value *= static_cast<double>(std::exp2(exponent));
        }
    }

    char buffer[kPrintBufferSize];
    int written = 0;
    {
        Core::CClassicLocaleScope classic;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // The format is always "%", a valid spec and "f" (see IsValidFormat).
        written = std::snprintf(buffer, sizeof buffer, m_Format.GetString(), value);
#pragma GCC diagnostic pop
    }
    std::size_t length = written < 0 ? 0 : std::strlen(buffer);
    buffer[length] = '\0';

    if (m_RemoveTrailingZeros && length > 0 && std::strchr(buffer, '.') != nullptr)
    {
        const std::size_t keep = static_cast<std::size_t>(m_SignificantDigits > 0 ? m_SignificantDigits : 0) + 1;
        while (length > keep && buffer[length - 1] == '0')
            --length;
        if (length > 0 && buffer[length - 1] == '.')
            --length;
        buffer[length] = '\0';
    }

    text.AppendBytes(buffer, static_cast<std::int32_t>(length));
    if (m_SpaceBeforePrefix)
        text.Append(" ");
    if (prefix != nullptr)
        text.Append(prefix);
}

} // namespace Corvel::DataModel::Objects
