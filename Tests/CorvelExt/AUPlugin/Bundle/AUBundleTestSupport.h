#pragma once

// What the bundle tests share: the two bundles, codes and a fixture that keeps the plug-in
// core's preferences in a fresh HOME and closes its instances before the folder goes.

#include "Tests/Audio/Plugin/TemporaryHome.h"
#include "Tests/CorvelExt/AUPlugin/Bundle/MiniAUHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Corvel::Test::AUHost
{

inline constexpr OSType kFerrand = MakeFourCharCode("Frnd");
inline constexpr OSType kProductSubtype = MakeFourCharCode("Sfdl");
inline constexpr OSType kProbeSubtype = MakeFourCharCode("Cvpb");
inline constexpr Float64 kRate = 48000.0;
inline constexpr UInt32 kBlock = 256;

// Parameter ids of the probe: the core's "Bypass", the filter's "Gain" (0..4, 1 by
// default) and "Mute" (boolean), then the output "Level".
namespace Probe
{
inline constexpr AudioUnitParameterID kBypass = 0;
inline constexpr AudioUnitParameterID kGain = 1;
inline constexpr AudioUnitParameterID kMute = 2;
inline constexpr AudioUnitParameterID kLevel = 3;
inline constexpr UInt32 kParameterCount = 4;
} // namespace Probe

inline std::string ProductBundle()
{
    return CORVEL_AU_PRODUCT_BUNDLE;
}

inline std::string ProbeBundle()
{
    return CORVEL_AU_PROBE_BUNDLE;
}

// The bundle's library: <bundle>/Contents/x86_64-linux/<Name>.so.
inline std::string BundleLibrary(const std::string& bundle)
{
    const std::string name = bundle.substr(bundle.find_last_of('/') + 1);
    return bundle + "/Contents/x86_64-linux/" + name.substr(0, name.size() - std::string(".component").size()) + ".so";
}

class CAUBundleTest : public CTemporaryHomeTest
{
protected:
    void TearDown() override
    {
        m_Hosts.clear();
        CTemporaryHomeTest::TearDown();
    }

    // A new opened instance of the bundle's component (the test fails when it cannot open).
    CMiniAUHost& Open(const std::string& bundle)
    {
        AudioComponent component = FindBundleComponent(bundle);
        EXPECT_NE(component, nullptr) << bundle;
        m_Hosts.push_back(std::make_unique<CMiniAUHost>());
        EXPECT_EQ(m_Hosts.back()->Open(component), noErr) << bundle;
        return *m_Hosts.back();
    }

    // Opened, with these channel counts on element 0 of both scopes, the host's input
    // connected, initialised and with buffers of kBlock frames.
    CMiniAUHost& Ready(const std::string& bundle, UInt32 inputs, UInt32 outputs, bool interleaved)
    {
        CMiniAUHost& host = Open(bundle);
        EXPECT_EQ(host.SetFormat(kAudioUnitScope_Input, 0, inputs, interleaved, kRate), noErr);
        EXPECT_EQ(host.SetFormat(kAudioUnitScope_Output, 0, outputs, interleaved, kRate), noErr);
        EXPECT_EQ(host.SetMaxFrames(kBlock), noErr);
        EXPECT_EQ(host.ConnectInput(0), noErr);
        EXPECT_EQ(host.Initialize(), noErr);
        EXPECT_TRUE(host.PrepareBuffers(kBlock));
        return host;
    }

private:
    std::vector<std::unique_ptr<CMiniAUHost>> m_Hosts;
};

} // namespace Corvel::Test::AUHost
