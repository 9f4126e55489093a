/*
 * Tests a filter that runs a row of plug-in slots one after another: latency and tail, bypass,
 * metadata, MIDI routing, release of old values and allocation. A helper bundles the chain with
 * the property set it reads and the queue that receives the values it lets go. A new value goes
 * into the set, its dirty flag is raised and the set is handed to the chain, which must have been
 * set up before. The test processors pass their input on unchanged and merely report latency or
 * tail, so a shift in the output comes from the chain itself.
 */
#include "Audio/PluginHost/CPluginsChainFilter.h"

#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CFilterPropertiesVariations.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Core/CDeferredReleaseQueue.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/ObjectMetadataHelpers.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Audio/PluginHost/TestSlotSupport.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace Corvel::Audio::DSP::Filters {
namespace {

using PluginHost::CBuiltInPluginPropertyValue;
using PluginHost::TestSupport::CBuiltInTestPlugin;
using PluginHost::TestSupport::CIdentityTestProcessor;
using PluginHost::TestSupport::CTestAudioPlugin;
using PluginHost::TestSupport::MakeSlotItem;
using PluginHost::TestSupport::SlotOf;
using TestSupport::CTestAudioBuffers;

constexpr double kRate = 48000.0;
// Used both as the largest block and as the usual one; a latency of 64 fits inside it, while 600
// spans more than two blocks.
constexpr std::int32_t kBlock = 256;

// The chain receives its settings at construction, so tests change further fields before they
// build it.
CPluginsChainSettings Settings(std::int32_t slots, bool bypassParams = false)
{
    CPluginsChainSettings settings;
    settings.slotCount = slots;
    settings.bypassParams = bypassParams;
    return settings;
}

// A set-up chain over two channels (or as configured), its input values and a queue of
// its own for the values it lets go.
struct CChain
{
    explicit CChain(const CPluginsChainSettings& settings, std::int32_t inputs = 2, std::int32_t outputs = 2)
        : configurations(inputs, outputs)
        , chain(configurations, settings)
    {
        chain.SetReleaseQueue(queue);
        CProcessSetup setup;
        setup.maxBlockSize = kBlock;
        // Set-up has to come before the first value, since a chain that is not set up ignores the
        // values it is handed.
        chain.Setup(setup, kRate);
        values.InitFromFilter(chain);
        // The defaults are marked as already seen, so later hand-overs flag nothing but what a
        // test changes.
        values.ClearDirty();
    }

    // Hands the chain the item (taking over the caller's reference) as slot's new value.
    void Give(std::int32_t slot, ICustomPropertyItem* item)
    {
        values.GetCustomProperties().SetItem(slot, item);
        // The property set holds its own reference, so the caller's is dropped here and the item
        // must not be used by the caller afterwards.
        item->Release();
        // Raising the flag of this slot alone leaves the plug-ins in the other slots untouched.
        values.GetDirtyFlags(kCustomPropertiesKind).GetAt(slot).SetDirty();
        chain.SetInputParams(values);
        values.ClearDirty();
    }
    // A new plug-in with an identity processor in slot; its processor.
    CIdentityTestProcessor& GivePlugin(std::int32_t slot, std::int32_t inputs = 2, std::int32_t outputs = 2,
                                       bool* deleted = nullptr)
    {
        // The returned processor is part of the plug-in, so the reference is good only while
        // something still holds that plug-in.
        auto* plugin = new CTestAudioPlugin(deleted, inputs, outputs);
        Give(slot, MakeSlotItem(plugin));
        return plugin->processor;
    }
    void SetBypass(std::int32_t slot, double value)
    {
        // The bypass parameter has the same index as its slot, and it exists only when the
        // settings ask for bypass parameters.
        values.GetParamsValues().SetValue(slot, value);
        values.GetDirtyFlags(kParamsKind).GetAt(slot).SetDirty();
        chain.SetInputParams(values);
        values.ClearDirty();
    }
    void Run(CTestAudioBuffers& in, CTestAudioBuffers& out, std::int32_t length = kBlock)
    {
        CProcessData data;
        data.inputs = &in.Streams();
        data.outputs = &out.Streams();
        data.sampleCount = length;
        chain.ProcessNoSilenceCheck(data);
    }

    // Members are destroyed in reverse order, so the queue outlives the chain that releases values
    // into it. The configurations come before the chain because its construction reads them.
    Core::CDeferredReleaseQueue queue{64};
    CProcessInfo configurations;
    CPluginsChainFilter chain;
    CFilterProperties values;
};

// Whether the metadata makes the "locked" parameter; the object is given back.
bool HasLockedEntry(const Runtime::IClonableNamedObjectsFactory* metadata)
{
    auto* locked = DataModel::GetLockedMetadataParam(metadata);
    if (locked == nullptr)
        return false;
    // The object belongs to the factory if it takes it back; otherwise it is deleted here, so the
    // query leaks nothing in either case.
    if (!metadata->DestroyObject(locked, DataModel::ModelInterfaceIDs::kParam))
        delete locked;
    return true;
}

void FillRamp(CTestAudioBuffers& buffers, std::int32_t channels)
{
    // No sample is zero and the channels differ: channel 0 starts at 0.001 and channel 1 at 0.002.
    // A shift, a swap or a lost channel therefore changes the result.
    for (std::int32_t c = 0; c < channels; ++c)
        for (std::int32_t t = 0; t < kBlock; ++t)
            buffers.At(c, t) = static_cast<float>(c + 1) * 0.001f * static_cast<float>(t + 1);
}

TEST(CPluginsChainFilter, EmptyChainCopiesInputsWithoutLatencyOrTail)
{
    CChain empty(Settings(3));
    // The output starts at 9.0, so a sample the chain fails to write cannot pass for a copied one.
    CTestAudioBuffers in(2, kBlock), out(2, kBlock, false, 9.0f);
    FillRamp(in, 2);
    empty.Run(in, out);
    EXPECT_EQ(out.Raw(), in.Raw());
    EXPECT_EQ(empty.chain.GetLatency(), 0);
    EXPECT_EQ(empty.chain.GetTailLength(), 0);

    // Slots given values without plug-ins stay empty; an empty entry empties a slot.
    empty.Give(1, MakeSlotItem(nullptr));
    EXPECT_FALSE(empty.chain.GetSlot(1).HasPlugin());
    empty.GivePlugin(2);
    // A null entry, unlike an item without a plug-in. It is handed over by hand because Give would
    // call Release on it.
    empty.values.GetCustomProperties().SetItem(2, nullptr);
    empty.values.GetDirtyFlags(kCustomPropertiesKind).GetAt(2).SetDirty();
    empty.chain.SetInputParams(empty.values);
    EXPECT_FALSE(empty.chain.GetSlot(2).HasPlugin());
    empty.Run(in, out);
    EXPECT_EQ(out.Raw(), in.Raw());
}

TEST(CPluginsChainFilter, ChannelsThatSkipALatencyAreDelayedByIt)
{
    CChain chain(Settings(1));
    auto* plugin = new CTestAudioPlugin;
    plugin->processor.latency = 64;
    ICustomPropertyItem* item = MakeSlotItem(plugin);
    DSP::CProcessorIOMap map;
    map.SetOutputsCount(1); // the plug-in writes host output 0 only
    // The map is set while the item is still the test's own, so the chain sees the plug-in and its
    // map together.
    SlotOf(*item).SetIOMap(map);
    chain.Give(0, item);
    EXPECT_EQ(chain.chain.GetLatency(), 64);

    CTestAudioBuffers in(2, kBlock), out(2, kBlock);
    in.At(0, 0) = 1.0f;
    in.At(1, 0) = 0.5f;
    chain.Run(in, out);
    for (std::int32_t t = 0; t < kBlock; ++t)
    {
        // The processor reports 64 samples but does not delay, so its channel arrives at t = 0.
        // Channel 1 goes around it and is held back by the chain.
        EXPECT_EQ(out.At(0, t), t == 0 ? 1.0f : 0.0f) << t;
        EXPECT_EQ(out.At(1, t), t == 64 ? 0.5f : 0.0f) << t;
    }

    // Once the plug-in is gone the chain passes its inputs straight through again.
    chain.Give(0, MakeSlotItem(nullptr));
    EXPECT_EQ(chain.chain.GetLatency(), 0);
    FillRamp(in, 2);
    // Two blocks show that no delayed samples are left over, neither right after the change nor
    // one block later.
    for (int block = 0; block < 2; ++block)
    {
        chain.Run(in, out);
        EXPECT_EQ(out.Raw(), in.Raw()) << block;
    }
}

// Blocks without latency leave nothing in the lines: when a latency appears later, the
// delayed channel starts from silence, not from audio of those blocks.
TEST(CPluginsChainFilter, LatencyThatAppearsLaterDelaysFromSilence)
{
    CChain chain(Settings(1));
    auto* plugin = new CTestAudioPlugin;
    // The test keeps the processor to change its latency between blocks, without a new hand-over.
    CIdentityTestProcessor& processor = plugin->processor;
    ICustomPropertyItem* item = MakeSlotItem(plugin);
    DSP::CProcessorIOMap map;
    map.SetOutputsCount(1);
    SlotOf(*item).SetIOMap(map);
    chain.Give(0, item);

    CTestAudioBuffers in(2, kBlock), out(2, kBlock);
    FillRamp(in, 2);
    // Latencies per block: delayed first, then none for a while, then delayed again.
    const std::int32_t latencies[] = {64, 0, 0, 0, 64};
    for (std::int32_t block = 0; block < 5; ++block)
    {
        processor.latency = latencies[block];
        chain.Run(in, out);
        // The lines must start silent in the first block and after a block without latency. Old
        // audio left in them would give 0.002 × 193 = 0.386 at t = 0 instead of 0.
        const bool fresh = block == 0 || latencies[block - 1] == 0;
        for (std::int32_t t = 0; t < kBlock; ++t)
        {
            ASSERT_EQ(out.At(0, t), in.At(0, t)) << block << ' ' << t;
            const float expected = latencies[block] == 0 ? in.At(1, t)
                                   : t >= 64             ? in.At(1, t - 64)
                                   : fresh               ? 0.0f
                                                         : in.At(1, t + kBlock - 64);
            ASSERT_EQ(out.At(1, t), expected) << block << ' ' << t;
        }
    }
}

TEST(CPluginsChainFilter, LatencyBeyondTheInitialLinesGrowsThemWithoutWrapping)
{
    CChain chain(Settings(1));
    auto* plugin = new CTestAudioPlugin;
    plugin->processor.latency = 600;
    ICustomPropertyItem* item = MakeSlotItem(plugin);
    DSP::CProcessorIOMap map;
    map.SetOutputsCount(1);
    SlotOf(*item).SetIOMap(map);
    chain.Give(0, item);

    CTestAudioBuffers in(2, kBlock), out(2, kBlock);
    std::vector<float> second;
    // Four blocks make 1024 samples, and 600 = 2 × 256 + 88, so the impulse comes out at sample 88
    // of the third block.
    for (std::int32_t block = 0; block < 4; ++block)
    {
        in.At(1, 0) = block == 0 ? 1.0f : 0.0f;
        chain.Run(in, out);
        for (std::int32_t t = 0; t < kBlock; ++t)
            second.push_back(out.At(1, t));
    }
    // Every sample is checked, so an impulse that comes early, late or twice because a line was
    // too short is caught.
    for (std::int32_t t = 0; t < static_cast<std::int32_t>(second.size()); ++t)
        EXPECT_EQ(second[static_cast<std::size_t>(t)], t == 600 ? 1.0f : 0.0f) << t;
}

TEST(CPluginsChainFilter, LatenciesOnEveryChannelAddUpWithoutExtraDelay)
{
    CChain chain(Settings(2));
    chain.GivePlugin(0).latency = 10;
    chain.GivePlugin(1).latency = 20;
    EXPECT_EQ(chain.chain.GetLatency(), 30);
    CTestAudioBuffers in(2, kBlock), out(2, kBlock);
    FillRamp(in, 2);
    chain.Run(in, out);
    // Both plug-ins cover both channels and do not delay by themselves. Nothing goes around them,
    // so the chain adds no delay although it reports 30.
    EXPECT_EQ(out.Raw(), in.Raw());
}

TEST(CPluginsChainFilter, MonoPluginOutputIsSpreadToTheOtherOutput)
{
    CChain chain(Settings(1));
    CIdentityTestProcessor& processor = chain.GivePlugin(0, 1, 1);
    // The two inputs differ, so a 1.0 on the second output must come from the plug-in and not from
    // that channel's own 0.5.
    CTestAudioBuffers in(2, kBlock, false, 0.5f), out(2, kBlock);
    for (std::int32_t t = 0; t < kBlock; ++t)
        in.At(0, t) = 1.0f;
    chain.Run(in, out);
    EXPECT_EQ(processor.lastInputCount, 1);
    EXPECT_EQ(processor.lastOutputCount, 1);
    EXPECT_EQ(out.At(0, 10), 1.0f);
    EXPECT_EQ(out.At(1, 10), 1.0f);

    // With muting the other output falls silent instead.
    chain.chain.GetSlot(0).GetIOMap()->SetMuteUnusedChannels(true);
    // The map was changed inside the slot, and the next block follows it without a new hand-over.
    chain.Run(in, out);
    EXPECT_EQ(out.At(0, 10), 1.0f);
    EXPECT_EQ(out.At(1, 10), 0.0f);
}

TEST(CPluginsChainFilter, BypassParameterSwitchesItsOwnSlotOnly)
{
    CChain chain(Settings(3, true));
    std::vector<CIdentityTestProcessor*> processors;
    for (std::int32_t slot = 0; slot < 3; ++slot)
        processors.push_back(&chain.GivePlugin(slot));
    chain.SetBypass(1, 1.0);
    EXPECT_FALSE(processors[0]->bypassed);
    EXPECT_TRUE(processors[1]->bypassed);
    EXPECT_FALSE(processors[2]->bypassed);
    chain.SetBypass(1, 0.0);
    EXPECT_FALSE(processors[1]->bypassed);

    // A value arriving while its bypass is on starts bypassed.
    chain.values.GetParamsValues().SetValue(2, 1.0);
    // The bypass value was just written to the set; it reaches the chain together with the new
    // plug-in, through the hand-over inside GivePlugin.
    CIdentityTestProcessor& replaced = chain.GivePlugin(2);
    EXPECT_TRUE(replaced.bypassed);
}

TEST(CPluginsChainFilter, BypassParametersAndSlotMetadataFollowTheSettings)
{
    CPluginsChainSettings settings = Settings(2, true);
    settings.lockedMetadata = true;
    settings.readOnlyMetadata = true;
    CChain two(settings);
    const ParamsInfo& params = two.chain.GetInputParamsInfo();
    ASSERT_EQ(params.GetCount(), 2);
    // With several slots the names count from 1, while a single slot gets the plain name checked
    // further down.
    EXPECT_STREQ(params.GetAt(0).GetName(), "Bypass 1");
    EXPECT_STREQ(params.GetAt(1).GetName(), "Bypass 2");
    EXPECT_EQ(params.GetAt(0).GetValueType(), DataModel::Objects::kParamBoolean);
    EXPECT_EQ(params.GetAt(0).GetMinValue(), 0.0);
    EXPECT_EQ(params.GetAt(0).GetMaxValue(), 1.0);
    EXPECT_EQ(params.GetAt(0).GetDefaultValue(), 0.0);
    // Starts as null, so a conversion that writes nothing is noticed before the text is compared.
    char* text = nullptr;
    params.GetAt(1).GetValueToText()->ValueToText(text, 1.0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Bypassed");
    // The conversion allocates the text as an array and leaves it to the caller, hence delete[].
    delete[] text;
    EXPECT_TRUE(HasLockedEntry(params.GetAt(0).GetMetadata()));

    const CustomPropertiesInfo& slots = two.chain.GetInputCustomPropertiesInfo();
    ASSERT_EQ(slots.GetCount(), 2);
    EXPECT_TRUE(DataModel::IsObjectReadOnly(slots.GetAt(0)));
    EXPECT_FALSE(DataModel::IsObjectReference(slots.GetAt(1)));
    EXPECT_TRUE(HasLockedEntry(slots.GetAt(1).GetMetadata()));
    auto* adjuster = static_cast<IAudioInitConfig*>(
        slots.GetAt(0).GetMetadata()->CreateObject("AudioInitConfig", IAudioInitConfig::kInterfaceID, nullptr));
    ASSERT_NE(adjuster, nullptr);
    // The created object belongs to the test, which deletes it through its interface.
    delete adjuster;

    CChain one(Settings(1, true));
    ASSERT_EQ(one.chain.GetInputParamsInfo().GetCount(), 1);
    EXPECT_STREQ(one.chain.GetInputParamsInfo().GetAt(0).GetName(), "Bypass");
    // The locked entry depends on its own setting, which this chain leaves at its default.
    EXPECT_FALSE(HasLockedEntry(one.chain.GetInputCustomPropertiesInfo().GetAt(0).GetMetadata()));
    // Without bypass parameters the chain has no input parameters. The temporary lives until the
    // end of the whole expression, so the count is read while it still exists.
    EXPECT_EQ(CChain(Settings(2)).chain.GetInputParamsInfo().GetCount(), 0);
}

TEST(CPluginsChainFilter, TailsAddUpAndAnEndlessOneWins)
{
    CChain chain(Settings(3));
    chain.GivePlugin(0).tail = 100;
    chain.GivePlugin(1).tail = 200;
    EXPECT_EQ(chain.chain.GetTailLength(), 300);

    // The options' endless tail counts even without a plug-in.
    ICustomPropertyItem* empty = MakeSlotItem(nullptr);
    SlotOf(*empty).SetInfiniteTail(true);
    chain.Give(2, empty);
    // -1 stands for an endless tail. It replaces the sum, so the 300 samples of the other two
    // slots no longer show.
    EXPECT_EQ(chain.chain.GetTailLength(), -1);
}

TEST(CPluginsChainFilter, OptionsLatencyOverridesThePlugins)
{
    CChain chain(Settings(1));
    auto* plugin = new CTestAudioPlugin;
    plugin->processor.latency = 64;
    ICustomPropertyItem* item = MakeSlotItem(plugin);
    // The value's own option wins over what the processor reports: 5 and not 64.
    SlotOf(*item).SetLatency(5);
    chain.Give(0, item);
    EXPECT_EQ(chain.chain.GetLatency(), 5);
}

TEST(CPluginsChainFilter, ReplacedPluginIsDeletedByTheDrainingThreadNotTheAudioThread)
{
    CChain chain(Settings(1));
    auto* plugin = new CBuiltInTestPlugin;
    PluginHost::TestSupport::CDeletionProbe probe;
    // The probe notes that the plug-in was deleted and by which thread, so it has to exist until
    // the queue has been drained.
    plugin->probe = &probe;
    chain.Give(0, MakeSlotItem(plugin));
    // The chain now holds the only copy of the value, and so of the plug-in.
    chain.values.ReleaseObjects();

    chain.Give(0, MakeSlotItem(nullptr));
    // The replaced value now waits in the queue; deleting it here would put the cost on the thread
    // that hands over values.
    EXPECT_FALSE(probe.deleted);

    // Drain returns the number of objects it released, here the one replaced value.
    std::thread drainer([&chain] { EXPECT_EQ(chain.queue.Drain(), 1); });
    // The id is read before join, because a joined thread no longer has one.
    const std::thread::id drainerId = drainer.get_id();
    drainer.join();
    EXPECT_TRUE(probe.deleted);
    EXPECT_EQ(probe.thread.load(), drainerId);
}

TEST(CPluginsChainFilter, FixedValueStartsEverySlotWithThePlugin)
{
    CBuiltInPluginPropertyValue fixed;
    // The class ID makes the value create its plug-in now, so there is an object to compare with
    // below.
    ASSERT_TRUE(fixed.SetPluginID(CBuiltInTestPlugin::kClassID));
    CPluginsChainSettings settings = Settings(2);
    // The settings store a pointer, so the value is declared before the chain and outlives it.
    settings.fixedValue = &fixed;
    CChain chain(settings);
    const CustomPropertiesInfo& slots = chain.chain.GetInputCustomPropertiesInfo();
    EXPECT_STREQ(slots.GetAt(1).GetDefaultValue().GetTypeID(), CBuiltInPluginPropertyValue::kClassID);

    // The defaults every property set starts with reach the slots.
    chain.values.InitFromFilter(chain.chain);
    // Filling the set again flags its defaults; the helper's constructor had cleared the flags
    // without handing anything over.
    chain.chain.SetInputParams(chain.values);
    // Both slots hold the very plug-in object of the fixed value, not one of their own.
    EXPECT_EQ(chain.chain.GetSlot(0).GetPlugin(), fixed.GetPlugin()->Get());
    EXPECT_EQ(chain.chain.GetSlot(1).GetPlugin(), fixed.GetPlugin()->Get());
}

TEST(CPluginsChainFilter, ValuesBeforeTheFirstSetupAreIgnoredAndCopiesStartEmpty)
{
    CProcessInfo stereo(2, 2);
    CPluginsChainFilter fresh(stereo, Settings(1));
    CFilterProperties values;
    values.InitFromFilter(fresh);
    values.GetCustomProperties().SetItem(0, MakeSlotItem(new CTestAudioPlugin));
    // Drops the reference from creation through the set, which keeps its own and remains the
    // owner.
    values.GetCustomProperties().GetItem(0)->Release();
    fresh.SetInputParams(values);
    EXPECT_FALSE(fresh.GetSlot(0).HasPlugin());

    CChain chain(Settings(2));
    chain.GivePlugin(0);
    // The source has a plug-in in slot 0, so an empty slot in the clone shows that values are left
    // behind while the slot count and channel configuration are carried over.
    std::unique_ptr<IFilter> copy(chain.chain.Clone());
    auto* chainCopy = dynamic_cast<CPluginsChainFilter*>(copy.get());
    ASSERT_NE(chainCopy, nullptr);
    EXPECT_EQ(chainCopy->GetSlotCount(), 2);
    EXPECT_FALSE(chainCopy->GetSlot(0).HasPlugin());
    EXPECT_EQ(chainCopy->GetIOConfigurations().GetOutputs().GetCount(), 2);
    EXPECT_EQ(chainCopy->GetInputCustomPropertiesInfo().GetCount(), 2);
    EXPECT_STREQ(chainCopy->GetProductInfo().GetName(), "Revozev Areraze");

    // The copy processes before and after its own set-up.
    CTestAudioBuffers in(2, kBlock), out(2, kBlock);
    FillRamp(in, 2);
    CProcessData data;
    data.inputs = &in.Streams();
    data.outputs = &out.Streams();
    data.sampleCount = kBlock;
    chainCopy->ProcessNoSilenceCheck(data);
    EXPECT_EQ(out.Raw(), in.Raw());
}

TEST(CPluginsChainFilter, RouterPreparesEachSlotsMIDIUnderItsIndex)
{
    class CRecordingRouter : public IPluginsChainMIDIRouter
    {
    public:
        // Records which indexes are asked for, and in what order, and leaves the process data as
        // it is.
        void Route(std::int32_t index, const Containers::IConstVector<MIDI::IConstMIDIEvent>*, CProcessData&) override
        {
            indexes.push_back(index);
        }
        std::vector<std::int32_t> indexes;
    };
    CRecordingRouter router;
    CChain chain(Settings(3));
    // The second argument is added to the slot index: slots 0 and 2 are routed as 5 and 7. The
    // empty slot 1 is skipped and its index 6 is not reused.
    chain.chain.SetMIDIRouter(&router, 5);
    chain.GivePlugin(0);
    chain.GivePlugin(2);
    CTestAudioBuffers in(2, kBlock), out(2, kBlock);
    chain.Run(in, out);
    EXPECT_EQ(router.indexes, (std::vector<std::int32_t>{5, 7}));
}

// Steady blocks through oversampled plug-ins whose I/O maps swap the channels (which
// runs the spare streams) allocate nothing.
TEST(CPluginsChainFilter, SteadyBlocksThroughWrappersAndMapsAllocateNothing)
{
    for (std::int32_t slots : {1, 4})
    {
        CChain chain(Settings(slots, true));
        for (std::int32_t slot = 0; slot < slots; ++slot)
        {
            auto* value = new CBuiltInPluginPropertyValue;
            ASSERT_TRUE(value->SetPluginID(CBuiltInTestPlugin::kClassID));
            value->SetOversampling(2.0, 1);
            DSP::CProcessorIOMap map;
            map.SetInputsCount(2);
            // Plug-in input 0 reads host channel 1 and input 1 reads channel 0, so the inputs
            // cannot simply be passed on in place.
            map.SetInputChannel(0, 1);
            map.SetInputChannel(1, 0);
            map.SetOutputsCount(2);
            value->SetIOMap(map);
            value->SetLatency(slot == 0 ? 32 : -1);
            // These numbers match the chain's own set-up and are given before the hand-over, so
            // the value is already configured when the chain receives it.
            CAudioInitInfo config;
            config.sampleRate = kRate;
            config.maxBlockSize = kBlock;
            config.inputChannels = 2;
            config.outputChannels = 2;
            value->SetAudioConfig(config);
            chain.Give(slot, CFilterProperties::CreateCustomPropertyItem(value));
        }
        CFilterPropertiesVariations variations;
        variations.Setup(chain.chain, 1);
        CTestAudioBuffers in(2, kBlock), out(2, kBlock);
        FillRamp(in, 2);
        CProcessData data;
        data.inputs = &in.Streams();
        data.outputs = &out.Streams();
        data.sampleCount = kBlock;
        // A few blocks run before counting starts, so that buffers made on first use do not count
        // against the steady state.
        for (int i = 0; i < 4; ++i)
            chain.chain.ProcessNoSilenceCheck(data);

        // Created after all the set-up and read right after the loop, so that it covers the
        // processing and the variation writes between them.
        Corvel::Test::CAllocationCounter counter;
        for (int i = 0; i < 16; ++i)
        {
            // Odd blocks carry variations and even ones do not, so both paths and the changes
            // between them are covered.
            data.variations = (i % 2) != 0 ? &variations : nullptr;
            // Where variations are passed, the first slot's bypass alternates: 1.0 in block 1, 0.0
            // in block 3, 1.0 in block 5. Switching bypass must not allocate either.
            variations.GetEndValues().GetParamsValues().SetValue(0, (i % 4) == 1 ? 1.0 : 0.0);
            variations.GetEndValues().GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
            chain.chain.ProcessNoSilenceCheck(data);
        }
        EXPECT_EQ(counter.GetCount(), 0u) << slots << " slots";
    }
}

} // namespace
} // namespace Corvel::Audio::DSP::Filters
