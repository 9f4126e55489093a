/*
 * Converts one parameter between the host's normalised travel and its real values. The adapter's
 * info supplies the limits and value type, m_Range a linear range of full width, and both
 * directions hand the same pair to the shared mapping functions.
 */
#include "CorvelExt/AAXPlugin/CAAXCustomTaperDelegate.h"

#include "Audio/Plugin/ParamNormalization.h"
#include "CorvelExt/AAXPlugin/CAAXPluginParamAdapter.h"
#include "DataModel/ParamValueFunctions.h"
#include "DataModel/ResponseCurves.h"

namespace CorvelExt::AAXPlugin
{

std::int32_t CAAXCustomTaperDelegate::CFullRange::GetCurve() const
{
    return Corvel::DataModel::Objects::kLinearResponseCurve;
}

CAAXCustomTaperDelegate::CAAXCustomTaperDelegate(const CAAXPluginParamAdapter& adapter,
                                                 const IConstParamInfo& description)
    : m_Adapter(adapter), m_Description(description), m_Range(description)
{
}

AAX_ITaperDelegate<double>* CAAXCustomTaperDelegate::Clone() const
{
    // The copy shares the adapter and the description but builds its own m_Range; the caller takes
    // over the raw pointer.
    return new CAAXCustomTaperDelegate(m_Adapter, m_Description);
}

double CAAXCustomTaperDelegate::GetMaximumValue() const
{
    return m_Adapter.GetInfo().GetMaxValue();
}

double CAAXCustomTaperDelegate::GetMinimumValue() const
{
    return m_Adapter.GetInfo().GetMinValue();
}

double CAAXCustomTaperDelegate::ConstrainRealValue(double value) const
{
    const double minimum = GetMinimumValue();
    const double maximum = GetMaximumValue();
    // Sorting the limits lets a range run downwards: minimum 10 and maximum 0 give low 0 and high
    // 10.
    const double low = minimum < maximum ? minimum : maximum;
    const double high = minimum < maximum ? maximum : minimum;
    // Not a number has no place in the range: the host gets its low end.
    if (value != value)
        return low;
    const double snapped = Corvel::DataModel::Objects::QuantizeParamValue(m_Adapter.GetInfo().GetValueType(),
                                                                          value, minimum, maximum);
    // Clamping follows quantizing, so a step past a limit is pulled back: with limits 0 and 2.5, a
    // 3 becomes 2.5.
    return snapped < low ? low : (snapped > high ? high : snapped);
}

double CAAXCustomTaperDelegate::NormalizedToReal(double normalizedValue) const // audio thread
{
    return Corvel::Audio::Plugin::ParamValueFromNormalized(m_Adapter.GetInfo(), m_Range, normalizedValue);
}

double CAAXCustomTaperDelegate::RealToNormalized(double realValue) const // audio thread
{
    return Corvel::Audio::Plugin::NormalizedFromParamValue(m_Adapter.GetInfo(), m_Range, realValue);
}

} // namespace CorvelExt::AAXPlugin
