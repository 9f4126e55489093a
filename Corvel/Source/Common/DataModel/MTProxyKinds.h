#pragma once

#include "DataModel/CCurveInfo.h"
#include "DataModel/CCustomPropertyInfo.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/CSurfaceInfo.h"
#include "DataModel/CaptureEqualityFunctors.h"
#include "DataModel/IDynamicPropertyValue.h"
#include "Math/IBinaryFunction.h"
#include "Math/IFunction.h"

namespace Corvel::DataModel::Objects {

// What the multi-thread capture-object proxies need to know of each kind, keyed by
// the kind's descriptor interface: the value type, the descriptor class the proxy
// keeps a copy in, how that copy is filled, the cache's store rule and the test
// that a value written through the proxy is a change.
template <class IConstXInfo>
struct TMTProxyKind;

template <>
struct TMTProxyKind<IConstParamInfo>
{
    using Value = double;
    using Info = CParamInfo;
    using Equal = ParamFloatEquals;

    static void CopyInfo(Info& copy, const IConstParamInfo& source) { copy.CopyFrom(source); }
    // A NaN never differs.
    template <class Cache>
    static bool Differs(const Cache& cache, double value)
    {
        return value < cache.GetValue() || value > cache.GetValue();
    }
};

template <>
struct TMTProxyKind<IConstStringInfo>
{
    using Value = const char*;
    using Info = CStringInfo;
    using Equal = StringEquals;

    static void CopyInfo(Info& copy, const IConstStringInfo& source) { copy.CopyFrom(source); }
    template <class Cache>
    static bool Differs(const Cache& cache, const char* value)
    {
        return !StringEquals()(cache.GetValue(), value);
    }
};

template <>
struct TMTProxyKind<IConstCurveInfo>
{
    using Value = const Math::IFunction&;
    using Info = CCurveInfo;
    using Equal = MathFunctionEquals;

    static void CopyInfo(Info& copy, const IConstCurveInfo& source) { copy.CopyFrom(source); }
    template <class Cache>
    static bool Differs(const Cache& cache, const Math::IFunction& value)
    {
        return !cache.HasValue() || &cache.GetValue() != &value;
    }
};

template <>
struct TMTProxyKind<IConstSurfaceInfo>
{
    using Value = const Math::IBinaryFunction&;
    using Info = CSurfaceInfo;
    using Equal = MathBinaryFunctionEquals;

    static void CopyInfo(Info& copy, const IConstSurfaceInfo& source) { copy.CopyFrom(source); }
    template <class Cache>
    static bool Differs(const Cache& cache, const Math::IBinaryFunction& value)
    {
        return !cache.HasValue() || &cache.GetValue() != &value;
    }
};

template <>
struct TMTProxyKind<IConstCustomPropertyInfo>
{
    using Value = const IDynamicPropertyValue&;
    using Info = CCustomPropertyInfo;

    using Equal = DynamicPropertyValueEquals;

    static void CopyInfo(Info& copy, const IConstCustomPropertyInfo& source) { copy.Assign(source); }
    template <class Cache>
    static bool Differs(const Cache& cache, const IDynamicPropertyValue& value)
    {
        return !cache.HasValue() || !cache.GetValue().Equals(value);
    }
};

} // namespace Corvel::DataModel::Objects
