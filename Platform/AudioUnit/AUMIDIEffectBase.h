#pragma once

// An effect that also takes MIDI: AUEffectBase with the AUMIDIBase mix-in. In-place
// processing is off unless asked for.

#include "Platform/AudioUnit/AUEffectBase.h"
#include "Platform/AudioUnit/AUMIDIBase.h"

class AUMIDIEffectBase : public AUEffectBase, public AUMIDIBase
{
public:
    explicit AUMIDIEffectBase(AudioComponentInstance instance, bool inProcessesInPlace = false);
    ~AUMIDIEffectBase() override;

    AUMIDIBase* GetMIDIBase() override { return this; }
};
