#include "Platform/AudioUnit/AUMIDIEffectBase.h"

AUMIDIEffectBase::AUMIDIEffectBase(AudioComponentInstance instance, bool inProcessesInPlace)
    : AUEffectBase(instance, inProcessesInPlace), AUMIDIBase(static_cast<AUBase&>(*this))
{
}

AUMIDIEffectBase::~AUMIDIEffectBase() = default;
