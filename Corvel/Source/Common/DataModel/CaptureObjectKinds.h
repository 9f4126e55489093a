#pragma once

#include "DataModel/CaptureEqualityFunctors.h"
#include "DataModel/IConstCurveInfo.h"
#include "DataModel/IConstCustomPropertyInfo.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/IConstSurfaceInfo.h"
#include "DataModel/TICaptureObject.h"
#include "DataModel/CaptureObjectHelpers.h"

namespace Corvel::DataModel {

// What TCaptureObject needs to know of each kind, keyed by the kind's descriptor
// interface: the value type, its equality rule, the descriptor's default and the
// value's text in both directions.
template <class IConstXInfo>
struct TCaptureObjectKind;

template <>
struct TCaptureObjectKind<Objects::IConstParamInfo>
{
    using Value = double;
    using Equal = Objects::ParamFloatEquals;

    static double GetDefault(const Objects::IConstParamInfo& info) { return info.GetDefaultValue(); }
    static char* ToText(const Objects::IConstParamInfo& info, double value)
    {
        return FormatValueWithUnit(info, value);
    }
    static bool FromText(TICaptureObject<double, Objects::IConstParamInfo>& object, const char* text)
    {
        return SetValueFromText(object, text);
    }
};

template <>
struct TCaptureObjectKind<Objects::IConstStringInfo>
{
    using Value = const char*;
    using Equal = Objects::StringEquals;

    static const char* GetDefault(const Objects::IConstStringInfo& info) { return info.GetDefaultText(); }
    static char* ToText(const Objects::IConstStringInfo&, const char* value) { return DuplicateAsCString(value); }
    static bool FromText(TICaptureObject<const char*, Objects::IConstStringInfo>& object, const char* text)
    {
        ForwardSetValue(object, text);
        return true;
    }
};

// Curves and surfaces: the value is a function object; its text is the descriptor's
// name, and no text sets it.
template <>
struct TCaptureObjectKind<Objects::IConstCurveInfo>
{
    using Value = const Math::IFunction&;
    using Equal = Objects::MathFunctionEquals;

    static const Math::IFunction& GetDefault(const Objects::IConstCurveInfo& info)
    {
        return info.GetDefaultFunction();
    }
    static char* ToText(const Objects::IConstCurveInfo& info, const Math::IFunction&) { return GetTextCopy(info); }
    static bool FromText(TICaptureObject<const Math::IFunction&, Objects::IConstCurveInfo>&, const char*)
    {
        return false;
    }
};

template <>
struct TCaptureObjectKind<Objects::IConstSurfaceInfo>
{
    using Value = const Math::IBinaryFunction&;
    using Equal = Objects::MathBinaryFunctionEquals;

    static const Math::IBinaryFunction& GetDefault(const Objects::IConstSurfaceInfo& info)
    {
        return info.GetDefaultFunction();
    }
    static char* ToText(const Objects::IConstSurfaceInfo& info, const Math::IBinaryFunction&)
    {
        return GetTextCopy2(info);
    }
    static bool FromText(TICaptureObject<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>&, const char*)
    {
        return false;
    }
};

// Custom properties: the value is of an open type; as for curves its text is the
// descriptor's name, and no text sets it.
template <>
struct TCaptureObjectKind<Objects::IConstCustomPropertyInfo>
{
    using Value = const Objects::IDynamicPropertyValue&;
    using Equal = Objects::DynamicPropertyValueEquals;

    static const Objects::IDynamicPropertyValue& GetDefault(const Objects::IConstCustomPropertyInfo& info)
    {
        return info.GetDefaultValue();
    }
    static char* ToText(const Objects::IConstCustomPropertyInfo& info, const Objects::IDynamicPropertyValue&)
    {
        return DuplicateAsCString(info.GetName());
    }
    static bool FromText(TICaptureObject<const Objects::IDynamicPropertyValue&, Objects::IConstCustomPropertyInfo>&,
                         const char*)
    {
        return false;
    }
};

} // namespace Corvel::DataModel
