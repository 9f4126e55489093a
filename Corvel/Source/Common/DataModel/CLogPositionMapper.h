#pragma once

#include "DataModel/IParamPositionMapper.h"

#include <cstdint>

namespace Corvel::DataModel::Objects {

// Position proportional to the logarithm of the quantised value over [minimum, maximum]
// (frequencies, times). A range whose ends have different signs yields not-a-number.
class CLogPositionMapper : public IParamPositionMapper
{
public:
    CLogPositionMapper(std::int32_t valueType, double minimum, double maximum);

    double ValueToPosition(double value) const override;
    double PositionToValue(double position) const override;
    IParamPositionMapper* Clone() const override;

private:
    std::int32_t m_ValueType;
    double m_Minimum;
    double m_Maximum;
    double m_Factor;
};

} // namespace Corvel::DataModel::Objects
