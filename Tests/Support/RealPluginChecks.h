#pragma once

// Packaged plug-ins of a hosting format, heard through the format-blind plug-in interfaces:
// a sine goes through each plug-in, a parameter set through the model changes its level by
// what the parameter means, and the state, a preset file and a slot document restore that
// level on a running and on a fresh instance. Include this in one file of a suite and
// instantiate RealPlugins there with the suite's table; a case whose package is missing is
// skipped.

#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "DataModel/IFileLoader.h"
#include "DataModel/IFileSaver.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::Test::RealPlugins {

using Audio::Plugin::IAudioPlugin;
using Audio::PluginHost::CAudioPluginPropertyValue;
using Parameter = Audio::Plugin::IAudioProcessor::Parameter;

// How a suite makes plug-ins and slots of its format; each gives null when the module
// does not load.
struct CFormat
{
    std::function<IAudioPlugin*(const std::string& module)> create;
    std::function<CAudioPluginPropertyValue*(const std::string& module)> createSlot;
    std::function<CAudioPluginPropertyValue*()> createEmptySlot;
    const char* presetFileName; // with the format's extension
};

struct CCase
{
    const char* name;    // for the test's name
    const char* package; // the Debian package that installs the module
    const char* module;
    const CFormat* format;
    std::vector<std::pair<const char*, double>> setup; // model values set first
    const char* parameter;
    double value;    // the model's value: VST2 0..1, VST3 the plug-in's own units
    double changeDb; // what that value does to the level of a sine
};

inline std::string CaseName(const testing::TestParamInfo<CCase>& info)
{
    return info.param.name;
}

inline void PrintTo(const CCase& value, std::ostream* out)
{
    *out << value.name;
}

constexpr double kRate = 48000.0;
// 5 ms blocks: the measured 20 are 100 periods of the 1 kHz sine.
constexpr std::int32_t kBlock = 240;
constexpr std::int32_t kBlocks = 48;
constexpr std::int32_t kMeasuredBlocks = 20;
constexpr double kToleranceDb = 0.02;

// Stops the processing before the plug-in goes.
struct CStopAndDelete
{
    void operator()(IAudioPlugin* plugin) const
    {
        plugin->GetAudioProcessor().Stop();
        delete plugin;
    }
};
using PluginPtr = std::unique_ptr<IAudioPlugin, CStopAndDelete>;

inline void Prepare(IAudioPlugin& plugin)
{
    Audio::DSP::CProcessSetup setup;
    setup.maxBlockSize = kBlock;
    setup.inputCount = 2;
    setup.outputCount = 2;
    plugin.GetAudioProcessor().Prepare(setup, kRate);
}

// The level of output 0 against the input (a -12 dBFS sine on both inputs) once the
// plug-in has settled, in dB.
inline double Play(IAudioPlugin& plugin)
{
    Audio::DSP::TestSupport::CTestAudioBuffers in(2, kBlock);
    Audio::DSP::TestSupport::CTestAudioBuffers out(2, kBlock);
    Audio::DSP::CProcessData data;
    data.inputs = &in.Streams();
    data.outputs = &out.Streams();
    data.sampleCount = kBlock;
    double inEnergy = 0.0;
    double outEnergy = 0.0;
    for (std::int32_t b = 0; b < kBlocks; ++b)
    {
        for (std::int32_t t = 0; t < kBlock; ++t)
        {
            const double phase = 2.0 * M_PI * 1000.0 * static_cast<double>(b * kBlock + t) / kRate;
            in.At(0, t) = in.At(1, t) = static_cast<float>(0.25 * std::sin(phase));
        }
        plugin.GetAudioProcessor().Process(data);
        if (b < kBlocks - kMeasuredBlocks)
            continue;
        for (std::int32_t t = 0; t < kBlock; ++t)
        {
            inEnergy += static_cast<double>(in.At(0, t)) * in.At(0, t);
            outEnergy += static_cast<double>(out.At(0, t)) * out.At(0, t);
        }
    }
    return 10.0 * std::log10(outEnergy / inEnergy);
}

inline Parameter* Find(IAudioPlugin& plugin, const char* name)
{
    auto& parameters = plugin.GetAudioProcessor().GetParameters();
    for (std::int32_t i = 0; i < parameters.GetCount(); ++i)
        if (std::strcmp(parameters.GetAt(i).GetInfo().GetName(), name) == 0)
            return &parameters.GetAt(i);
    ADD_FAILURE() << "no parameter " << name;
    return nullptr;
}

inline IAudioPlugin* HeldPlugin(CAudioPluginPropertyValue& slot)
{
    return slot.GetPlugin() != nullptr ? slot.GetPlugin()->Get() : nullptr;
}

class RealPlugins : public testing::TestWithParam<CCase>
{
protected:
    void SetUp() override
    {
        std::error_code error;
        if (!std::filesystem::exists(GetParam().module, error))
            GTEST_SKIP() << GetParam().package << " is not installed";
    }

    // A new, prepared plug-in of the case's module.
    PluginPtr Create() const
    {
        PluginPtr plugin(GetParam().format->create(GetParam().module));
        EXPECT_NE(plugin, nullptr) << GetParam().module;
        if (plugin != nullptr)
            Prepare(*plugin);
        return plugin;
    }

    // The level a fresh instance plays from the state, which it saves again when asked;
    // not a number when it cannot.
    double PlayFresh(const Serialization::CMemDataObject& state, Serialization::CMemDataObject* saved = nullptr) const
    {
        PluginPtr plugin = Create();
        if (plugin == nullptr || !plugin->DeSerialize(state))
            return std::nan("");
        const double level = Play(*plugin);
        if (saved != nullptr)
        {
            EXPECT_TRUE(plugin->Serialize(*saved));
        }
        return level;
    }

    // The case's change on a prepared plug-in: the set-up values, then the parameter from
    // its value before to the case's value, with the level heard on each side.
    struct CChange
    {
        Parameter* parameter = nullptr;
        double valueBefore = 0.0;
        double before = 0.0; // dB
        double changed = 0.0; // dB
    };
    CChange Change(IAudioPlugin& plugin) const
    {
        CChange change;
        for (const auto& [name, value] : GetParam().setup)
            if (Parameter* parameter = Find(plugin, name))
                parameter->SetValue(value);
        change.parameter = Find(plugin, GetParam().parameter);
        if (change.parameter == nullptr)
            return change;
        change.valueBefore = change.parameter->GetValue();
        change.before = Play(plugin);
        change.parameter->SetValue(GetParam().value);
        change.changed = Play(plugin);
        return change;
    }
};

TEST_P(RealPlugins, AParameterSetThroughTheModelIsHeard)
{
    PluginPtr plugin = Create();
    ASSERT_NE(plugin, nullptr);
    const CChange change = Change(*plugin);
    ASSERT_NE(change.parameter, nullptr);
    EXPECT_NEAR(change.changed - change.before, GetParam().changeDb, kToleranceDb);
    change.parameter->SetValue(change.valueBefore);
    EXPECT_NEAR(Play(*plugin), change.before, kToleranceDb) << "back to the value before";
}

TEST_P(RealPlugins, ARestoredStateIsHeardOnARunningAndOnAFreshInstance)
{
    PluginPtr running = Create();
    ASSERT_NE(running, nullptr);
    const CChange change = Change(*running);
    ASSERT_NE(change.parameter, nullptr);
    Serialization::CMemDataObject state;
    ASSERT_TRUE(running->Serialize(state));

    change.parameter->SetValue(change.valueBefore);
    Play(*running);
    ASSERT_TRUE(running->DeSerialize(state));
    EXPECT_NEAR(Play(*running), change.changed, kToleranceDb) << "the running instance restored";
    change.parameter->SetValue(change.valueBefore);
    EXPECT_NEAR(Play(*running), change.before, kToleranceDb) << "an edit back after the restore";

    Serialization::CMemDataObject again;
    EXPECT_NEAR(PlayFresh(state, &again), change.changed, kToleranceDb) << "a fresh instance restored";
    EXPECT_NEAR(PlayFresh(again), change.changed, kToleranceDb) << "what the fresh instance saved";
}

TEST_P(RealPlugins, APresetFileIsHeardOnAFreshAndOnARunningInstance)
{
    PluginPtr source = Create();
    ASSERT_NE(source, nullptr);
    const CChange change = Change(*source);
    ASSERT_NE(change.parameter, nullptr);
    CTemporaryFolder folder;
    const std::string path = folder / GetParam().format->presetFileName;
    ASSERT_NE(source->GetPresetFileSaver(), nullptr);
    ASSERT_TRUE(source->GetPresetFileSaver()->Save(path.c_str()));

    PluginPtr target = Create();
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->GetPresetFileLoader(), nullptr);
    ASSERT_TRUE(target->GetPresetFileLoader()->Load(path.c_str()));
    EXPECT_NEAR(Play(*target), change.changed, kToleranceDb) << "a fresh instance loaded the preset";
    Parameter* parameter = Find(*target, GetParam().parameter);
    ASSERT_NE(parameter, nullptr);
    parameter->SetValue(change.valueBefore);
    EXPECT_NEAR(Play(*target), change.before, kToleranceDb) << "an edit back after the load";
    ASSERT_TRUE(target->GetPresetFileLoader()->Load(path.c_str()));
    EXPECT_NEAR(Play(*target), change.changed, kToleranceDb) << "the running instance loaded the preset";
}

TEST_P(RealPlugins, ASlotDocumentIsHeardInAFreshSlot)
{
    std::unique_ptr<CAudioPluginPropertyValue> source(GetParam().format->createSlot(GetParam().module));
    ASSERT_NE(source, nullptr);
    IAudioPlugin* plugin = HeldPlugin(*source);
    ASSERT_NE(plugin, nullptr);
    Prepare(*plugin);
    const CChange change = Change(*plugin);
    ASSERT_NE(change.parameter, nullptr);
    Serialization::CXmlDataObject document("Slot");
    ASSERT_TRUE(source->Serialize(document));
    plugin->GetAudioProcessor().Stop();

    std::unique_ptr<CAudioPluginPropertyValue> loaded(GetParam().format->createEmptySlot());
    ASSERT_TRUE(loaded->DeSerialize(document));
    IAudioPlugin* restored = HeldPlugin(*loaded);
    ASSERT_NE(restored, nullptr);
    Prepare(*restored);
    EXPECT_NEAR(Play(*restored), change.changed, kToleranceDb);
    restored->GetAudioProcessor().Stop();
}

} // namespace Corvel::Test::RealPlugins
