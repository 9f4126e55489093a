// Audio Unit slot values in a plugins chain, as the product's own chain runs them.

#include "Audio/AUHost/CAUPluginPropertyLoader.h"
#include "Audio/AUHost/CAUPluginPropertyValue.h"
#include "Audio/AUHost/CAUPluginPropertyValueFactory.h"
#include "Audio/DSP/CAudioInitInfo.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/PluginHost/CPluginsChainFilter.h"
#include "Platform/AudioUnit/AudioUnitHost.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Audio/PluginHost/CTestSlotChain.h"
#include "Tests/Audio/Plugin/TemporaryHome.h"
#include "Tests/CorvelExt/AUPlugin/Bundle/MiniAUHost.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#if defined(CORVEL_AU_PRODUCT_BUNDLE)

namespace Corvel::Audio::AUHost {
namespace {

using DSP::CFilterProperties;
using DSP::TestSupport::CTestAudioBuffers;

constexpr double kRate = 48000.0;
constexpr std::int32_t kBlock = 256;
// The first 48 blocks, 12288 samples per channel, are compared with the reference; the 2000 after
// them are run for counting allocations.
constexpr int kCompared = 48;
constexpr int kCounted = 2000;
const CAUComponentID kProduct{CAUComponentID::Code("aumf"), CAUComponentID::Code("Sfdl"), CAUComponentID::Code("Frnd")};

// Takes the absolute sample index, so the phase runs on from block to block. A period is 48
// samples at this rate, and 256 is not a multiple of 48, so restarting at each block would put a
// jump into the signal.
float Sine(std::int64_t sample)
{
    return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(sample) / kRate));
}

// A stereo chain of one slot.
struct CChain : Audio::TestSupport::CTestSlotChain
{
    CChain()
        : CTestSlotChain(2, kBlock, kRate)
    {
    }
};

class CAUPluginChainTest : public Corvel::Test::CTemporaryHomeTest
{
protected:
    void SetUp() override
    {
        // The override replaces the base SetUp, so it has to be called by hand, and it runs before
        // the component is registered.
        Corvel::Test::CTemporaryHomeTest::SetUp();
        // The system would know the installed product; here it is registered once.
        static const UInt32 registered = AudioComponentRegisterBundle(CORVEL_AU_PRODUCT_BUNDLE);
        // The static keeps the count from the first call, so later tests in the same process check
        // that result and do not register again.
        ASSERT_GT(registered, 0u);
        const AudioComponentDescription description = kProduct.ToDescription();
        m_Component = AudioComponentFindNext(nullptr, &description);
        ASSERT_NE(m_Component, nullptr);
    }

    AudioComponent m_Component = nullptr;
};

TEST_F(CAUPluginChainTest, SineThroughTheProductInASlotMatchesTheReferenceHostAndAllocatesNothing)
{
    // Indexed by channel, then by absolute sample. The host below lives in its own scope, so it is
    // gone before the chain gets its instance.
    std::vector<std::vector<float>> expected(2);
    {
        // The reference host of the plug-in side, driving the product as it does there.
        Corvel::Test::AUHost::CMiniAUHost host;
        ASSERT_EQ(host.Open(m_Component), noErr);
        // Stream formats and the maximum block size are set before Initialize, as an Audio Unit
        // expects them while it is still uninitialized.
        ASSERT_EQ(host.SetFormat(kAudioUnitScope_Input, 0, 2, false, kRate), noErr);
        ASSERT_EQ(host.SetFormat(kAudioUnitScope_Output, 0, 2, false, kRate), noErr);
        ASSERT_EQ(host.SetMaxFrames(kBlock), noErr);
        ASSERT_EQ(host.ConnectInput(0), noErr);
        ASSERT_EQ(host.Initialize(), noErr);
        ASSERT_TRUE(host.PrepareBuffers(kBlock));
        for (int block = 0; block < kCompared; ++block)
        {
            for (UInt32 c = 0; c < 2; ++c)
                for (UInt32 t = 0; t < static_cast<UInt32>(kBlock); ++t)
                    host.InputSample(0, c, t) = Sine(block * kBlock + t);
            ASSERT_EQ(host.RenderBlock(kBlock), noErr);
            for (UInt32 c = 0; c < 2; ++c)
                for (UInt32 t = 0; t < static_cast<UInt32>(kBlock); ++t)
                    expected[c].push_back(host.OutputSample(0, c, t));
        }
    }

    auto* value = CAUPluginPropertyValueFactory(kProduct, "").Create();
    ASSERT_NE(value, nullptr);
    DSP::CAudioInitInfo config;
    config.sampleRate = kRate;
    config.maxBlockSize = kBlock;
    config.inputChannels = 2;
    config.outputChannels = 2;
    config.inputBuses = 1;
    config.outputBuses = 1;
    // The slot value gets the same rate, block size and channel count as the chain and the
    // reference host; with other settings the samples could not be compared.
    value->SetAudioConfig(config);

    CChain chain;
    chain.Give(CFilterProperties::CreateCustomPropertyItem(value));
    ASSERT_TRUE(chain.chain.GetSlot(0).HasPlugin());
    chain.Setup();

    CTestAudioBuffers in(2, kBlock), out(2, kBlock);
    double energy = 0.0;
    std::size_t allocations = 0;
    std::size_t peakBytes = 0;
    for (int block = 0; block < kCompared + kCounted; ++block)
    {
        for (std::int32_t c = 0; c < 2; ++c)
            for (std::int32_t t = 0; t < kBlock; ++t)
                in.At(c, t) = Sine(block * kBlock + t);
        // The first block is the warm-up; from then on nothing may allocate.
        std::optional<Corvel::Test::CAllocationCounter> counter;
        // The counter exists just around Run. Filling the input comes before it, and it is read
        // and destroyed before the comparison, so the test's own work is not counted.
        if (block > 0)
            counter.emplace();
        chain.Run(in, out);
        if (counter.has_value())
        {
            allocations += counter->GetCount();
            peakBytes = std::max(peakBytes, counter->GetPeakBytes());
        }
        counter.reset();
        // The reference ends after kCompared blocks, so later ones must not reach the lookup
        // below.
        if (block >= kCompared)
            continue;
        for (std::int32_t c = 0; c < 2; ++c)
            for (std::int32_t t = 0; t < kBlock; ++t)
            {
                // The reference is one continuous run: block 2, sample 10 is at index 522. Equal
                // indices are compared, so any delay added by the slot would fail here.
                const float reference = expected[static_cast<std::size_t>(c)][static_cast<std::size_t>(block * kBlock + t)];
                ASSERT_NEAR(out.At(c, t), reference, 1e-6f) << "channel " << c << " block " << block << " sample " << t;
                energy += static_cast<double>(reference) * reference;
            }
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(peakBytes, 0u);
    // The comparison means something only when the product let sound through.
    EXPECT_GT(energy, 1.0);
}

TEST_F(CAUPluginChainTest, ComponentFileLoadsIntoASlotThroughItsMetadata)
{
    CChain chain;
    bool isLoader = false;
    // Nothing but the bundle path goes in, so the identifier checked below has to come from the
    // component file.
    const std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> value = chain.LoadFile<CAUPluginPropertyLoader>(CORVEL_AU_PRODUCT_BUNDLE, isLoader);
    EXPECT_TRUE(isLoader);
    ASSERT_NE(value, nullptr);
    // The cast is valid because the interface was asked for by the class ID of the very class it
    // is cast to. The slot is borrowed from value and must not outlive it.
    auto* slot = static_cast<CAUPluginPropertyValue*>(value->GetInterface(CAUPluginPropertyValue::kClassID));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetComponentID(), kProduct);
    EXPECT_TRUE(slot->HasPlugin());
    EXPECT_FALSE(slot->GetPluginName().IsEmpty());
}

} // namespace
} // namespace Corvel::Audio::AUHost

#endif
