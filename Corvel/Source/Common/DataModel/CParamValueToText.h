#pragma once

#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "DataModel/IParamValueToText.h"

#include <cstdint>

namespace Corvel::DataModel::Objects {

// True for null, the empty text and a text made only of printf flags, a width and a
// precision ("#+- 0" flags, digits, at most one "." followed by digits), so that "%",
// the format spec and "f" always form exactly one floating conversion.
bool IsValidFormatSpec(const char* spec);

// The numeric converter: a text template whose "{value}" token is the number printed with a
// printf format in the "C" locale, optionally rounded to significant digits, scaled to an SI
// prefix, stripped of trailing zeros and followed by a blank. "{{" stands for "{".
class CParamValueToText : public IParamValueToText
{
public:
    // A format that is not one floating conversion (see SetFormat) gives "%.1f".
    CParamValueToText(const char* format, bool useSIPrefix, const char* textTemplate = "{value}");
    // Copies the settings; the format spec starts empty and the provider has no listeners.
    CParamValueToText(const CParamValueToText& other);
    CParamValueToText& operator=(const CParamValueToText&) = delete;
    ~CParamValueToText() override;

    void ValueToText(char*& text, double value) const override;
    // A decimal number in the "C" locale; with SI prefixes a prefix letter after the number
    // scales it ("2.5 kHz" gives 2500).
    bool TextToValue(const char* text, double& value) const override;
    IParamValueToText* Clone() const override;

    // Accepts only a format of the form "%" spec conversion, where the format spec passes
    // IsValidFormatSpec and the conversion is one of "fFeEgG"; another format is refused and
    // changes nothing.
    void SetFormat(const char* format);
    const char* GetFormat() const;
    // An invalid spec counts as empty; an empty spec gives the format "%.1f".
    void SetFormatSpec(const char* spec);
    const char* GetFormatSpec() const;
    void SetUseSIPrefix(bool useSIPrefix);
    void SetSignificantDigits(std::int32_t digits);
    void SetRemoveTrailingZeros(bool remove);
    void SetSpaceBeforePrefix(bool space);
    Core::IEventProvider& GetEventProvider() const;

    bool GetUseSIPrefix() const { return m_UseSIPrefix; }
    std::int32_t GetSignificantDigits() const { return m_SignificantDigits; }
    bool GetRemoveTrailingZeros() const { return m_RemoveTrailingZeros; }
    bool GetSpaceBeforePrefix() const { return m_SpaceBeforePrefix; }

    // Appends the number formatting of the value ("{value}").
    void FormatNumber(double value, Core::CCharString& text) const;

private:
    Core::CCharString m_Template;
    Core::CCharString m_Format;
    Core::CCharString m_FormatSpec;
    bool m_UseSIPrefix;
    mutable Core::CEventProvider m_EventProvider;
    std::int32_t m_SignificantDigits = -1;
    bool m_RemoveTrailingZeros = false;
    bool m_SpaceBeforePrefix = false;
};

} // namespace Corvel::DataModel::Objects
