#pragma once

#include "DataModel/IConstCurveInfo.h"
#include "DataModel/TICaptureObject.h"
#include "Math/IFunction.h"

namespace Corvel::DataModel::Objects {

// A curve model object: an observable function of one variable.
using ICaptureCurve = TICaptureObject<const Math::IFunction&, IConstCurveInfo>;
using IConstCaptureCurve = TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>;

} // namespace Corvel::DataModel::Objects

#include "Runtime/TTypeInfo.h"

namespace Corvel::Runtime {

template <>
struct TTypeInfo<DataModel::Objects::ICaptureCurve>
{
    static const char* GetID() { return "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}"; }
    static const char* GetName() { return "ICaptureCurve"; }
};

template <>
struct TTypeInfo<DataModel::Objects::IConstCaptureCurve>
{
    static const char* GetID() { return "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}"; }
    static const char* GetName() { return "IConstCaptureCurve"; }
};

} // namespace Corvel::Runtime
