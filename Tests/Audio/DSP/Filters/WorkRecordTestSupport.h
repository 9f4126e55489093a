#pragma once

#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Audio/DSP/IFilter.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace Corvel::Audio::DSP::TestSupport {

inline void SetUpChannels(IFilter& filter, std::int32_t inputs, std::int32_t outputs)
{
    CProcessSetup setup;
    setup.maxBlockSize = 64;
    setup.inputCount = inputs;
    setup.outputCount = outputs;
    filter.Setup(setup, 48000.0);
}

// A filter of two channels holds the work record of its frame processor: set up for
// one input and two outputs it asks array new for exactly the record's three buffers
// (a frame of two 8-byte samples, one 16-byte input cursor, two 16-byte output
// cursors), with no allocator and a zero mask; an unchanged set-up keeps them; blocks
// run through them without allocating; a clone builds its own. Set-ups that change
// the shape keep the number of processed channels, so nothing else of the filter is
// resized.
template <class TFilter>
void ExpectWorkRecordFollowsSetUp(TFilter& filter)
{
    SetUpChannels(filter, 2, 1);
    const auto& record = filter.GetWorkRecord();
    EXPECT_EQ(record.shared.GetCount(), 2);
    EXPECT_EQ(record.first.GetCount(), 2);
    EXPECT_EQ(record.second.GetCount(), 1);
    {
        Corvel::Test::CAllocationCounter counter;
        SetUpChannels(filter, 1, 2);
        EXPECT_EQ(counter.GetCount(), 3u);
        EXPECT_EQ(counter.GetBytes(), 2u * 8u + 1u * 16u + 2u * 16u);
    }
    EXPECT_EQ(record.shared.GetCount(), 2);
    EXPECT_EQ(record.first.GetCount(), 1);
    EXPECT_EQ(record.second.GetCount(), 2);
    EXPECT_EQ(record.shared.GetAllocator(), nullptr);
    EXPECT_EQ(record.first.GetAllocator(), nullptr);
    EXPECT_EQ(record.second.GetAllocator(), nullptr);
    EXPECT_EQ(record.mask, 0u);
    {
        Corvel::Test::CAllocationCounter counter;
        SetUpChannels(filter, 1, 2);
        EXPECT_EQ(counter.GetCount(), 0u) << "an unchanged set-up keeps the record";
    }

    CTestAudioBuffers in(1, 64, false, 0.25f);
    CTestAudioBuffers out(2, 64);
    CProcessData data;
    data.inputs = &in.Streams();
    data.outputs = &out.Streams();
    data.sampleCount = 64;
    {
        Corvel::Test::CAllocationCounter counter;
        filter.ProcessNoSilenceCheck(data);
        EXPECT_EQ(counter.GetCount(), 0u);
    }
    EXPECT_EQ(record.first[0].data, in.Streams().GetAt(0).GetConstData());
    EXPECT_EQ(record.second[1].data, out.Streams().GetAt(1).GetConstData());

    std::unique_ptr<IFilter> clone(filter.Clone());
    const auto* copy = dynamic_cast<const TFilter*>(clone.get());
    ASSERT_NE(copy, nullptr);
    const auto& own = copy->GetWorkRecord();
    EXPECT_EQ(own.shared.GetCount(), 2);
    EXPECT_EQ(own.first.GetCount(), 1);
    EXPECT_EQ(own.second.GetCount(), 2);
    EXPECT_NE(own.shared.GetData(), record.shared.GetData());
    EXPECT_NE(own.first.GetData(), record.first.GetData());
    EXPECT_NE(own.second.GetData(), record.second.GetData());
}

} // namespace Corvel::Audio::DSP::TestSupport
