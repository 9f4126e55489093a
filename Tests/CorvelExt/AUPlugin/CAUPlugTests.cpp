/*
 * Tests the audio unit wrapper CAUPlug over a test product: channel tables, stream formats,
 * preparation, element names, latency, channel layouts and locking. The tests choose a set of
 * layouts, build an instance, drive it through the calls a host would make, and then read what
 * reached the product's filter. The product is shared static state, so its layouts must be set
 * before an instance is created, and the filter can be reached only afterwards. Formats are set
 * before initialisation, because that step matches them against the table and fixes them until
 * cleanup.
 */
#include "CorvelExt/AUPlugin/CAUPlug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "System/CScopedLock.h"
#include "Tests/CorvelExt/AUPlugin/AUPlugLayouts.h"
#include "Tests/CorvelExt/AUPlugin/AUPlugTestProduct.h"

using namespace CorvelExt::AUPlugin;
using namespace CorvelExt::AUPlugin::TestSupport;
using Corvel::Audio::DSP::CAudioStream;
using Corvel::Audio::DSP::CProcessInfo;

namespace
{

class CAUPlugTest : public ::testing::Test
{
protected:
    // Resetting on both sides keeps layouts and filter records from passing between tests,
    // whichever one runs first or fails.
    void SetUp() override { CTestProduct::Get().Reset(); }
    void TearDown() override { CTestProduct::Get().Reset(); }

    // An instance built directly over the test product with these layouts.
    static std::unique_ptr<CAUPlug> MakePlug(const CProcessInfo& layouts = CProcessInfo(2), bool mono = false)
    {
        // The layouts go in before the core is created, so that construction already works with
        // them.
        CTestProduct::Get().layouts = layouts;
        auto plug = std::make_unique<CAUPlug>(nullptr, CTestProduct::CreateCore(), mono);
        EXPECT_EQ(plug->GetConstructionStatus(), noErr);
        return plug;
    }

    // Looks the filter up on each call and so gives the one recorded last. It needs an instance to
    // exist, since the pointer is dereferenced unchecked; after a second MakePlug it no longer
    // means the first instance's filter.
    static CLayoutFilter& Filter() { return *CTestProduct::Get().lastFilter.load(); }

    // Goes through the property dispatch, as a host's request does, so the unit's own format
    // checks apply.
    static OSStatus SetFormat(AUBase& unit, AudioUnitScope scope, AudioUnitElement element, UInt32 channels)
    {
        const AudioStreamBasicDescription format = MakeFormat(channels);
        return unit.DispatchSetProperty(kAudioUnitProperty_StreamFormat, scope, element, &format, sizeof(format));
    }

    // Copies the entries into pairs that compare and print easily. A count of 0 gives an empty
    // table and leaves the pointer unread.
    static std::vector<std::pair<int, int>> Table(CAUPlug& plug)
    {
        std::vector<std::pair<int, int>> table;
        const AUChannelInfo* entries = nullptr;
        const UInt32 count = plug.SupportedNumChannels(&entries);
        for (UInt32 i = 0; i < count; ++i)
            table.emplace_back(entries[i].inChannels, entries[i].outChannels);
        return table;
    }

    static std::string Name(AUElement* element)
    {
        if (element == nullptr || element->GetName() == nullptr)
            return "<none>";
        char text[64] = {};
        CFStringGetCString(element->GetName(), text, sizeof(text), kCFStringEncodingUTF8);
        return text;
    }
};

using ChannelPairs = std::vector<std::pair<int, int>>;

// One input bus in the configuration the elements choose, three input elements because
// another configuration has three input buses.
CProcessInfo ThreeInputElements()
{
    // The first argument is the configuration used by default, and it appears again as the first
    // alternative. The largest input bus list decides the element count: 1 bus against 3 gives 3.
    const auto guitar = MakeLayout({{2, "Guitar"}}, {{2, "Main"}});
    return MakeSet(guitar, {guitar, MakeLayout({{1, "A"}, {1, "B"}, {1, "C"}}, {{2, "Main"}})});
}

} // namespace

TEST_F(CAUPlugTest, VersionOfTheProductVersionText)
{
    auto plug = MakePlug();
    // The number packs the version as major, minor and fix: 1 * 65536 + 3 * 256 + 1 = 66305, which
    // is 0x00010301 or version 1.3.1.
    EXPECT_EQ(plug->Version(), 66305u);
    EXPECT_EQ(plug->Version(), 0x00010301u);
}

TEST_F(CAUPlugTest, ChannelTableFromTheConfigurations)
{
    struct Case
    {
        const char* what;
        CProcessInfo layouts;
        bool mono;
        ChannelPairs expected;
    };
    // With buses declared, only bus 0 counts: inputs of 2 and 1 give 2, not 3. Without inputs the
    // output count stands for both sides, so 0/2 becomes 2/2. The mono option appends its entry
    // without looking for a duplicate, so 1/1 appears twice.
    const Case cases[] = {
        {"the product's stereo set", CProcessInfo(2), false, {{1, 1}, {2, 2}}},
        {"a single stereo layout without buses", MakeSet(MakeCounts(2, 2)), false, {{2, 2}}},
        {"no inputs takes the outputs", MakeSet(MakeCounts(0, 2)), false, {{2, 2}}},
        {"bus 0 replaces the main counts", MakeSet(MakeLayout({{2, "Main"}, {1, "Side"}}, {{2, "Out"}})), false,
         {{2, 2}}},
        {"the mono option adds 1/1", CProcessInfo(2), true, {{1, 1}, {2, 2}, {1, 1}}},
    };
    for (const Case& c : cases)
    {
        auto plug = MakePlug(c.layouts, c.mono);
        EXPECT_EQ(Table(*plug), c.expected) << c.what;

        // The host reads the same table through its property.
        UInt32 size = 0;
        Boolean writable = true;
        ASSERT_EQ(plug->DispatchGetPropertyInfo(kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0,
                                                &size, &writable),
                  noErr)
            << c.what;
        // The size is in bytes: an entry is two 16-bit counts, so the stereo set's two entries
        // take 8 and the mono option's three take 12.
        ASSERT_EQ(size, c.expected.size() * sizeof(AUChannelInfo)) << c.what;
        std::vector<AUChannelInfo> read(c.expected.size());
        // The size from the info call goes back in as the capacity of the buffer.
        ASSERT_EQ(plug->DispatchGetProperty(kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0,
                                            read.data(), &size),
                  noErr);
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ((std::pair<int, int>(read[i].inChannels, read[i].outChannels)), c.expected[i]) << c.what;
    }
}

TEST_F(CAUPlugTest, InstrumentWithOneConfigurationOffersNoTable)
{
    // Set by hand because these instances are opened as a host does it, not through MakePlug.
    CTestProduct::Get().layouts = MakeSet(MakeCounts(0, 2));
    CHostInstance instrument(kAudioUnitType_MusicDevice);
    ASSERT_EQ(instrument.status, noErr);
    UInt32 size = 0;
    Boolean writable = false;
    const OSStatus info = AudioUnitGetPropertyInfo(instrument.unit, kAudioUnitProperty_SupportedNumChannels,
                                                   kAudioUnitScope_Global, 0, &size, &writable);
    // Either answer tells a host that there is no table: an error, or success with nothing to
    // read.
    EXPECT_TRUE(info != noErr || size == 0);

    // Formats are then checked against the default configuration's buses.
    const AudioStreamBasicDescription mono = MakeFormat(1);
    const AudioStreamBasicDescription stereo = MakeFormat(2);
    EXPECT_EQ(AudioUnitSetProperty(instrument.unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &mono,
                                   sizeof(mono)),
              kAudioUnitErr_FormatNotSupported);
    EXPECT_EQ(AudioUnitSetProperty(instrument.unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0,
                                   &stereo, sizeof(stereo)),
              noErr);
    // Without a table only an exact match initialises; the stereo output is one.
    EXPECT_EQ(AudioUnitInitialize(instrument.unit), noErr);

    // The same single configuration in an effect does get a table.
    CHostInstance effect(kAudioUnitType_MusicEffect);
    ASSERT_EQ(effect.status, noErr);
    ASSERT_EQ(AudioUnitGetPropertyInfo(effect.unit, kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global,
                                       0, &size, &writable),
              noErr);
    // One entry, since the 0/2 configuration becomes 2/2 as in the table test. The component type
    // alone makes the difference to the instrument above.
    EXPECT_EQ(size, sizeof(AUChannelInfo));
}

TEST_F(CAUPlugTest, InitializePreparesTheConfigurationOfTheFormats)
{
    struct Case
    {
        UInt32 inputs;
        UInt32 outputs;
        OSStatus status;
        std::int32_t configuration; // index in the set's alternatives
        // Expected input and output stream counts. Like the configuration index, they are not read
        // for a refused case.
        std::int32_t streams[2];
    };
    const Case cases[] = {
        {1, 1, noErr, 0, {1, 1}},
        {2, 2, noErr, 1, {2, 2}},
        // The best configuration is 1/1 (a tie with 2/2, the lower index wins), but the
        // host's counts are no entry of the table.
        {1, 2, kAudioUnitErr_FormatNotSupported, -1, {2, 2}},
    };
    for (const Case& c : cases)
    {
        auto plug = MakePlug();
        // Each side is checked by itself here, so 1 in and 2 out are both accepted: each count
        // occurs in some entry. The pair is judged only by DoInitialize.
        ASSERT_EQ(SetFormat(*plug, kAudioUnitScope_Input, 0, c.inputs), noErr);
        ASSERT_EQ(SetFormat(*plug, kAudioUnitScope_Output, 0, c.outputs), noErr);
        // Taken after the formats are set, so that only a setup made by DoInitialize moves the
        // count.
        const int setupsBefore = Filter().setups;
        EXPECT_EQ(plug->DoInitialize(), c.status) << c.inputs << " in, " << c.outputs << " out";
        EXPECT_EQ(plug->IsInitialized(), c.status == noErr);
        if (c.status != noErr)
        {
            // A refusal must come before the filter is touched.
            EXPECT_EQ(Filter().setups, setupsBefore);
            continue;
        }
        ASSERT_GT(Filter().setups, setupsBefore);
        const auto& setup = Filter().lastSetup;
        EXPECT_EQ(setup.ioConfigurationIndex, c.configuration);
        EXPECT_EQ(setup.inputCount, static_cast<std::int32_t>(c.inputs));
        EXPECT_EQ(setup.outputCount, static_cast<std::int32_t>(c.outputs));
        // The test sets no slice size, so the base's default arrives as the block size.
        EXPECT_EQ(setup.maxBlockSize, static_cast<std::int32_t>(AUBase::kDefaultMaxFramesPerSlice));
        EXPECT_EQ(setup.maxVariationCount, 1);
        EXPECT_FALSE(setup.offline);
        EXPECT_EQ(Filter().lastRate, 48000.0);
        EXPECT_EQ(plug->GetInputStreamCount(), c.streams[0]);
        EXPECT_EQ(plug->GetOutputStreamCount(), c.streams[1]);
    }
}

TEST_F(CAUPlugTest, InitializeTakesTheLatencyWithoutTellingTheHost)
{
    auto plug = MakePlug();
    // The filter exists only once the instance does, and its latency has to be in place before
    // DoInitialize reads it.
    Filter().latency = 64;
    int told = 0;
    // The lambda captures nothing, so it converts to the plain function pointer the listener call
    // takes; the counter travels through the user pointer.
    auto listener = [](void* count, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement)
    { ++*static_cast<int*>(count); };
    ASSERT_EQ(plug->AddPropertyListener(kAudioUnitProperty_Latency, listener, &told), noErr);
    EXPECT_EQ(plug->GetReportedLatency(), 0);
    ASSERT_EQ(plug->DoInitialize(), noErr);
    EXPECT_EQ(plug->GetReportedLatency(), 64);
    // The new value is already visible through the getter, yet no property change was sent during
    // initialisation.
    EXPECT_EQ(told, 0);
}

TEST_F(CAUPlugTest, OfflineFlagReachesThePreparation)
{
    auto plug = MakePlug();
    // The flag is set before DoInitialize because the setup handed to the filter carries it;
    // without this property the setup says false.
    const UInt32 on = 1;
    ASSERT_EQ(plug->DispatchSetProperty(kAudioUnitProperty_OfflineRender, kAudioUnitScope_Global, 0, &on, sizeof(on)),
              noErr);
    ASSERT_EQ(plug->DoInitialize(), noErr);
    EXPECT_TRUE(Filter().lastSetup.offline);
}

TEST_F(CAUPlugTest, FormatsOutsideTheTableAreRefusedAndFixedWhileInitialized)
{
    auto plug = MakePlug();
    // The table holds 1/1 and 2/2, so 3 occurs in no entry, and the format in force stays at 2
    // channels.
    EXPECT_EQ(SetFormat(*plug, kAudioUnitScope_Input, 0, 3), kAudioUnitErr_FormatNotSupported);
    EXPECT_EQ(plug->GetStreamFormat(kAudioUnitScope_Input, 0)->mChannelsPerFrame, 2u);
    EXPECT_EQ(SetFormat(*plug, kAudioUnitScope_Output, 0, 1), noErr);
    EXPECT_EQ(plug->GetStreamFormat(kAudioUnitScope_Output, 0)->mChannelsPerFrame, 1u);
    // Put back to 2, because 2 in and 1 out is no pair of the table and would not initialise.
    EXPECT_EQ(SetFormat(*plug, kAudioUnitScope_Output, 0, 2), noErr);

    EXPECT_TRUE(plug->StreamFormatWritable(kAudioUnitScope_Input, 0));
    ASSERT_EQ(plug->DoInitialize(), noErr);
    EXPECT_FALSE(plug->StreamFormatWritable(kAudioUnitScope_Input, 0));
    // One channel would be accepted on an uninitialised unit, so the refusal comes from the
    // initialised state and not from the table.
    EXPECT_NE(SetFormat(*plug, kAudioUnitScope_Input, 0, 1), noErr);
    EXPECT_EQ(plug->GetStreamFormat(kAudioUnitScope_Input, 0)->mChannelsPerFrame, 2u);
    plug->DoCleanup();
    EXPECT_TRUE(plug->StreamFormatWritable(kAudioUnitScope_Input, 0));
}

TEST_F(CAUPlugTest, ElementCountsFollowTheLargestBusListAndAreNotWritable)
{
    auto plug = MakePlug(ThreeInputElements());
    EXPECT_EQ(plug->Inputs().GetNumberOfElements(), 3u);
    EXPECT_EQ(plug->Outputs().GetNumberOfElements(), 1u);
    // The default configuration's bus 0 sets element 0; the others keep the base's format.
    EXPECT_EQ(plug->GetStreamFormat(kAudioUnitScope_Input, 0)->mChannelsPerFrame, 2u);
    // Three input elements face one output here. Below, the product's matching counts allow
    // processing in place, while 1 in and 2 out do not.
    EXPECT_FALSE(plug->ProcessesInPlace());
    for (AudioUnitScope scope : {kAudioUnitScope_Input, kAudioUnitScope_Output})
    {
        EXPECT_FALSE(plug->BusCountWritable(scope));
        const UInt32 count = 2;
        // Trying to set the count checks that the refusal is enforced and not merely reported by
        // BusCountWritable.
        EXPECT_NE(plug->DispatchSetProperty(kAudioUnitProperty_ElementCount, scope, 0, &count, sizeof(count)), noErr);
    }

    auto product = MakePlug();
    EXPECT_EQ(product->Inputs().GetNumberOfElements(), 1u);
    EXPECT_EQ(product->Outputs().GetNumberOfElements(), 1u);
    EXPECT_TRUE(product->ProcessesInPlace());
    // A mono input with a stereo output shows that each side takes its own bus 0 for its format.
    auto widening = MakePlug(MakeSet(MakeLayout({{1, "In"}}, {{2, "Out"}})));
    EXPECT_FALSE(widening->ProcessesInPlace());
    EXPECT_EQ(widening->GetStreamFormat(kAudioUnitScope_Input, 0)->mChannelsPerFrame, 1u);
    EXPECT_EQ(widening->GetStreamFormat(kAudioUnitScope_Output, 0)->mChannelsPerFrame, 2u);
}

TEST_F(CAUPlugTest, InitializeNamesTheElements)
{
    struct Case
    {
        const char* what;
        CProcessInfo layouts;
        std::vector<std::string> inputs;
        std::vector<std::string> outputs;
    };
    // Names come from the buses of the configuration in use. Elements beyond its bus list exist
    // only for another configuration and read "Not Used", so "A", "B" and "C" do not show up. A
    // side without declared buses is called "Main".
    const Case cases[] = {
        {"the product", CProcessInfo(2), {"Input"}, {"Output"}},
        {"one bus, three elements", ThreeInputElements(), {"Guitar", "Not Used", "Not Used"}, {"Main"}},
        {"no declared buses", MakeSet(MakeCounts(2, 2)), {"Main"}, {"Main"}},
    };
    for (const Case& c : cases)
    {
        auto plug = MakePlug(c.layouts);
        // Before initialisation there are no names, which shows that DoInitialize assigns them.
        EXPECT_EQ(Name(plug->Inputs().GetElement(0)), "<none>") << c.what;
        ASSERT_EQ(plug->DoInitialize(), noErr) << c.what;
        ASSERT_EQ(plug->Inputs().GetNumberOfElements(), c.inputs.size()) << c.what;
        for (std::size_t i = 0; i < c.inputs.size(); ++i)
            EXPECT_EQ(Name(plug->Inputs().GetElement(static_cast<UInt32>(i))), c.inputs[i]) << c.what << " in " << i;
        ASSERT_EQ(plug->Outputs().GetNumberOfElements(), c.outputs.size()) << c.what;
        for (std::size_t i = 0; i < c.outputs.size(); ++i)
            EXPECT_EQ(Name(plug->Outputs().GetElement(static_cast<UInt32>(i))), c.outputs[i]) << c.what << " out " << i;
    }
}

TEST_F(CAUPlugTest, ResetResetsTheMainFilter)
{
    auto plug = MakePlug();
    // Compared with the earlier count and not with a fixed number, so resets made during
    // construction do not matter.
    const int before = Filter().resets.load();
    EXPECT_EQ(plug->DoReset(kAudioUnitScope_Global, 0), noErr);
    EXPECT_EQ(Filter().resets.load(), before + 1);
}

TEST_F(CAUPlugTest, EveryParameterGetsAnIndexedHostValue)
{
    auto plug = MakePlug();
    // "Bypass" and 11 filter inputs, then 3 outputs.
    EXPECT_EQ(plug->Globals()->GetNumberOfParameters(), 15u);
    EXPECT_TRUE(plug->Globals()->UsesIndexedParameters());
    AudioUnitParameterValue value = -1.0f;
    // 1 + 11 + 3 makes 15 values with indices 0 to 14, so 14 is the last one that can be read and
    // 15 the first that fails.
    EXPECT_EQ(plug->Globals()->GetParameter(14, value), noErr);
    EXPECT_NE(plug->Globals()->GetParameter(15, value), noErr);
}

TEST_F(CAUPlugTest, NoCoreFailsTheConstruction)
{
    // A null core is no crash and no exception: the object exists, can be destroyed, and reports
    // the failure through its construction status.
    CAUPlug plug(nullptr, nullptr);
    EXPECT_EQ(plug.GetConstructionStatus(), -1);
}

TEST_F(CAUPlugTest, ResizingAStreamArrayKeepsTheStreamsThatStay)
{
    float samples[8] = {};
    std::vector<CAudioStream> streams;
    // Two interleaved streams of 4 samples with stride 2 share the 8 floats: the first takes
    // indices 0, 2, 4 and 6, the second 1, 3, 5 and 7.
    streams.emplace_back(samples, 4, 0, 2);
    streams.emplace_back(samples, 4, 1, 2);
    struct Step
    {
        std::int32_t count;
        std::size_t expected;
    };
    // The steps work on one array in turn: 2 streams grow to 4, shrink to 1 and end at 0, as a
    // negative count is taken as none.
    for (const Step& step : {Step{4, 4}, Step{1, 1}, Step{-3, 0}})
    {
        CAUPlug::ResizeAudioStreamArray(streams, step.count);
        ASSERT_EQ(streams.size(), step.expected);
        if (!streams.empty())
        {
            EXPECT_EQ(streams[0].GetData(), samples);
            EXPECT_EQ(streams[0].GetStride(), 2);
            EXPECT_EQ(streams[0].GetLength(), 4);
        }
        if (streams.size() > 1)
        {
            EXPECT_EQ(streams[1].GetOffset(), 1);
        }
        for (std::size_t i = 2; i < streams.size(); ++i)
        {
            // Streams added by growing are empty and own nothing until something assigns them
            // data.
            EXPECT_EQ(streams[i].GetData(), nullptr);
            EXPECT_EQ(streams[i].GetLength(), 0);
            EXPECT_FALSE(streams[i].GetOwnsData());
        }
    }
}

TEST_F(CAUPlugTest, OtherHostsGetTheBaseElements)
{
    // The test runner is not Live.
    ASSERT_FALSE(CAUPlug::IsHostLive());
    auto plug = MakePlug();
    // A failed cast is the expected result: the elements are the plain ones, which offer no layout
    // tags of their own.
    EXPECT_EQ(dynamic_cast<CAUPlug::CAUPlugInputElement*>(plug->GetIOElement(kAudioUnitScope_Input, 0)), nullptr);
    EXPECT_EQ(dynamic_cast<CAUPlug::CAUPlugOutputElement*>(plug->GetIOElement(kAudioUnitScope_Output, 0)), nullptr);
    EXPECT_EQ(plug->GetIOElement(kAudioUnitScope_Input, 0)->GetChannelLayoutTags(nullptr), 0u);
}

TEST_F(CAUPlugTest, LiveElementsOfferTheirTagsAndKeepMatchingLayouts)
{
    auto plug = MakePlug();
    const std::vector<AudioChannelLayoutTag> tags{kAudioChannelLayoutTag_UseChannelDescriptions};
    // Built directly, because in this process the unit does not create these elements itself, as
    // the test above shows.
    CAUPlug::CAUPlugInputElement input(*plug, &tags);
    CAUPlug::CAUPlugOutputElement output(*plug, &tags);
    for (AUIOElement* element : std::initializer_list<AUIOElement*>{&input, &output})
    {
        ASSERT_EQ(element->SetStreamFormat(MakeFormat(2)), noErr);
        // With a null pointer the call returns just the number of tags; the second call also
        // writes them.
        EXPECT_EQ(element->GetChannelLayoutTags(nullptr), 1u);
        AudioChannelLayoutTag offered = 0xFFFFFFFFu;
        EXPECT_EQ(element->GetChannelLayoutTags(&offered), 1u);
        EXPECT_EQ(offered, kAudioChannelLayoutTag_UseChannelDescriptions);

        // Without a layout of its own the element offers the default for its count.
        alignas(AudioChannelLayout) unsigned char bytes[AudioChannelLayoutSize(4)] = {};
        // A layout ends in an array of varying length, so it lives in an aligned byte buffer with
        // room for 4 descriptions.
        auto* layout = reinterpret_cast<AudioChannelLayout*>(bytes);
        bool writable = false;
        // A null layout asks for the size only, which is checked against the buffer before
        // anything is written into it.
        const UInt32 size = element->GetAudioChannelLayout(nullptr, writable);
        ASSERT_GT(size, 0u);
        ASSERT_LE(size, sizeof(bytes));
        EXPECT_EQ(element->GetAudioChannelLayout(layout, writable), size);
        EXPECT_TRUE(writable);
        EXPECT_EQ(layout->mChannelLayoutTag, kAudioChannelLayoutTag_Stereo);

        struct Case
        {
            AudioChannelLayoutTag tag;
            UInt32 descriptions;
            OSStatus status;
        };
        // The element has 2 channels, so mono, 5.1 with its 6, and 3 descriptions are refused.
        // Stereo stands last on purpose: it replaces the accepted layout before it and is the one
        // the check after the loop looks for.
        const Case cases[] = {
            {kAudioChannelLayoutTag_Mono, 0, kAudioUnitErr_InvalidPropertyValue},
            {kAudioChannelLayoutTag_MPEG_5_1_A, 0, kAudioUnitErr_InvalidPropertyValue},
            // The tag the element offers: its descriptions give the count.
            {kAudioChannelLayoutTag_UseChannelDescriptions, 3, kAudioUnitErr_InvalidPropertyValue},
            {kAudioChannelLayoutTag_UseChannelDescriptions, 2, noErr},
            {kAudioChannelLayoutTag_Stereo, 0, noErr},
        };
        for (const Case& c : cases)
        {
            std::memset(bytes, 0, sizeof(bytes));
            layout->mChannelLayoutTag = c.tag;
            layout->mNumberChannelDescriptions = c.descriptions;
            EXPECT_EQ(element->SetAudioChannelLayout(*layout), c.status) << std::hex << c.tag;
        }
        // The last accepted layout is kept.
        std::memset(bytes, 0, sizeof(bytes));
        // The buffer was cleared first, so the tag read back comes from the element and not from
        // the last case.
        element->GetAudioChannelLayout(layout, writable);
        EXPECT_EQ(layout->mChannelLayoutTag, kAudioChannelLayoutTag_Stereo);

        // A layout that no longer fits the channel count gives way to the default.
        ASSERT_EQ(element->SetStreamFormat(MakeFormat(1)), noErr);
        element->GetAudioChannelLayout(layout, writable);
        EXPECT_EQ(layout->mChannelLayoutTag, kAudioChannelLayoutTag_Mono);
        EXPECT_EQ(element->RemoveAudioChannelLayout(), noErr);
    }
}

TEST_F(CAUPlugTest, ConfigurationChangeWaitsForTheBlockInProgress)
{
    auto plug = MakePlug();
    ASSERT_EQ(plug->DoInitialize(), noErr);
    std::atomic<bool> holding{false};
    std::atomic<bool> blockEnded{false};
    std::thread block(
        [&]
        {
            // The lock is taken before the flag is raised, so once the main thread sees the flag,
            // the mutex is surely held.
            Corvel::System::CScopedLock processing(plug->GetInternals().GetProcessingMutex());
            holding = true;
            // The pause gives the main thread time to reach the mutex. A change that did not wait
            // would return while blockEnded is still false.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Set while the lock is still held, so whoever gets the mutex next finds it true.
            blockEnded = true;
        });
    while (!holding.load())
        std::this_thread::yield();
    plug->OnIOConfigurationChanged();
    // The arrays changed only once the block had let go of the processing mutex.
    EXPECT_TRUE(blockEnded.load());
    // The check above is an EXPECT, so a failure still leads here; destroying a thread that has
    // not been joined would end the program.
    block.join();
    EXPECT_EQ(plug->GetOutputStreamCount(), 2);
}
