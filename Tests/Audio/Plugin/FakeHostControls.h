/*
 * Gives tests a host made of plain fields. One object plays both the engine and its transport, and
 * tests may preset or read its public state directly, which raises no event. Setters with an event
 * go through one shared helper that stores and notifies, while the position is stored silently.
 * Flags decide whether the transport and the MIDI settings are offered or come back as null.
 */
#pragma once

#include <cstdint>

#include "Audio/Plugin/IAudioEngineControl.h"
#include "Audio/MIDI/CMIDIActionTriggerSetting.h"
#include "Audio/MIDI/CMIDICCSetting.h"
#include "Audio/Plugin/ICpuMeter.h"
#include "Audio/Plugin/ITransportControl.h"
#include "Core/CEventProvider.h"

namespace Corvel::Test
{

// A host's transport and engine, which notify their events only on real changes.
class CFakeEngine : public Audio::Plugin::IAudioEngineControl, public Audio::Plugin::ITransportControl
{
public:
    void SetRunning(bool running) override { Change(m_Running, running, m_RunningEvent); }
    bool IsRunning() const override { return m_Running; }
    Core::IEventProvider& GetRunningEventProvider() override { return m_RunningEvent; }
    Audio::Plugin::ITransportControl* GetTransportControl() override
    {
        return m_HasTransport ? this : nullptr;
    }

    bool IsPlaying() const override { return m_Playing; }
    void SetPlaying(bool playing) override { Change(m_Playing, playing, m_PlayingEvent); }
    Core::IEventProvider& GetPlayingEventProvider() override { return m_PlayingEvent; }
    bool IsRecording() const override { return m_Recording; }
    void SetRecording(bool recording) override { Change(m_Recording, recording, m_RecordingEvent); }
    Core::IEventProvider& GetRecordingEventProvider() override { return m_RecordingEvent; }
    std::int64_t GetPosition() const override { return m_Position; }
    // The position has no event provider here, so there is nobody to notify, even when the value
    // changes.
    void SetPosition(std::int64_t position) override { m_Position = position; }
    double GetTempo() const override { return m_Tempo; }
    void SetTempo(double tempo) override { Change(m_Tempo, tempo, m_TempoEvent); }
    Core::IEventProvider& GetTempoEventProvider() override { return m_TempoEvent; }
    std::int32_t GetTimeSignatureTop() const override { return m_Top; }
    void SetTimeSignatureTop(std::int32_t top) override { Change(m_Top, top, m_SignatureEvent); }
    std::int32_t GetTimeSignatureBottom() const override { return m_Bottom; }
    // Shares its event with the top value: going from 4/4 to 3/8 through the two setters notifies
    // twice, and after the first a listener reads 3/4.
    void SetTimeSignatureBottom(std::int32_t bottom) override { Change(m_Bottom, bottom, m_SignatureEvent); }
    Core::IEventProvider& GetTimeSignatureEventProvider() override { return m_SignatureEvent; }
    // The pointer leads to a member, so it is valid as long as the engine lives and must not be
    // deleted by the caller.
    Audio::Plugin::IMIDICCSetting* GetPlaySetting() override { return m_HasPlaySetting ? &m_Play : nullptr; }
    Audio::Plugin::IMIDICCSetting* GetRecordSetting() override { return m_HasRecordSetting ? &m_Record : nullptr; }
    Audio::Plugin::IMIDIActionTriggerSetting* GetRewindSetting() override
    {
        return m_HasRewindSetting ? &m_Rewind : nullptr;
    }
    Audio::Plugin::IMIDIActionTriggerSetting* GetTapTempoSetting() override
    {
        return m_HasTapTempoSetting ? &m_TapTempo : nullptr;
    }

    bool m_HasTransport = true;
    bool m_Running = false;
    bool m_Playing = false;
    bool m_Recording = false;
    std::int64_t m_Position = 0;
    // Tests count on this start value: writing 120.0 first is no change and notifies nobody.
    double m_Tempo = 120.0;
    std::int32_t m_Top = 4;
    std::int32_t m_Bottom = 4;
    Core::CEventProvider m_RunningEvent;
    Core::CEventProvider m_PlayingEvent;
    Core::CEventProvider m_RecordingEvent;
    Core::CEventProvider m_TempoEvent;
    Core::CEventProvider m_SignatureEvent;
    bool m_HasPlaySetting = true;
    bool m_HasRecordSetting = true;
    bool m_HasRewindSetting = true;
    bool m_HasTapTempoSetting = true;
    Audio::Plugin::CMIDICCSetting m_Play;
    Audio::Plugin::CMIDICCSetting m_Record;
    Audio::Plugin::CMIDIActionTriggerSetting m_Rewind;
    Audio::Plugin::CMIDIActionTriggerSetting m_TapTempo;

private:
    // Stores before it notifies, so a listener that calls the getter already sees the new value.
    // NaN equals nothing, itself included, so writing a NaN tempo twice notifies twice.
    template <class T> static void Change(T& field, T value, Core::CEventProvider& event)
    {
        if (field == value)
            return;
        field = value;
        event.Notify();
    }
};

// The two constants differ, so a mix-up of load and maximum load shows, and both are exact in
// binary, so tests can compare them for equality.
class CFakeMeter : public Audio::Plugin::ICpuMeter
{
public:
    double GetLoad() const override { return 0.25; }
    double GetMaxLoad() const override { return 0.75; }
};

} // namespace Corvel::Test
