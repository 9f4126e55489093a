#pragma once

#include "DataModel/IConstObjectInfo.h"
#include "DataModel/IConstParamInfo.h"

namespace Corvel::Math {
class IBinaryFunction;
}

namespace Corvel::DataModel::Objects {

// Read access to a surface's descriptor: its two variables' axes, the value's axis
// and the function a new surface starts with.
class IConstSurfaceInfo : public virtual IConstObjectInfo
{
public:
    virtual const IConstParamInfo& GetXAxisInfo() const = 0;
    virtual const IConstParamInfo& GetYAxisInfo() const = 0;
    virtual const IConstParamInfo& GetZAxisInfo() const = 0;
    // Never fails; owned by the descriptor and valid until its next change.
    virtual const Math::IBinaryFunction& GetDefaultFunction() const = 0;

    const IConstParamInfo& GetXAxis() const { return GetXAxisInfo(); }
    const IConstParamInfo& GetYAxis() const { return GetYAxisInfo(); }
    const IConstParamInfo& GetZAxis() const { return GetZAxisInfo(); }
};

} // namespace Corvel::DataModel::Objects
