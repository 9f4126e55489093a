/*
 * Routes both ways a host can create the unit to the same CAUPlug class. The component type only
 * selects the lookup table, and so which selectors the new instance answers.
 */
#include "CorvelExt/AUPlugin/AUPluginFactory.h"

#include "CorvelExt/AUPlugin/CAUPlug.h"
#include "Platform/AudioUnit/AUPlugInDispatch.h"

namespace CorvelExt::AUPlugin
{

AudioComponentPlugInInterface* AUPlugFactory(const AudioComponentDescription* description)
{
    if (description == nullptr)
        return nullptr;
    switch (description->componentType)
    {
    case kAudioUnitType_MusicEffect:
    case kAudioUnitType_MIDIProcessor:
        return APFactory<AUMIDILookup, CAUPlug>::Factory(description);
    case kAudioUnitType_MusicDevice:
        return APFactory<AUMusicLookup, CAUPlug>::Factory(description);
    // Plain effects arrive here along with any type not named above, so an unfamiliar type still
    // gets an interface.
    default:
        return APFactory<AUBaseLookup, CAUPlug>::Factory(description);
    }
}

OSStatus AUPlugComponentEntry(ComponentParameters* parameters, CAUPlug* instance)
{
    // No autorelease pool here: nothing the unit makes is autoreleased on this platform.
    return ComponentEntryPoint<CAUPlug>::Dispatch(parameters, instance);
}

} // namespace CorvelExt::AUPlugin
