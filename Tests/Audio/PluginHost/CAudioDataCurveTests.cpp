/*
 * Checks how an audio curve turns a position from 0 to 1 into the channel average of one frame,
 * and who keeps the audio data alive. Data reaches the curve directly through SetData, or through
 * a reference-counted holder whose property value is asked for its audio interface by ID. Ramp
 * data makes the expected result equal to the frame index. The fake value and its holder make
 * lifetimes visible through a destruction counter and a readable reference count. Serialization is
 * checked by writing one curve and reading it into another made by the object factory.
 */
#include "Audio/PluginHost/CAudioDataCurve.h"

#include "Audio/PluginHost/CAudioData.h"
#include "Runtime/CObjectsFactory.h"
#include "Serialization/CMemDataObject.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace Corvel::Audio {
namespace {

// Mono data whose frame t holds t.
CAudioData* MakeRamp(std::int64_t frames)
{
    // The caller gets ownership of the raw pointer: the tests pass it on with SetData(..., true)
    // or keep it in a unique_ptr.
    auto* data = new CAudioData();
    EXPECT_TRUE(data->AllocateChannels(1, frames));
    data->SetSampleRate(44100);
    for (std::int64_t t = 0; t < frames; ++t)
        data->GetChannels().GetAt(0).GetData()[t] = static_cast<float>(t);
    return data;
}

// A property value that answers for audio data and counts its destruction.
class CFakeAudioValue : public virtual DataModel::Objects::IDynamicPropertyValue
{
public:
    // The counter is held by reference, so the int must outlive the value; the tests declare it
    // before the holder.
    explicit CFakeAudioValue(int& destroyed)
        : m_Destroyed(destroyed)
    {
    }
    ~CFakeAudioValue() override { ++m_Destroyed; }
    const void* GetInterface(const char* id) const override
    {
        return std::strcmp(id, "{629F8BB5-C3C2-4F6E-8C12-F93F8A275F4F}") == 0 ? static_cast<const DSP::IAudioData*>(m_pData.get()) : nullptr;
    }
    void* GetInterface(const char* id) override
    {
        return std::strcmp(id, "{629F8BB5-C3C2-4F6E-8C12-F93F8A275F4F}") == 0 ? static_cast<DSP::IAudioData*>(m_pData.get()) : nullptr;
    }
    IDynamicPropertyValue* Clone() const override { return nullptr; }
    bool Equals(const IDynamicPropertyValue&) const override { return false; }
    const char* GetTypeID() const override { return "fake"; }
    bool Serialize(Serialization::IWriteDataStream&) const override { return false; }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return false; }

private:
    std::unique_ptr<CAudioData> m_pData{MakeRamp(1000)};
    int& m_Destroyed;
};

// Starts with a count of 1 that belongs to whoever created it, and deletes itself, and with it the
// value, when the count reaches 0. It therefore has to be made with new.
class CValueHolder : public CAudioDataCurve::SourceHolder
{
public:
    explicit CValueHolder(DataModel::Objects::IDynamicPropertyValue* value)
        : m_pValue(value)
    {
    }
    std::int32_t AddRef() override { return ++m_Count; }
    std::int32_t Release() override
    {
        // The new count is kept in a local because m_Count no longer exists after delete this.
        const std::int32_t count = --m_Count;
        if (count == 0)
            delete this;
        return count;
    }
    std::int32_t GetRefCount() const override { return m_Count; }
    DataModel::Objects::IDynamicPropertyValue* Get() const override { return m_pValue.get(); }

private:
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> m_pValue;
    std::int32_t m_Count = 1;
};

TEST(CAudioDataCurve, EvaluatesTheFrameAtThePositionWithinTheLimit)
{
    CAudioDataCurve curve;
    // A curve without data evaluates to 0.
    EXPECT_EQ(curve.Evaluate(0.5), 0.0);
    curve.SetData(MakeRamp(1000), true);
    struct CCase
    {
        std::int64_t limit;
        double x;
        double frame;
    };
    // A limit of -1 uses all 1000 frames, so 0.5 gives frame 500; a limit of 100 gives 0.5 x 100 =
    // 50. A limit above the data, 5000, falls back to 1000 frames. Positions outside 0 to 1 are
    // clamped, and 1.0 lands on the last frame, 99 or 999, not one past it. A limit of 0 gives
    // frame 0.
    const CCase cases[] = {
        {100, 0.5, 50}, {-1, 0.5, 500}, {-1, 0.0, 0}, {-1, 1.0, 999}, {-1, 2.0, 999}, {-1, -0.3, 0},
        {100, 1.0, 99}, {100, 2.0, 99}, {5000, 0.5, 500}, {0, 0.5, 0}, {0, 1.0, 0},
    };
    for (const CCase& c : cases)
    {
        curve.SetMaxSamples(c.limit);
        EXPECT_EQ(curve.Evaluate(c.x), c.frame) << "limit " << c.limit << " x " << c.x;
    }

    curve.SetMaxSamples(-1);
    // Created after the data is in place, so that just the evaluations are counted.
    Corvel::Test::CAllocationCounter counter;
    double sum = 0;
    for (int i = 0; i <= 10; ++i)
        sum += curve.Evaluate(i / 10.0);
    EXPECT_EQ(counter.GetCount(), 0u);
    EXPECT_GT(sum, 0.0);
}

TEST(CAudioDataCurve, AveragesEveryChannelOfAnInterleavedBlock)
{
    auto* data = new CAudioData();
    ASSERT_TRUE(data->ResizeChannels(3));
    data->SetSamplesCount(2);
    // Two frames of three values. Channel 0 reads 1 and 3, channel 1 reads 2 and 5... by stride 3
    // from their offsets; channel 0 alone owns the block, so it is freed once.
    auto* block = new float[6]{1.0f, 2.0f, 6.0f, 3.0f, 5.0f, 7.0f};
    data->SetChannel(0, block, 2, 0, 3, true);
    data->SetChannel(1, block, 2, 1, 3, false);
    // A channel without samples still counts in the division.
    data->SetChannel(2, nullptr, 0, 0, 1, false);
    CAudioDataCurve curve;
    curve.SetData(data, true);
    // The third value of each frame, 6 and 7, belongs to no channel and must not enter the sum.
    // Position 0.9 of 2 frames is 1.8, which gives frame 1.
    EXPECT_DOUBLE_EQ(curve.Evaluate(0.0), (1.0 + 2.0) / 3.0);
    EXPECT_DOUBLE_EQ(curve.Evaluate(0.9), (3.0 + 5.0) / 3.0);
}

TEST(CAudioDataCurve, BoundCurveSharesTheValueAndClonesKeepIt)
{
    int destroyed = 0;
    auto* holder = new CValueHolder(new CFakeAudioValue(destroyed));
    auto* curve = new CAudioDataCurve();
    curve->SetSource(holder);
    // SetSource took a reference of its own, so giving up the creator's leaves a count of 1 and
    // the holder stays valid.
    holder->Release();
    EXPECT_EQ(holder->GetRefCount(), 1);
    curve->SetMaxSamples(100);
    EXPECT_EQ(curve->Evaluate(0.5), 50.0);

    std::unique_ptr<Math::IFunction> clone(curve->Clone());
    EXPECT_EQ(holder->GetRefCount(), 2);
    delete curve;
    // The clone's reference keeps the value alive after the first curve is gone; resetting the
    // clone drops the last one.
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(clone->Evaluate(0.5), 50.0);
    clone.reset();
    EXPECT_EQ(destroyed, 1);

    // Owned data does not travel with a clone.
    CAudioDataCurve owning;
    owning.SetData(MakeRamp(10), true);
    std::unique_ptr<Math::IFunction> empty(owning.Clone());
    EXPECT_EQ(empty->Evaluate(0.5), 0.0);
}

TEST(CAudioDataCurve, SerializesThroughTheFactory)
{
    CAudioDataCurve curve;
    curve.SetData(MakeRamp(8), true);
    Serialization::CMemDataObject stream;
    ASSERT_TRUE(curve.Serialize(stream));
    std::unique_ptr<Math::IFunction> made(static_cast<Math::IFunction*>(
        Runtime::CreateObject(CAudioDataCurve::kClassID, Math::IFunction::kInterfaceID)));
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->DeSerialize(stream));
    // Position 0.5 of the 8 stored frames is frame 4, which holds 4.
    EXPECT_EQ(made->Evaluate(0.5), 4.0);

    CAudioDataCurve none;
    Serialization::CMemDataObject nullStream;
    ASSERT_TRUE(none.Serialize(nullStream));
    bool isNull = false;
    EXPECT_TRUE(nullStream.ReadBool("isNull", isNull));
    EXPECT_TRUE(isNull);
    EXPECT_FALSE(nullStream.HasValue("channelsCount"));
    // Reading a null curve succeeds and drops the eight frames that were loaded before.
    EXPECT_TRUE(made->DeSerialize(nullStream));
    EXPECT_EQ(made->Evaluate(0.5), 0.0);

    Serialization::CMemDataObject broken;
    broken.WriteBool("isNull", false);
    // The stream promises data but holds none, so reading fails, and the ramp the curve had is
    // gone as well.
    EXPECT_FALSE(curve.DeSerialize(broken));
    EXPECT_EQ(curve.GetData(), nullptr);
}

} // namespace
} // namespace Corvel::Audio
