/*
 * Exercises CVST3Plug through the VST3 interfaces a host would call, with probe filters, memory
 * streams and recording handlers standing in for the other side. The helpers at the top build bus
 * layouts, decode the saved state's count and fetch the edit controller; the tests then go through
 * reference counting, buses, preparation, threading, state and teardown. State is kept in a
 * fixture local to a test or to a loop pass, so cases do not inherit each other's layout or
 * counters. Checks on the filter compare counts before and after a call, because construction and
 * starting may already have prepared or reset it. A controller obtained by query carries a
 * reference that the test has to release.
 */
#include "CorvelExt/VST3Plugin/CVST3Plug.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Audio/DSP/CProcessInfo.h"
#include "CorvelExt/VST3Plugin/CVST3Controller.h"
#include "CorvelExt/VST3Plugin/VST3Strings.h"
#include "System/CCriticalSection.h"
#include "Tests/CorvelExt/VST3Plugin/VST3HostDoubles.h"
#include "Tests/CorvelExt/VST3Plugin/VST3TestDoubles.h"
#include "Tests/Support/CountingAllocator.h"

using namespace CorvelExt::VST3Plugin;
using namespace CorvelExt::VST3Plugin::TestSupport;
using Corvel::Audio::DSP::CIOConfiguration;
using Corvel::Audio::DSP::CProcessInfo;

namespace
{

// A layout with the given buses per direction: {channels, name} each, channels laid
// out one bus after the other.
struct CBus
{
    // Added to the direction's total and used as the step to the next bus's first channel.
    std::int32_t channels;
    const char* name;
};

// Builds one layout from two bus lists. The channel totals are summed first because the
// constructor takes them; the bus tables are filled afterwards. Inputs {2, "Guitar"} and {1,
// "Key"} give 3 input channels, with "Guitar" starting at channel 0 and "Key" at channel 2.
CIOConfiguration MakeLayout(std::initializer_list<CBus> inputs, std::initializer_list<CBus> outputs)
{
    std::int32_t inputChannels = 0;
    std::int32_t outputChannels = 0;
    for (const CBus& bus : inputs)
        inputChannels += bus.channels;
    for (const CBus& bus : outputs)
        outputChannels += bus.channels;
    CIOConfiguration layout(inputChannels, outputChannels);
    // Shared by both directions. The running channel starts again at 0 on each call, so output
    // buses are numbered independently of the input buses.
    auto fill = [](CIOConfiguration::Buses& buses, std::initializer_list<CBus> list)
    {
        // The vector gets its final size before the loop writes to it by index.
        buses.GetVector().SetSize(static_cast<std::int32_t>(list.size()));
        std::int32_t k = 0;
        std::int32_t first = 0;
        for (const CBus& bus : list)
        {
            auto& info = buses.GetVector()[k++];
            info.SetName(bus.name);
            info.firstChannel = first;
            info.channelCount = bus.channels;
            first += bus.channels;
        }
    };
    fill(layout.inputBuses, inputs);
    fill(layout.outputBuses, outputs);
    return layout;
}

// Main layout plus alternatives.
CProcessInfo MakeSet(const CIOConfiguration& main, std::initializer_list<CIOConfiguration> alternatives = {})
{
    // The cast assigns the CIOConfiguration part alone, so the main layout sits in the base and
    // the alternatives go into configurations. An alternative's position in the list is the number
    // that ioConfigurationIndex later reports: the second one passed here is index 1.
    CProcessInfo set;
    static_cast<CIOConfiguration&>(set) = main;
    set.configurations.GetVector().SetSize(static_cast<std::int32_t>(alternatives.size()));
    std::int32_t k = 0;
    for (const CIOConfiguration& layout : alternatives)
        set.configurations.GetVector()[k++] = layout;
    return set;
}

// Turns the bus name into a std::string so that it can be compared with a plain literal.
std::string Name(const VST3::BusInfo& info)
{
    return ToUTF8(info.name);
}

// Assembles a 32-bit little-endian count from the first four bytes, whatever the byte order of the
// machine. The caller must make sure that four bytes exist. Going through unsigned char keeps a
// byte of 0x80 or more from being sign-extended over the higher bits. Bytes 2C 01 00 00 give 0x2C
// + (0x01 << 8) = 300.
std::int32_t ReadCount(const std::vector<char>& bytes)
{
    std::uint32_t raw = 0;
    for (int k = 0; k < 4; ++k)
        raw |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[static_cast<std::size_t>(k)]))
               << (8 * k);
    return static_cast<std::int32_t>(raw);
}

// Fetches the controller the way a host does, through the component's queryInterface. A successful
// call adds a reference, which the caller must release, or the object graph outlives the test. The
// check is an EXPECT because ASSERT cannot be used in a function that returns a value; after a
// failed query the result may be null.
VST3::IEditController* QueryController(CVST3Plug& plug)
{
    void* obj = nullptr;
    EXPECT_EQ(plug.queryInterface(VST3::IEditController::iid.bytes, &obj), VST3::kResultOk);
    return static_cast<VST3::IEditController*>(obj);
}

} // namespace

// ---- interfaces and reference counting ----------------------------------------------

TEST(CVST3Plug, QueryInterfaceHandsOutEachBaseAndTheOwnController)
{
    CComponentFixture fixture;
    CVST3Plug& plug = *fixture.plug;
    // Pairs an interface id with the exact address the query must return. With several base
    // classes the addresses inside one object can differ, so the expected pointers are cast to the
    // matching base before they become void*.
    struct Case
    {
        const VST3::Iid& iid;
        void* expected;
    };
    // FUnknown, IPluginBase and IComponent share one expected address: IComponent derives from the
    // other two, and FUnknown must resolve to a single base for a host to compare object identity.
    const Case cases[] = {
        {VST3::FUnknown::iid, static_cast<VST3::IComponent*>(&plug)},
        {VST3::IPluginBase::iid, static_cast<VST3::IComponent*>(&plug)},
        {VST3::IComponent::iid, static_cast<VST3::IComponent*>(&plug)},
        {VST3::IAudioProcessor::iid, static_cast<VST3::IAudioProcessor*>(&plug)},
        {VST3::IProcessContextRequirements::iid, static_cast<VST3::IProcessContextRequirements*>(&plug)},
        {VST3::ChannelContext::IInfoListener::iid, static_cast<VST3::ChannelContext::IInfoListener*>(&plug)},
    };
    for (const Case& c : cases)
    {
        void* obj = nullptr;
        EXPECT_EQ(plug.queryInterface(c.iid.bytes, &obj), VST3::kResultOk);
        EXPECT_EQ(obj, c.expected);
        // Each answer added a reference: dropping it leaves the fixture's own.
        EXPECT_EQ(plug.release(), 1u);
    }

    // Starts out non-null, so the null check below proves that a refused query clears the pointer
    // and does not just leave it alone.
    void* obj = &plug;
    EXPECT_EQ(plug.queryInterface(VST3::IPluginFactory::iid.bytes, &obj), VST3::kNoInterface);
    EXPECT_EQ(obj, nullptr);

    // The host asks for the controller class in vain and queries the component instead,
    // getting the same controller every time.
    VST3::TUID cid = {};
    EXPECT_EQ(plug.getControllerClassId(cid), VST3::kNotImplemented);
    VST3::IEditController* first = QueryController(plug);
    VST3::IEditController* second = QueryController(plug);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, static_cast<VST3::IEditController*>(&plug.GetController()));
    // Two queries added two references, even though both returned the same pointer.
    first->release();
    second->release();
}

TEST(CVST3Plug, AnswersTheFixedQueries)
{
    CComponentFixture fixture;
    CVST3Plug& plug = *fixture.plug;
    EXPECT_EQ(plug.getProcessContextRequirements(), 0x7FFu);
    EXPECT_EQ(plug.canProcessSampleSize(VST3::kSample32), VST3::kResultOk);
    // The answer is kResultFalse, the same result that a set-up with 64-bit samples gets in the
    // preparation test.
    EXPECT_EQ(plug.canProcessSampleSize(VST3::kSample64), VST3::kResultFalse);
    EXPECT_EQ(plug.setIoMode(0), VST3::kNotImplemented);
    VST3::RoutingInfo in{}, out{};
    EXPECT_EQ(plug.getRoutingInfo(in, out), VST3::kNotImplemented);
    // A null host context is accepted, so initialisation does not depend on one.
    EXPECT_EQ(plug.initialize(nullptr), VST3::kResultOk);
    EXPECT_EQ(plug.terminate(), VST3::kResultOk);
}

// ---- buses and arrangements ----------------------------------------------------------

TEST(CVST3Plug, SpeakerArrangementFollowsTheChannelCount)
{
    // In the table, the number of set bits in an arrangement equals the channel count up to 31: 4
    // channels give 0x107, which is one bit plus three. Counts such as 15, 16 and 31 are a plain
    // run of low bits, (1 << n) - 1. For 32, 64 and 100 channels the answer is 0, the same as for
    // no channels at all.
    struct Case
    {
        std::int32_t channels;
        VST3::SpeakerArrangement expected;
    };
    const Case cases[] = {
        {0, 0},           {1, 0x80000},  {2, 0x3},      {3, 0x7},         {4, 0x107},    {5, 0x37},
        {6, 0x3F},        {7, 0x13F},    {8, 0xFF},     {9, 0x2D037},     {10, 0x2D03F}, {11, 0x2D83F},
        {12, 0x2F83F},    {13, 0x2FE37}, {14, 0x2FE3F}, {24, 0x7307FFFF}, {15, 0x7FFF},  {16, 0xFFFF},
        {31, 0x7FFFFFFF}, {32, 0},       {64, 0},       {100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CVST3Plug::GetSpeakerArrangement(c.channels), c.expected) << c.channels << " channels";
}

TEST(CVST3Plug, DescribesAudioAndEventBuses)
{
    CComponentFixture fixture; // stereo main layout with mono and stereo alternatives
    CVST3Plug& plug = *fixture.plug;
    EXPECT_EQ(plug.getBusCount(VST3::kAudio, VST3::kInput), 1);
    EXPECT_EQ(plug.getBusCount(VST3::kAudio, VST3::kOutput), 1);
    EXPECT_EQ(plug.getBusCount(VST3::kEvent, VST3::kInput), 1);
    EXPECT_EQ(plug.getBusCount(VST3::kEvent, VST3::kOutput), 1);
    // A media type that is neither audio nor event has no buses, and asking for it is not an
    // error.
    EXPECT_EQ(plug.getBusCount(7, VST3::kInput), 0);

    VST3::BusInfo info{};
    // ASSERT stops the test here, since the checks that follow read what this call wrote into
    // info.
    ASSERT_EQ(plug.getBusInfo(VST3::kAudio, VST3::kInput, 0, info), VST3::kResultOk);
    EXPECT_EQ(info.mediaType, VST3::kAudio);
    EXPECT_EQ(info.direction, VST3::kInput);
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(info.busType, VST3::kMain);
    EXPECT_EQ(info.flags, VST3::BusInfo::kDefaultActive);
    EXPECT_EQ(Name(info), "Input");
    ASSERT_EQ(plug.getBusInfo(VST3::kAudio, VST3::kOutput, 0, info), VST3::kResultOk);
    EXPECT_EQ(Name(info), "Output");
    VST3::SpeakerArrangement arrangement = 0;
    EXPECT_EQ(plug.getBusArrangement(VST3::kOutput, 0, arrangement), VST3::kResultOk);
    EXPECT_EQ(arrangement, 0x3u);

    // One MIDI bus each way, at index 0; the indexes that getBusCount does not report
    // describe nothing.
    ASSERT_EQ(plug.getBusInfo(VST3::kEvent, VST3::kInput, 0, info), VST3::kResultOk);
    EXPECT_EQ(info.mediaType, VST3::kEvent);
    EXPECT_EQ(info.direction, VST3::kInput);
    EXPECT_EQ(info.channelCount, 16);
    EXPECT_EQ(Name(info), "MIDI In");
    EXPECT_EQ(info.busType, VST3::kMain);
    EXPECT_EQ(info.flags, VST3::BusInfo::kDefaultActive);
    ASSERT_EQ(plug.getBusInfo(VST3::kEvent, VST3::kOutput, 0, info), VST3::kResultOk);
    EXPECT_EQ(Name(info), "MIDI Out");
    // info still holds the "MIDI Out" answer when this loop starts, so the zero count and empty
    // name show that a refusal clears the structure. A host that ignores the result does not read
    // stale data. Index 1 is the first one past the end, and -1 covers a signed index below the
    // table.
    for (VST3::BusDirection dir : {VST3::kInput, VST3::kOutput})
        for (VST3::int32 index : {1, 5, -1})
        {
            EXPECT_EQ(plug.getBusInfo(VST3::kEvent, dir, index, info), VST3::kResultFalse) << dir << " " << index;
            EXPECT_EQ(info.channelCount, 0);
            EXPECT_EQ(Name(info), "");
        }

    // Outside the tables nothing is read.
    struct Bad
    {
        VST3::BusDirection dir;
        VST3::int32 index;
    };
    // Covers one past the end, a negative index, and a direction that is neither input nor output.
    for (const Bad& bad : {Bad{VST3::kInput, 1}, Bad{VST3::kInput, -1}, Bad{VST3::kOutput, 1}, Bad{2, 0}})
    {
        EXPECT_EQ(plug.getBusInfo(VST3::kAudio, bad.dir, bad.index, info), VST3::kResultFalse);
        EXPECT_EQ(plug.getBusArrangement(bad.dir, bad.index, arrangement), VST3::kResultFalse);
        // activateBus is more lenient than the two queries above. It refuses a bad index for a
        // known audio direction, but answers kResultOk for direction 2, where there is no table to
        // check the index against.
        EXPECT_EQ(plug.activateBus(VST3::kAudio, bad.dir, bad.index, 0),
                  bad.dir == 2 ? VST3::kResultOk : VST3::kResultFalse);
    }
    // Event buses are not index-checked on activation: index 9 is accepted although a single event
    // input exists.
    EXPECT_EQ(plug.activateBus(VST3::kEvent, VST3::kInput, 9, 0), VST3::kResultOk);
}

// The bus count is the largest number of buses in any layout of the set, not the number in the
// current one. Here the inputs number 1, 1 and 2, so the host sees 2; the outputs number 1
// throughout, so it sees 1. An entry that the current layout does not use stays visible under the
// name "Unused".
TEST(CVST3Plug, BusTablesCoverEveryLayoutAndMarkUnusedEntries)
{
    // The default layout has one bus per direction; an alternative adds a side chain in.
    const CProcessInfo set = MakeSet(
        MakeLayout({{2, "Guitar"}}, {{2, "Amp"}}),
        {MakeLayout({{2, "Guitar"}}, {{2, "Amp"}}), MakeLayout({{2, "Guitar"}, {1, "Key"}}, {{2, "Amp"}})});
    CComponentFixture fixture(set);
    CVST3Plug& plug = *fixture.plug;
    ASSERT_EQ(plug.getBusCount(VST3::kAudio, VST3::kInput), 2);
    ASSERT_EQ(plug.getBusCount(VST3::kAudio, VST3::kOutput), 1);

    VST3::BusInfo info{};
    ASSERT_EQ(plug.getBusInfo(VST3::kAudio, VST3::kInput, 0, info), VST3::kResultOk);
    EXPECT_EQ(Name(info), "Guitar");
    EXPECT_EQ(info.busType, VST3::kMain);
    EXPECT_EQ(info.flags, VST3::BusInfo::kDefaultActive);
    ASSERT_EQ(plug.getBusInfo(VST3::kAudio, VST3::kInput, 1, info), VST3::kResultOk);
    EXPECT_EQ(Name(info), "Unused");
    EXPECT_EQ(info.busType, VST3::kAux);
    // The unused entry still reports two channels, so a channel count above zero does not mean
    // that the bus is in use; the cleared flags below say that it is not.
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(info.flags, 0u);

    // Choosing the side-chain layout names the second bus and gives it its channel.
    VST3::SpeakerArrangement in[] = {0x3, 0x80000};
    VST3::SpeakerArrangement out[] = {0x3};
    EXPECT_EQ(plug.setBusArrangements(in, 2, out, 1), VST3::kResultOk);
    EXPECT_EQ(plug.GetProcessingSetup().ioConfigurationIndex, 1);
    ASSERT_EQ(plug.getBusInfo(VST3::kAudio, VST3::kInput, 1, info), VST3::kResultOk);
    EXPECT_EQ(Name(info), "Key");
    EXPECT_EQ(info.channelCount, 1);
    EXPECT_EQ(info.flags, VST3::BusInfo::kDefaultActive);
    // The totals follow the chosen layout: 2 + 1 input channels and 2 output channels.
    EXPECT_EQ(plug.GetProcessingSetup().inputCount, 3);
    EXPECT_EQ(plug.GetProcessingSetup().outputCount, 2);
}

TEST(CVST3Plug, ArrangementRequestsPickTheClosestLayout)
{
    // Each case gives the request, the returned result and the state left behind. index is the
    // alternative that matched exactly, or -1 if none did, and kResultOk goes together with an
    // index of 0 or more. inputTotal separates the two kinds of refusal: a layout that can carry
    // the request with channels to spare keeps its real total, while a request that fits nowhere
    // leaves -1.
    struct Case
    {
        const char* what;
        CProcessInfo set;
        std::vector<VST3::SpeakerArrangement> inputs;
        std::vector<VST3::SpeakerArrangement> outputs;
        VST3::tresult result;
        std::int32_t index;
        std::int32_t inChannels; // of bus 0 afterwards
        VST3::SpeakerArrangement inArrangement;
        std::int32_t inputTotal;
    };
    // An arrangement of 0 means a bus without channels. So {0x3, 0, 0, 0} counts as plain stereo
    // and matches alternative 1, whereas {0x3, 0, 0x3} needs a third input bus that no layout has.
    const Case cases[] = {
        // Mono alternative 0 fits exactly.
        {"mono on mono-or-stereo", CProcessInfo(2), {0x80000}, {0x80000}, VST3::kResultOk, 0, 1, 0x80000, 1},
        {"stereo on mono-or-stereo", CProcessInfo(2), {0x3}, {0x3}, VST3::kResultOk, 1, 2, 0x3, 2},
        // The stereo-only layout carries mono with one channel to spare: not exact, the
        // entries (and so the channel totals) stay stereo.
        {"mono on stereo only", CProcessInfo(2, 2), {0x80000}, {0x80000}, VST3::kResultFalse, -1, 2, 0x3, 2},
        // Nothing carries eight channels on the main bus.
        {"too many channels", CProcessInfo(2), {0xFF}, {0x3}, VST3::kResultFalse, -1, 2, 0x3, -1},
        // Buses beyond every layout: unused ones change nothing, a used one fits nowhere.
        {"unused buses beyond", CProcessInfo(2), {0x3, 0, 0, 0}, {0x3, 0}, VST3::kResultOk, 1, 2, 0x3, 2},
        {"used bus beyond", CProcessInfo(2), {0x3, 0, 0x3}, {0x3}, VST3::kResultFalse, -1, 2, 0x3, -1},
    };
    for (const Case& c : cases)
    {
        // A new component for each case, because a layout chosen by one request would otherwise be
        // the starting point of the next.
        CComponentFixture fixture(c.set);
        CVST3Plug& plug = *fixture.plug;
        // setBusArrangements takes its arrays by non-const pointer, and the case table is const,
        // so the call works on copies.
        auto inputs = c.inputs;
        auto outputs = c.outputs;
        EXPECT_EQ(plug.setBusArrangements(inputs.data(), static_cast<VST3::int32>(inputs.size()),
                                          outputs.data(), static_cast<VST3::int32>(outputs.size())),
                  c.result)
            << c.what;
        EXPECT_EQ(plug.GetProcessingSetup().ioConfigurationIndex, c.index) << c.what;
        VST3::BusInfo info{};
        // After a refusal the host is expected to read back what it really got. For mono on a
        // stereo-only set, bus 0 still reports two channels and 0x3.
        ASSERT_EQ(plug.getBusInfo(VST3::kAudio, VST3::kInput, 0, info), VST3::kResultOk);
        EXPECT_EQ(info.channelCount, c.inChannels) << c.what;
        VST3::SpeakerArrangement arrangement = 0;
        ASSERT_EQ(plug.getBusArrangement(VST3::kInput, 0, arrangement), VST3::kResultOk);
        EXPECT_EQ(arrangement, c.inArrangement) << c.what;
        EXPECT_EQ(plug.GetProcessingSetup().inputCount, c.inputTotal) << c.what;
    }
}

TEST(CVST3Plug, ArrangementChangeWhileActivePreparesTheNewLayout)
{
    CComponentFixture fixture; // mono and stereo alternatives
    CVST3Plug& plug = *fixture.plug;
    fixture.Start();
    // Taken after Start, so the one extra set-up below belongs to the arrangement change alone.
    const std::int32_t before = fixture.filter->setups;
    VST3::SpeakerArrangement mono = 0x80000;
    // The same one-channel value serves as input and output. The call itself must prepare the
    // filter; no further set-up or activation follows that could do it.
    ASSERT_EQ(plug.setBusArrangements(&mono, 1, &mono, 1), VST3::kResultOk);
    EXPECT_EQ(fixture.filter->setups, before + 1);
    EXPECT_EQ(fixture.filter->lastSetup.ioConfigurationIndex, 0);
    EXPECT_EQ(fixture.filter->GetCurrentIOConfiguration().GetInputs().GetCount(), 1);
}

// ---- preparation ------------------------------------------------------------------------

TEST(CVST3Plug, PreparesOnChangesOnlyButTwiceAfterConstruction)
{
    // Prepares are counted relative to base. An equal set-up leaves the count alone, except for
    // the second one after construction, which prepares once more. After that, a change of rate or
    // process mode adds exactly one.
    CComponentFixture fixture;
    CVST3Plug& plug = *fixture.plug;
    CProbeFilter& filter = *fixture.filter;
    const std::int32_t base = filter.setups;

    // Without a sample rate nothing prepares.
    EXPECT_EQ(plug.setActive(1), VST3::kResultOk);
    EXPECT_EQ(filter.setups, base);

    EXPECT_EQ(fixture.Setup(48000.0, 256), VST3::kResultOk);
    EXPECT_EQ(filter.setups, base + 1);
    EXPECT_EQ(filter.lastRate, 48000.0);
    EXPECT_EQ(filter.lastSetup.maxBlockSize, 256);
    EXPECT_EQ(filter.lastSetup.maxVariationCount, 2);
    // The constructor loaded the initial state; a prepare never resets what the host restored.
    EXPECT_FALSE(filter.lastSetup.applyDefaults);

    // The same values as before, yet the count goes from base + 1 to base + 2. The third identical
    // call and the activation after it leave it there.
    EXPECT_EQ(fixture.Setup(48000.0, 256), VST3::kResultOk);
    EXPECT_EQ(filter.setups, base + 2);
    EXPECT_EQ(fixture.Setup(48000.0, 256), VST3::kResultOk);
    EXPECT_EQ(plug.setActive(1), VST3::kResultOk);
    EXPECT_EQ(filter.setups, base + 2);

    // Later calls change one setting at a time where possible, so a missing prepare points to the
    // setting that was overlooked: first the rate, then the process mode.
    EXPECT_EQ(fixture.Setup(44100.0, 256), VST3::kResultOk);
    EXPECT_EQ(filter.setups, base + 3);
    EXPECT_EQ(fixture.Setup(44100.0, 256, VST3::kOffline), VST3::kResultOk);
    EXPECT_EQ(filter.setups, base + 4);
    EXPECT_TRUE(filter.lastSetup.offline);

    // 64-bit samples are refused but the set-up is still taken.
    EXPECT_EQ(fixture.Setup(96000.0, 256, VST3::kRealtime, VST3::kSample64), VST3::kResultFalse);
    EXPECT_EQ(filter.setups, base + 5);
    EXPECT_EQ(filter.lastRate, 96000.0);
}

TEST(CVST3Plug, ReportsTailAndLatencyOfTheFilter)
{
    // The filter reports an endless tail as -1, which has to become kInfiniteTail; zero and
    // positive lengths pass through unchanged, so 4800 stays 4800.
    struct Case
    {
        std::int32_t tail;
        VST3::uint32 expected;
    };
    for (const Case& c : {Case{-1, VST3::kInfiniteTail}, Case{0, 0}, Case{4800, 4800}})
    {
        CComponentFixture fixture;
        // Set before Setup, so that the prepare already finds these values in the filter.
        fixture.filter->tail = c.tail;
        fixture.filter->latency = 64;
        fixture.Setup();
        EXPECT_EQ(fixture.plug->getTailSamples(), c.expected) << c.tail;
        EXPECT_EQ(fixture.plug->getLatencySamples(), 64u);
    }
}

// Only the start of processing resets the filter. Stopping leaves the count as it was.
TEST(CVST3Plug, SetProcessingResetsTheFilterWhenStarting)
{
    CComponentFixture fixture;
    fixture.Setup();
    const std::int32_t before = fixture.filter->resets;
    EXPECT_EQ(fixture.plug->setProcessing(0), VST3::kResultOk);
    EXPECT_EQ(fixture.filter->resets, before);
    EXPECT_EQ(fixture.plug->setProcessing(1), VST3::kResultOk);
    EXPECT_EQ(fixture.filter->resets, before + 1);
}

// The filter's state is the audio thread's while a block runs, so a reset from the
// host's other thread waits for the block, as every prepare does.
TEST(CVST3Plug, SetProcessingResetsTheFilterUnderTheProcessingLock)
{
    CComponentFixture fixture;
    fixture.Setup();
    Corvel::System::CCriticalSection& processing = fixture.plug->GetCore().GetProcessingMutex();
    int resetsWithTheLockHeld = 0;
    // Runs inside the filter's reset, the one moment at which the test can see whether
    // setProcessing holds the lock.
    fixture.filter->onReset = [&]
    {
        // Another thread stands in for the audio thread that would begin a block now.
        bool blockCouldBegin = false;
        // The attempt comes from a second thread because the resetting thread would learn nothing
        // by trying: a recursive lock lets its owner in again. TryLock is used instead of a
        // blocking lock, since the join below would otherwise wait forever while the lock is held.
        std::thread audio(
            [&]
            {
                blockCouldBegin = processing.TryLock();
                // A lock that was obtained is given back on the thread that took it, before that
                // thread ends.
                if (blockCouldBegin)
                    processing.Unlock();
            });
        // The join makes the thread's write to blockCouldBegin visible here, so a plain bool is
        // enough.
        audio.join();
        resetsWithTheLockHeld += blockCouldBegin ? 0 : 1;
    };
    EXPECT_EQ(fixture.plug->setProcessing(1), VST3::kResultOk);
    // The callback refers to locals of this test that are destroyed before the fixture. Clearing
    // it keeps a later reset during teardown from reaching them.
    fixture.filter->onReset = nullptr;
    // Exactly 1 shows both that the reset happened and that the lock was held; a reset without the
    // lock would leave 0.
    EXPECT_EQ(resetsWithTheLockHeld, 1);
}

// The notice travels in two steps: RefreshTailAndLatency takes over the new value, and the next
// OnTimer passes it to the component handler. A notice is used up once sent, so a further timer
// call stays silent.
TEST(CVST3Plug, LatencyChangeReachesTheHostFromTheTimerOnce)
{
    CComponentFixture fixture;
    CRecordingComponentHandler handler;
    VST3::IEditController* controller = QueryController(*fixture.plug);
    controller->setComponentHandler(&handler);
    fixture.Setup();
    // Discards anything recorded during set-up, so the checks below see later calls only.
    handler.Take();

    fixture.plug->OnTimer();
    EXPECT_TRUE(handler.Take().empty());

    fixture.filter->latency = 128;
    fixture.plug->RefreshTailAndLatency();
    EXPECT_EQ(fixture.plug->getLatencySamples(), 128u);
    EXPECT_TRUE(handler.Records().empty()) << "only the timer tells the host";
    fixture.plug->OnTimer();
    const auto records = handler.Take();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].call, CRecordingComponentHandler::Call::Restart);
    EXPECT_EQ(records[0].value, static_cast<double>(VST3::kLatencyChanged));
    fixture.plug->OnTimer();
    EXPECT_TRUE(handler.Take().empty());

    // The handler is declared after the fixture and so destroyed before it. Detaching it first
    // leaves the controller without a pointer to a dead object.
    controller->setComponentHandler(nullptr);
    controller->release();
}

TEST(CVST3Plug, ChannelContextIsReadAndAccepted)
{
    CComponentFixture fixture;
    CChannelContext named(u"Guitar DI");
    EXPECT_EQ(fixture.plug->setChannelContextInfos(&named), VST3::kResultOk);
    EXPECT_EQ(named.reads, 1);
    EXPECT_EQ(named.lastSize, 256u);
    // A name that fills the whole buffer without a terminator is cut, not overrun.
    CChannelContext full(std::u16string(300, u'x'));
    EXPECT_EQ(fixture.plug->setChannelContextInfos(&full), VST3::kResultOk);
    // A null attribute list is accepted as well.
    EXPECT_EQ(fixture.plug->setChannelContextInfos(nullptr), VST3::kResultOk);
}

// ---- state -----------------------------------------------------------------------------

TEST(CVST3Plug, StateRoundTripRestoresParameterValues)
{
    CComponentFixture fixture;
    CVST3Plug& plug = *fixture.plug;
    VST3::IEditController* controller = QueryController(plug);
    ASSERT_EQ(controller->setParamNormalized(1, 0.7), VST3::kResultOk);
    ASSERT_EQ(controller->setParamNormalized(11, 0.25), VST3::kResultOk);

    CMemoryStream saved;
    ASSERT_EQ(plug.getState(&saved), VST3::kResultOk);
    // Guards the reads below: ReadCount needs four bytes, and the text starts at offset 4.
    ASSERT_GT(saved.data.size(), 5u);
    // Count (little-endian) = text length + 1, then the text and its NUL.
    const std::int32_t count = ReadCount(saved.data);
    // The count covers the text and its NUL but not its own four bytes. A text of 100 characters
    // gives a count of 101 and a stream of 105 bytes.
    EXPECT_EQ(static_cast<std::size_t>(count), saved.data.size() - 4);
    EXPECT_EQ(saved.data.back(), '\0');
    // strlen stops at the first NUL, so equality here also rules out a NUL in the middle of the
    // text.
    EXPECT_EQ(std::strlen(saved.data.data() + 4) + 1, static_cast<std::size_t>(count));
    EXPECT_NE(std::string(saved.data.data() + 4).find("<Preset"), std::string::npos);

    // Both parameters are moved away from the saved values; otherwise a setState that did nothing
    // would pass.
    ASSERT_EQ(controller->setParamNormalized(1, 0.1), VST3::kResultOk);
    ASSERT_EQ(controller->setParamNormalized(11, 0.9), VST3::kResultOk);
    CMemoryStream restore(saved.data);
    // Hosts may hand the bytes over in chunks.
    restore.readChunk = 7;
    ASSERT_EQ(plug.setState(&restore), VST3::kResultOk);
    // Compared with a tolerance because the values have been through a text form.
    EXPECT_NEAR(controller->getParamNormalized(1), 0.7, 1e-9);
    EXPECT_NEAR(controller->getParamNormalized(11), 0.25, 1e-9);
    controller->release();
}

TEST(CVST3Plug, SetStateRefusesHostileStreams)
{
    CComponentFixture source;
    CMemoryStream saved;
    ASSERT_EQ(source.plug->getState(&saved), VST3::kResultOk);
    // Built from a C string, so it ends at the stored NUL. The cases below append their own last
    // byte.
    const std::string text(saved.data.data() + 4); // without the NUL
    const auto length = static_cast<std::int32_t>(text.size());

    struct Case
    {
        const char* what;
        CMemoryStream stream;
        VST3::tresult expected;
    };
    // Starts from a valid preset text and spoils one thing at a time: first the count, then the
    // number of bytes behind it, then the text itself. The literals with an embedded NUL are given
    // an explicit length, because std::string would otherwise stop at the NUL and leave a byte
    // out.
    Case cases[] = {
        {"empty stream", CMemoryStream(), VST3::kInvalidArgument},
        {"count cut short", CMemoryStream(std::vector<char>{1, 0}), VST3::kInvalidArgument},
        {"count 0", CMemoryStream::WithCount(0, text), VST3::kInvalidArgument},
        {"negative count", CMemoryStream::WithCount(-5, text), VST3::kInvalidArgument},
        {"count beyond the cap", CMemoryStream::WithCount(CVST3Plug::kMaxStateBytes + 1, text),
         VST3::kInvalidArgument},
        {"largest count", CMemoryStream::WithCount(0x7FFFFFFF, text), VST3::kInvalidArgument},
        {"fewer bytes than counted", CMemoryStream::WithCount(length + 100, text + '\0'),
         VST3::kInvalidArgument},
        {"garbage text", CMemoryStream::WithCount(6, std::string("<<<<<\0", 6)), VST3::kInvalidArgument},
        {"no root element", CMemoryStream::WithCount(3, std::string("ab\0", 3)), VST3::kInvalidArgument},
        // The last counted byte is forced to NUL, so a stream whose text lacks its
        // terminator still restores.
        {"count with the NUL", CMemoryStream::WithCount(length + 1, text + '\0'), VST3::kResultOk},
        {"text without terminator", CMemoryStream::WithCount(length + 1, text + 'X'), VST3::kResultOk},
    };
    for (Case& c : cases)
    {
        CComponentFixture fixture;
        std::size_t peak = 0;
        {
            // The counter lives in a scope of its own around setState, so building the fixture is
            // not measured. The limit of 4 << 20 is 4,194,304 bytes, while the largest count
            // claims 2,147,483,647; allocating by the count before checking it would go far past
            // the limit.
            Corvel::Test::CAllocationCounter counter;
            EXPECT_EQ(fixture.plug->setState(&c.stream), c.expected) << c.what;
            peak = counter.GetPeakBytes();
        }
        // A hostile count never buys memory: what is held stays near the text's size.
        EXPECT_LT(peak, std::size_t{4} << 20) << c.what;
    }
    CComponentFixture fixture;
    EXPECT_EQ(fixture.plug->setState(nullptr), VST3::kInvalidArgument);
}

TEST(CVST3Plug, GetStateFailsWhenAWriteFailsOrFallsShort)
{
    // Write 0 is the count and write 1 is the text; -1 switches that kind of fault off. A write
    // that takes fewer bytes than it was given counts as a failure just as an error result does,
    // since a truncated state could not be restored.
    struct Case
    {
        const char* what;
        int failWrite;
        int shortWrite;
    };
    const Case cases[] = {
        {"count write fails", 0, -1},
        {"text write fails", 1, -1},
        {"count write short", -1, 0},
        {"text write short", -1, 1},
    };
    for (const Case& c : cases)
    {
        CComponentFixture fixture;
        CMemoryStream stream;
        stream.failWriteCall = c.failWrite;
        stream.shortWriteCall = c.shortWrite;
        EXPECT_EQ(fixture.plug->getState(&stream), VST3::kResultFalse) << c.what;
    }
    CComponentFixture fixture;
    EXPECT_EQ(fixture.plug->getState(nullptr), VST3::kInvalidArgument);
}

TEST(CVST3Plug, HostMayReleaseTheComponentBeforeTheController)
{
    CComponentFixture fixture;
    CRecordingComponentHandler handler;
    VST3::IEditController* controller = QueryController(*fixture.plug);
    controller->setComponentHandler(&handler);
    // Gives up the component reference while the controller's is still held.
    fixture.plug->release();
    // Cleared so that the fixture does not touch or release again the reference given up above.
    fixture.plug = nullptr;
    // The controller still reads the core: the host's reference keeps the graph alive
    // (a sanitizer build reports any read of a freed core).
    VST3::ParameterInfo info{};
    EXPECT_EQ(controller->getParameterInfo(1, info), VST3::kResultOk);
    EXPECT_EQ(info.id, 1u);
    EXPECT_EQ(controller->getParameterCount(), 12 + 3 + 2097);
    // The usual teardown of a host that lets go of the component first; the last
    // release takes the whole graph down (a leak check sees anything left).
    EXPECT_EQ(controller->setComponentHandler(nullptr), VST3::kResultOk);
    EXPECT_EQ(controller->terminate(), VST3::kResultOk);
    // The controller pointer must not be used after this line.
    controller->release();
    // One reference is the test's own, so the controller has returned what it took when the
    // handler was set.
    EXPECT_EQ(handler.references.load(), 1);
}
