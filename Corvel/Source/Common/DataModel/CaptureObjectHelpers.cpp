/*
 * Turns parameter values into text and back, and copies descriptor names for the kinds whose value
 * has no text of its own. TCaptureObjectKind calls these functions, so they settle what a capture
 * object shows and which texts it accepts.
 */
#include "DataModel/CaptureObjectHelpers.h"

#include "Core/CCharString.h"
#include "Core/StringHelpers.h"

namespace Corvel::DataModel {

char* FormatValueWithUnit(const Objects::IConstParamInfo& info, double value)
{
    Core::CCharString text;
    if (const Objects::IParamValueToText* converter = info.GetValueToText())
    {
        // Starts as null, so a converter that leaves it alone hands over null and not a stray
        // pointer.
        char* converted = nullptr;
        converter->ValueToText(converted, value);
        text.AdoptBuffer(converted);
    }
    const char* unit = info.GetUnit();
    // "3.5" with the unit "dB" becomes "3.5 dB"; an empty unit leaves no trailing blank.
    if (!Core::IsEmptyString(unit))
    {
        text.Append(" ");
        text.Append(unit);
    }
    // A string that never held a buffer detaches as null; callers get a text.
    if (char* buffer = text.Detach())
        return buffer;
    return Core::DuplicateString("");
}

char* DuplicateAsCString(const char* text)
{
    return Core::DuplicateString(Core::NonNullString(text));
}

bool SetValueFromText(TICaptureObject<double, Objects::IConstParamInfo>& object, const char* text)
{
    const Objects::IConstParamInfo& info = object.GetInfo();
    const Objects::IParamValueToText* converter = info.GetValueToText();
    double value = 0.0;
    if (converter == nullptr || !converter->TextToValue(text, value))
        return false;
    // An out-of-range number still counts as success: with a range of 0 to 10, a parsed 12 sets
    // 10.
    object.SetValue(ClampParamValue(value, info.GetMinValue(), info.GetMaxValue()));
    return true;
}

void ForwardSetValue(TICaptureObject<const char*, Objects::IConstStringInfo>& object, const char* text)
{
    object.SetValue(text);
}

char* GetTextCopy(const Objects::IConstCurveInfo& info)
{
    return DuplicateAsCString(info.GetName());
}

char* GetTextCopy(const Objects::IConstSurfaceInfo& info)
{
    return DuplicateAsCString(info.GetName());
}

char* GetTextCopy2(const Objects::IConstSurfaceInfo& info)
{
    return DuplicateAsCString(info.GetName());
}

} // namespace Corvel::DataModel
