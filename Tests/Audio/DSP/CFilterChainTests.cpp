/*
 * Builds filter chains from small gain-and-offset items and checks how signal, silence,
 * parameters, tail and latency travel through them. CChainFixture makes a chain with a fixed
 * channel layout, and CChainTestItem counts how it is entered and records what it is told. A test
 * adds items and exposes their parameters, calls Setup, and then sends blocks through
 * ProcessNoSilenceCheck or the silent entry Process. Parameter calls such as ExposeItemParam and
 * AddEnableParam apply to the item added last, so their place between the Add calls matters.
 */
#include "Audio/DSP/CFilterChain.h"

#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CFilterPropertiesVariations.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Containers/TCollection.h"
#include "Tests/Audio/DSP/ProcessSetupSupport.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::Audio::DSP {
namespace {

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using TestSupport::CTestAudioBuffers;
using TestSupport::MakeBlockSetup;

// A leaf filter with a fixed layout: output c = input c * factor + offset (inputs it
// lacks read as 0). Its one parameter "Factor" sets the factor; it counts entries.
class CChainTestItem : public CBaseCoreDSPFilter
{
public:
    CChainTestItem(std::int32_t inputs, std::int32_t outputs, double factor, float offset = 0.0f,
                   std::int32_t tail = 0, std::int32_t latency = 0)
        : m_ProcessInfo(inputs, outputs)
        , m_Factor(factor)
        , m_Offset(offset)
    {
        // Tail and latency are base class members, so they are assigned here and not in the
        // initializer list. A tail of -1 stands for an endless one.
        m_TailLength = tail;
        m_Latency = latency;
        CoreUtilities::TCollection<CParamInfo, IConstParamInfo> params;
        // The default equals the constructor's factor, so parameter and m_Factor agree before any
        // value arrives. Values used in the tests have to lie within -10 to 10.
        params.Add(new CParamInfo(DataModel::Objects::kParamReal, "Factor", nullptr, nullptr, nullptr, -10.0, 10.0,
                                  factor));
        SetInputParamsInfo(params);
    }

    IFilter* Clone() const override { return new CChainTestItem(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override
    {
        static const CFilterProductInfo info("Ferrand Audio", "Chain test item");
        return info;
    }
    const IProcessInfo& GetIOConfigurations() const override { return m_ProcessInfo; }

    // Counts the entry and leaves the work to the base. signalCalls and silentCalls count how the
    // chain entered the item, while blocksRun counts the blocks that were really computed; a
    // silent entry may compute none.
    void ProcessNoSilenceCheck(const CProcessData& data) override // audio thread
    {
        ++signalCalls;
        CBaseCoreDSPFilter::ProcessNoSilenceCheck(data);
    }
    bool Process(const CProcessData& data) override // audio thread
    {
        ++silentCalls;
        return CBaseCoreDSPFilter::Process(data);
    }

    // Lets a test see that a value reached the item even when no block ran.
    double Factor() const { return m_Factor; }

    bool generatesSound = false;
    int signalCalls = 0;
    int silentCalls = 0;
    int blocksRun = 0;
    int blocksWithVariations = 0;
    double endFactorSeen = 0.0; // "Factor" at the end of the last block with variations
    bool bypassedWhenRun = false;

protected:
    // Index 0 is the item's only parameter. The value takes effect through m_Factor, which
    // ProcessBlock reads once per block.
    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override
    {
        m_Factor = values.GetValue(0);
    }
    bool GeneratesSound() const override { return generatesSound; }
    void ProcessBlock(const CProcessData& data) override // audio thread
    {
        ++blocksRun;
        // Taken at the moment the block runs, because a test needs to know whether the item had
        // been told of its bypass by then and not only afterwards.
        bypassedWhenRun = m_Bypassed;
        if (data.variations)
        {
            // Variations are only recorded here. The factor stays the same over the whole block,
            // so the outputs remain simple to predict.
            ++blocksWithVariations;
            endFactorSeen = data.variations->GetEndValues().GetParamsValues().GetValue(0);
        }
        if (!data.outputs)
            return;
        const float factor = static_cast<float>(m_Factor);
        for (std::int32_t c = 0; c < data.outputs->GetCount(); ++c)
        {
            // A channel without input keeps a null source and yields 0 * factor + offset, that is
            // the plain offset.
            const IAudioStream* in = data.inputs && c < data.inputs->GetCount() ? &data.inputs->GetAt(c) : nullptr;
            const float* source = in ? in->GetConstData() : nullptr;
            const std::int32_t sourceStride = in ? in->GetStride() : 0;
            IAudioStream& out = data.outputs->GetAt(c);
            const std::int32_t stride = out.GetStride();
            float* target = out.GetData();
            // Each sample is read before the same position is written, so this also works when the
            // chain runs the item in place on its outputs.
            for (std::int32_t t = 0; t < data.sampleCount; ++t)
                target[t * stride] = (source ? source[t * sourceStride] : 0.0f) * factor + m_Offset;
        }
    }

private:
    CProcessInfo m_ProcessInfo;
    double m_Factor;
    float m_Offset;
};

// Owns the chain and keeps typed pointers to its items.
struct CChainFixture
{
    CChainFixture(std::int32_t inputs, std::int32_t outputs, std::int32_t capacity = 4)
        : chain(capacity)
    {
        chain.SetIOConfiguration(CProcessInfo(inputs, outputs));
    }
    CChainTestItem& Add(CChainTestItem* item)
    {
        // The item is created with new by the caller and is not deleted by the fixture; the
        // pointers in the list are only for looking at items and hold no ownership.
        chain.AddFilter(item, true);
        items.push_back(item);
        return *item;
    }

    CFilterChain chain;
    std::vector<CChainTestItem*> items;
};

// Either side may be null, which makes a record without inputs or without outputs. The record
// points into the buffers, so these must outlive the call.
CProcessData MakeBlock(CTestAudioBuffers* in, CTestAudioBuffers* out, std::int32_t samples)
{
    CProcessData data;
    data.inputs = in ? &in->Streams() : nullptr;
    data.outputs = out ? &out->Streams() : nullptr;
    data.sampleCount = samples;
    return data;
}

// Channel 0 starts at 10 and channel 1 at 20, so no sample is 0 and the channels differ by 10 at
// every position: silence or a swapped channel cannot pass for the right signal.
void FillRamp(CTestAudioBuffers& buffers, std::int32_t channels, std::int32_t length)
{
    for (std::int32_t c = 0; c < channels; ++c)
        for (std::int32_t t = 0; t < length; ++t)
            buffers.At(c, t) = static_cast<float>((c + 1) * 10 + t);
}

TEST(CFilterChain, StereoChainWithMonoFirstItemPassesChannelOneThrough)
{
    constexpr std::int32_t n = 16;
    struct Case
    {
        const char* what;
        bool withStereoSecondItem;
        float gain0, gain1;
    };
    // The mono item touches only channel 0 and channel 1 passes by with gain 1. A stereo item
    // after it multiplies both by 3, giving 6 and 3: at sample 1 the inputs 11 and 21 become 66
    // and 63.
    const Case cases[] = {
        {"mono item alone", false, 2.0f, 1.0f},
        {"mono item then stereo item in place", true, 6.0f, 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CChainFixture f(2, 2);
        f.Add(new CChainTestItem(1, 1, 2.0));
        if (c.withStereoSecondItem)
            f.Add(new CChainTestItem(2, 2, 3.0));
        f.chain.Setup(MakeBlockSetup(n), 48000.0);
        EXPECT_EQ(f.chain.GetItemOutputChannelCount(0), 1);

        // The preset 99 exposes an output channel that nothing wrote, which matters for channel 1
        // because the mono item has no output for it.
        CTestAudioBuffers in(2, n), out(2, n, false, 99.0f);
        FillRamp(in, 2, n);
        f.chain.ProcessNoSilenceCheck(MakeBlock(&in, &out, n));
        for (std::int32_t t = 0; t < n; ++t)
        {
            EXPECT_FLOAT_EQ(out.At(0, t), in.At(0, t) * c.gain0) << t;
            EXPECT_FLOAT_EQ(out.At(1, t), in.At(1, t) * c.gain1) << t;
            EXPECT_FLOAT_EQ(in.At(1, t), static_cast<float>(20 + t)); // the input stays as it was
        }
    }
}

TEST(CFilterChain, OneInputTwoOutputsFirstItemReadsInputLaterItemsReadOutputs)
{
    struct Case
    {
        const char* what;
        std::int32_t setupBlockSize, blockSize;
    };
    // A set-up size of -1 gives the chain no block size to prepare for, so the 512 samples have to
    // be provided for during processing.
    const Case cases[] = {
        {"block within the set-up size", 64, 64},
        {"unknown set-up size, longer block grows the scratch", -1, 512},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CChainFixture f(1, 2);
        // The two items differ so that their order and sources can be read from the result: sample
        // 0 goes from 10 to 20 in the first item and to 21 in the second. Had the second read the
        // chain's input again, it would give 11.
        f.Add(new CChainTestItem(2, 2, 2.0));
        f.Add(new CChainTestItem(2, 2, 1.0, 1.0f));
        f.chain.Setup(MakeBlockSetup(c.setupBlockSize), 48000.0);

        const std::int32_t n = c.blockSize;
        CTestAudioBuffers in(1, n), out(2, n, false, 99.0f);
        FillRamp(in, 1, n);
        f.chain.ProcessNoSilenceCheck(MakeBlock(&in, &out, n));
        for (std::int32_t t = 0; t < n; ++t)
        {
            // The chain's missing input channel 1 reads as silence for the first item.
            EXPECT_FLOAT_EQ(out.At(0, t), in.At(0, t) * 2.0f + 1.0f) << t;
            // The silent channel stays 0 through the gain of 2 and then gets the second item's
            // offset of 1; a repeated channel 0 would give 21 at sample 0.
            EXPECT_FLOAT_EQ(out.At(1, t), 1.0f) << t;
        }
    }
}

TEST(CFilterChain, RecordWithoutChannelsReadsSilenceAndWritesNowhere)
{
    constexpr std::int32_t n = 8;
    CChainFixture f(2, 2);
    f.Add(new CChainTestItem(2, 2, 2.0, 0.5f));
    f.Add(new CChainTestItem(2, 2, 3.0));
    f.chain.Setup(MakeBlockSetup(n), 48000.0);

    CTestAudioBuffers out(2, n, false, 99.0f);
    // Missing inputs count as zeros: the first item gives 0 * 2 + 0.5 = 0.5 and the second turns
    // it into 1.5.
    f.chain.ProcessNoSilenceCheck(MakeBlock(nullptr, &out, n));
    for (std::int32_t t = 0; t < n; ++t)
        for (std::int32_t ch = 0; ch < 2; ++ch)
            EXPECT_FLOAT_EQ(out.At(ch, t), 1.5f);

    // A record with one output channel of two: the second lands in scratch.
    CTestAudioBuffers in(2, n), narrow(1, n);
    FillRamp(in, 2, n);
    f.chain.ProcessNoSilenceCheck(MakeBlock(&in, &narrow, n));
    // Sample 0 traced: 10 * 2 + 0.5 = 20.5, times 3 is 61.5. The missing second output must not
    // disturb the first.
    for (std::int32_t t = 0; t < n; ++t)
        EXPECT_FLOAT_EQ(narrow.At(0, t), (in.At(0, t) * 2.0f + 0.5f) * 3.0f);

    f.chain.ProcessNoSilenceCheck(MakeBlock(&in, nullptr, n));
    // One call for each of the three records, so the items run even when there is nowhere to write
    // the result.
    EXPECT_EQ(f.items[1]->signalCalls, 3);
}

TEST(CFilterChain, TailAddsAlongTheSignalPath)
{
    struct CItemShape
    {
        std::int32_t outputs;
        std::int32_t tail;
    };
    struct Case
    {
        const char* what;
        std::vector<CItemShape> items;
        std::int32_t expected;
    };
    // Tails add because an item's tail is fed to the next one. An item without outputs feeds
    // nothing on, so its 500 and the following 100 run side by side and the longer one counts, not
    // 600.
    const Case cases[] = {
        {"tails add", {{2, 100}, {2, 50}}, 150},
        {"an endless tail anywhere", {{2, 100}, {2, -1}, {2, 50}}, -1},
        {"an endless tail first", {{2, -1}, {2, 50}}, -1},
        {"an item without outputs passes no tail on", {{0, 500}, {2, 100}}, 500},
        {"no items", {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CChainFixture f(2, 2);
        for (const CItemShape& shape : c.items)
            f.Add(new CChainTestItem(2, shape.outputs, 1.0, 0.0f, shape.tail));
        // Read without a Setup, so the tail has to follow from the items alone.
        EXPECT_EQ(f.chain.GetTailLength(), c.expected);
    }
}

TEST(CFilterChain, LatencyIsTheSumWhetherOrNotItemsAreBypassed)
{
    CChainFixture f(2, 2);
    f.Add(new CChainTestItem(2, 2, 1.0, 0.0f, 0, 64));
    f.Add(new CChainTestItem(2, 2, 1.0, 0.0f, 0, 32));
    // Belongs to the second item, the one added last. Disabling it must not take its 32 samples
    // out of the sum of 96, so a caller's delay compensation does not change with the switch.
    const std::int32_t enable = f.chain.AddEnableParam("Enabled", true);
    ASSERT_GE(enable, 0);
    f.chain.Setup(MakeBlockSetup(64), 48000.0);
    EXPECT_EQ(f.chain.GetLatency(), 96);

    CFilterProperties values;
    // Fills the record with the chain's parameters first, so that the one value changed next has
    // its place.
    ASSERT_TRUE(values.InitFromFilter(f.chain));
    values.GetParamsValues().SetValue(enable, 0.0);
    f.chain.SetInputParams(values);
    EXPECT_EQ(f.chain.GetLatency(), 96);
}

TEST(CFilterChain, SilentPathRunsItemsSilentlyUntilOneProducesOutput)
{
    constexpr std::int32_t n = 8;
    struct Case
    {
        const char* what;
        std::int32_t soundingItem; // -1: none
        bool expectedResult;
        std::vector<int> expectedSilentCalls, expectedSignalCalls;
        float expectedOutput;
    };
    // In the second case item 1 writes its offset 0.5, so from item 2 on there is signal: they are
    // entered through the signal path and give 0.5 * 2 * 3 = 3. Items up to and including the
    // sounding one are entered silently, and each item is entered exactly once.
    const Case cases[] = {
        {"no item produces output", -1, false, {1, 1, 1, 1}, {0, 0, 0, 0}, 0.0f},
        {"the second item sounds", 1, true, {1, 1, 0, 0}, {0, 0, 1, 1}, 0.5f * 2.0f * 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CChainFixture f(2, 2);
        f.Add(new CChainTestItem(2, 2, 1.0));
        // The offset is only heard when generatesSound is set; in the first case the expected
        // output stays 0, because the silent path does not compute this item's block.
        f.Add(new CChainTestItem(2, 2, 1.0, 0.5f));
        f.Add(new CChainTestItem(2, 2, 2.0));
        f.Add(new CChainTestItem(2, 2, 3.0));
        if (c.soundingItem >= 0)
            f.items[c.soundingItem]->generatesSound = true;
        f.chain.Setup(MakeBlockSetup(n), 48000.0);

        // Silent inputs are still inputs: the chain runs its items.
        CTestAudioBuffers in(2, n), out(2, n, false, 99.0f);
        EXPECT_EQ(f.chain.Process(MakeBlock(&in, &out, n)), c.expectedResult);
        for (std::size_t k = 0; k < f.items.size(); ++k)
        {
            EXPECT_EQ(f.items[k]->silentCalls, c.expectedSilentCalls[k]) << "item " << k;
            EXPECT_EQ(f.items[k]->signalCalls, c.expectedSignalCalls[k]) << "item " << k;
        }
        for (std::int32_t t = 0; t < n; ++t)
            for (std::int32_t ch = 0; ch < 2; ++ch)
                EXPECT_FLOAT_EQ(out.At(ch, t), c.expectedOutput);
    }
}

TEST(CFilterChain, SilentPathOfMonoFirstItemSilencesTheOtherChannels)
{
    constexpr std::int32_t n = 8;
    CChainFixture f(2, 2);
    f.Add(new CChainTestItem(1, 1, 1.0));
    f.chain.Setup(MakeBlockSetup(n), 48000.0);
    CTestAudioBuffers in(2, n), out(2, n, false, 99.0f);
    EXPECT_FALSE(f.chain.Process(MakeBlock(&in, &out, n)));
    // No item writes channel 1, and on the signal path it would carry the input through. Here it
    // starts at 99, so the chain itself has to clear it.
    for (std::int32_t t = 0; t < n; ++t)
        EXPECT_EQ(out.At(1, t), 0.0f);
}

TEST(CFilterChain, SilentPathWithoutInputsOnlyAppliesValuesAndSilences)
{
    constexpr std::int32_t n = 8;
    CChainFixture f(2, 2);
    // The offset of 0.25 would show in the outputs if the item were run after all.
    CChainTestItem& item = f.Add(new CChainTestItem(2, 2, 1.0, 0.25f));
    ASSERT_EQ(f.chain.ExposeAllItemParams(), 0);
    f.chain.Setup(MakeBlockSetup(n), 48000.0);

    CFilterPropertiesVariations variations;
    variations.Setup(f.chain, 1);
    ASSERT_TRUE(variations.Init(f.chain, 1));
    // The new end value and its dirty flag belong together, and both must be in place before
    // PrepareVariations is called for the block.
    variations.GetEndValues().GetParamsValues().SetValue(0, 4.0);
    variations.GetEndValues().GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
    variations.PrepareVariations(n, nullptr, nullptr);

    CTestAudioBuffers out(2, n, false, 99.0f);
    CProcessData data = MakeBlock(nullptr, &out, n);
    data.variations = &variations;
    EXPECT_FALSE(f.chain.Process(data));
    EXPECT_EQ(item.silentCalls, 0);
    EXPECT_EQ(item.signalCalls, 0);
    // The value arrives although neither entry of the item was called, so a parameter moved during
    // silence is not lost when signal returns.
    EXPECT_DOUBLE_EQ(item.Factor(), 4.0);
    for (std::int32_t t = 0; t < n; ++t)
        for (std::int32_t ch = 0; ch < 2; ++ch)
            EXPECT_EQ(out.At(ch, t), 0.0f);
}

TEST(CFilterChain, ActivationFallingWithinABlockBypassesTheItemBeforeItRuns)
{
    constexpr std::int32_t n = 64;
    CChainFixture f(2, 2);
    CChainTestItem& item = f.Add(new CChainTestItem(2, 2, 1.0));
    const std::int32_t enable = f.chain.AddEnableParam("Enabled", true);
    f.chain.Setup(MakeBlockSetup(n), 48000.0);

    CFilterPropertiesVariations variations;
    variations.Setup(f.chain, 1);
    ASSERT_TRUE(variations.Init(f.chain, 1));
    // The parameter goes from on to off within one block: 1 at the start, 0 at the end, with the
    // end value flagged as changed.
    variations.GetStartValues().GetParamsValues().SetValue(enable, 1.0);
    variations.GetEndValues().GetParamsValues().SetValue(enable, 0.0);
    variations.GetEndValues().GetDirtyFlags(kParamsKind).GetAt(enable).SetDirty();
    variations.PrepareVariations(n, nullptr, nullptr);

    CTestAudioBuffers in(2, n), out(2, n);
    FillRamp(in, 2, n);
    CProcessData data = MakeBlock(&in, &out, n);
    f.chain.ProcessNoSilenceCheck(data); // a block running the item, so that bypassing fades
    ASSERT_FALSE(item.bypassedWhenRun);
    // Only the runs of the next block are to be counted, not the one that prepared the fade.
    item.blocksRun = 0;
    data.variations = &variations;
    f.chain.ProcessNoSilenceCheck(data);
    ASSERT_GE(item.blocksRun, 1); // the fade out still runs the item
    // The item must learn of its bypass before the block runs and not after it, since it still
    // computes audio during the fade.
    EXPECT_TRUE(item.bypassedWhenRun);
}

// Variations of another implementation than the framework's: a chain reads them only
// through the interface.
class CForwardingVariations final : public IConstFilterPropertiesVariations
{
public:
    // Keeps a reference only, so the source must outlive this object. Being a separate class, it
    // cannot be cast to the framework's own variations type.
    explicit CForwardingVariations(const IConstFilterPropertiesVariations& source) : m_Source(source) {}
    const IConstFilterProperties& GetStartValues() const override { return m_Source.GetStartValues(); }
    const IConstFilterProperties& GetEndValues() const override { return m_Source.GetEndValues(); }
    const Containers::IConstVector<Containers::IConstValueVector<double>>& GetVariations(
        std::int32_t kind) const override
    {
        return m_Source.GetVariations(kind);
    }

private:
    const IConstFilterPropertiesVariations& m_Source;
};

// On a block with parameter moves an item gets variations when something it follows moves,
// or while its constants are still owed after a set-up, and none otherwise; whether the
// variations are the framework's own or another implementation's.
TEST(CFilterChain, ItemsGetBlockVariationsOnlyForWhatTheyFollow)
{
    constexpr std::int32_t n = 32;
    struct Case
    {
        bool firstBlock;
        bool moveFirst;
        bool moveSecond;
        int expected[3]; // blocks with variations seen by the items
    };
    // In the first row no block has come before, so the third item still waits for its constant
    // and gets variations although nothing it follows moves. In the other rows the constant has
    // been delivered and its count is 0.
    const Case cases[] = {
        {true, false, true, {0, 1, 1}}, // only the constant is owed
        {false, true, false, {1, 0, 0}},
        {false, false, true, {0, 1, 0}},
        {false, true, true, {1, 1, 0}},
    };
    for (const bool foreign : {false, true})
    for (const Case& c : cases)
    {
        CChainFixture f(1, 1);
        CChainTestItem& first = f.Add(new CChainTestItem(1, 1, 1.0));
        // Has to come right after the first item is added, and secondParam likewise after the
        // second: the index 0 is that of a parameter within the item added last.
        const std::int32_t firstParam = f.chain.ExposeItemParam(0);
        CChainTestItem& second = f.Add(new CChainTestItem(1, 1, 1.0));
        const std::int32_t secondParam = f.chain.ExposeItemParam(0);
        CChainTestItem& constant = f.Add(new CChainTestItem(1, 1, 1.0));
        // Gives the last item a fixed value instead of a chain parameter. It is not delivered here
        // but stays owed until the first values after Setup.
        f.chain.SetItemParamConstant(0, 0.5);
        f.chain.Setup(MakeBlockSetup(n), 48000.0);
        CTestAudioBuffers in(1, n, false, 1.0f), out(1, n);
        CProcessData data = MakeBlock(&in, &out, n);

        CFilterPropertiesVariations variations;
        ASSERT_TRUE(variations.Init(f.chain, 1));
        if (!c.firstBlock)
        {
            f.chain.SetInputParams(variations.GetStartValues()); // the constants arrive
            variations.CopyDirtyValues(true);
        }
        // From here on the start values carry no dirty flags; the moves are marked on the end
        // values below.
        variations.GetStartValues().ClearDirty();
        if (c.moveFirst)
            variations.GetEndValues().GetParamsValues().SetValue(firstParam, 2.0);
        if (c.moveSecond)
            variations.GetEndValues().GetParamsValues().SetValue(secondParam, 3.0);
        for (std::int32_t p : {firstParam, secondParam})
            if ((p == firstParam && c.moveFirst) || (p == secondParam && c.moveSecond))
                variations.GetEndValues().GetDirtyFlags(kParamsKind).GetAt(p).SetDirty();
        variations.PrepareVariations(n, nullptr, nullptr);
        const CForwardingVariations forwarded(variations);
        // Both branches need the same pointer type, hence the cast to the interface.
        data.variations = foreign ? static_cast<const IConstFilterPropertiesVariations*>(&forwarded) : &variations;
        f.chain.ProcessNoSilenceCheck(data);

        const CChainTestItem* items[] = {&first, &second, &constant};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(items[i]->blocksWithVariations, c.expected[i])
                << "item " << i << ", case " << (&c - cases) << (foreign ? ", forwarded" : "");
        // The moved values reach the items that follow them, by either road.
        if (c.moveFirst)
            EXPECT_DOUBLE_EQ(first.endFactorSeen, 2.0);
        if (c.moveSecond)
            EXPECT_DOUBLE_EQ(second.endFactorSeen, 3.0);
    }
}

TEST(CFilterChain, CloneProcessesLikeItsSourceAfterTheSourceIsGone)
{
    constexpr std::int32_t n = 16;
    // Held by a pointer so that the whole source, chain and items, can be destroyed in the middle
    // of the test.
    auto source = std::make_unique<CChainFixture>(1, 2);
    source->Add(new CChainTestItem(1, 1, 2.0));
    source->Add(new CChainTestItem(2, 2, 3.0, 1.0f));
    source->chain.Setup(MakeBlockSetup(n), 48000.0);

    std::unique_ptr<IFilter> clone(source->chain.Clone());
    ASSERT_NE(dynamic_cast<CFilterChain*>(clone.get()), nullptr);
    CTestAudioBuffers in(1, n), expected(2, n), actual(2, n);
    FillRamp(in, 1, n);
    source->chain.ProcessNoSilenceCheck(MakeBlock(&in, &expected, n));
    // From here on the clone must stand on its own: anything it still shared with the source would
    // be gone by the time it is set up and run.
    source.reset();

    clone->Setup(MakeBlockSetup(n), 48000.0);
    clone->ProcessNoSilenceCheck(MakeBlock(&in, &actual, n));
    // Compares the whole buffers exactly and not within a tolerance, since the same arithmetic on
    // the same input has to give the same values.
    EXPECT_EQ(actual.Raw(), expected.Raw());
}

TEST(CFilterChain, ProcessingAllocatesNothing)
{
    constexpr std::int32_t n = 256;
    CChainFixture f(2, 2);
    f.Add(new CChainTestItem(1, 1, 2.0));
    ASSERT_GE(f.chain.ExposeItemParam(0), 0);
    f.Add(new CChainTestItem(2, 2, 3.0, 0.0f, 1000));
    // Switches the second item, the one with a tail of 1000 samples, so the blocks below also
    // cover bypass changes.
    const std::int32_t enable = f.chain.AddEnableParam("Enabled", true);
    f.Add(new CChainTestItem(2, 2, 1.0));
    f.chain.Setup(MakeBlockSetup(n), 48000.0);

    CFilterPropertiesVariations variations;
    variations.Setup(f.chain, 1);
    ASSERT_TRUE(variations.Init(f.chain, 1));
    CTestAudioBuffers in(2, n), out(2, n);
    FillRamp(in, 2, n);
    CTestAudioBuffers silentIn(2, n);
    // Three kinds of block are prepared up front: signal, silent inputs and no inputs at all.
    // Making the records and buffers here keeps them out of the count.
    CProcessData signal = MakeBlock(&in, &out, n);
    signal.variations = &variations;
    CProcessData silent = MakeBlock(&silentIn, &out, n);
    CProcessData absent = MakeBlock(nullptr, &out, n);
    absent.variations = &variations;

    // Starts counting only after Setup and one-time initialisation, so the loop covers just the
    // work repeated per block, including the parameter updates.
    Corvel::Test::CAllocationCounter counter;
    for (int block = 0; block < 4; ++block)
    {
        auto& end = variations.GetEndValues();
        end.GetParamsValues().SetValue(0, 1.0 + block);
        end.GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
        // Goes 0, 1, 0, 1 over the four blocks, so the item is switched off and on again while the
        // factor moves from 1 to 4.
        end.GetParamsValues().SetValue(enable, block % 2);
        end.GetDirtyFlags(kParamsKind).GetAt(enable).SetDirty();
        variations.PrepareVariations(n, nullptr, nullptr);
        f.chain.ProcessNoSilenceCheck(signal);
        // Brings the changed values over before the next use of the variations, which the block
        // without inputs then reads again.
        variations.CopyDirtyValues(true);
        f.chain.Process(silent);
        f.chain.Process(absent);
        (void)f.chain.GetTailLength();
        (void)f.chain.GetLatency();
    }
    EXPECT_EQ(counter.GetCount(), 0u);
}

} // namespace
} // namespace Corvel::Audio::DSP
