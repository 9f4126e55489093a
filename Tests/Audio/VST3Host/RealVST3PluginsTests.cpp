// Debian's VST3 plug-ins, heard through the shared checks. Skipped where the package is
// missing.

#include "Audio/VST3Host/CVST3PluginAdapter.h"
#include "Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Tests/Support/RealPluginChecks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Corvel::Audio::VST3Host {
namespace {

using Test::RealPlugins::RealPlugins;

// The module's first audio class.
bool FirstClass(const std::string& module, VST3::Iid& classID)
{
    CVST3PluginAdapter::CVST3ShellIterator classes(module.c_str());
    classes.First();
    if (classes.IsDone())
        return false;
    classID = classes.GetCurrentClassID();
    return true;
}

const Test::RealPlugins::CFormat kVST3Format = {
    [](const std::string& module) -> Plugin::IAudioPlugin* {
        VST3::Iid classID;
        return FirstClass(module, classID) ? CVST3PluginAdapter::Create(module.c_str(), classID) : nullptr;
    },
    [](const std::string& module) -> PluginHost::CAudioPluginPropertyValue* {
        VST3::Iid classID;
        auto slot = std::make_unique<CVST3PluginPropertyValue>();
        return FirstClass(module, classID) && slot->LoadVST3Plugin(module.c_str(), classID) ? slot.release() : nullptr;
    },
    []() -> PluginHost::CAudioPluginPropertyValue* { return new CVST3PluginPropertyValue; },
    "state.vstpreset"};

const Test::RealPlugins::CCase kVST3Cases[] = {
    // The ceiling from its default 0 dB (the top of its range) to -12 dB: with the
    // threshold at 0 dB the sine is not limited, only scaled by the ceiling.
    {"ZaMaximX2", "zam-plugins", "/usr/lib/vst3/ZaMaximX2.vst3", &kVST3Format, {}, "Output Ceiling", -12.0, -12.0},
};

INSTANTIATE_TEST_SUITE_P(VST3, RealPlugins, testing::ValuesIn(kVST3Cases), Test::RealPlugins::CaseName);

} // namespace
} // namespace Corvel::Audio::VST3Host
