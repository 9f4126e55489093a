// The bundles processing through our own host: the silent and the signal path, long host
// blocks, MIDI through the nodes, transport positions, the product's level, and blocks that
// allocate nothing.

#include "Tests/CorvelExt/AAXPlugin/Bundle/AAXBundleTestSupport.h"
#include "Tests/Support/CountingAllocator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace Corvel::Test::AAXHost
{
namespace
{

// Plays audio, MIDI, transport positions and parameter changes through loaded plug-in bundles and
// checks the samples, packets, output parameters and heap use that result. A test takes an
// instance from the fixture, sets its input buffers, nodes and parameters, runs blocks on the
// audio thread and then reads the output side, so whatever a block is meant to see has to be set
// before the process call. The probe at its starting gain returns its input unchanged, which
// allows exact comparisons. The product shapes the sound, so its tests measure a level ratio or
// only tell silence from sound.
constexpr double kPi = 3.141592653589793;

void Fill(CInstance& plugin, std::int32_t n, float value)
{
    // Just the first n samples of a channel are written; pass the same n to the process call, so
    // that the block holds no sample the test did not set.
    for (std::int32_t c = 0; c < plugin.InputCount(); ++c)
        std::fill(plugin.Input(c), plugin.Input(c) + n, value);
}

bool OutputsAllZero(CInstance& plugin, std::int32_t n)
{
    // The comparison has no tolerance: a residue of 1e-30 already counts as sound, while -0.0f
    // equals 0.0f and passes.
    for (std::int32_t c = 0; c < plugin.OutputCount(); ++c)
        for (std::int32_t t = 0; t < n; ++t)
            if (plugin.Output(c)[t] != 0.0f)
                return false;
    return true;
}

AAX_CMidiPacket NoteOn(std::uint32_t time, std::uint8_t note)
{
    AAX_CMidiPacket packet;
    // The timestamp is an offset in samples from the start of the host's block, so it has to stay
    // below the block length.
    packet.mTimestamp = time;
    packet.mLength = 3;
    // Status 0x90 is a note-on for the first MIDI channel; the note number and a velocity of 100
    // follow, which makes the three bytes of mLength.
    packet.mData[0] = 0x90;
    packet.mData[1] = note;
    packet.mData[2] = 100;
    return packet;
}

// The real value of an output parameter over its range 0..maximum.
double OutputValue(CInstance& plugin, const char* id, double maximum)
{
    // A normalized value lies in 0..1, so the start value of -1 makes a failed read show up as a
    // negative result. EXPECT is used because ASSERT needs a function returning void. With a
    // maximum of 1000, a stored 0.002 is returned as 2.0.
    double normalized = -1.0;
    EXPECT_EQ(plugin.Effect()->GetParameterNormalizedValue(id, &normalized), AAX_SUCCESS) << id;
    return normalized * maximum;
}

// A block that is silent to the plug-in's threshold goes the silent way, whose filter
// clears its outputs; one sample above it sends the whole block through the filter.
TEST_F(AAXProbeBundle, QuietBlocksTakeTheSilentPathAndSignalTheFilter)
{
    struct SCase
    {
        float level;
        bool silent;
    };
    // The threshold is taken on the magnitude and includes its own value: -1e-10f is still silent,
    // while 2e-10f of either sign is not.
    const SCase cases[] = {{0.0f, true}, {1e-11f, true}, {-1e-10f, true}, {2e-10f, false}, {-2e-10f, false}, {0.25f, false}};
    constexpr std::int32_t kBlock = 256;
    for (const SCase& c : cases)
    {
        CInstance& plugin = NewInstance(Probe::kStereoComponent);
        Fill(plugin, kBlock, c.level);
        // The 9.0 left here has to be gone afterwards, which proves that the silent path writes
        // zeros and does not merely skip the buffer.
        std::fill(plugin.Output(0), plugin.Output(0) + kBlock, 9.0f);
        plugin.ProcessOnAudioThread(kBlock);
        if (c.silent)
        {
            EXPECT_TRUE(OutputsAllZero(plugin, kBlock)) << c.level;
        }
        else
        {
            for (std::int32_t t = 0; t < kBlock; t += 37)
                EXPECT_EQ(plugin.Output(1)[t], c.level) << c.level << " at " << t;
        }
    }
}

TEST_F(AAXProbeBundle, OneLoudSampleSendsTheBlockThroughTheFilter)
{
    constexpr std::int32_t kBlock = 512;
    CInstance& plugin = NewInstance(Probe::kStereoComponent);
    Fill(plugin, kBlock, 1e-11f);
    // Only the very last sample of the second channel exceeds the threshold, so a check that stops
    // early or looks at the first channel alone would take this block for silent.
    plugin.Input(1)[kBlock - 1] = 2e-10f;
    plugin.ProcessOnAudioThread(kBlock);
    // The silent path would have turned this quiet sample into zero; its survival shows that one
    // loud sample decides for both channels.
    EXPECT_EQ(plugin.Output(0)[0], 1e-11f);
    EXPECT_EQ(plugin.Output(1)[kBlock - 1], 2e-10f);
}

TEST_F(AAXProbeBundle, GainParameterSetByTheHostScalesTheOutput)
{
    constexpr std::int32_t kBlock = 128;
    CInstance& plugin = NewInstance(Probe::kMonoComponent);
    ASSERT_EQ(plugin.InputCount(), 1);
    double normalized = -1.0;
    // SetParameter takes normalized values, so the parameter itself translates the text "2" first.
    // With gain 2 an input of 0.25 has to come out as 0.5.
    ASSERT_EQ(plugin.Effect()->GetParameterValueFromString("Gain", &normalized, "2"), AAX_SUCCESS);
    ASSERT_TRUE(plugin.SetParameter("Gain", normalized));
    Fill(plugin, kBlock, 0.25f);
    plugin.ProcessOnAudioThread(kBlock);
    EXPECT_FLOAT_EQ(plugin.Output(0)[kBlock / 2], 0.5f);
}

TEST_F(AAXProbeBundle, BypassThroughTheMasterBypassPassesTheInput)
{
    constexpr std::int32_t kBlock = 1024;
    CInstance& plugin = NewInstance(Probe::kStereoComponent);
    double gain = -1.0;
    // A gain of 3 keeps the two paths apart: the processed signal is 0.75 and the dry one 0.25.
    ASSERT_EQ(plugin.Effect()->GetParameterValueFromString("Gain", &gain, "3"), AAX_SUCCESS);
    ASSERT_TRUE(plugin.SetParameter("Gain", gain));
    ASSERT_TRUE(plugin.SetParameter("MasterBypassID", 1.0));
    Fill(plugin, kBlock, 0.25f);
    // The bypass crossfades; after a few blocks only the dry input is heard.
    for (int block = 0; block < 8; ++block)
        plugin.ProcessOnAudioThread(kBlock);
    EXPECT_FLOAT_EQ(plugin.Output(0)[kBlock - 1], 0.25f);
    // Leaving bypass has to bring back 0.75, which shows that the gain survived while the dry
    // signal was heard.
    ASSERT_TRUE(plugin.SetParameter("MasterBypassID", 0.0));
    for (int block = 0; block < 8; ++block)
        plugin.ProcessOnAudioThread(kBlock);
    EXPECT_FLOAT_EQ(plugin.Output(0)[kBlock - 1], 0.75f);
}

// Hosts may hand blocks longer than the 1024 samples the core is prepared for.
TEST_F(AAXProbeBundle, LongHostBlocksAreProcessedWhole)
{
    // Counted in pieces of 1024, 1025 leaves a single sample over, 2048 divides evenly and 3000
    // ends with a piece of 952.
    for (std::int32_t block : {1025, 2048, 3000})
    {
        CInstance& plugin = NewInstance(Probe::kStereoComponent, block);
        // A sine differs from sample to sample, so a piece that is shifted, repeated or left out
        // shows up, which a constant level would hide.
        for (std::int32_t t = 0; t < block; ++t)
            plugin.Input(0)[t] = plugin.Input(1)[t] = 0.5f * static_cast<float>(std::sin(0.01 * t));
        std::vector<AAX_CMidiPacket> packets;
        // The times sit on both sides of the 1024 border and at the ends of the block. For a block
        // of 1025 the last two packets share time 1024, and their notes 42 and 43 show whether
        // their order is kept.
        for (std::uint32_t time : {0u, 1023u, 1024u, static_cast<std::uint32_t>(block - 1)})
            packets.push_back(NoteOn(time, static_cast<std::uint8_t>(40 + packets.size())));
        plugin.MIDIInput().SetPackets(packets);
        plugin.ProcessOnAudioThread(block);
        for (std::int32_t t = 0; t < block; ++t)
            ASSERT_EQ(plugin.Output(0)[t], plugin.Input(0)[t]) << block << " at " << t;
        const std::vector<AAX_CMidiPacket> echoed = plugin.MIDIOutput().Posted();
        ASSERT_EQ(echoed.size(), packets.size()) << block;
        for (std::size_t i = 0; i < packets.size(); ++i)
        {
            EXPECT_EQ(echoed[i].mData[1], packets[i].mData[1]) << block;
            // Times must come back relative to the host's whole block: a packet at 1024 may not
            // return as 0 of a second piece.
            EXPECT_EQ(echoed[i].mTimestamp, packets[i].mTimestamp) << block << " packet " << i;
        }
    }
}

TEST_F(AAXProbeBundle, AtMost2048OfABlocksMidiPacketsReachTheFilter)
{
    constexpr std::int32_t kBlock = 1024;
    CInstance& plugin = NewInstance(Probe::kStereoComponent);
    std::vector<AAX_CMidiPacket> packets;
    // The times wrap at the block length, so packet 1024 is at time 0 again. The comparison by
    // index below therefore expects the first 2048 packets in the order they were posted, not
    // sorted by time.
    for (std::uint32_t i = 0; i < 3000; ++i)
        packets.push_back(NoteOn(i % kBlock, static_cast<std::uint8_t>(i % 128)));
    plugin.MIDIInput().SetPackets(packets);
    plugin.ProcessOnAudioThread(kBlock);
    const std::vector<AAX_CMidiPacket> echoed = plugin.MIDIOutput().Posted();
    ASSERT_EQ(echoed.size(), 2048u);
    for (std::size_t i = 0; i < echoed.size(); i += 97)
    {
        EXPECT_EQ(echoed[i].mLength, 3u);
        EXPECT_EQ(echoed[i].mData[0], 0x90);
        EXPECT_EQ(echoed[i].mData[1], packets[i].mData[1]) << i;
        EXPECT_EQ(echoed[i].mTimestamp, packets[i].mTimestamp) << i;
    }

    // The next block starts with an empty buffer.
    plugin.MIDIOutput().Clear();
    // The 952 packets over the limit must be dropped and not held back: one packet in gives one
    // packet out.
    plugin.MIDIInput().SetPackets({NoteOn(5, 60)});
    plugin.ProcessOnAudioThread(kBlock);
    EXPECT_EQ(plugin.MIDIOutput().PostedCount(), 1u);
}

TEST_F(AAXProbeBundle, TransportPositionsReachTheFilter)
{
    struct SCase
    {
        const char* name;
        std::int64_t ticks;
        bool playing;
        // This value counts only while playing; the stopped case with 777 expects it to be
        // ignored.
        std::int64_t hostSamples;
        double quarters;
        // There are 960000 ticks to a quarter, and at 120 beats per minute and 48 kHz a quarter
        // lasts 24000 samples, so 1920000 ticks give 2 quarters and 48000 samples.
        double samples;
    };
    // Stopped: the position is the musical one at the tempo; playing: the host's own.
    const SCase cases[] = {
        {"two quarters", 1920000, false, 0, 2.0, 48000.0},
        {"stopped at four quarters", 3840000, false, 777, 4.0, 96000.0},
        {"playing", 3840000, true, 12345, 4.0, 12345.0},
    };
    constexpr std::int32_t kBlock = 1024;
    for (const SCase& c : cases)
    {
        CInstance& plugin = NewInstance(Probe::kStereoComponent);
        plugin.Transport().tempo = 120.0;
        plugin.Transport().tickPosition = c.ticks;
        plugin.Transport().playing = c.playing;
        plugin.Transport().sampleLocation = c.hostSamples;
        // The level lies far above the silence threshold, so these blocks run through the filter
        // that reports the position.
        Fill(plugin, kBlock, 0.1f);
        // Outputs are published at the output refresh rate.
        for (int block = 0; block < 6; ++block)
            plugin.ProcessOnAudioThread(kBlock);
        // The maximum passed here has to match the parameter's own range, since the host sees only
        // the normalized value: 48000 samples of 10000000 arrive as 0.0048.
        EXPECT_NEAR(OutputValue(plugin, "OUT:Quarters", 1000.0), c.quarters, 1e-6) << c.name;
        EXPECT_NEAR(OutputValue(plugin, "OUT:Samples", 10000000.0), c.samples, 1e-3) << c.name;
    }
}

// Steady-state amplitude of output channel 0 for a 1 kHz sine of amplitude 0.25 on both
// inputs, fitted over the second half of 32 blocks; Volume set by the host at the start.
double MeasureLevel(CInstance& plugin, const std::string& volumeID, const char* volume)
{
    constexpr double kRate = 48000.0;
    constexpr double kFrequency = 1000.0;
    constexpr float kAmplitude = 0.25f;
    constexpr std::int32_t kBlock = 1024;
    constexpr std::int32_t kBlocks = 32;
    double normalized = -1.0;
    EXPECT_EQ(plugin.Effect()->GetParameterValueFromString(volumeID.c_str(), &normalized, volume), AAX_SUCCESS);
    EXPECT_TRUE(plugin.SetParameter(volumeID, normalized));
    // The phase step per sample is about 0.131 radians, or 48 samples to a period. Using b *
    // kBlock + t keeps the sine continuous from block to block; a restart in each block would add
    // clicks.
    const double w = 2.0 * kPi * kFrequency / kRate;
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (std::int32_t b = 0; b < kBlocks; ++b)
    {
        for (std::int32_t t = 0; t < kBlock; ++t)
            plugin.Input(0)[t] = plugin.Input(1)[t] =
                kAmplitude * static_cast<float>(std::sin(w * static_cast<double>(b * kBlock + t)));
        plugin.ProcessOnAudioThread(kBlock);
        // The first 16 blocks, about a third of a second, let the volume change and the filters
        // settle before anything is summed.
        if (b < kBlocks / 2)
            continue;
        for (std::int32_t t = 0; t < kBlock; ++t)
        {
            const double n = static_cast<double>(b * kBlock + t);
            const double s = std::sin(w * n), c = std::cos(w * n), y = plugin.Output(0)[t];
            // These are the sums for a least-squares fit of y to p * sin + q * cos, which needs no
            // knowledge of the delay or phase shift through the plug-in.
            ss += s * s, cc += c * c, sc += s * c, ys += y * s, yc += y * c;
        }
    }
    // The 16384 fitted samples are not a whole number of periods, so the cross sum sc is not
    // exactly zero and the full two-by-two system is solved. The amplitude is the length of the
    // vector (p, q): an unchanged input gives (0.25, 0) and so 0.25.
    const double det = ss * cc - sc * sc;
    return std::hypot((ys * cc - yc * sc) / det, (yc * ss - ys * sc) / det);
}

const CComponent* StereoComponent(const CEffect& effect)
{
    // Input and output must both be stereo, and a component lacking either property does not
    // match. The returned pointer belongs to the effect; callers must check for null.
    for (const auto& component : effect.Components())
        if (component->Properties().Get(AAX_eProperty_InputStemFormat) == 0x10002 &&
            component->Properties().Get(AAX_eProperty_OutputStemFormat) == 0x10002)
            return component.get();
    return nullptr;
}

TEST_F(AAXProductBundle, VolumeFiveAgainstTenMeasuresItsLevelAtOneKilohertz)
{
    const CComponent* stereo = StereoComponent(Effect());
    ASSERT_NE(stereo, nullptr);
    double level[2] = {};
    const char* volumes[2] = {"10", "5"};
    for (int i = 0; i < 2; ++i)
    {
        // Each volume gets its own instance, so no filter state or ramp from the first measurement
        // reaches the second.
        CInstance& plugin = NewInstance(stereo->Properties().Get(AAX_eProperty_PlugInID_Native).value_or(0));
        const std::int32_t volume = plugin.FindParameter("Volume");
        ASSERT_GE(volume, 0);
        level[i] = MeasureLevel(plugin, plugin.ParameterID(volume), volumes[i]);
    }
    // The ratio needs a divisor above zero. Input amplitude and any gain common to both runs
    // cancel out, leaving a ratio near 0.238.
    ASSERT_GT(level[0], 0.0);
    // Level (5/10)^2 = -12.04 dB and the volume shelf's -0.42 dB at 1 kHz.
    EXPECT_NEAR(20.0 * std::log10(level[1] / level[0]), -12.46, 0.01);
}

TEST_F(AAXProductBundle, QuietInputsTakeTheSilentPathAndLouderOnesTheFilter)
{
    const CComponent* stereo = StereoComponent(Effect());
    ASSERT_NE(stereo, nullptr);
    constexpr std::int32_t kBlock = 1024;
    for (const float level : {1e-11f, 2e-10f})
    {
        CInstance& plugin = NewInstance(stereo->Properties().Get(AAX_eProperty_PlugInID_Native).value_or(0));
        Fill(plugin, kBlock, level);
        std::fill(plugin.Output(0), plugin.Output(0) + kBlock, 9.0f);
        plugin.ProcessOnAudioThread(kBlock);
        if (level < 1e-10f)
            EXPECT_TRUE(OutputsAllZero(plugin, kBlock)) << level;
        else
            EXPECT_FALSE(OutputsAllZero(plugin, kBlock)) << level;
    }
}

TEST_F(AAXProductBundle, AllocationCounterSeesTheModulesAllocations)
{
    // Without this the zero count below could come from a counter blind to the module's heap.
    CAllocationCounter counter;
    // The instance is made directly and not through NewInstance, so that its whole creation falls
    // within the counter's lifetime.
    CInstance plugin;
    ASSERT_FALSE(Effect().Components().empty());
    ASSERT_TRUE(plugin.Create(Effect(), *Effect().Components().front()));
    EXPECT_GT(counter.GetCount(), 0u);
}

TEST_F(AAXProductBundle, ThousandBlocksWithMidiAndParameterChangesAllocateNothing)
{
    const CComponent* stereo = StereoComponent(Effect());
    ASSERT_NE(stereo, nullptr);
    constexpr std::int32_t kBlock = 1024;
    CInstance& plugin = NewInstance(stereo->Properties().Get(AAX_eProperty_PlugInID_Native).value_or(0));
    const std::int32_t volume = plugin.FindParameter("Volume");
    ASSERT_GE(volume, 0);
    const std::string volumeID = plugin.ParameterID(volume);
    std::vector<AAX_CMidiPacket> packets;
    // The times run from 0 to 1008 in steps of 16, all inside the block, with notes from 36 to 83.
    for (std::uint32_t i = 0; i < 64; ++i)
        packets.push_back(NoteOn(i * 16, static_cast<std::uint8_t>(36 + i % 48)));
    plugin.MIDIInput().SetPackets(packets);
    plugin.Transport().playing = true;

    std::size_t allocations = 0;
    std::size_t peakBytes = 0;
    // Volume moves at every fiftieth block, 20 times in all; block % 4 is then 0 or 2, so the
    // value alternates between 0.3 and 0.5.
    for (std::int32_t block = 0; block < 1000; ++block)
    {
        for (std::int32_t t = 0; t < kBlock; ++t)
            plugin.Input(0)[t] = plugin.Input(1)[t] = 0.1f * static_cast<float>(std::sin(0.05 * (block * kBlock + t)));
        // The host moves a parameter now and then, between blocks as hosts do.
        if (block % 50 == 0)
            plugin.SetParameter(volumeID, 0.3 + 0.1 * (block % 4));
        // The cast comes before the multiplication, so the position is computed in 64 bits. It
        // advances by one block each time, as a playing transport does.
        plugin.Transport().sampleLocation = static_cast<std::int64_t>(block) * kBlock;
        plugin.MIDIOutput().Clear();
        std::size_t count = 0, peak = 0;
        // Counted on the audio thread itself; the first block may still settle the set-up.
        plugin.RunOnAudioThread([&] {
            if (block == 0)
            {
                plugin.Process(kBlock);
                return;
            }
            // The counter lives only around Process, so filling the inputs and setting the
            // parameter stay outside the count, while the plug-in's reaction to the new value
            // falls inside it.
            CAllocationCounter counter;
            plugin.Process(kBlock);
            count = counter.GetCount();
            peak = counter.GetPeakBytes();
        });
        // Counts are added up and peaks are not, since each block measures its own peak; a single
        // allocation in any of the 999 counted blocks fails the test.
        allocations += count;
        peakBytes = std::max(peakBytes, peak);
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(peakBytes, 0u);
}

} // namespace
} // namespace Corvel::Test::AAXHost
