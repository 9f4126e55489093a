#pragma once

#include "DataModel/IConstParamInfo.h"
#include "DataModel/IObjectInfo.h"

namespace Corvel::DataModel::Objects {

// Write access to a parameter's descriptor. Number setters notify only when the value
// changes (a not-a-number value is never stored); the unit, the converter and the mapper
// notify every time.
class IParamInfo : public virtual IConstParamInfo, public virtual IObjectInfo
{
public:
    virtual void SetValueType(std::int32_t valueType) = 0;
    virtual void SetUnit(const char* unit) = 0;
    virtual void SetMinValue(double minimum) = 0;
    virtual void SetDefaultValue(double value) = 0;
    virtual void SetMaxValue(double maximum) = 0;
    // A null converter or mapper is refused: readers call them without a test.
    virtual void SetValueToText(IParamValueToText* converter, bool owned) = 0;
    virtual void SetPositionMapper(IParamPositionMapper* mapper, bool owned) = 0;
    // Everything, metadata clone included, then one notification.
    virtual void CopyFrom(const IConstParamInfo& other) = 0;
    // Everything but the metadata, then one notification.
    virtual void CopyPropertiesFrom(const IConstParamInfo& other) = 0;
    using IObjectInfo::CopyFrom;
    using IObjectInfo::CopyPropertiesFrom;
};

} // namespace Corvel::DataModel::Objects
