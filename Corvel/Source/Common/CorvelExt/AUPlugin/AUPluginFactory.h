#pragma once

#include "Platform/AudioUnit/AudioUnitTypes.h"

namespace CorvelExt::AUPlugin
{

class CAUPlug;

// The plug-in interface of a new instance record for the description's component type:
// 'aumf' and 'aumi' answer the MIDI selectors, 'aumu' also the instrument and note ones,
// every other type the base set. The object is built when the host opens the record.
// Null for a null description (nothing allocated) or when memory runs out.
AudioComponentPlugInInterface* AUPlugFactory(const AudioComponentDescription* description);

// The older Component Manager entry: the open selector builds an instance on the heap
// for the component instance in the parameters; every other call goes to instance.
OSStatus AUPlugComponentEntry(ComponentParameters* parameters, CAUPlug* instance);

} // namespace CorvelExt::AUPlugin
