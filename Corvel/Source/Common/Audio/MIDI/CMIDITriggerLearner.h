#pragma once

#include "Audio/MIDI/IMIDIActionTriggerSetting.h"
#include "Audio/MIDI/TMIDILearner.h"

namespace Corvel::Audio::Plugin
{

// MIDI learn for an action trigger: learns the controller and channel only; the
// trigger's enable flag stays.
class CMIDITriggerLearner : public TMIDILearner<IMIDIActionTriggerSetting>
{
public:
    using TMIDILearner<IMIDIActionTriggerSetting>::TMIDILearner;
};

} // namespace Corvel::Audio::Plugin
