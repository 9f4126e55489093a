/*
 * Turns parameter values into text for the host and back by way of a converter this object owns.
 * Both ValueToString overloads build their text in FormatValue and differ only in the final
 * shortening, while StringToValue hands the host's text to the converter as it is, with the unit
 * not stripped here.
 */
#include "CorvelExt/AAXPlugin/CAAXPluginDisplayDelegate.h"

#include <string>

#include "Graphics/AbbreviateText.h"

namespace CorvelExt::AAXPlugin
{

namespace
{

// The converter's text and the unit; false without a converter.
bool FormatValue(const Corvel::DataModel::Objects::IParamValueToText* converter, const char* unit,
                 double value, std::string& text)
{
    if (converter == nullptr)
        return false;
    // The converted text arrives as an array this function must free. A null result counts as
    // empty text, and the unit is still added to it.
    char* converted = nullptr;
    converter->ValueToText(converted, value);
    text = converted != nullptr ? converted : "";
    delete[] converted;
    if (unit != nullptr && unit[0] != '\0')
    {
        text += ' ';
        text += unit;
    }
    return true;
}

} // namespace

CAAXPluginDisplayDelegate::CAAXPluginDisplayDelegate(IParamValueToText* converter, const char* unit)
    : m_pConverter(converter), m_Unit(unit != nullptr ? unit : "")
{
}

AAX_IDisplayDelegate<double>* CAAXPluginDisplayDelegate::Clone() const
{
    // The converter is held by a unique_ptr, so a copy needs its own clone; two delegates on one
    // pointer would delete it twice.
    return new CAAXPluginDisplayDelegate(m_pConverter ? m_pConverter->Clone() : nullptr, m_Unit.GetString());
}

bool CAAXPluginDisplayDelegate::ValueToString(double value, AAX_CString* valueString) const
{
    std::string text;
    if (valueString != nullptr && FormatValue(m_pConverter.get(), m_Unit.GetString(), value, text))
        valueString->Set(text.c_str());
    return true;
}

bool CAAXPluginDisplayDelegate::ValueToString(double value, std::int32_t maxNumChars,
                                              AAX_CString* valueString) const
{
    std::string text;
    if (valueString != nullptr && FormatValue(m_pConverter.get(), m_Unit.GetString(), value, text))
        valueString->Set(Corvel::Graphics::AbbreviateText(text.c_str(), maxNumChars).c_str());
    return true;
}

bool CAAXPluginDisplayDelegate::StringToValue(const AAX_CString& valueString, double* value) const
{
    // Parsing into a local leaves the caller's value untouched when the conversion fails.
    double parsed = 0.0;
    if (!m_pConverter || !m_pConverter->TextToValue(valueString.Get(), parsed))
        return false;
    if (value != nullptr)
        *value = parsed;
    return true;
}

} // namespace CorvelExt::AAXPlugin
