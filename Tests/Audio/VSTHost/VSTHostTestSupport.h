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

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <filesystem>
#include <memory>
#include <string>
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

// Some packaged plug-ins load a shared library of their own beside them when their
// first effect is made, and unload it when the last one closes, dropping what its
// initialisers allocated. Those libraries are loaded once here, unchecked and for
// good, so that only what the host does is checked for leaks.
inline void PreloadModules(const std::vector<std::string>& modules)
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler disabler;
#endif
    std::error_code error;
    for (const auto& module : modules)
    {
        if (std::filesystem::is_directory(module, error))
            continue;
        for (const auto& sibling : std::filesystem::directory_iterator(std::filesystem::path(module).parent_path(), error))
        {
            if (sibling.path().extension() != ".so")
                continue;
            CBundle* bundle = LoadBundle(sibling.path().c_str());
            const bool isPlugin =
                GetBundleProc(bundle, "VSTPluginMain") != nullptr || GetBundleProc(bundle, "main") != nullptr;
            if (isPlugin)
                ReleaseBundle(bundle);
        }
    }
}

using Corvel::Test::CCollectingMIDITarget;
using Corvel::Test::CTestTransport;

} // namespace Corvel::Audio::VSTHost::TestSupport
