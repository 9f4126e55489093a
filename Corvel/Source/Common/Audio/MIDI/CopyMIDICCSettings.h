#pragma once

#include "Audio/MIDI/CMIDICCSetting.h"
#include "Containers/CStepGrowthStrategy.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TEqualOperatorCopier.h"

namespace Corvel::Audio::Plugin
{

// One controller assignment per parameter, in parameter order.
using CMIDICCSettings = Core::TDynamicVector<CMIDICCSetting, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

// Copies channel, controller number, MIDI and automation flags, curve, type, minimum
// and maximum of each setting over the shorter of the two vectors. Goes through the
// destination's setters, so its own listeners hear what really changed; the
// destination keeps its automation default.
void CopyMIDICCSettings(const CMIDICCSettings& source, CMIDICCSettings& destination);

} // namespace Corvel::Audio::Plugin
