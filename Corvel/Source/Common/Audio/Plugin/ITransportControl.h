#pragma once

#include <cstdint>

#include "Core/IEventProvider.h"

namespace Corvel::Audio::Plugin {

class IMIDIActionTriggerSetting;
class IMIDICCSetting;

// A host's transport as an engine control offers it; implemented by hosts, not here.
// The position has no change event: a consumer reads it again to learn of a new one.
class ITransportControl
{
public:
    virtual bool IsPlaying() const = 0;
    virtual void SetPlaying(bool playing) = 0;
    virtual Core::IEventProvider& GetPlayingEventProvider() = 0;
    virtual bool IsRecording() const = 0;
    virtual void SetRecording(bool recording) = 0;
    virtual Core::IEventProvider& GetRecordingEventProvider() = 0;
    // In samples.
    virtual std::int64_t GetPosition() const = 0;
    virtual void SetPosition(std::int64_t position) = 0;
    // In beats per minute.
    virtual double GetTempo() const = 0;
    virtual void SetTempo(double tempo) = 0;
    virtual Core::IEventProvider& GetTempoEventProvider() = 0;
    virtual std::int32_t GetTimeSignatureTop() const = 0;
    virtual void SetTimeSignatureTop(std::int32_t top) = 0;
    virtual std::int32_t GetTimeSignatureBottom() const = 0;
    virtual void SetTimeSignatureBottom(std::int32_t bottom) = 0;
    // One event for numerator and denominator.
    virtual Core::IEventProvider& GetTimeSignatureEventProvider() = 0;
    // The MIDI assignments of the play and record switches and of the rewind and tap-tempo
    // triggers; each owned by the transport, null when the transport has none. The editor's
    // context menus learn, forget and set them up; applying and storing them is the transport's.
    virtual IMIDICCSetting* GetPlaySetting() = 0;
    virtual IMIDICCSetting* GetRecordSetting() = 0;
    virtual IMIDIActionTriggerSetting* GetRewindSetting() = 0;
    virtual IMIDIActionTriggerSetting* GetTapTempoSetting() = 0;
    virtual ~ITransportControl() = default;
};

} // namespace Corvel::Audio::Plugin
