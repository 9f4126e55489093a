#pragma once

#include "DataModel/IConstParamInfo.h"
#include "DataModel/IParamPositionMapper.h"

namespace Corvel::AppEngine
{

// A parameter's normalised position (0 to 1) of a value, and the value of a position,
// through its descriptor's position mapping; without one, the number passes unchanged.
inline double ParamValueToPosition(const DataModel::Objects::IConstParamInfo& info, double value)
{
    const DataModel::Objects::IParamPositionMapper* mapper = info.GetPositionMapper();
    return mapper != nullptr ? mapper->ValueToPosition(value) : value;
}

inline double ParamPositionToValue(const DataModel::Objects::IConstParamInfo& info, double position)
{
    const DataModel::Objects::IParamPositionMapper* mapper = info.GetPositionMapper();
    return mapper != nullptr ? mapper->PositionToValue(position) : position;
}

} // namespace Corvel::AppEngine
