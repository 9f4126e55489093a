#pragma once

#include "Audio/MIDI/IMIDICCSetting.h"
#include "DataModel/IConstParamInfo.h"

namespace Corvel::Audio::Plugin {

// A controller's 0..1 travel maps onto the stretch of the parameter's own position scale
// between the setting's minimum and maximum, shaped by the setting's response curve.

// The parameter value at a controller position. Positions outside 0..1 are not clamped.
double ParamValueFromNormalized(const DataModel::Objects::IConstParamInfo& param, const IMIDICCSetting& setting,
                                double normalized);

// The controller position of a parameter value, clamped to 0..1 before the curve is undone.
double NormalizedFromParamValue(const DataModel::Objects::IConstParamInfo& param, const IMIDICCSetting& setting,
                                double value);

} // namespace Corvel::Audio::Plugin
