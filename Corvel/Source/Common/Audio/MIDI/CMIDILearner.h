#pragma once

#include "Audio/MIDI/IMIDICCSetting.h"
#include "Audio/MIDI/TMIDILearner.h"

namespace Corvel::Audio::Plugin
{

// MIDI learn for a parameter: learns the controller and channel only; range, curve
// and the enable flags of the setting stay.
class CMIDILearner : public TMIDILearner<IMIDICCSetting>
{
public:
    using TMIDILearner<IMIDICCSetting>::TMIDILearner;
};

} // namespace Corvel::Audio::Plugin
