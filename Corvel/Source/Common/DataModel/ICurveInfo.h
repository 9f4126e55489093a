#pragma once

#include "DataModel/IConstCurveInfo.h"
#include "DataModel/IObjectInfo.h"
#include "DataModel/IParamInfo.h"

namespace Corvel::DataModel::Objects {

// Write access to a curve's descriptor. Every change, of an axis made through the
// writable axis views included, notifies the descriptor's event.
class ICurveInfo : public virtual IConstCurveInfo, public virtual IObjectInfo
{
public:
    using IConstCurveInfo::GetXAxisInfo;
    using IConstCurveInfo::GetYAxisInfo;
    virtual IParamInfo& GetXAxisInfo() = 0;
    virtual IParamInfo& GetYAxisInfo() = 0;
    // Copy the given descriptor into the axis.
    virtual void SetXAxisInfo(const IConstParamInfo& info) = 0;
    virtual void SetYAxisInfo(const IConstParamInfo& info) = 0;
    // Stores a clone of the function.
    virtual void SetDefaultFunction(const Math::IFunction& function) = 0;
    // Everything, the other's default function as an explicit clone, then one notification.
    virtual void CopyFrom(const IConstCurveInfo& other) = 0;
    using IObjectInfo::CopyFrom;

    using IConstCurveInfo::GetXAxis;
    using IConstCurveInfo::GetYAxis;
    IParamInfo& GetXAxis() { return GetXAxisInfo(); }
    IParamInfo& GetYAxis() { return GetYAxisInfo(); }
    void SetXAxis(const IConstParamInfo& info) { SetXAxisInfo(info); }
    void SetYAxis(const IConstParamInfo& info) { SetYAxisInfo(info); }
};

} // namespace Corvel::DataModel::Objects
