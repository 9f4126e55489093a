// Bundles processing through our own host: MIDI made from controller parameters, the
// prepare rule as the filter sees it, the product's level, host calls kept off the audio
// thread, and blocks that allocate nothing.

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <tuple>
#include <cstdint>
#include <vector>

#include "Tests/CorvelExt/VST3Plugin/Bundle/BundleTestSupport.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

namespace Corvel::Test::VST3Host
{
namespace
{

constexpr double kRate = 48000.0;
constexpr std::int32_t kBlock = 512;
constexpr double kPi = 3.141592653589793;

// The legacy controller events the probe sends out again, in order.
struct CControllerOut
{
    std::int32_t number;
    std::int32_t channel;
    std::int32_t value;
    std::int32_t value2;
};

std::vector<CControllerOut> ControllerEvents(CEventList& events)
{
    std::vector<CControllerOut> result;
    for (std::int32_t i = 0; i < events.getEventCount(); ++i)
        if (events.At(i).type == VST3::Event::kLegacyMIDICCOutEvent)
            result.push_back({events.At(i).midiCCOut.controlNumber, events.At(i).midiCCOut.channel,
                              events.At(i).midiCCOut.value, events.At(i).midiCCOut.value2});
    return result;
}

TEST_F(ProbeBundle, ControllerAndProgramChangePointsReachTheFilterAsMidi)
{
    CPluginInstance& plugin = NewInstance();
    ASSERT_TRUE(plugin.Prepare(kRate, kBlock));
    CAudioThread audio;
    CParameterChanges changes;

    constexpr std::int32_t kBend = 129, kPressure = 128, kProgram = 130;
    struct
    {
        const char* what;
        VST3::ParamID id;
        double value;
        CControllerOut expected;
    } const cases[] = {
        // A bend's 14 bits: data byte 1 is the low part, data byte 2 the high part.
        {"bend 0.0 is -8192", Probe::Controller(0, kBend), 0.0, {kBend, 0, 0, 0}},
        {"bend 0.5 is 0", Probe::Controller(0, kBend), 0.5, {kBend, 0, 0, 64}},
        {"bend 1.0 is +8191", Probe::Controller(0, kBend), 1.0, {kBend, 0, 127, 127}},
        {"bend below the range is clamped", Probe::Controller(0, kBend), -0.5, {kBend, 0, 0, 0}},
        {"bend above the range is clamped", Probe::Controller(0, kBend), 1.5, {kBend, 0, 127, 127}},
        {"bend on channel 16", Probe::Controller(15, kBend), 1.0, {kBend, 15, 127, 127}},
        {"control change 7 on channel 3", Probe::Controller(2, 7), 1.0, {7, 2, 127, 0}},
        {"control change above the range", Probe::Controller(0, 1), 3.0, {1, 0, 127, 0}},
        {"channel pressure", Probe::Controller(0, kPressure), 0.5, {kPressure, 0, 64, 0}},
        {"program change 1.0 is 127", Probe::kFirstProgramChange, 1.0, {kProgram, 0, 127, 0}},
        {"program change 0.0 is 0", Probe::kFirstProgramChange + 5, 0.0, {kProgram, 5, 0, 0}},
    };
    for (const auto& c : cases)
    {
        changes.Clear();
        ASSERT_TRUE(changes.Add(c.id, 7, c.value));
        audio.Run([&] { EXPECT_EQ(plugin.Process(kBlock, &changes), VST3::kResultOk); });
        const std::vector<CControllerOut> out = ControllerEvents(plugin.OutputEvents());
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0].number, c.expected.number) << c.what;
        EXPECT_EQ(out[0].channel, c.expected.channel) << c.what;
        EXPECT_EQ(out[0].value, c.expected.value) << c.what;
        EXPECT_EQ(out[0].value2, c.expected.value2) << c.what;
        EXPECT_EQ(plugin.OutputEvents().At(0).sampleOffset, 7) << c.what;
    }

    // Every point of a controller becomes an event, merged in time with the host's events.
    changes.Clear();
    changes.Add(Probe::Controller(0, 7), 10, 0.0);
    changes.Add(Probe::Controller(0, 7), 300, 1.0);
    CEventList events;
    VST3::Event note{};
    note.type = VST3::Event::kNoteOnEvent;
    note.sampleOffset = 100;
    note.noteOn.pitch = 60;
    note.noteOn.velocity = 1.0f;
    events.addEvent(note);
    audio.Run([&] { plugin.Process(kBlock, &changes, &events); });
    CEventList& out = plugin.OutputEvents();
    ASSERT_EQ(out.getEventCount(), 3);
    EXPECT_EQ(out.At(0).sampleOffset, 10);
    EXPECT_EQ(out.At(1).type, VST3::Event::kNoteOnEvent);
    EXPECT_EQ(out.At(1).noteOn.pitch, 60);
    EXPECT_EQ(out.At(2).sampleOffset, 300);
    EXPECT_EQ(out.At(2).midiCCOut.value, 127);
}

// The probe counts its set-ups in output "Setups"; a block of no samples brings the
// outputs to the controller.
double SetupsSeen(CPluginInstance& plugin, CAudioThread& audio)
{
    audio.Run([&] { plugin.Process(0); });
    return std::round(plugin.Controller()->getParamNormalized(Probe::kSetupsOutput) * Probe::kMaxSetups);
}

TEST_F(ProbeBundle, IdenticalSetupPreparesTwiceAfterConstructionThenNoMore)
{
    CPluginInstance& plugin = NewInstance();
    CAudioThread audio;
    VST3::ProcessSetup setup{VST3::kRealtime, VST3::kSample32, kBlock, kRate};
    ASSERT_TRUE(plugin.Prepare(kRate, kBlock, false));
    const double first = SetupsSeen(plugin, audio);
    ASSERT_GT(first, 0.0);
    ASSERT_EQ(plugin.Processor()->setupProcessing(setup), VST3::kResultOk);
    const double second = SetupsSeen(plugin, audio);
    EXPECT_GT(second, first) << "the second identical set-up prepares again";
    ASSERT_EQ(plugin.Processor()->setupProcessing(setup), VST3::kResultOk);
    EXPECT_EQ(SetupsSeen(plugin, audio), second) << "the third does not";
    setup.sampleRate = 44100.0;
    ASSERT_EQ(plugin.Processor()->setupProcessing(setup), VST3::kResultOk);
    EXPECT_GT(SetupsSeen(plugin, audio), second) << "a new rate prepares";
}

TEST_F(ProbeBundle, HostHearsOfParameterChangesOnlyOutsideTheAudioThread)
{
    CPluginInstance& plugin = NewInstance();
    ASSERT_TRUE(plugin.Prepare(kRate, kBlock));
    CAudioThread audio;
    CParameterChanges changes;
    // Alpha goes to 8 (of 10): the probe shows it in "Meter A".
    changes.Add(1, 0, 0.8);
    for (std::int32_t block = 0; block < 8; ++block)
    {
        audio.Run([&] { plugin.Process(kBlock, &changes); });
        changes.Clear();
    }
    audio.Run([&] { plugin.Process(0); });
    EXPECT_NEAR(plugin.Controller()->getParamNormalized(1), 0.8, 1e-9);
    EXPECT_NEAR(plugin.Controller()->getParamNormalized(Probe::kInputs), 0.8, 1e-9);
    VST3::ParamValue shown = 0.0;
    if (plugin.OutputChanges().FindLast(Probe::kInputs, shown))
    {
        EXPECT_NEAR(shown, 0.8, 1e-9);
    }
    for (const auto& call : plugin.Handler().GetCalls())
        EXPECT_NE(call.thread, audio.GetId()) << "handler call " << static_cast<int>(call.kind);
}

class ProbeBundleBuffers : public ProbeBundle, public ::testing::WithParamInterface<bool>
{
};

// Hosts process with separate buffers or in place (output memory = input memory).
TEST_P(ProbeBundleBuffers, BypassParameterSwitchesTheFilterOut)
{
    CPluginInstance& plugin = NewInstance();
    ASSERT_TRUE(plugin.Prepare(kRate, kBlock));
    plugin.SetInPlace(GetParam());
    CAudioThread audio;
    CParameterChanges changes;
    constexpr VST3::ParamID kGain = 11, kBypass = 0;
    struct
    {
        double bypass;
        float expected;
    } const cases[] = {{0.0, 0.25f}, {1.0, 0.5f}, {0.0, 0.25f}};
    for (const auto& c : cases)
    {
        for (std::int32_t block = 0; block < 8; ++block)
        {
            for (std::int32_t t = 0; t < kBlock; ++t)
                plugin.Input(0)[t] = plugin.Input(1)[t] = 0.5f;
            changes.Clear();
            changes.Add(kGain, 0, plugin.Controller()->plainParamToNormalized(kGain, 0.5));
            changes.Add(kBypass, 0, c.bypass);
            audio.Run([&] { plugin.Process(kBlock, &changes); });
        }
        // Bypassed, the input passes unchanged; otherwise the probe's gain of 0.5 applies.
        EXPECT_FLOAT_EQ(plugin.Output(0)[kBlock - 1], c.expected) << "bypass " << c.bypass;
        EXPECT_FLOAT_EQ(plugin.Output(1)[kBlock - 1], c.expected) << "bypass " << c.bypass;
    }
}

// A host may set a value on the controller alone (from its UI thread) instead of
// sending it with the next block; the filter must hear of it either way.
// The host's UI thread need not be the process's main thread (a session tool's script
// thread, a host that runs its UI elsewhere).
// Some hosts (Ardour) never call setProcessing.
class ProbeBundleThreads : public ProbeBundle, public ::testing::WithParamInterface<std::tuple<bool, bool>>
{
};

TEST_P(ProbeBundleThreads, ValueSetOnTheControllerReachesTheFilter)
{
    CPluginInstance& plugin = NewInstance();
    plugin.callSetProcessing = std::get<1>(GetParam());
    ASSERT_TRUE(plugin.Prepare(kRate, kBlock));
    CAudioThread audio;
    constexpr VST3::ParamID kGain = 11;
    const double value = plugin.Controller()->plainParamToNormalized(kGain, 0.5);
    VST3::tresult result = VST3::kInternalError;
    auto set = [&] { result = plugin.Controller()->setParamNormalized(kGain, value); };
    if (std::get<0>(GetParam()))
        std::thread(set).join();
    else
        set();
    ASSERT_EQ(result, VST3::kResultOk);
    for (std::int32_t block = 0; block < 8; ++block)
    {
        for (std::int32_t t = 0; t < kBlock; ++t)
            plugin.Input(0)[t] = plugin.Input(1)[t] = 0.5f;
        audio.Run([&] { plugin.Process(kBlock); });
    }
    EXPECT_FLOAT_EQ(plugin.Output(0)[kBlock - 1], 0.25f);
    EXPECT_FLOAT_EQ(plugin.Output(1)[kBlock - 1], 0.25f);
}

INSTANTIATE_TEST_SUITE_P(ThreadAndSetProcessing, ProbeBundleThreads,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

INSTANTIATE_TEST_SUITE_P(SeparateAndInPlace, ProbeBundleBuffers, ::testing::Bool());

// Steady-state amplitude of output channel 0 for a 1 kHz sine of amplitude 0.25 on both
// inputs, fitted over the second half of 32 blocks; Volume set by the host at the start.
double MeasureLevel(CPluginInstance& plugin, VST3::ParamID volume, double plainVolume)
{
    constexpr double kFrequency = 1000.0;
    constexpr float kAmplitude = 0.25f;
    constexpr std::int32_t kBlocks = 32;
    CAudioThread audio;
    CParameterChanges changes;
    changes.Add(volume, 0, plugin.Controller()->plainParamToNormalized(volume, plainVolume));
    const double w = 2.0 * kPi * kFrequency / kRate;
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (std::int32_t b = 0; b < kBlocks; ++b)
    {
        for (std::int32_t t = 0; t < kBlock; ++t)
            plugin.Input(0)[t] = plugin.Input(1)[t] =
                kAmplitude * static_cast<float>(std::sin(w * static_cast<double>(b * kBlock + t)));
        audio.Run([&] { plugin.Process(kBlock, &changes); });
        changes.Clear();
        if (b < kBlocks / 2)
            continue;
        for (std::int32_t t = 0; t < kBlock; ++t)
        {
            const double n = static_cast<double>(b * kBlock + t);
            const double s = std::sin(w * n), c = std::cos(w * n), y = plugin.Output(0)[t];
            ss += s * s, cc += c * c, sc += s * c, ys += y * s, yc += y * c;
        }
    }
    const double det = ss * cc - sc * sc;
    return std::hypot((ys * cc - yc * sc) / det, (yc * ss - ys * sc) / det);
}

TEST_F(ProductBundle, VolumeFiveAgainstTenMeasuresItsLevelAtOneKilohertz)
{
    double level[2] = {};
    const double volumes[2] = {10.0, 5.0};
    for (int i = 0; i < 2; ++i)
    {
        CPluginInstance& plugin = NewInstance();
        const std::int32_t volume = plugin.FindParameter("Volume");
        ASSERT_GE(volume, 0);
        ASSERT_TRUE(plugin.Prepare(kRate, kBlock));
        level[i] = MeasureLevel(plugin, static_cast<VST3::ParamID>(volume), volumes[i]);
    }
    ASSERT_GT(level[0], 0.0);
    // Level (5/10)^2 = -12.04 dB and the volume shelf's -0.42 dB at 1 kHz.
    EXPECT_NEAR(20.0 * std::log10(level[1] / level[0]), -12.46, 0.01);
}

// Hosts take the reported default for the parameter's value until they hear otherwise
// (Ardour stores it with the session and sets it again when the session is reopened):
// a default that is not the plug-in's own changes the sound of a reopened session.
TEST_F(ProductBundle, ReportedDefaultsAreThePluginsOwnValues)
{
    CPluginInstance& plugin = NewInstance();
    const std::int32_t preset = plugin.FindParameter("Factory Preset");
    ASSERT_GT(preset, 1);
    for (VST3::int32 i = 0; i < preset; ++i)
    {
        VST3::ParameterInfo info{};
        ASSERT_EQ(plugin.Controller()->getParameterInfo(i, info), VST3::kResultOk);
        EXPECT_NEAR(info.defaultNormalizedValue, plugin.Controller()->getParamNormalized(info.id), 1e-9)
            << ToText(info.title);
    }
}

TEST_F(ProductBundle, AllocationCounterSeesTheModulesAllocations)
{
    // Without this the zero count below could come from a counter that is blind to the
    // module's heap.
    CAllocationCounter counter;
    CPluginInstance plugin;
    ASSERT_TRUE(plugin.Create(module));
    EXPECT_GT(counter.GetCount(), 0u);
}

TEST_F(ProductBundle, BlocksWithParameterChangesAndFullEventListsAllocateNothing)
{
    CPluginInstance& plugin = NewInstance();
    ASSERT_TRUE(plugin.Prepare(kRate, kBlock));
    const VST3::int32 parameters = plugin.Controller()->getParameterCount();
    // The product's plug-in parameters come before "Factory Preset".
    const std::int32_t preset = plugin.FindParameter("Factory Preset");
    ASSERT_GT(preset, 1);
    const auto firstController = static_cast<VST3::ParamID>(preset + 17);
    ASSERT_EQ(static_cast<VST3::ParamID>(parameters), firstController + 2080);

    CAudioThread audio;
    CParameterChanges changes(256, 8);
    CEventList events(2048);
    constexpr std::int32_t kBlocks = 6;
    for (std::int32_t t = 0; t < kBlock; ++t)
        plugin.Input(0)[t] = plugin.Input(1)[t] = 0.1f * static_cast<float>(std::sin(0.05 * t));

    std::size_t allocations = 0, peakBytes = 0;
    for (std::int32_t block = 0; block < kBlocks; ++block)
    {
        // Two points for every plug-in parameter but "Bypass", and a bend, a control change
        // and a program change that join the host's 2045 events: 2048 in the block.
        changes.Clear();
        for (std::int32_t id = 1; id < preset; ++id)
        {
            changes.Add(static_cast<VST3::ParamID>(id), 0, 0.25 + 0.05 * (block % 3));
            changes.Add(static_cast<VST3::ParamID>(id), kBlock / 2, 0.5 + 0.05 * (block % 4));
        }
        changes.Add(firstController + 129, 3, 0.1 * block);
        changes.Add(firstController + 7, 5, 0.7);
        changes.Add(static_cast<VST3::ParamID>(preset + 1), 9, 0.0);
        events.Clear();
        for (std::int32_t e = 0; e < 2045; ++e)
        {
            VST3::Event event{};
            event.sampleOffset = e % kBlock;
            event.type = e % 2 == 0 ? VST3::Event::kNoteOnEvent : VST3::Event::kNoteOffEvent;
            event.noteOn.pitch = static_cast<VST3::int16>(36 + e % 48);
            event.noteOn.velocity = 0.5f;
            event.noteOn.channel = static_cast<VST3::int16>(e % 16);
            ASSERT_EQ(events.addEvent(event), VST3::kResultOk);
        }
        audio.Run([&] {
            // The first block may still settle what the set-up left; every later one counts.
            if (block == 0)
            {
                plugin.Process(kBlock, &changes, &events);
                return;
            }
            CAllocationCounter counter;
            plugin.Process(kBlock, &changes, &events);
            allocations += counter.GetCount();
            peakBytes = std::max(peakBytes, counter.GetPeakBytes());
        });
    }
    EXPECT_EQ(allocations, 0u);
    // In sanitizer builds the peak also sees the C library's heap.
    EXPECT_EQ(peakBytes, 0u);
}

// Voluntary context switches and page faults of the calling thread. A lock it had to wait
// for (or any other blocking call) adds a switch; so does the kernel when a page fault has
// to wait for memory, which is no wait of ours: a switch only counts in a span without a
// fault.
struct SThreadSwitches
{
    long voluntary = 0;
    long faults = 0;
};

SThreadSwitches SwitchesOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_minflt + usage.ru_majflt};
}

// Every block size a host may run, mono and stereo, still and with two parameters moving
// on every block: the audio thread allocates nothing and never waits.
TEST_F(ProductBundle, BlocksOfEverySizeAllocateNothingAndNeverWait)
{
    CAudioThread audio;
    for (const std::int32_t channels : {1, 2})
        for (const std::int32_t block : {32, 64, 128, 512, 1024})
            for (const bool automated : {false, true})
            {
                SCOPED_TRACE(::testing::Message() << channels << " channel(s), " << block << " samples"
                                                  << (automated ? ", automated" : ""));
                CPluginInstance plugin;
                ASSERT_TRUE(plugin.Create(module));
                plugin.busChannels = channels;
                ASSERT_TRUE(plugin.Prepare(kRate, 1024));
                const std::int32_t gain = plugin.FindParameter("Gain");
                const std::int32_t brightness = plugin.FindParameter("Brightness");
                ASSERT_GE(gain, 0);
                ASSERT_GE(brightness, 0);
                for (std::int32_t c = 0; c < CPluginInstance::kChannels; ++c)
                    for (std::int32_t t = 0; t < block; ++t)
                        plugin.Input(c)[t] = 0.2f * static_cast<float>(std::sin(0.03 * t + c));
                CParameterChanges changes(4, 2);
                std::size_t allocations = 0;
                long waits = 0;
                std::int32_t quietBlocks = 0;
                audio.Run([&] {
                    for (std::int32_t b = 0; b < 40; ++b)
                    {
                        changes.Clear();
                        if (automated)
                        {
                            changes.Add(static_cast<VST3::ParamID>(gain), 0, 0.4 + 0.005 * b);
                            changes.Add(static_cast<VST3::ParamID>(brightness), block / 2, 0.7 - 0.01 * b);
                        }
                        // The first blocks may still settle what the set-up left.
                        if (b < 4)
                        {
                            plugin.Process(block, &changes);
                            continue;
                        }
                        const SThreadSwitches before = SwitchesOfThisThread();
                        CAllocationCounter counter;
                        plugin.Process(block, &changes);
                        allocations += counter.GetCount();
                        const SThreadSwitches after = SwitchesOfThisThread();
                        if (after.faults == before.faults)
                        {
                            ++quietBlocks;
                            waits += after.voluntary - before.voluntary;
                        }
                    }
                });
                EXPECT_EQ(allocations, 0u);
                EXPECT_EQ(waits, 0);
                // Most blocks fault no page once settled, so the wait check has blocks to see.
                EXPECT_GE(quietBlocks, 18);
                EXPECT_EQ(plugin.IsArrangementAccepted(), true);
            }
}

} // namespace
} // namespace Corvel::Test::VST3Host
