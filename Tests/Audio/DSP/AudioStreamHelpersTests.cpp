/*
 * Checks the audio stream helpers on small arrays whose results can be worked out by hand:
 * copying, mixing, clearing, silence and equality tests, overlap, interleaving, crossfades and
 * fades. Streams are views, so a test writes samples into an array, runs a helper through the view
 * and then compares the array itself. The silent flag is separate state beside the samples, and
 * many tests set it beforehand to see whether a helper keeps, sets or clears it. CViews gives the
 * collection helpers one view per vector. The last test runs the block helpers under an allocation
 * counter.
 */
#include "Audio/DSP/AudioStreamHelpers.h"

#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/CAudioStreams.h"
#include "Audio/DSP/CDynamicAudioStream.h"
#include "Audio/DSP/CEmptyStreams.h"
#include "Math/IBaseFunction.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Corvel::Audio::DSP {
namespace {

// Views over caller-owned vectors, one contiguous stream per vector.
class CViews
{
public:
    // m_Elements is declared before m_Streams, and members are initialised in declaration order,
    // so the array exists when its pointer is passed on.
    explicit CViews(std::vector<std::vector<float>>& channels)
        : m_Elements(new CAudioStream[channels.size()])
        , m_Streams(static_cast<std::int32_t>(channels.size()), m_Elements, true)
    {
        // Each view keeps the address and length its vector has now. A vector that later
        // reallocates or changes size leaves its view out of date.
        for (std::size_t i = 0; i < channels.size(); ++i)
            m_Elements[i] = CAudioStream(channels[i].data(), static_cast<std::int32_t>(channels[i].size()));
    }

    CAudioStreams& Get() { return m_Streams; }
    // Reaches the same array that m_Streams was given, so a flag set here is seen by helpers
    // working on Get().
    CAudioStream& operator[](int i) { return m_Elements[i]; }

private:
    CAudioStream* m_Elements;
    CAudioStreams m_Streams;
};

TEST(AudioStreamHelpers, CopyFromASilentSourceOnlyFlagsADestinationOfTheBlockLength)
{
    float source[8] = {};
    CAudioStream silentSource(source, 8);
    silentSource.SetSilent(true);

    float exact[4] = {9, 9, 9, 9};
    CAudioStream exactDestination(exact, 4);
    // The block of 4 covers the whole destination, so the flag alone can stand for the result; the
    // samples are deliberately not compared.
    CopyAudioStream(silentSource, exactDestination, 4);
    EXPECT_TRUE(exactDestination.IsSilent());

    float longer[6] = {9, 9, 9, 9, 9, 9};
    CAudioStream longerDestination(longer, 6);
    // Here a flag would also declare samples 4 and 5 silent, which lie outside the block and still
    // hold 9. Zeros are therefore written and the flag stays clear.
    CopyAudioStream(silentSource, longerDestination, 4);
    EXPECT_FALSE(longerDestination.IsSilent());
    const float expected[6] = {0, 0, 0, 0, 9, 9};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(longer[k], expected[k]) << k;
}

TEST(AudioStreamHelpers, CopyHonoursBothStrides)
{
    float interleaved[6] = {1, 10, 2, 20, 3, 30};
    // Offset 1 and stride 2 select elements 1, 3 and 5, that is 10, 20 and 30.
    CAudioStream right(interleaved, 3, 1, 2);
    float out[3] = {};
    CAudioStream destination(out, 3);
    // Set beforehand so that the check after the copy proves the flag was cleared.
    destination.SetSilent(true);
    CopyAudioStream(right, destination, 3);
    EXPECT_FALSE(destination.IsSilent());
    EXPECT_EQ(out[0], 10.0f);
    EXPECT_EQ(out[2], 30.0f);

    // Into one shared sample only the first sample is written.
    float shared[2] = {0, -1};
    // Stride 0 puts all three samples at one address. Writing 10, 20 and 30 in turn would leave
    // 30, so finding 10 shows that the later samples were dropped.
    CAudioStream sharedDestination(shared, 3, 0, 0);
    CopyAudioStream(right, sharedDestination, 3);
    EXPECT_EQ(shared[0], 10.0f);
    EXPECT_EQ(shared[1], -1.0f);

    // A source without memory reads as zeros.
    CAudioStream nothing(nullptr, 3);
    // The destination still holds 10, 20, 30 from the first copy, so a zero at index 1 must have
    // been written now.
    CopyAudioStream(nothing, destination, 3);
    EXPECT_EQ(out[1], 0.0f);
}

// A contiguous source that reports a negative length reads as zeros; nothing before
// the destination is touched.
TEST(AudioStreamHelpers, CopyFromASourceOfNegativeLengthWritesZerosOnlyIntoTheDestination)
{
    float source[4] = {1, 2, 3, 4};
    CAudioStream broken(source, -2);
    float memory[6] = {7, 7, 9, 9, 9, 9};
    // The view starts two elements in; the 7s in front of it reveal any write that starts too
    // early.
    CAudioStream destination(memory + 2, 4);
    CopyAudioStream(broken, destination, 4);
    const float expected[6] = {7, 7, 0, 0, 0, 0};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(memory[k], expected[k]) << k;
}

// Counts beyond a stream's length write nothing past it and read zeros past the
// source (AddressSanitizer guards both arrays).
TEST(AudioStreamHelpers, CopyStaysWithinBothStreams)
{
    std::vector<float> source = {1, 2};
    std::vector<float> destination(4, 9.0f);
    CAudioStream from(source.data(), 2);
    CAudioStream to(destination.data(), 3);
    // The count of 8 is cut to the destination's 3. Two samples come from the source, the third is
    // filled with 0, and the fourth element, outside the view, keeps its 9.
    CopyAudioStream(from, to, 8);
    EXPECT_EQ(destination, (std::vector<float>{1, 2, 0, 9}));
}

TEST(AudioStreamHelpers, CopyStreamsRepeatsTheLastSourceOrClearsTheRest)
{
    std::vector<std::vector<float>> source = {{1, 2, 3}};
    std::vector<std::vector<float>> destination = {{0, 0, 0}, {7, 7, 7}};
    CViews from(source), to(destination);
    // Destination 1 has no partner, so it receives source 0 again.
    CopyAudioStreams(from.Get(), to.Get(), 3);
    EXPECT_EQ(destination[1], source[0]);

    // The views keep their old addresses, so the new rows must match the old ones in number and
    // length.
    destination = {{0, 0, 0}, {7, 7, 7}};
    CopyAudioStreamsClearRest(from.Get(), to.Get(), 3);
    EXPECT_EQ(destination[0], source[0]);
    EXPECT_TRUE(to[1].IsSilent());
    EXPECT_EQ(destination[1], (std::vector<float>{0, 0, 0}));
}

// An item working in place hands the same collection as dry source and as outputs.
TEST(AudioStreamHelpers, CopyOfACollectionOntoItselfLeavesEveryStreamAsItWas)
{
    std::vector<std::vector<float>> channels = {{1, 2, 3}, {4, 5, 6}};
    CViews views(channels);
    // A deep copy of the samples, needed because source and destination are the same memory and
    // could not be compared with each other.
    const auto before = channels;
    CopyAudioStreams(views.Get(), views.Get(), 3);
    // Both collections have two streams, so there is no rest to clear.
    CopyAudioStreamsClearRest(views.Get(), views.Get(), 3);
    EXPECT_EQ(channels, before);
    EXPECT_FALSE(views[0].IsSilent());
    EXPECT_FALSE(views[1].IsSilent());
}

TEST(AudioStreamHelpers, MixAddsPairsAndSkipsSilentSources)
{
    std::vector<std::vector<float>> source = {{1, 2}, {10, 20}};
    std::vector<std::vector<float>> destination = {{1, 1}, {1, 1}, {1, 1}};
    CViews from(source), to(destination);
    // Destination 2 has no source of its own and takes the last one: 1 + 10 = 11 and 1 + 20 = 21,
    // the same as destination 1.
    MixAudioStreams(from.Get(), to.Get(), 2);
    EXPECT_EQ(destination[0], (std::vector<float>{2, 3}));
    EXPECT_EQ(destination[1], (std::vector<float>{11, 21}));
    EXPECT_EQ(destination[2], (std::vector<float>{11, 21}));

    // The samples of source 0 are still 1 and 2; the flag, not the content, makes the mix skip it.
    // Destination 0 therefore keeps its flag, while destination 1 grows from 11 to 21 and from 21
    // to 41.
    from[0].SetSilent(true);
    to[0].SetSilent(true);
    MixAudioStreams(from.Get(), to.Get(), 2);
    EXPECT_TRUE(to[0].IsSilent());
    EXPECT_EQ(destination[1], (std::vector<float>{21, 41}));
    // A count of zero adds nothing, so the sums stay put.
    MixAudioStreams(from.Get(), to.Get(), 0);
    EXPECT_EQ(destination[1], (std::vector<float>{21, 41}));
}

TEST(AudioStreamHelpers, ClearSamplesFlagsAWholeStreamAndZeroesAPart)
{
    std::vector<float> samples = {1, 2, 3, 4};
    CAudioStream stream(samples.data(), 4);
    // Two of four samples are cleared; 3 and 4 remain audible, so the stream must not be flagged.
    ClearAudioStreamSamples(stream, 2);
    EXPECT_FALSE(stream.IsSilent());
    EXPECT_EQ(samples, (std::vector<float>{0, 0, 3, 4}));
    // Once the count reaches the stream's length the flag is set, and the samples are zeroed as
    // well, so code that ignores the flag still reads silence.
    ClearAudioStreamSamples(stream, 4);
    EXPECT_TRUE(stream.IsSilent());
    EXPECT_EQ(samples, (std::vector<float>{0, 0, 0, 0}));

    samples = {1, 2, 3, 4};
    CAudioStream other(samples.data(), 4);
    ClearAudioStream(other);
    EXPECT_TRUE(other.IsSilent());
    EXPECT_EQ(samples, (std::vector<float>{0, 0, 0, 0}));
}

TEST(AudioStreamHelpers, WritingAccessClearsTheSilentFlagEvenWithoutWrites)
{
    float sample = 0;
    CAudioStream stream(&sample, 1);
    stream.SetSilent(true);
    // The result is dropped on purpose: handing out a writable pointer is enough to clear the
    // flag, since the stream cannot tell what is written through it.
    stream.GetData();
    EXPECT_FALSE(stream.IsSilent());
}

TEST(AudioStreamHelpers, SilenceTestAtTheBlockThreshold)
{
    // Ordered comparisons with NaN are false, so a search for samples beyond the threshold passes
    // over it and the stream counts as silent.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::vector<float> samples;
        int stride;
        bool silent;
    };
    // The boundary differs by layout: 1e-10 is silent in a stream with separate samples but not in
    // a stride-0 stream, where only a smaller value such as 5e-11 is.
    const Case cases[] = {
        {"within +-1e-10", {0.0f, 1e-10f, -1e-10f}, 1, true},
        {"one sample of 2e-10", {0.0f, 2e-10f, 0.0f}, 1, false},
        {"loud last sample", {0.0f, 0.0f, -0.5f}, 1, false},
        {"not a number", {nan, 0.0f}, 1, true},
        {"shared sample at the threshold", {1e-10f}, 0, false},
        {"shared sample below it", {5e-11f}, 0, true},
        {"shared not a number", {nan}, 0, true},
    };
    for (const Case& c : cases)
    {
        std::vector<float> samples = c.samples;
        // A shared sample may claim any length without needing more memory, so 16 is reported over
        // a single float.
        const int length = c.stride == 0 ? 16 : static_cast<int>(samples.size());
        CAudioStream stream(samples.data(), length, 0, c.stride);
        EXPECT_EQ(IsAudioStreamSilent(stream, kSilenceThreshold), c.silent) << c.name;
    }

    float loud = 1.0f;
    // The memory holds 1.0, but a length of 0 leaves no sample to test, so the stream is silent.
    CAudioStream empty(&loud, 0);
    EXPECT_TRUE(IsAudioStreamSilent(empty, kSilenceThreshold));
}

TEST(AudioStreamHelpers, CollectionsAreSilentWhenEveryStreamIs)
{
    std::vector<std::vector<float>> channels = {{0, 0}, {0, 0.5f}};
    CViews views(channels);
    EXPECT_FALSE(AreAudioStreamsSilent(views.Get(), kSilenceThreshold));
    // Channel 1 still contains 0.5; the flag is believed without looking at the samples. Channel 0
    // passes on its zeros.
    views[1].SetSilent(true);
    EXPECT_TRUE(AreAudioStreamsSilent(views.Get(), kSilenceThreshold));
    // With no streams nothing can be loud, so the answer is true.
    CEmptyStreams none(0, 8);
    EXPECT_TRUE(AreAudioStreamsSilent(none, kSilenceThreshold));
}

TEST(AudioStreamHelpers, AudibleLengthEndsAtTheLastLoudSample)
{
    std::vector<float> head = {0.5f, 0, 0, 0};
    std::vector<float> zeros = {0, 0, 0, 0};
    std::vector<float> tail = {0, 0, 1e-10f, -3e-10f, 0};
    CAudioStream headStream(head.data(), 4), zeroStream(zeros.data(), 4), tailStream(tail.data(), 5);
    // The length is the index of the last loud sample plus one: index 0 gives 1, and no loud
    // sample gives 0. In tail, 1e-10 does not count but -3e-10 at index 3 does, giving 4.
    EXPECT_EQ(GetAudioStreamAudibleLength(headStream, kSilenceThreshold), 1);
    EXPECT_EQ(GetAudioStreamAudibleLength(zeroStream, kSilenceThreshold), 0);
    EXPECT_EQ(GetAudioStreamAudibleLength(tailStream, kSilenceThreshold), 4);

    // As in the silence test, a shared sample exactly at 1e-10 counts as loud. It is heard at
    // every position, so the whole length of 7 is audible.
    float shared = 1e-10f;
    CAudioStream sharedStream(&shared, 7, 0, 0);
    EXPECT_EQ(GetAudioStreamAudibleLength(sharedStream, kSilenceThreshold), 7);

    std::vector<std::vector<float>> channels = {head, tail};
    CViews views(channels);
    // The collection answers with its longest stream: the larger of 1 and 4.
    EXPECT_EQ(GetAudioStreamsAudibleLength(views.Get(), kSilenceThreshold), 4);
}

TEST(AudioStreamHelpers, EqualityOverACount)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> shortSamples = {1, 2, 3, 4};
    std::vector<float> longSamples = {1, 2, 3, 4, 5, 6, 7, 8};
    CAudioStream a(shortSamples.data(), 4), b(longSamples.data(), 8);
    EXPECT_FALSE(IsAudioStreamEqual(a, b, -1)); // count 8 exceeds only a
    EXPECT_TRUE(IsAudioStreamEqual(a, b, 4));
    // A NaN facing 4 is not reported as a difference, whereas the 0 facing 3 below is. With a
    // count of 2 that difference at index 2 lies outside the range compared.
    longSamples[3] = nan;
    EXPECT_TRUE(IsAudioStreamEqual(a, b, 4));
    longSamples[2] = 0;
    EXPECT_FALSE(IsAudioStreamEqual(a, b, 4));
    EXPECT_TRUE(IsAudioStreamEqual(a, b, 2));
    EXPECT_TRUE(IsAudioStreamEqual(a, b, 0));

    std::vector<std::vector<float>> one = {{1, 2}}, two = {{1, 2}, {3}};
    CViews x(one), y(two);
    // One stream against two is unequal whatever the samples are.
    EXPECT_FALSE(AreAudioStreamsEqual(x.Get(), y.Get(), -1));
    CEmptyStreams none(0, 0);
    EXPECT_TRUE(AreAudioStreamsEqual(none, none, -1));
}

TEST(AudioStreamHelpers, OverlapOfAddressSpans)
{
    float buffer[8] = {};
    // left uses elements 0, 2, 4, 6 and right 1, 3, 5, 7. They share no sample, yet their address
    // ranges cross, and that is what counts as overlap.
    CAudioStream left(buffer, 4, 0, 2), right(buffer, 4, 1, 2);
    CAudioStream firstHalf(buffer, 4), secondHalf(buffer + 4, 4), empty(buffer, 0);
    EXPECT_TRUE(DoAudioStreamsOverlap(left, right));
    EXPECT_TRUE(DoAudioStreamsOverlap(firstHalf, left));
    // Elements 0 to 3 and 4 to 7 touch but do not cross, so adjacent blocks are separate.
    EXPECT_FALSE(DoAudioStreamsOverlap(firstHalf, secondHalf));
    EXPECT_TRUE(DoAudioStreamsOverlap(firstHalf, firstHalf));
    // The empty stream starts inside the other one but spans no memory.
    EXPECT_FALSE(DoAudioStreamsOverlap(empty, firstHalf));
}

TEST(AudioStreamHelpers, InterleavedBufferOfChannelViews)
{
    float buffer[12] = {};
    CAudioStream* channels = new CAudioStream[3];
    // The views are listed out of order, with offsets 2, 0 and 1. The buffer start must therefore
    // come from the lowest address, not from view 0, and the channel index of a view is its
    // offset: 2 for view 0, 1 for view 2.
    channels[0] = CAudioStream(buffer, 4, 2, 3);
    channels[1] = CAudioStream(buffer, 4, 0, 3);
    channels[2] = CAudioStream(buffer, 4, 1, 3);
    CAudioStreams streams(3, channels, true);
    // Starts at a value no result can have, so both the 12 (4 frames of 3 channels) and the later
    // 0 are known to have been written.
    std::int64_t spanned = -1;
    EXPECT_EQ(GetInterleavedBuffer(streams, &spanned), buffer);
    EXPECT_EQ(spanned, 12);
    EXPECT_EQ(GetInterleavedChannelIndex(streams, 0), 2);
    EXPECT_EQ(GetInterleavedChannelIndex(streams, 2), 1);
    // There are views 0 to 2 only, so an index of 3 answers -1.
    EXPECT_EQ(GetInterleavedChannelIndex(streams, 3), -1);

    // Separate buffers are not interleaved.
    float other[4] = {};
    channels[1] = CAudioStream(other, 4, 0, 3);
    EXPECT_EQ(GetInterleavedBuffer(streams, &spanned), nullptr);
    EXPECT_EQ(spanned, 0);
    EXPECT_EQ(GetInterleavedChannelIndex(streams, 0), -1);
    CEmptyStreams none(0, 0);
    // The span argument is optional and may be null.
    EXPECT_EQ(GetInterleavedBuffer(none, nullptr), nullptr);
}

TEST(AudioStreamHelpers, CrossfadeWritesTheWorkedExample)
{
    std::vector<float> a(8, 1.0f), b(8, 3.0f), out(8, 0.0f);
    CAudioStream streamA(a.data(), 8), streamB(b.data(), 8), streamOut(out.data(), 8);
    streamOut.SetSilent(true);
    // The position is passed by reference and carries the fade from block to block. Steps such as
    // 0.25 are exact in binary, which is why exact comparisons work here.
    float position = 0.0f;
    // a, a + 0.25(b - a), a + 0.5(b - a), a + 0.75(b - a), then b.
    EXPECT_FALSE(CrossfadeAudioStream(streamA, streamB, streamOut, 8, position, 0.25f));
    EXPECT_EQ(out, (std::vector<float>{1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.0f, 3.0f, 3.0f}));
    EXPECT_EQ(position, 1.0f);
    EXPECT_FALSE(streamOut.IsSilent());

    // A negative step runs back towards a: position 1 gives 3, position 0.75 gives 2.5, and the
    // fade stops at 0.5. It has reached neither end, so the call returns true, unlike the first
    // one, which arrived at 1.
    position = 1.0f;
    EXPECT_TRUE(CrossfadeAudioStream(streamA, streamB, streamOut, 2, position, -0.25f));
    EXPECT_EQ(position, 0.5f);
    EXPECT_EQ(out[1], 2.5f);
}

TEST(AudioStreamHelpers, CrossfadeFlushesDenormalResultsToPositiveZero)
{
    // At position 1 the result is b itself, a negative value too small to be a normal float.
    float a = 0.0f, b = -std::numeric_limits<float>::denorm_min() * 4.0f, out = 1.0f;
    CAudioStream streamA(&a, 1), streamB(&b, 1), streamOut(&out, 1);
    float position = 1.0f;
    CrossfadeAudioStream(streamA, streamB, streamOut, 1, position, 0.0f);
    EXPECT_EQ(out, 0.0f);
    // Negative zero compares equal to 0, so the sign has to be checked separately.
    EXPECT_FALSE(std::signbit(out));
}

TEST(AudioStreamHelpers, CrossfadeStreamsFromSilenceAndChannelLimit)
{
    std::vector<std::vector<float>> input = {{4, 4, 4, 4}};
    std::vector<std::vector<float>> output = {{9, 9, 9, 9}, {9, 9, 9, 9}};
    CViews a(input), destination(output);
    CEmptyStreams silence(0, 4);
    float position = 0.0f;
    // From silence towards the input: both channels start at the same position.
    EXPECT_TRUE(CrossfadeAudioStreams(silence, a.Get(), destination.Get(), 2, position, -1, 0.25f));
    EXPECT_EQ(position, 0.5f);
    EXPECT_EQ(output[0], (std::vector<float>{0, 1, 9, 9}));
    EXPECT_EQ(output[1], (std::vector<float>{0, 0, 9, 9}));

    output = {{9, 9, 9, 9}, {9, 9, 9, 9}};
    // Continues from 0.5, so the first sample is 0.5 * 4 = 2. Four steps of 0.125 reach 1 and end
    // the fade. The channel limit of 1 leaves the second output at 9.
    EXPECT_FALSE(CrossfadeAudioStreams(silence, a.Get(), destination.Get(), 4, position, 1, 0.125f));
    EXPECT_EQ(output[0], (std::vector<float>{2.0f, 2.5f, 3.0f, 3.5f}));
    EXPECT_EQ(output[1], (std::vector<float>{9, 9, 9, 9}));

    destination[0].SetSilent(true);
    const float before = position;
    // An empty block keeps the position, but the destination loses its silent flag all the same.
    CrossfadeAudioStreams(silence, a.Get(), destination.Get(), 0, position, -1, 0.125f);
    EXPECT_EQ(position, before);
    EXPECT_FALSE(destination[0].IsSilent());
}

// A curve that is easy to tell from a linear fade: position 0.5 gives a gain of 0.25.
class CSquareCurve : public Math::IBaseFunction
{
public:
    double Evaluate(double x) const override { return x * x; }
};

TEST(AudioStreamHelpers, FadesForwardAndFromTheEnd)
{
    std::vector<std::vector<float>> input = {{8, 8, 8, 8, 8}};
    std::vector<std::vector<float>> output = {{0, 0, 0, 0, 0}, {7, 7, 7, 7, 7}};
    CViews source(input), destination(output);
    float position = 0.0f;
    // Without a curve the position itself is the gain, so 8 is scaled by 0, 0.25, 0.5, 0.75 and 1.
    EXPECT_FALSE(FadeAudioStreams(source.Get(), destination.Get(), 5, position, nullptr, 0.25f));
    EXPECT_EQ(output[0], (std::vector<float>{0, 2, 4, 6, 8}));
    EXPECT_EQ(output[1], (std::vector<float>{0, 0, 0, 0, 0})); // missing input: silence
    EXPECT_EQ(position, 1.0f);

    const CSquareCurve curve;
    position = 0.0f;
    // Works backwards from the last sample of the stream: index 4 gets gain 0, index 3 gets 0.25
    // squared times 8 = 0.5, index 2 gets 0.5 squared times 8 = 2. Indexes 0 and 1 keep the 0 and
    // 2 of the forward fade.
    EXPECT_TRUE(FadeAudioStreamsReversed(source.Get(), destination.Get(), 3, position, &curve, 0.25f));
    EXPECT_EQ(position, 0.75f);
    EXPECT_EQ(output[0], (std::vector<float>{0, 2, 2, 0.5f, 0}));
}

// The per-block helpers run on the audio thread.
TEST(AudioStreamHelpers, AllocateNothing)
{
    std::vector<std::vector<float>> input = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    std::vector<std::vector<float>> output = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    CViews source(input), destination(output);
    CDynamicAudioStream buffer;
    // The buffer gets its length before counting starts, so the copy into it below finds the
    // memory ready.
    buffer.SetLength(4);
    const CSquareCurve curve;
    // Everything that may allocate, such as the vectors and the views, has to be created above
    // this line.
    Corvel::Test::CAllocationCounter counter;
    CopyAudioStreams(source.Get(), destination.Get(), 4);
    CopyAudioStreamsClearRest(source.Get(), destination.Get(), 4);
    MixAudioStreams(source.Get(), destination.Get(), 4);
    CopyAudioStream(source[0], buffer, 4);
    AreAudioStreamsSilent(source.Get(), kSilenceThreshold);
    GetAudioStreamsAudibleLength(source.Get(), kSilenceThreshold);
    AreAudioStreamsEqual(source.Get(), source.Get(), -1);
    GetInterleavedBuffer(source.Get());
    // Created while counting, so building an empty collection has to be free of allocations too.
    CEmptyStreams silence(2, 4);
    float position = 0.0f;
    CrossfadeAudioStreams(silence, source.Get(), destination.Get(), 4, position, -1, 0.1f);
    FadeAudioStreams(source.Get(), destination.Get(), 4, position, &curve, -0.1f);
    FadeAudioStreamsReversed(source.Get(), destination.Get(), 4, position, nullptr, 0.1f);
    ClearAudioStreamsSamples(destination.Get(), 2);
    ClearAudioStreams(destination.Get());
    EXPECT_EQ(counter.GetCount(), 0u);
}

} // namespace
} // namespace Corvel::Audio::DSP
