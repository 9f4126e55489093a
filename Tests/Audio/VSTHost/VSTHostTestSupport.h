#pragma once

#include "Audio/DSP/ITransportInfo.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Audio/MIDI/IMIDITarget.h"
#include "Audio/VSTHost/BundleFunctions.h"
#include "Audio/VSTHost/CVSTPluginAdapter.h"
#include "Containers/IConstVector.h"
#include "Tests/Support/CCollectingMIDITarget.h"
#include "Tests/Support/CTestTransport.h"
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

using Corvel::Test::CCollectingMIDITarget;
using Corvel::Test::CTestTransport;

} // namespace Corvel::Audio::VSTHost::TestSupport
