#pragma once

#include "DataModel/IConstSurfaceInfo.h"
#include "DataModel/IObjectInfo.h"
#include "DataModel/IParamInfo.h"

namespace Corvel::DataModel::Objects {

// Write access to a surface's descriptor. Every change, of an axis made through the
// writable axis views included, notifies the descriptor's event.
class ISurfaceInfo : public virtual IConstSurfaceInfo, public virtual IObjectInfo
{
public:
    using IConstSurfaceInfo::GetXAxisInfo;
    using IConstSurfaceInfo::GetYAxisInfo;
    using IConstSurfaceInfo::GetZAxisInfo;
    virtual IParamInfo& GetXAxisInfo() = 0;
    virtual IParamInfo& GetYAxisInfo() = 0;
    virtual IParamInfo& GetZAxisInfo() = 0;
    // Copy the given descriptor into the axis.
    virtual void SetXAxisInfo(const IConstParamInfo& info) = 0;
    virtual void SetYAxisInfo(const IConstParamInfo& info) = 0;
    virtual void SetZAxisInfo(const IConstParamInfo& info) = 0;
    // Stores a clone of the function.
    virtual void SetDefaultFunction(const Math::IBinaryFunction& function) = 0;
    // Everything, the other's default function as an explicit clone, then one notification.
    virtual void CopyFrom(const IConstSurfaceInfo& other) = 0;
    using IObjectInfo::CopyFrom;

    using IConstSurfaceInfo::GetXAxis;
    using IConstSurfaceInfo::GetYAxis;
    using IConstSurfaceInfo::GetZAxis;
    IParamInfo& GetXAxis() { return GetXAxisInfo(); }
    IParamInfo& GetYAxis() { return GetYAxisInfo(); }
    IParamInfo& GetZAxis() { return GetZAxisInfo(); }
    void SetXAxis(const IConstParamInfo& info) { SetXAxisInfo(info); }
    void SetYAxis(const IConstParamInfo& info) { SetYAxisInfo(info); }
    void SetZAxis(const IConstParamInfo& info) { SetZAxisInfo(info); }
};

} // namespace Corvel::DataModel::Objects
