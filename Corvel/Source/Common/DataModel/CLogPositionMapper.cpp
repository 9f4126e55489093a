#include "DataModel/CLogPositionMapper.h"

#include "DataModel/ParamValueFunctions.h"

#include <cmath>
#include <new>

namespace Corvel::DataModel::Objects {

CLogPositionMapper::CLogPositionMapper(std::int32_t valueType, double minimum, double maximum)
    : m_ValueType(valueType)
    , m_Minimum(minimum)
    , m_Maximum(maximum)
    , m_Factor(1.0)
{
    if (minimum != 0.0 && !std::isnan(minimum) && minimum != maximum)
        m_Factor = 1.0 / std::log(maximum / minimum);
}

double CLogPositionMapper::ValueToPosition(double value) const
{
    const double quantised = QuantizeParamValue(m_ValueType, value, m_Minimum, m_Maximum);
    if (m_Minimum == 0.0 || std::isnan(m_Minimum))
        return value == m_Maximum ? 1.0 : 0.0;
    return std::log(quantised / m_Minimum) * m_Factor;
}

double CLogPositionMapper::PositionToValue(double position) const
{
    const double value = std::pow(m_Maximum, position) * std::pow(m_Minimum, 1.0 - position);
    return QuantizeParamValue(m_ValueType, value, m_Minimum, m_Maximum);
}

IParamPositionMapper* CLogPositionMapper::Clone() const { return new (std::nothrow) CLogPositionMapper(*this); }

} // namespace Corvel::DataModel::Objects
