#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Tests/Audio/Plugin/TemporaryHome.h"
#include "Tests/CorvelExt/VST3Plugin/Bundle/VST3TestHost.h"

#include <gtest/gtest.h>

namespace Corvel::Test::VST3Host
{

// Host identifiers of the probe bundle: 12 plug-in inputs ("Bypass" and 11 filter
// parameters), 3 outputs, then the preset, program-change and controller parameters.
namespace Probe
{
constexpr VST3::ParamID kInputs = 12;
constexpr VST3::ParamID kOutputs = 3;
constexpr VST3::ParamID kFactoryPreset = kInputs + kOutputs;
constexpr VST3::ParamID kFirstProgramChange = kFactoryPreset + 1;
constexpr VST3::ParamID kFirstController = kFactoryPreset + 17;
constexpr VST3::int32 kParameterCount = kInputs + kOutputs + 2097;
constexpr VST3::ParamID kSetupsOutput = kInputs + 2;
constexpr double kMaxSetups = 1000.0;

constexpr VST3::ParamID Controller(VST3::int32 channel, VST3::int32 number)
{
    return kFirstController + static_cast<VST3::ParamID>(channel * 130 + number);
}
} // namespace Probe

// One bundle loaded for a test, with HOME in a fresh folder so that the plug-in core
// keeps its preferences there. Instances end before the folder goes.
class CBundleTest : public CTemporaryHomeTest
{
protected:
    explicit CBundleTest(std::string bundle) : m_Bundle(std::move(bundle)) {}

    void SetUp() override
    {
        CTemporaryHomeTest::SetUp();
        ASSERT_TRUE(module.Load(m_Bundle)) << module.GetError();
    }

    void TearDown() override
    {
        m_Instances.clear();
        CTemporaryHomeTest::TearDown();
    }

    CPluginInstance& NewInstance()
    {
        m_Instances.push_back(std::make_unique<CPluginInstance>());
        CPluginInstance& instance = *m_Instances.back();
        EXPECT_TRUE(instance.Create(module)) << instance.GetError();
        return instance;
    }

    CModule module;

private:
    std::string m_Bundle;
    std::vector<std::unique_ptr<CPluginInstance>> m_Instances;
};

class ProbeBundle : public CBundleTest
{
protected:
    ProbeBundle() : CBundleTest(CORVEL_VST3_PROBE_BUNDLE) {}
};

class ProductBundle : public CBundleTest
{
protected:
    ProductBundle() : CBundleTest(CORVEL_VST3_PRODUCT_BUNDLE) {}
};

} // namespace Corvel::Test::VST3Host
