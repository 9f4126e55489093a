#pragma once

#include "DataModel/IParamPositionMapper.h"

#include <cstdint>

namespace Corvel::DataModel::Objects {

// Position proportional to the quantised value over [minimum, maximum]; a minimum above
// the maximum inverts the direction.
class CLinearPositionMapper : public IParamPositionMapper
{
public:
    CLinearPositionMapper(std::int32_t valueType, double minimum, double maximum);

    double ValueToPosition(double value) const override;
    double PositionToValue(double position) const override;
    IParamPositionMapper* Clone() const override;

    void SetValueType(std::int32_t valueType);
    void SetMinValue(double minimum);
    void SetMaxValue(double maximum);

private:
    void UpdateRange();

    std::int32_t m_ValueType;
    double m_Minimum;
    double m_Maximum;
    double m_Range;
};

} // namespace Corvel::DataModel::Objects
