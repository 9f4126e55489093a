/*
 * Checks how audio data held by property values reaches a convolver: how it is found, brought to
 * the filter's rate and shown as a waveform curve. The first tests call the services singleton
 * directly, while the later ones go through a rig that owns a real filter. With the rig the order
 * matters: post a value, wait for its preparation, run blocks, then refresh the outputs and read
 * them. Responses come from closed-form shapes, so the expected samples are computed from the same
 * functions that filled the data.
 */
#include "Audio/PluginHost/CConvolverAudioDataServices.h"

#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Audio/DSP/Filters/CConvolver.h"
#include "Audio/PluginHost/AudioDataFunctions.h"
#include "Audio/PluginHost/CAudioData.h"
#include "Audio/PluginHost/CAudioDataCurve.h"
#include "Audio/PluginHost/CAudioDataPropertyValue.h"
#include "Audio/PluginHost/CAudioFilePropertyLoader.h"
#include "Audio/PluginHost/CDSPAudioDataPropertyValue.h"
#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "DataModel/CMTSharedMetadata.h"
#include "Math/CFunctionMTRefCountProxy.h"
#include "Tests/Audio/DSP/Filters/ConvolverTestSupport.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Audio/PluginHost/AudioDataValueSupport.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::Audio {
namespace {

using DataModel::Objects::IDynamicPropertyValue;
using DSP::Filters::CConvolver;
using DSP::Filters::CConvolverAudioDataView;
using ValuePtr = std::unique_ptr<IDynamicPropertyValue>;
using Channels = std::vector<std::vector<float>>;
using Shape = std::function<double(double)>;

// The rig's filter runs at this rate, so a response at 24000 has to be doubled in length and one
// at 48000 can be used as it stands.
constexpr double kFilterRate = 48000.0;
constexpr std::int32_t kBlock = 64;

const CConvolverAudioDataServices& Services() { return CConvolverAudioDataServices::GetInstance(); }

using PluginHost::TestSupport::DataOf;

// Data with one channel per shape, shape(t) at sample t.
CAudioData* NewData(const std::vector<Shape>& shapes, std::int64_t length, double rate)
{
    // The caller owns the returned data. EXPECT is used because a gtest ASSERT does not compile in
    // a function that returns a value.
    auto* data = new CAudioData();
    EXPECT_TRUE(data->AllocateChannels(static_cast<std::int32_t>(shapes.size()), length));
    // A rate of 0.0 is accepted here; the resampling test uses it for data without a rate of its
    // own.
    data->SetSampleRate(rate);
    // Channel c takes shapes[c]: with {Bump(0.5, 10), Bump(-0.5, 10)}, sample 5 is 0.5 in channel
    // 0 and -0.5 in channel 1.
    for (std::size_t c = 0; c < shapes.size(); ++c)
        for (std::int64_t t = 0; t < length; ++t)
            data->GetChannels().GetAt(static_cast<std::int32_t>(c)).GetData()[t] =
                static_cast<float>(shapes[c](static_cast<double>(t)));
    return data;
}

ValuePtr NewValue(const std::vector<Shape>& shapes, std::int64_t length, double rate)
{
    // The holder is given an IAudioData pointer, the same type DataOf returns, so tests can
    // compare addresses to tell sharing from copying.
    auto* holder = new CAudioDataPropertyValue::Holder(static_cast<DSP::IAudioData*>(NewData(shapes, length, rate)));
    return ValuePtr(new CAudioDataPropertyValue(holder, false));
}

// Raised-cosine bumps over [0, width]: smooth enough that a resampler's output at
// another rate equals the bump evaluated between the samples.
Shape Bump(double amplitude, double width)
{
    // Amplitude and width are captured by copy, since the returned shape is called after this
    // function has ended.
    return [=](double t) {
        // Zero outside the bump lets a test compare samples beyond the end of a response with the
        // same shape.
        if (t < 0.0 || t > width)
            return 0.0;
        // The squared sine starts and ends at zero with zero slope. Bump(0.5, 40) gives 0.5 × 0.5
        // = 0.25 at t = 10 and its full 0.5 at t = 20.
        const double s = std::sin(std::numbers::pi * t / width);
        return amplitude * s * s;
    };
}

// The plug-in core's part around one stereo convolver: set-up, values, blocks, refresh.
class CConvolverRig
{
public:
    // The filter is set up before the constructor returns, so a test can post a value straight
    // away.
    CConvolverRig()
        : m_In(2, kBlock)
        , m_Out(2, kBlock)
    {
        DSP::CProcessSetup setup;
        setup.maxBlockSize = kBlock;
        setup.inputCount = 2;
        setup.outputCount = 2;
        filter.Setup(setup, kFilterRate);
    }

    // Every value flagged, as a first hand-over; the item takes value.
    void Post(ValuePtr value, double normalize = CConvolver::kNormalizeEnergy)
    {
        DSP::CFilterProperties properties;
        // Filling the set from the filter comes first; the normalisation and the item below then
        // replace its defaults.
        properties.InitFromFilter(filter);
        properties.GetParamsValues().SetValue(CConvolver::kNormalizeParam, normalize);
        // The unique_ptr gives up the value here and the item owns it from now on.
        auto* item = DSP::CFilterProperties::CreateCustomPropertyItem(value.release());
        properties.GetCustomProperties().SetItem(0, item);
        // The property set keeps a reference of its own, so the one from creation is dropped.
        item->Release();
        // The property set is a local and ends with this call, so whatever the filter still needs
        // must have been taken over by then.
        filter.SetInputParams(properties);
    }

    // Tests assert this between Post and Run, so that their result does not depend on when the
    // preparation finishes.
    bool WaitForPreparation() { return DSP::TestSupport::WaitForPreparation(filter); }

    // Feeds the input through the filter in blocks of kBlock and returns as many samples as came
    // in. Both channels need at least the length of channel 0, which need not be a multiple of
    // kBlock.
    Channels Run(const Channels& input)
    {
        const std::size_t length = input[0].size();
        Channels output(2, std::vector<float>(length, 0.0f));
        for (std::size_t offset = 0; offset < length; offset += kBlock)
        {
            // The last block is padded with zeros: with 100 samples the second block holds samples
            // 64 to 99 and then 28 zeros.
            for (std::int32_t c = 0; c < 2; ++c)
                for (std::int32_t t = 0; t < kBlock; ++t)
                    m_In.At(c, t) = offset + t < length ? input[c][offset + t] : 0.0f;
            DSP::CProcessData data;
            data.inputs = &m_In.Streams();
            data.outputs = &m_Out.Streams();
            data.sampleCount = kBlock;
            filter.ProcessNoSilenceCheck(data);
            // The second bound drops the output that belongs to the padding and keeps the write
            // inside the vector.
            for (std::int32_t c = 0; c < 2; ++c)
                for (std::int32_t t = 0; t < kBlock && offset + t < length; ++t)
                    output[c][offset + t] = m_Out.At(c, t);
        }
        return output;
    }

    double IRLengthSeconds()
    {
        // Outputs are refreshed on request. The waveform accessors below do not do it themselves,
        // so tests call this function before reading the curve.
        filter.UpdateOutputs();
        return filter.GetOutputParamsValues().GetValue(0);
    }

    // The reference points into the filter's current outputs; a test that needs the curve for
    // longer clones it.
    const Math::IFunction& Waveform() const { return filter.GetOutputCurvesValues().GetValue(CConvolver::kWaveformCurve); }

    // The audio-data curve behind the published Waveform, or null.
    const CAudioDataCurve* WaveformCurve() const
    {
        // The published function is a reference-counted proxy, so its item has to be unwrapped
        // before the curve's real type can be tested.
        const auto* proxy = dynamic_cast<const Math::CFunctionMTRefCountProxy*>(&Waveform());
        if (proxy == nullptr || proxy->GetItem() == nullptr)
            return nullptr;
        return dynamic_cast<const CAudioDataCurve*>(&proxy->GetItem()->Get());
    }

    CConvolver filter{2};

private:
    // Both buffers hold exactly one block and are reused from block to block, so Run copies the
    // output out before the next one.
    DSP::TestSupport::CTestAudioBuffers m_In;
    DSP::TestSupport::CTestAudioBuffers m_Out;
};

Channels Impulses(float left, float right, std::size_t length)
{
    // With a single sample at t = 0, an output channel is that channel's response times its level.
    // Different levels for left and right expose mixed-up channels.
    Channels input(2, std::vector<float>(length, 0.0f));
    input[0][0] = left;
    input[1][0] = right;
    return input;
}

TEST(CConvolverAudioDataServices, IsRegisteredForEveryConvolverOfTheProcess)
{
    // The test installs nothing itself, so the pointer must already be in place when its body
    // starts.
    EXPECT_EQ(CConvolver::GetAudioDataServices(), &Services());
}

TEST(CConvolverAudioDataServices, ResponseLoadersKeepTheFileRate)
{
    // An empty factory set, so the loaders found in it below can only come from the call that
    // follows.
    DataModel::Objects::CMTSharedMetadata metadata;
    ASSERT_TRUE(Services().AddAudioFileLoaders(metadata));
    // The convolver's impulse-response property lists them too.
    const DSP::Filters::CConvolver convolver;
    const auto* responseMetadata = convolver.GetInputCustomPropertiesInfo().GetAt(0).GetMetadata();
    ASSERT_NE(responseMetadata, nullptr);
    // The same interface ID is used to create and to destroy, which lets the factory take back
    // what it made.
    const char* loaderID = DataModel::Objects::IDynamicPropertyValueLoader::kInterfaceID;
    // Both sets get the same checks: the one filled above and the one a default convolver
    // publishes for its response property.
    const Runtime::INamedObjectsFactory* sets[] = {&metadata, responseMetadata};
    for (const Runtime::INamedObjectsFactory* set : sets)
    {
        for (const char* name : {"wav_file_loader", "flac_file_loader", "mp3_file_loader", "aiff_file_loader", "aif_file_loader"})
        {
            auto* loader = static_cast<DataModel::Objects::IDynamicPropertyValueLoader*>(set->CreateObject(name, loaderID, nullptr));
            // An unknown name shows up here too, because dynamic_cast of a null pointer yields
            // null. Keeping the file's rate matters since the convolver resamples later, to its
            // own rate.
            EXPECT_NE(dynamic_cast<CAudioFilePropertyLoaderNoResample*>(loader), nullptr) << name;
            EXPECT_TRUE(set->DestroyObject(loader, loaderID));
        }
    }
}

TEST(CConvolverAudioDataServices, ViewsTheAudioDataOfAudioDataValuesOnly)
{
    ValuePtr loaded = NewValue({Bump(0.5, 10), Bump(-0.5, 10)}, 12, 44100.0);
    auto embedded = std::make_unique<CDSPAudioDataPropertyValue>();
    // The embedded samples are left unset; the checks below compare only the address, rate and
    // length.
    ASSERT_TRUE(embedded->GetData().AllocateChannels(1, 7));
    embedded->GetData().SetSampleRate(32000.0);

    struct CCase
    {
        const char* name;
        const IDynamicPropertyValue* value;
        // The expected return value of GetAudioData.
        bool hasData;
    };
    const CAudioDataPropertyValue withoutData;
    const DataModel::Objects::CEmptyDynamicPropertyValue empty;
    const CCase cases[] = {{"loaded", loaded.get(), true},
                           {"embedded", embedded.get(), true},
                           {"audio-data value without data", &withoutData, false},
                           {"empty value", &empty, false}};
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CConvolverAudioDataView view;
        // ASSERT ends the test on a mismatch, so the view is not read after an unexpected failure.
        ASSERT_EQ(Services().GetAudioData(*c.value, view), c.hasData);
        if (!c.hasData)
            continue;
        const DSP::IAudioData* data = DataOf(*c.value);
        // Comparing addresses shows that the view refers to the value's own channels, so it must
        // not be used once the value is gone.
        EXPECT_EQ(view.channels, &data->GetChannels());
        EXPECT_EQ(view.sampleRate, data->GetSampleRate());
        EXPECT_EQ(view.length, data->GetSamplesCount());
    }
}

TEST(CConvolverAudioDataServices, ResamplesToTheLengthOfTheNewRate)
{
    struct CCase
    {
        double from;
        double to;
        std::int64_t length;
        std::size_t expected; // length × to / from, rounded
    };
    // The lengths are 64 × 2 = 128, 1000 × 44100 / 48000 = 918.75, rounded to 919, and 441 / 2 =
    // 220.5, rounded up to 221.
    const CCase cases[] = {{24000.0, 48000.0, 64, 128}, {48000.0, 44100.0, 1000, 919}, {44100.0, 22050.0, 441, 221}};
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.to);
        ValuePtr value = NewValue({Bump(0.5, 40), Bump(-0.25, 20)}, c.length, c.from);
        // The vector starts with a stray one-sample channel, which the call has to replace rather
        // than append to.
        Channels channels{{1.0f}};
        ASSERT_TRUE(Services().Resample(*value, 1, c.to, channels));
        ASSERT_EQ(channels.size(), 2u);
        EXPECT_EQ(channels[0].size(), c.expected);
        EXPECT_EQ(channels[1].size(), c.expected);
        // The peaks keep their channels and their height.
        const auto peak = [](const std::vector<float>& s) {
            // Keeps the sign of the largest sample, so swapped or inverted channels fail as well
            // as wrong heights.
            float m = 0.0f;
            for (float x : s)
                m = std::fabs(x) > std::fabs(m) ? x : m;
            return m;
        };
        EXPECT_NEAR(peak(channels[0]), 0.5f, 0.01f);
        // The tolerance leaves room for a top that falls between output samples. At 44100 the
        // nearest one is at most about 0.54 input samples away, which still gives about 0.25 ×
        // 0.993 = 0.248.
        EXPECT_NEAR(peak(channels[1]), -0.25f, 0.01f);
    }

    // Nothing to resample: no data, or data without a rate of its own.
    ValuePtr rateless = NewValue({Bump(0.5, 10)}, 12, 0.0);
    const CAudioDataPropertyValue withoutData;
    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (const IDynamicPropertyValue* value : {static_cast<const IDynamicPropertyValue*>(rateless.get()),
                                               static_cast<const IDynamicPropertyValue*>(&withoutData)})
    {
        Channels channels{{1.0f}};
        EXPECT_FALSE(Services().Resample(*value, 1, 48000.0, channels));
        // A refused call must also clear the vector, so the caller cannot take the old sample for
        // a result.
        EXPECT_TRUE(channels.empty());
    }
}

TEST(CConvolverAudioDataServices, WaveformOfAValueSharesItsDataAndOutlivesIt)
{
    ValuePtr value = NewValue({[](double t) { return 0.1 * t; }, [](double t) { return -0.3 * t; }}, 10, 48000.0);
    const DSP::IAudioData* data = DataOf(*value);
    CConvolverAudioDataView view;
    ASSERT_TRUE(Services().GetAudioData(*value, view));

    // The last argument limits the curve to 8 of the 10 samples, which the check at x = 1 relies
    // on.
    std::unique_ptr<Math::IFunction> waveform(Services().CreateWaveform(value.get(), view, 8));
    const auto* curve = dynamic_cast<const CAudioDataCurve*>(waveform.get());
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetData(), data); // the same samples, not a copy

    // Dropping the value before evaluating proves that the curve keeps the shared data alive by
    // itself.
    value.reset();
    // Sample index floor(8 x), the mean of the two channels: -0.1 t.
    EXPECT_NEAR(waveform->Evaluate(0.0), 0.0, 1e-7);
    // Index floor(8 × 0.5) = 4 gives (0.4 - 1.2) / 2 = -0.4.
    EXPECT_NEAR(waveform->Evaluate(0.5), -0.4, 1e-6);
    // 8 × 1.0 would be index 8, so the index is held at 7: (0.7 - 2.1) / 2 = -0.7.
    EXPECT_NEAR(waveform->Evaluate(1.0), -0.7, 1e-6); // the 8th sample, not the 10th
}

TEST(CConvolverAudioDataServices, WaveformOfPreparedSamplesKeepsItsOwnCopy)
{
    // Interleaved, with a second channel shorter than the data.
    auto buffers = std::make_unique<DSP::TestSupport::CTestAudioBuffers>(2, 6, true);
    for (std::int32_t t = 0; t < 6; ++t)
    {
        buffers->At(0, t) = static_cast<float>(t);
        buffers->At(1, t) = 10.0f;
    }
    // Both streams start from the same pointer; the last two arguments are the first index and the
    // step. The right one therefore reads raw elements 1, 3 and 5.
    DSP::CAudioStream left(buffers->Raw().data(), 6, 0, 2);
    DSP::CAudioStream right(buffers->Raw().data(), 3, 1, 2);
    DSP::CAudioStream streams[] = {left, right};
    DSP::CAudioStreams collection(2, streams, false);
    // The view's length of 6 goes beyond the right stream's 3 samples, so the copy has to fill the
    // rest with zeros.
    const CConvolverAudioDataView view{&collection, 96000.0, 6};

    // Without a value there is no owner to share the samples with, so the curve has to copy them.
    std::unique_ptr<Math::IFunction> waveform(Services().CreateWaveform(nullptr, view, 6));
    const auto* curve = dynamic_cast<const CAudioDataCurve*>(waveform.get());
    ASSERT_NE(curve, nullptr);
    ASSERT_NE(curve->GetData(), nullptr);
    EXPECT_EQ(curve->GetData()->GetSampleRate(), 96000.0);
    EXPECT_EQ(curve->GetData()->GetSamplesCount(), 6);

    // The source samples are freed before the first evaluation; a curve still pointing at them
    // would read released memory.
    buffers.reset();
    // Sample 0 is (0 + 10) / 2 = 5.0 and sample 3 is (3 + 0) / 2 = 1.5.
    const double expected[] = {5.0, 5.5, 6.0, 1.5, 2.0, 2.5}; // right reads 0 past its 3 samples
    // Reading at (i + 0.5) / 6 lands in the middle of sample i, away from the edges where rounding
    // could pick a neighbour.
    for (std::int32_t i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(waveform->Evaluate((i + 0.5) / 6.0), expected[i]) << i;
}

TEST(CConvolverAudioDataServices, ConvolverResamplesAFileResponseAndShowsIt)
{
    // A stereo response at half the filter's rate, through the loader its metadata names.
    Corvel::Test::CTemporaryFolder folder;
    const std::string path = folder / "ir.wav";
    const Shape left = Bump(0.6, 63.0);
    const Shape right = Bump(-0.4, 31.0);
    const std::unique_ptr<CAudioData> written(NewData({left, right}, 64, 24000.0));
    ASSERT_TRUE(WriteWavFile(path.c_str(), *written));
    // The loader is a temporary, so the value must not depend on it afterwards.
    ValuePtr value(CAudioFilePropertyLoaderNoResample().Load(path.c_str()));
    ASSERT_NE(value, nullptr);

    // Energy normalisation: g = 1 / (max(E, 1) × ratio), ratio = 48000 / 24000.
    double energy = 0.0;
    // The louder channel sets one gain for both, which keeps their balance. Here the sums are
    // about 8.5 and 1.86, so g is about 1 / 17 = 0.059.
    for (const Shape& shape : {left, right})
    {
        double sum = 0.0;
        for (int t = 0; t < 64; ++t)
            sum += shape(t) * shape(t);
        energy = std::max(energy, sum);
    }
    // With an energy above 1 the lower limit in the formula has no effect, which is why the next
    // line leaves it out.
    ASSERT_GT(energy, 1.0);
    const double g = 1.0 / (energy * 2.0);

    CConvolverRig rig;
    rig.Post(std::move(value));
    ASSERT_TRUE(rig.WaitForPreparation());
    // 256 samples are twice the length of the response, so the silence after it is checked as
    // well.
    const Channels output = rig.Run(Impulses(1.0f, 0.5f, 256));

    // At 48000 the response is the bump read every half sample, 128 samples long.
    const double tolerance = 2e-3 * 0.6 * g;
    for (std::size_t m = 0; m < 256; ++m)
    {
        const double t = static_cast<double>(m) / 2.0;
        ASSERT_NEAR(output[0][m], g * left(t), tolerance) << m;
        ASSERT_NEAR(output[1][m], 0.5 * g * right(t), tolerance) << m;
    }
    // The resampled length over the filter's rate is the same time as 64 / 24000 in the file.
    EXPECT_DOUBLE_EQ(rig.IRLengthSeconds(), 128.0 / kFilterRate);

    // The Waveform shows the prepared (resampled, scaled) response, averaged over channels.
    const CAudioDataCurve* curve = rig.WaveformCurve();
    ASSERT_NE(curve, nullptr);
    ASSERT_NE(curve->GetData(), nullptr);
    // The curve carries the filter's rate and not the file's 24000, because it shows the prepared
    // copy.
    EXPECT_EQ(curve->GetData()->GetSampleRate(), kFilterRate);
    for (std::int32_t m = 0; m < 128; ++m)
    {
        const double t = m / 2.0;
        EXPECT_NEAR(rig.Waveform().Evaluate((m + 0.5) / 128.0), g * (left(t) + right(t)) / 2.0, tolerance) << m;
    }
}

TEST(CConvolverAudioDataServices, ConvolverUsesAResponseAtItsRateInPlaceAndItsWaveformOutlivesTheValue)
{
    // Energy below 1 at the filter's rate: the response is the value's own data, unchanged.
    const Shape left = [](double t) { return t == 0.0 ? 0.5 : (t == 3.0 ? -0.25 : 0.0); };
    // The energies are 0.25 + 0.0625 = 0.3125 on the left and 0.5625 on the right. Both stay below
    // the limit of 1 and the rate ratio is 1, so the gain is 1.
    const Shape right = [](double t) { return t == 1.0 ? 0.75 : 0.0; };
    ValuePtr value = NewValue({left, right}, 5, kFilterRate);
    // The address is taken now, because the value is moved into the rig below.
    const DSP::IAudioData* data = DataOf(*value);

    CConvolverRig rig;
    rig.Post(std::move(value));
    ASSERT_TRUE(rig.WaitForPreparation());
    // The negative impulse on the right turns that channel's response over, so it cannot be
    // mistaken for the left.
    const Channels output = rig.Run(Impulses(1.0f, -1.0f, 128));
    for (std::size_t m = 0; m < 128; ++m)
    {
        const double t = static_cast<double>(m);
        ASSERT_NEAR(output[0][m], left(t), 1e-6) << m;
        ASSERT_NEAR(output[1][m], -right(t), 1e-6) << m;
    }
    EXPECT_DOUBLE_EQ(rig.IRLengthSeconds(), 5.0 / kFilterRate);
    const CAudioDataCurve* curve = rig.WaveformCurve();
    ASSERT_NE(curve, nullptr);
    // The same address means the response was neither copied nor scaled on its way through the
    // filter.
    EXPECT_EQ(curve->GetData(), data);

    // A held Waveform keeps showing the response after the filter has let the value go.
    std::unique_ptr<Math::IFunction> held(rig.Waveform().Clone());
    ASSERT_NE(held, nullptr);
    rig.Post(std::make_unique<CAudioDataPropertyValue>());
    ASSERT_TRUE(rig.WaitForPreparation());
    rig.Run(Impulses(0.0f, 0.0f, kBlock)); // hands the old objects back for release
    // Another hand-over after that block gives the filter an occasion to release what came back,
    // before the clone is read.
    rig.Post(std::make_unique<CAudioDataPropertyValue>());
    ASSERT_TRUE(rig.WaitForPreparation());
    EXPECT_DOUBLE_EQ(held->Evaluate(0.1), 0.25);  // (0.5 + 0) / 2
    EXPECT_DOUBLE_EQ(held->Evaluate(0.3), 0.375); // (0 + 0.75) / 2
    // Index floor(5 × 0.7) = 3 gives (-0.25 + 0) / 2.
    EXPECT_DOUBLE_EQ(held->Evaluate(0.7), -0.125);
}

TEST(CConvolverAudioDataServices, ConvolverWithoutAudioDataPassesThrough)
{
    // Functions rather than finished values, because Post takes its value away and a new one is
    // built per round.
    const std::function<ValuePtr()> makers[] = {
        [] { return ValuePtr(new CAudioDataPropertyValue()); },
        [] { return ValuePtr(new DataModel::Objects::CEmptyDynamicPropertyValue()); },
        [] { return ValuePtr(new CDSPAudioDataPropertyValue()); }, // data without a channel
    };
    for (std::size_t i = 0; i < std::size(makers); ++i)
    {
        SCOPED_TRACE(i);
        // A new rig per case keeps a response from the previous case out of this one.
        CConvolverRig rig;
        rig.Post(makers[i]());
        ASSERT_TRUE(rig.WaitForPreparation());
        Channels input(2, std::vector<float>(192));
        for (std::size_t m = 0; m < 192; ++m)
        {
            input[0][m] = std::sin(0.1f * static_cast<float>(m));
            input[1][m] = 0.5f - 0.01f * static_cast<float>(m);
        }
        // Exact equality, without a tolerance: the input has to come out unchanged and without
        // delay.
        EXPECT_EQ(rig.Run(input), input);
        EXPECT_EQ(rig.IRLengthSeconds(), 0.0);
        EXPECT_EQ(rig.Waveform().Evaluate(0.5), 0.0);
    }
}

} // namespace
} // namespace Corvel::Audio
