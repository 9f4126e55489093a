#pragma once

// The three selector lookups of a unit's plug-in interface. Every routine they return
// finds the object in the record, runs the call through ComponentBase::GuardedCall and
// returns its status.
//
// AUBaseLookup: 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 14, 15, 16, 17, 18.
// AUMIDILookup: the base set plus MIDI event (0x0101) and system exclusive (0x0102).
// AUMusicLookup: the MIDI set plus 0x0103 to 0x0106 (instruments and notes).
// Anything else: null (the host answers badComponentSelector).

#include "Platform/AudioUnit/AudioUnitTypes.h"

class AUBase;

struct AUBaseLookup
{
    static AudioComponentMethod Lookup(SInt16 selector);
};

struct AUMIDILookup
{
    static AudioComponentMethod Lookup(SInt16 selector);
};

struct AUMusicLookup
{
    static AudioComponentMethod Lookup(SInt16 selector);
};

// The older Component Manager entry for objects of type Implementor (an AUBase): the
// open selector (-1, params[0] the instance) builds the object on the heap under the open
// lock, runs its post-construction step and stores it as the instance's storage; close
// (-2) destroys it; version (-4) answers Version(); can-do (-3, params[0] the selector)
// answers 1 or 0; every other selector goes to AUBase::ComponentEntryDispatch.
template <class Implementor>
class ComponentEntryPoint
{
public:
    static OSStatus Dispatch(ComponentParameters* params, Implementor* object);
};

#include "Platform/AudioUnit/AUBase.h"
#include "Platform/AudioUnit/AudioUnitHost.h"

template <class Implementor>
OSStatus ComponentEntryPoint<Implementor>::Dispatch(ComponentParameters* params, Implementor* object)
{
    if (params == nullptr)
        return kAudio_ParamError;
    if (params->what == kComponentOpenSelect)
    {
        auto instance = reinterpret_cast<AudioComponentInstance>(params->params[0]);
        return ComponentBase::GuardedCall(
            [&]() -> OSStatus
            {
                std::lock_guard<std::recursive_mutex> lock(ComponentBase::InitializationMutex());
                auto* made = new Implementor(instance);
                const OSStatus status = made->GetConstructionStatus();
                if (status != noErr)
                {
                    delete made;
                    return status;
                }
                made->PostConstructor();
                SetComponentInstanceStorage(instance, static_cast<AUBase*>(made));
                return noErr;
            });
    }
    if (object == nullptr)
        return badComponentInstance;
    if (params->what == kComponentCloseSelect)
    {
        auto instance = reinterpret_cast<AudioComponentInstance>(params->params[0]);
        return ComponentBase::GuardedCall(
            [&]() -> OSStatus
            {
                std::lock_guard<std::recursive_mutex> lock(ComponentBase::InitializationMutex());
                object->PreDestructor();
                delete object;
                SetComponentInstanceStorage(instance, nullptr);
                return noErr;
            });
    }
    return AUBase::ComponentEntryDispatch(params, object);
}
