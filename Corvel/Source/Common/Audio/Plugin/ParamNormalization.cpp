/*
 * Converts between a controller's 0..1 travel and a parameter value. Both functions turn the
 * setting's ends into positions on the parameter's scale and interpolate there, not in plain
 * values; one applies the response curve, the other its inverse.
 */
#include "Audio/Plugin/ParamNormalization.h"

#include "DataModel/CLinearPositionMapper.h"
#include "DataModel/IParamPositionMapper.h"
#include "DataModel/ResponseCurves.h"

#include <algorithm>

namespace Corvel::Audio::Plugin {

namespace {

using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::IParamPositionMapper;

// The descriptor's mapper; a descriptor without one is linear over its range.
class CPositionScale
{
public:
    explicit CPositionScale(const IConstParamInfo& param)
        : m_Linear(param.GetValueType(), param.GetMinValue(), param.GetMaxValue())
        , m_Mapper(param.GetPositionMapper() != nullptr ? *param.GetPositionMapper() : m_Linear)
    {
    }

    double ToPosition(double value) const { return m_Mapper.ValueToPosition(value); }
    double ToValue(double position) const { return m_Mapper.PositionToValue(position); }

private:
    // Must stay declared before m_Mapper, which may bind to it in the constructor.
    DataModel::Objects::CLinearPositionMapper m_Linear;
    const IParamPositionMapper& m_Mapper;
};

} // namespace

double ParamValueFromNormalized(const IConstParamInfo& param, const IMIDICCSetting& setting, double normalized)
{
    const DataModel::Objects::ResponseCurve curve = DataModel::Objects::GetResponseCurve(setting.GetCurve());
    const CPositionScale scale(param);
    const double low = scale.ToPosition(setting.GetMin());
    const double high = scale.ToPosition(setting.GetMax());
    // With 0..1 linear positions for 0..100, a setting of 20..60 and a curve giving 0.5: 0.2 + 0.4
    // * 0.5 = 0.4, so 40.
    return scale.ToValue(low + (high - low) * curve.curve->Evaluate(normalized));
}

double NormalizedFromParamValue(const IConstParamInfo& param, const IMIDICCSetting& setting, double value)
{
    const DataModel::Objects::ResponseCurve curve = DataModel::Objects::GetResponseCurve(setting.GetCurve());
    const CPositionScale scale(param);
    const double low = scale.ToPosition(setting.GetMin());
    const double high = scale.ToPosition(setting.GetMax());
    double travel = scale.ToPosition(value) - low;
    // Equal ends leave no span to divide by. Reversed ends work: low 0.6, high 0.2 and position
    // 0.4 give -0.2 / -0.4 = 0.5.
    if (high != low)
        travel /= high - low;
    return curve.inverse->Evaluate(std::clamp(travel, 0.0, 1.0));
}

} // namespace Corvel::Audio::Plugin
