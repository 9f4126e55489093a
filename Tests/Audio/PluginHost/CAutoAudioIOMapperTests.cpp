/*
 * Checks how CAutoAudioIOMapper turns a requested channel and bus layout into one that suits a
 * plug-in, and how its factory hands out such mappers by name and interface. Plugin and Request
 * build the two arguments of Adjust, and the result is compared as a complete record against
 * another Request. The mappers are const and Adjust returns its answer, so one mapper can serve
 * repeated calls. Objects from the factory arrive as void pointers and go back through
 * DestroyObject with the interface they were made for.
 */
#include "Audio/PluginHost/CAutoAudioIOMapper.h"

#include "Audio/DSP/CProcessInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace Corvel::Audio::DSP {
namespace {

// A plug-in description with the given channel counts and bus counts.
CProcessInfo Plugin(std::int32_t inputs, std::int32_t outputs, std::int32_t inputBuses, std::int32_t outputBuses)
{
    CProcessInfo info(inputs, outputs);
    // Bus counts are set apart from channel counts, so the table below can vary the buses while
    // the plug-in keeps its 4 x 6 channels.
    info.inputBuses.GetVector().SetSize(inputBuses, true);
    info.outputBuses.GetVector().SetSize(outputBuses, true);
    return info;
}

// Bus counts default to zero, which is also what a case expects back when the mapper leaves the
// buses alone. Requests and expected results share one rate and block size, so cases differ in
// counts only.
CAudioInitInfo Request(std::int32_t inputs, std::int32_t outputs, std::int32_t inputBuses = 0,
                       std::int32_t outputBuses = 0)
{
    CAudioInitInfo info;
    info.sampleRate = 48000.0;
    info.maxBlockSize = 256;
    info.inputChannels = inputs;
    info.outputChannels = outputs;
    info.inputBuses = inputBuses;
    info.outputBuses = outputBuses;
    return info;
}

TEST(CAutoAudioIOMapper, ReconcilesUnequalChannelCountsWithThePluginBuses)
{
    struct Case
    {
        const char* name;
        CAudioInitInfo requested;
        std::int32_t pluginInputBuses;
        std::int32_t pluginOutputBuses;
        std::int32_t minInputs;
        std::int32_t minOutputs;
        CAudioInitInfo expected;
    };
    // Equal counts leave the buses alone. When one side has more channels and the plug-in has
    // several buses there, that bus count is raised to the plug-in's: 4 x 2 gets 2 input buses,
    // while a request for 3 keeps 3. With a single bus there, both sides drop to the smaller
    // count, so 4 x 2 becomes 2 x 2. Mono to stereo goes up to 2 x 2 instead. Minimums come first:
    // 2 x 2 with an output minimum of 4 turns into 2 x 4, then back into 2 x 2.
    const Case cases[] = {
        {"equal counts pass", Request(2, 2, 1, 1), 2, 1, 0, 0, Request(2, 2, 1, 1)},
        {"side-chain input bus", Request(4, 2), 2, 1, 0, 0, Request(4, 2, 2, 0)},
        {"side-chain bus already asked", Request(4, 2, 3, 1), 2, 1, 0, 0, Request(4, 2, 3, 1)},
        {"one bus each", Request(4, 2), 1, 1, 0, 0, Request(2, 2, 1, 1)},
        {"several output buses", Request(2, 6, 1, 1), 1, 3, 0, 0, Request(2, 6, 1, 3)},
        {"outputs without inputs", Request(0, 4), 1, 2, 0, 0, Request(0, 4, 0, 2)},
        {"fewer inputs, one bus each", Request(2, 6), 1, 1, 0, 0, Request(2, 2, 1, 1)},
        {"mono in, stereo out", Request(1, 2), 1, 2, 0, 0, Request(2, 2, 1, 1)},
        {"minimums raise", Request(1, 1), 1, 1, 2, 2, Request(2, 2)},
        {"minimum makes counts unequal", Request(2, 2), 1, 1, 0, 4, Request(2, 2, 1, 1)},
        {"every channel stays every channel", Request(-1, -1), 2, 1, 2, 2, Request(-1, -1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A count of -1 is exempt from the minimums: the last case asks for at least 2 and still
        // gets -1 back.
        const CAutoAudioIOMapper mapper(c.minInputs, c.minOutputs);
        const CProcessInfo plugin = Plugin(4, 6, c.pluginInputBuses, c.pluginOutputBuses);
        // The four further Adjust calls in the message run only when the check fails.
        EXPECT_TRUE(mapper.Adjust(plugin, c.requested) == c.expected)
            << mapper.Adjust(plugin, c.requested).inputChannels << " "
            << mapper.Adjust(plugin, c.requested).outputChannels << " "
            << mapper.Adjust(plugin, c.requested).inputBuses << " " << mapper.Adjust(plugin, c.requested).outputBuses;
    }
}

TEST(CAutoAudioIOMapper, TheNextAdjusterRunsFirst)
{
    const CAutoAudioIOMapper first(0, 2);
    // The mapper gets the address of the first one, which is declared earlier and therefore
    // outlives it.
    const CAutoAudioIOMapper mapper(0, 0, &first);
    const CProcessInfo plugin = Plugin(2, 2, 1, 2);
    // The first one turns 1 x 1 into 1 x 2, which this one then runs in stereo.
    EXPECT_TRUE(first.Adjust(plugin, Request(1, 1)) == Request(1, 2, 0, 2));
    // The order shows in the result: run before the other, this mapper would leave 1 x 1 alone,
    // and the minimum would then give 1 x 2 with two output buses.
    EXPECT_TRUE(mapper.Adjust(plugin, Request(1, 1)) == Request(2, 2, 1, 1));
    EXPECT_TRUE(CAutoAudioIOMapper().Adjust(plugin, Request(1, 1)) == Request(1, 1));
}

TEST(CAutoAudioIOMappingFactory, MakesMappersOnlyForItsNameAndInterface)
{
    const CAutoAudioIOMapper prototype(3, 3);
    const CAutoAudioIOMappingFactory factory(&prototype);
    // A wrong name, a foreign interface, and null in either place each yield null.
    EXPECT_EQ(factory.CreateObject("AudioInit", IAudioInitConfig::kInterfaceID, nullptr), nullptr);
    EXPECT_EQ(factory.CreateObject("AudioInitConfig", "{00000000-0000-0000-0000-000000000000}", nullptr), nullptr);
    EXPECT_EQ(factory.CreateObject(nullptr, IAudioInitConfig::kInterfaceID, nullptr), nullptr);
    EXPECT_EQ(factory.CreateObject("AudioInitConfig", nullptr, nullptr), nullptr);

    std::unique_ptr<Runtime::IClonableNamedObjectsFactory> copy(factory.Clone());
    ASSERT_NE(copy, nullptr);
    // The copy has to carry the prototype's minimums as well: both factories raise 1 x 1 to 3 x 3,
    // even past the plug-in's own 2 channels. The casts give both list elements one type, without
    // which the braced list could not be deduced.
    for (const Runtime::INamedObjectsFactory* source : {static_cast<const Runtime::INamedObjectsFactory*>(&factory),
                                                         static_cast<const Runtime::INamedObjectsFactory*>(copy.get())})
    {
        void* object = source->CreateObject("AudioInitConfig", IAudioInitConfig::kInterfaceID, nullptr);
        ASSERT_NE(object, nullptr);
        // The void pointer stands for the requested interface, so it is cast to exactly that type
        // and not to the mapper class.
        const auto* config = static_cast<IAudioInitConfig*>(object);
        EXPECT_TRUE(config->Adjust(Plugin(2, 2, 1, 1), Request(1, 1)) == Request(3, 3));
        EXPECT_TRUE(source->DestroyObject(object, IAudioInitConfig::kInterfaceID));
    }

    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(factory.NewNameIterator());
    ASSERT_NE(names, nullptr);
    names->First();
    ASSERT_FALSE(names->IsEnd());
    EXPECT_STREQ(names->GetCurrent(), "AudioInitConfig");
    names->Next();
    EXPECT_TRUE(names->IsEnd());

    // Without a prototype: no minimums.
    const CAutoAudioIOMappingFactory plain;
    void* object = plain.CreateObject("AudioInitConfig", IAudioInitConfig::kInterfaceID, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(static_cast<IAudioInitConfig*>(object)->Adjust(Plugin(2, 2, 1, 1), Request(1, 1)) == Request(1, 1));
    plain.DestroyObject(object, IAudioInitConfig::kInterfaceID);
}

} // namespace
} // namespace Corvel::Audio::DSP
