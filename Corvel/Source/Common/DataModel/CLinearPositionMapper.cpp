#include "DataModel/CLinearPositionMapper.h"

#include "DataModel/ParamValueFunctions.h"

#include <new>

namespace Corvel::DataModel::Objects {

CLinearPositionMapper::CLinearPositionMapper(std::int32_t valueType, double minimum, double maximum)
    : m_ValueType(valueType)
    , m_Minimum(minimum)
    , m_Maximum(maximum)
    , m_Range(1.0)
{
    UpdateRange();
}

double CLinearPositionMapper::ValueToPosition(double value) const
{
    return (QuantizeParamValue(m_ValueType, value, m_Minimum, m_Maximum) - m_Minimum) / m_Range;
}

double CLinearPositionMapper::PositionToValue(double position) const
{
    return QuantizeParamValue(m_ValueType, position * (m_Maximum - m_Minimum) + m_Minimum, m_Minimum, m_Maximum);
}

IParamPositionMapper* CLinearPositionMapper::Clone() const { return new (std::nothrow) CLinearPositionMapper(*this); }

void CLinearPositionMapper::SetValueType(std::int32_t valueType) { m_ValueType = valueType; }

void CLinearPositionMapper::SetMinValue(double minimum)
{
    m_Minimum = minimum;
    UpdateRange();
}

void CLinearPositionMapper::SetMaxValue(double maximum)
{
    m_Maximum = maximum;
    UpdateRange();
}

void CLinearPositionMapper::UpdateRange()
{
    m_Range = m_Maximum == m_Minimum ? 1.0 : m_Maximum - m_Minimum;
}

} // namespace Corvel::DataModel::Objects
