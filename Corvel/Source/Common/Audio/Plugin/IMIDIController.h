#pragma once

#include "Audio/MIDI/CMIDIActionTriggerSetting.h"
#include "Audio/MIDI/CMIDICCMessage.h"
#include "Audio/MIDI/CopyMIDICCSettings.h"
#include "Core/IEventProvider.h"

namespace Corvel::Audio::Plugin
{

// The MIDI assignments of one plug-in instance: one controller setting per input
// parameter ("Bypass" first, same index as the plug-in's input parameters), one per
// output parameter, the next- and previous-preset triggers, and the last control
// change received. The editor and the state document edit them; the audio thread
// reads them while MIDI arrives. The vectors are sized once when the controller is
// built and must never be resized: the audio thread walks them without a lock.
class IMIDIController
{
public:
    // Send input parameter values back as control changes.
    virtual bool IsMIDIOutForInputParamsEnabled() const = 0; // audio thread
    virtual void SetMIDIOutForInputParamsEnabled(bool enabled) = 0;
    virtual CMIDICCSettings& GetInputSettings() = 0;
    virtual const CMIDICCSettings& GetInputSettings() const = 0; // audio thread
    virtual CMIDICCSettings& GetOutputSettings() = 0;
    virtual const CMIDICCSettings& GetOutputSettings() const = 0; // audio thread
    virtual CMIDIActionTriggerSetting& GetNextPresetSetting() = 0;
    virtual const CMIDIActionTriggerSetting& GetNextPresetSetting() const = 0; // audio thread
    virtual CMIDIActionTriggerSetting& GetPrevPresetSetting() = 0;
    virtual const CMIDIActionTriggerSetting& GetPrevPresetSetting() const = 0; // audio thread
    // Written by the wrapper after each control change the internals handled; its
    // listeners drive MIDI learn and "midi.last_message".
    virtual CMIDICCMessage& GetLastMessage() = 0;
    virtual ~IMIDIController() = default;
    // Notified, on the changing thread, when the MIDI out for input parameters flag changes.
    virtual Core::IEventProvider& GetChangeEvent() = 0;
};

} // namespace Corvel::Audio::Plugin
