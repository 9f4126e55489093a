// A real VST2 plug-in in a slot value of a plugins chain, as the product's own chain runs it.

#include "Audio/DSP/CAudioInitInfo.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Audio/PluginHost/CPluginsChainFilter.h"
#include "Audio/VSTHost/CVSTPluginIterator.h"
#include "Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Core/CDeferredReleaseQueue.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Audio/VSTHost/InstalledVSTPlugins.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace Corvel::Audio::VSTHost {
namespace {

using DSP::CFilterProperties;
using DSP::TestSupport::CTestAudioBuffers;
using TestSupport::kFreeverb;

// The tone is 1000 Hz, so one period is 44.1 samples and does not divide a block evenly. 40 blocks
// of 256 make 10240 samples, a little under a quarter of a second.
constexpr double kRate = 44100.0;
constexpr std::int32_t kBlock = 256;
constexpr std::int32_t kWarmUpBlocks = 2; // the plug-in may set up its own buffers first
constexpr std::int32_t kBlocks = 40;

// Takes the index from the start of the render, not from the start of a block. The phase so runs
// on across block borders, and the dry signal can be computed again afterwards for any output
// index.
float Sine(std::int64_t sample)
{
    return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(sample) / kRate));
}

// A set-up mono chain of one slot holding the value.
struct CChain
{
    // The caller gives the value up here: the test passes a released pointer and does not delete
    // it later.
    explicit CChain(CVSTPluginPropertyValue* value)
        : configurations(1, 1)
        , chain(configurations, DSP::Filters::CPluginsChainSettings())
    {
        chain.SetReleaseQueue(queue);
        DSP::CProcessSetup setup;
        setup.maxBlockSize = kBlock;
        chain.Setup(setup, kRate);
        // The values start as the filter's own and clean, so when they go back through
        // SetInputParams the only dirty flag is the one set by hand for custom property 0, the
        // slot's value.
        values.InitFromFilter(chain);
        values.ClearDirty();
        auto* item = CFilterProperties::CreateCustomPropertyItem(value);
        values.GetCustomProperties().SetItem(0, item);
        item->Release();
        values.GetDirtyFlags(DSP::kCustomPropertiesKind).GetAt(0).SetDirty();
        chain.SetInputParams(values);
        values.ClearDirty();
        // The first Setup ran while the slot was still empty. This one repeats it with the value
        // in place, before any block is processed.
        chain.Setup(setup, kRate);
    }
    ~CChain() { chain.Release(); }

    // The output of the sine, and the allocations made in the blocks after the warm-up.
    std::vector<float> Render(std::size_t& allocations)
    {
        CTestAudioBuffers in(1, kBlock), out(1, kBlock);
        DSP::CProcessData data;
        data.inputs = &in.Streams();
        data.outputs = &out.Streams();
        data.sampleCount = kBlock;
        std::vector<float> output;
        output.reserve(static_cast<std::size_t>(kBlock * kBlocks));
        allocations = 0;
        for (std::int32_t block = 0; block < kBlocks; ++block)
        {
            for (std::int32_t t = 0; t < kBlock; ++t)
                in.At(0, t) = Sine(static_cast<std::int64_t>(block) * kBlock + t);
            {
                // The counter's scope holds just the processing call, so filling the input and
                // appending to the output are not counted. Blocks 0 and 1 are rendered and kept
                // like the others but add nothing, which leaves 38 blocks measured.
                Corvel::Test::CAllocationCounter counter;
                chain.ProcessNoSilenceCheck(data);
                if (block >= kWarmUpBlocks)
                    allocations += counter.GetCount();
            }
            for (std::int32_t t = 0; t < kBlock; ++t)
                output.push_back(out.At(0, t));
        }
        return output;
    }

    // Members are destroyed in reverse order. Declared before the chain that is given it, the
    // queue is still there while the chain is torn down.
    Core::CDeferredReleaseQueue queue{16};
    DSP::CProcessInfo configurations;
    DSP::Filters::CPluginsChainFilter chain;
    CFilterProperties values;
};

void Configure(CVSTPluginPropertyValue& value)
{
    DSP::CAudioInitInfo config;
    config.sampleRate = kRate;
    config.maxBlockSize = kBlock;
    config.inputChannels = 1;
    config.outputChannels = 1;
    config.inputBuses = 1;
    config.outputBuses = 1;
    value.SetAudioConfig(config);
}

TEST(CVSTPluginChain, FreeverbSlotsFromTheSameStateRenderTheSameSineWithoutAllocating)
{
    if (!std::filesystem::exists(kFreeverb))
        GTEST_SKIP() << "dpf-plugins-vst is not installed";

    // The plug-in as the slot's loader lists it.
    CVSTPluginIterator plugins(kFreeverb);
    plugins.First();
    ASSERT_FALSE(plugins.IsEnd());
    CVSTPluginPropertyValueFactory factory(plugins.GetFactory());
    // The factory is used only after the iterator has been put to its end, so it has to carry what
    // it needs to make the plug-in itself.
    plugins.SetEnd();
    std::unique_ptr<CVSTPluginPropertyValue> first(factory.Create());
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->HasPlugin());
    EXPECT_EQ(first->GetPluginID(), 1145923190);

    // The second slot is made from the first one's saved document.
    Serialization::CXmlDataObject saved("Slot");
    ASSERT_TRUE(first->Serialize(saved));
    auto* second = new CVSTPluginPropertyValue;
    EXPECT_TRUE(second->DeSerialize(saved));
    ASSERT_TRUE(second->HasPlugin());
    EXPECT_EQ(std::filesystem::path(second->GetPath()), std::filesystem::path(kFreeverb));

    Configure(*first);
    Configure(*second);
    // Both counts start at 1, so the checks for 0 at the end pass only if Render has really
    // written them.
    std::size_t firstAllocations = 1, secondAllocations = 1;
    std::vector<float> firstOutput, secondOutput;
    {
        // Each chain lives in a block of its own: the first is gone, with its slot, before the
        // second is built, and both start at sample 0.
        CChain chain(first.release());
        firstOutput = chain.Render(firstAllocations);
    }
    {
        CChain chain(second);
        secondOutput = chain.Render(secondAllocations);
    }
    ASSERT_EQ(firstOutput.size(), static_cast<std::size_t>(kBlock * kBlocks));
    // The samples are compared exactly, without a tolerance. One differing bit of state restored
    // from the document would be enough to show if it reached the output.
    EXPECT_EQ(firstOutput, secondOutput);
    // The dry sine alone has a mean square of 0.125, about 1280 over 10240 samples. A limit of 1.0
    // therefore only tells sound from silence, and the largest deviation from the sine tells an
    // effect from a pass-through, which would give 0.
    double energy = 0.0;
    double difference = 0.0; // from the dry sine: the plug-in, not a pass-through, made it
    for (std::size_t i = 0; i < firstOutput.size(); ++i)
    {
        energy += static_cast<double>(firstOutput[i]) * firstOutput[i];
        difference = std::max(difference, std::fabs(static_cast<double>(firstOutput[i]) - Sine(static_cast<std::int64_t>(i))));
    }
    EXPECT_GT(energy, 1.0);
    EXPECT_GT(difference, 1e-3);
    EXPECT_EQ(firstAllocations, 0U);
    EXPECT_EQ(secondAllocations, 0U);
}

} // namespace
} // namespace Corvel::Audio::VSTHost
