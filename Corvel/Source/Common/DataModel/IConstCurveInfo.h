#pragma once

#include "DataModel/IConstObjectInfo.h"
#include "DataModel/IConstParamInfo.h"

namespace Corvel::Math {
class IFunction;
}

namespace Corvel::DataModel::Objects {

// Read access to a curve's descriptor: the variable's axis, the value's axis and the
// function a new curve starts with.
class IConstCurveInfo : public virtual IConstObjectInfo
{
public:
    virtual const IConstParamInfo& GetXAxisInfo() const = 0;
    virtual const IConstParamInfo& GetYAxisInfo() const = 0;
    // Never fails; owned by the descriptor and valid until its next change.
    virtual const Math::IFunction& GetDefaultFunction() const = 0;

    const IConstParamInfo& GetXAxis() const { return GetXAxisInfo(); }
    const IConstParamInfo& GetYAxis() const { return GetYAxisInfo(); }
};

} // namespace Corvel::DataModel::Objects
