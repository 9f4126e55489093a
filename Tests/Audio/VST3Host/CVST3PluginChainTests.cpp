// VST3 slot values in a plugins chain, as the product's own chain runs them.

#include "Audio/DSP/CAudioInitInfo.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/PluginHost/CPluginsChainFilter.h"
#include "Audio/VST3Host/CVST3PluginIterator.h"
#include "Audio/VST3Host/CVST3PluginPropertyLoader.h"
#include "Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Audio/PluginHost/CTestSlotChain.h"
#include "Tests/Audio/VST3Host/VST3SlotTestSupport.h"
#include "Tests/CorvelExt/VST3Plugin/Bundle/VST3TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

namespace Corvel::Audio::VST3Host {
namespace {

using DSP::CFilterProperties;
using DSP::TestSupport::CTestAudioBuffers;
using TestSupport::CProbe;
using TestSupport::CVST3HomeTest;

constexpr double kChainRate = 48000.0;
// Both 48000 and 256 go to the slot chain, the slot's audio config and the reference host alike,
// so the two outputs can be compared sample by sample.
constexpr std::int32_t kBlock = 256;

// A stereo chain of one slot.
struct CChain : Audio::TestSupport::CTestSlotChain
{
    CChain()
        : CTestSlotChain(2, kBlock, kChainRate)
    {
    }
};

// Where the last object of a fake module was destroyed.
struct CDestruction
{
    std::atomic<bool> seen{false};
    // A default id stands for no thread, so it cannot equal the id of a running one.
    std::atomic<std::thread::id> thread{};

    // Static so that it can be passed as a plain function pointer; the object to fill in comes
    // back through context.
    static void Hook(const FakeVST3::FakeEvent& event, void* context)
    {
        if (std::strcmp(event.name, "single.destroyed") != 0)
            return;
        auto* self = static_cast<CDestruction*>(context);
        // The id is stored before the flag, so a thread that reads seen as true also reads the id
        // that belongs to it.
        self->thread = std::this_thread::get_id();
        self->seen = true;
    }
};

class CVST3PluginChainTest : public CVST3HomeTest
{
};

#if defined(CORVEL_VST3_FAKE_SINGLE)

// A plug-in is put in the slot and then replaced by an empty value. The old one must outlive the
// swap and be destroyed only when the queue is drained, on whichever thread drains it.
TEST_F(CVST3PluginChainTest, ReplacedPluginIsReleasedByTheDrainingThreadNotTheAudioThread)
{
    const std::string module = Install(CORVEL_VST3_FAKE_SINGLE, "Amp");
    CProbe probe(module);
    ASSERT_TRUE(probe);
    CDestruction destruction;
    // The hook keeps a pointer to the local destruction, so it is cleared again before the test
    // ends.
    probe->setHook(&CDestruction::Hook, &destruction);

    CChain chain;
    auto* value = new CVST3PluginPropertyValue;
    ASSERT_TRUE(value->LoadVST3Plugin(module.c_str(), FakeVST3::kSingleClass));
    chain.Give(CFilterProperties::CreateCustomPropertyItem(value));
    ASSERT_TRUE(chain.chain.GetSlot(0).HasPlugin());
    // The chain now holds the only copy of the value, and so of the plug-in.
    chain.values.ReleaseObjects();

    chain.Give(CFilterProperties::CreateCustomPropertyItem(new CVST3PluginPropertyValue));
    EXPECT_FALSE(chain.chain.GetSlot(0).HasPlugin());
    // The slot is already empty here, but the replaced value still waits in the chain's queue and
    // keeps its plug-in alive.
    EXPECT_FALSE(destruction.seen);

    std::thread drainer([&chain] { EXPECT_EQ(chain.queue.Drain(), 1); });
    // Read before join, because a joined std::thread reports the default id and the last
    // comparison would fail.
    const std::thread::id drainerId = drainer.get_id();
    drainer.join();
    probe->setHook(nullptr, nullptr);
    EXPECT_TRUE(destruction.seen);
    EXPECT_EQ(destruction.thread.load(), drainerId);
}

#endif

#if defined(CORVEL_VST3_PRODUCT_BUNDLE)

// 24 blocks of 256 give 6144 samples per channel, or 128 ms at 48 kHz.
constexpr int kBlocks = 24;

// Takes the sample's index from the start of the run, so the phase carries on across blocks: block
// 1 starts at sample 256, not at 0. One period is 48 samples, and sample 12 gives the peak of 0.5.
float Sine(std::int64_t sample)
{
    return static_cast<float>(
        0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(sample) / kChainRate));
}

// The product's output for a 1 kHz sine, driven by our reference host through the
// module's exports alone: one vector per channel.
std::vector<std::vector<float>> ReferenceOutput()
{
    std::vector<std::vector<float>> output(2);
    Test::VST3Host::CModule module;
    EXPECT_TRUE(module.Load(CORVEL_VST3_PRODUCT_BUNDLE)) << module.GetError();
    // Declared after module, so it is destroyed first, while the module is still loaded.
    Test::VST3Host::CPluginInstance instance;
    if (!instance.Create(module) || !instance.Prepare(kChainRate, kBlock))
    {
        // ASSERT macros need a void function, so the failure is recorded here and two empty
        // channels are returned; the caller's size check then ends the test.
        ADD_FAILURE() << instance.GetError();
        return output;
    }
    for (int block = 0; block < kBlocks; ++block)
    {
        for (std::int32_t c = 0; c < 2; ++c)
            for (std::int32_t t = 0; t < kBlock; ++t)
                instance.Input(c)[t] = Sine(block * kBlock + t);
        EXPECT_EQ(instance.Process(kBlock), VST3::kResultOk);
        for (std::int32_t c = 0; c < 2; ++c)
            output[static_cast<std::size_t>(c)].insert(output[static_cast<std::size_t>(c)].end(), instance.Output(c),
                                                        instance.Output(c) + kBlock);
    }
    return output;
}

TEST_F(CVST3PluginChainTest, SineThroughTheProductInASlotMatchesTheReferenceHost)
{
    // The product's first audio class, as the slot's loader would list it.
    CVST3PluginIterator classes(CORVEL_VST3_PRODUCT_BUNDLE);
    classes.First();
    // A bundle without a class stops the test here, before the factory is asked for an ID.
    ASSERT_FALSE(classes.IsEnd());
    const VST3::Iid classID = classes.GetFactory().GetClassID();
    classes.SetEnd();

    auto* value = new CVST3PluginPropertyValue;
    ASSERT_TRUE(value->LoadVST3Plugin(CORVEL_VST3_PRODUCT_BUNDLE, classID));
    // One stereo bus each way, with the same rate and block size as CChain and the reference
    // host's Prepare.
    DSP::CAudioInitInfo config;
    config.sampleRate = kChainRate;
    config.maxBlockSize = kBlock;
    config.inputChannels = 2;
    config.outputChannels = 2;
    config.inputBuses = 1;
    config.outputBuses = 1;
    value->SetAudioConfig(config);

    CChain chain;
    chain.Give(CFilterProperties::CreateCustomPropertyItem(value));
    ASSERT_TRUE(chain.chain.GetSlot(0).HasPlugin());
    chain.Setup();

    const std::vector<std::vector<float>> expected = ReferenceOutput();
    // Guards the indexing below, which reaches sample 23 * 256 + 255 = 6143.
    ASSERT_EQ(expected[0].size(), static_cast<std::size_t>(kBlocks * kBlock));

    CTestAudioBuffers in(2, kBlock), out(2, kBlock);
    double energy = 0.0;
    for (int block = 0; block < kBlocks; ++block)
    {
        for (std::int32_t c = 0; c < 2; ++c)
            for (std::int32_t t = 0; t < kBlock; ++t)
                in.At(c, t) = Sine(block * kBlock + t);
        chain.Run(in, out);
        for (std::int32_t c = 0; c < 2; ++c)
            for (std::int32_t t = 0; t < kBlock; ++t)
            {
                const float reference = expected[static_cast<std::size_t>(c)][static_cast<std::size_t>(block * kBlock + t)];
                ASSERT_NEAR(out.At(c, t), reference, 1e-6f) << "channel " << c << " block " << block << " sample " << t;
                // Sums squares over both channels. A product that passed the sine unchanged would
                // reach about 2 * 6144 * 0.125 = 1536, far above the limit of 1, while two silent
                // outputs would match each other and give 0.
                energy += static_cast<double>(reference) * reference;
            }
    }
    // The comparison means something only when the product let sound through.
    EXPECT_GT(energy, 1.0);
    chain.chain.Release();
}

TEST_F(CVST3PluginChainTest, ModuleFileLoadsIntoASlotThroughItsMetadata)
{
    CChain chain;
    bool isLoader = false;
    const std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> value = chain.LoadFile<CVST3PluginPropertyLoader>(CORVEL_VST3_PRODUCT_BUNDLE, isLoader);
    EXPECT_TRUE(isLoader);
    ASSERT_NE(value, nullptr);
    // The static_cast checks nothing itself; asking for this class ID is what ties the pointer to
    // the type. The slot pointer is only borrowed, as value keeps ownership.
    auto* slot = static_cast<CVST3PluginPropertyValue*>(value->GetInterface(CVST3PluginPropertyValue::kClassID));
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->HasPlugin());
    EXPECT_STREQ(slot->GetPluginName().GetString(), "Ferrand's Strumfold");
}

#endif

} // namespace
} // namespace Corvel::Audio::VST3Host
