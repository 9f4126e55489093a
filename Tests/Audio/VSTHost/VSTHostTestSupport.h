#pragma once

#include "Audio/DSP/ITransportInfo.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Audio/MIDI/IMIDITarget.h"
#include "Audio/VSTHost/BundleFunctions.h"
#include "Audio/VSTHost/CVSTPluginAdapter.h"
#include "Containers/IConstVector.h"
#include "Tests/Audio/VSTHost/Probe/ProbeState.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Corvel::Audio::VSTHost::TestSupport {

using Tests::VSTProbe::ProbeConfig;
using Tests::VSTProbe::ProbeRecord;

// The probe module's own configuration hook, found the way the host finds entries.
inline void ConfigureProbe(const ProbeConfig& config)
{
    CBundle* bundle = LoadBundle(CORVEL_VST_PROBE);
    ASSERT_NE(bundle, nullptr);
    auto configure = reinterpret_cast<Tests::VSTProbe::ConfigureProc>(GetBundleProc(bundle, "ProbeConfigure"));
    ASSERT_NE(configure, nullptr);
    configure(&config);
    ReleaseBundle(bundle);
}

inline std::unique_ptr<CVSTPluginAdapter> MakeProbe(const ProbeConfig& config = {})
{
    ConfigureProbe(config);
    return std::unique_ptr<CVSTPluginAdapter>(CreateVSTPluginAdapter(CORVEL_VST_PROBE));
}

inline ProbeRecord& RecordOf(CVSTPluginAdapter& adapter)
{
    return *Tests::VSTProbe::RecordOf(adapter.GetEffect());
}

class CMIDIEvents : public Containers::IConstVector<MIDI::IConstMIDIEvent>
{
public:
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(events.size()); }
    const MIDI::IConstMIDIEvent& GetAt(std::int32_t index) const override { return events[static_cast<std::size_t>(index)]; }

    void AddNoteOn(std::int32_t note, double time)
    {
        MIDI::CMIDIEvent event;
        event.SetSize(3);
        event.GetData()[0] = 0x90;
        event.GetData()[1] = static_cast<std::uint8_t>(note);
        event.GetData()[2] = 100;
        event.SetTime(time);
        events.push_back(event);
    }

    std::vector<MIDI::CMIDIEvent> events;
};

class CCollectingMIDITarget : public MIDI::IMIDITarget
{
public:
    CCollectingMIDITarget() { received.reserve(256); }
    bool ReceiveEvent(const MIDI::IConstMIDIEvent& event) override
    {
        if (received.size() == received.capacity())
            return false;
        received.emplace_back(event);
        return true;
    }
    bool ReceiveEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events) override
    {
        bool all = true;
        for (std::int32_t i = 0; i < events.GetCount(); ++i)
            all = ReceiveEvent(events.GetAt(i)) && all;
        return all;
    }

    std::vector<MIDI::CMIDIEvent> received;
};

class CTestTransport : public DSP::ITransportInfo
{
public:
    double GetTempo() const override { return tempo; }
    std::int32_t GetTimeSigNumerator() const override { return numerator; }
    std::int32_t GetTimeSigDenominator() const override { return denominator; }
    bool IsPlaying() const override { return playing; }
    bool IsCycling() const override { return cycling; }
    bool IsRecording() const override { return recording; }
    std::int64_t GetSamplePosition() const override { return position; }
    double GetTimePosition() const override { return 0.0; }
    double GetMusicalPosition() const override { return quarters; }
    double GetBarStartPosition() const override { return barStart; }
    double GetCycleStart() const override { return 2.0; }
    double GetCycleEnd() const override { return 6.0; }
    std::int32_t GetFrameRateType() const override { return frameRate; }
    double GetTimeCodeOffset() const override { return timeCodeOffset; }

    double tempo = 120.0;
    std::int32_t numerator = 3;
    std::int32_t denominator = 8;
    bool playing = false;
    bool cycling = false;
    bool recording = false;
    std::int64_t position = 4410;
    double quarters = 5.5;
    double barStart = 3.0;
    std::int32_t frameRate = DSP::kFrameRateNone;
    double timeCodeOffset = 0.0;
};

} // namespace Corvel::Audio::VSTHost::TestSupport
