#pragma once

#include "DataModel/IConstCurveInfo.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/IConstSurfaceInfo.h"
#include "DataModel/TICaptureObject.h"

// Helpers shared by the capture objects and the property wrappers. Texts they return
// are new buffers that the caller frees with delete[].

namespace Corvel::DataModel {

// The lower bound first, so a minimum above the maximum gives the maximum. A
// not-a-number value passes unchanged.
inline double ClampParamValue(double value, double minimum, double maximum)
{
    if (minimum > value)
        value = minimum;
    if (maximum < value)
        value = maximum;
    return value;
}

// The descriptor's converter text of the value, then a blank and the unit when the
// unit is not empty. Never null unless memory runs out.
char* FormatValueWithUnit(const Objects::IConstParamInfo& info, double value);

// A copy of the text; the empty text for null.
char* DuplicateAsCString(const char* text);

// Parses the text with the descriptor's converter, clamps the number to the
// descriptor's range (ClampParamValue) and sets it with the object's SetValue. An unreadable text changes nothing
// and gives false.
bool SetValueFromText(TICaptureObject<double, Objects::IConstParamInfo>& object, const char* text);

// Sets the text itself through the object's SetValue.
void ForwardSetValue(TICaptureObject<const char*, Objects::IConstStringInfo>& object, const char* text);

// A copy of the descriptor's name (the empty text when it has none): the text of a
// curve's value; the function itself is not looked at.
char* GetTextCopy(const Objects::IConstCurveInfo& info);
// The same for a surface, under both names.
char* GetTextCopy(const Objects::IConstSurfaceInfo& info);
char* GetTextCopy2(const Objects::IConstSurfaceInfo& info);

} // namespace Corvel::DataModel
