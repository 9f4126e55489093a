/*
 * Runs the plug-in description against recording fakes and compares the recorded calls, properties
 * and results with literal values. The first fixture calls DescribeEffect with a product it fills
 * itself; the second calls GetEffectDescriptions, which gets its layouts from a filter made by a
 * test factory. Options and failure fields must be set before the run, as the fakes only record
 * what happens during it. Many expectations are type identifiers read as four digits: the third is
 * the position of the layout in the list of alternatives, the last the stem variant, so "0031" is
 * alternative 3 in variant 1.
 */
#include "CorvelExt/AAXPlugin/AAXPluginDescribe.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CDynamicParamsValues.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CProcessInfo.h"
#include "CorvelExt/AAXPlugin/AAXPluginUtils.h"
#include "CorvelExt/AAXPlugin/CAAXPluginAlgo.h"
#include "Graphics/AbbreviateText.h"
#include "PluginsFilters/StrumfoldProduct.h"
#include "Tests/CorvelExt/AAXPlugin/AAXDescribeTestDoubles.h"
#include "Tests/CorvelExt/AAXPlugin/AAXLayoutTestSupport.h"
#include "Tests/CorvelExt/AAXPlugin/AAXTestProduct.h"

#include <gtest/gtest.h>

namespace CorvelExt::AAXPlugin
{
namespace
{

namespace DSP = Corvel::Audio::DSP;
using TestSupport::CFakeComponent;
using TestSupport::CFakeEffect;
using TestSupport::CFakeFeatureInfo;
using TestSupport::CLayout;
using TestSupport::CScopedAssertRecorder;
using TestSupport::MakeSet;

constexpr AAX_CTypeID kMaker = AAX_FourCC("frnd");
constexpr AAX_CTypeID kProduct = AAX_FourCC("Tst1");
constexpr AAX_EProperty kSideChainProperty = 116;

// The tests only need its address, to compare it with the creator registered in the effect.
AAX_IEffectParameters* CreateNothing()
{
    return nullptr;
}

// The four characters of a code, highest byte first.
std::string CodeText(AAX_CPropertyValue value)
{
    // Made unsigned so that the shift by 24 brings in zeros and not copies of the sign bit.
    // 0x30303130 gives the bytes 30, 30, 31, 30, which read "0010".
    const auto code = static_cast<std::uint32_t>(value);
    return {char(code >> 24), char((code >> 16) & 0xFF), char((code >> 8) & 0xFF), char(code & 0xFF)};
}

// A component without the property comes in as -1 and turns into four 0xFF bytes, so it cannot
// pass for a number made of digits.
std::vector<std::string> CodeTexts(const std::vector<AAX_CPropertyValue>& values)
{
    std::vector<std::string> texts;
    for (AAX_CPropertyValue value : values)
        texts.push_back(CodeText(value));
    return texts;
}

// What one run leaves behind. A test may prepare the effect's failure fields before handing it to
// Describe. The reports are copied here because the recorder ends with the run.
struct CDescribed
{
    AAX_Result result = AAX_SUCCESS;
    CFakeEffect effect;
    std::vector<std::pair<std::string, std::string>> reports;
};

// GoogleTest builds a new fixture for each test, so changed options do not reach the next one.
// Inside a test that loops over cases they do carry over, so each case sets every option it
// depends on.
class AAXDescribeEffect : public ::testing::Test
{
protected:
    AAXDescribeEffect() : m_Info("Ferrand Audio", "Test Tone", "1.0", "", "", 0, "Tone")
    {
        // The product only points to the information, so m_Info has to live as long as the product
        // is used. Both are members of the fixture.
        product.productInfo = &m_Info;
        // This product's option bytes: both type identifiers, no extra AudioSuite property,
        // decimal codes, no property 308.
        product.manufacturerID = kMaker;
        product.productID = kProduct;
        product.createParameters = &CreateNothing;
    }

    // Without featureInfo the description knows nothing of the host's stem formats and has to
    // decide by its built-in rules.
    void Describe(CDescribed& out, const DSP::IProcessInfo& set,
                  const AAX_IFeatureInfo* featureInfo = nullptr)
    {
        // Installed just for this call, so a test that calls the description directly needs a
        // recorder of its own.
        CScopedAssertRecorder recorder;
        out.result = DescribeEffect(set, &out.effect, featureInfo, product);
        out.reports = recorder.reports;
    }

    CAAXProductDescription product;

private:
    DSP::CFilterProductInfo m_Info;
};

TEST_F(AAXDescribeEffect, MonoAndStereoAlternativesWithoutFeatureInformationGiveComponentsZeroAndTen)
{
    CDescribed d;
    // The first braces are the main layout, the second the alternatives, each written as input
    // buses and then output buses. {{1}, {1}} is one mono bus in each direction.
    Describe(d, MakeSet({{2}, {2}}, {{{1}, {1}}, {{2}, {2}}}));
    ASSERT_EQ(d.result, AAX_SUCCESS);
    EXPECT_TRUE(d.reports.empty());
    ASSERT_EQ(d.effect.components.size(), 2u);
    EXPECT_EQ(CodeTexts(d.effect.ComponentProperty(AAX_eProperty_PlugInID_Native)),
              (std::vector<std::string>{"0000", "0010"}));
    // The AudioSuite number is the native one plus 1000, so 10 becomes 1010.
    EXPECT_EQ(CodeTexts(d.effect.ComponentProperty(AAX_eProperty_PlugInID_AudioSuite)),
              (std::vector<std::string>{"1000", "1010"}));
    // The low 16 bits of a stem code are its channel count: 0x10002 has two channels.
    EXPECT_EQ(d.effect.ComponentProperty(AAX_eProperty_InputStemFormat),
              (std::vector<AAX_CPropertyValue>{0x1, 0x10002}));
    EXPECT_EQ(d.effect.ComponentProperty(AAX_eProperty_OutputStemFormat),
              (std::vector<AAX_CPropertyValue>{0x1, 0x10002}));

    // Both components must show the same calls in the same order, as field numbers and ports do
    // not depend on the channel count.
    for (const CFakeComponent* component : d.effect.components)
    {
        // The first number of each line is the field index. The MIDI output is named after the
        // product with " Out" added, and 65535 is a mask with its 16 low bits set. A single bus in
        // each direction gives neither a side chain nor an auxiliary stem.
        const std::vector<std::string> expectedCalls = {
            "DataInPort 0 4 1",
            "DataInPort 1 8 1",
            "AudioIn 2",
            "AudioOut 3",
            "BufferLength 4",
            "MIDINode 5 0 Test Tone 65535",
            "MIDINode 6 1 Test Tone Out 65535",
            "ProcessProc",
        };
        EXPECT_EQ(component->calls, expectedCalls);
        EXPECT_EQ(component->procedure, &AAXProcessProc);
        EXPECT_EQ(component->initProc, nullptr);
        EXPECT_EQ(component->background, nullptr);
        EXPECT_EQ(component->Property(AAX_eProperty_ManufacturerID), AAX_CPropertyValue(kMaker));
        EXPECT_EQ(component->Property(AAX_eProperty_ProductID), AAX_CPropertyValue(kProduct));
        EXPECT_EQ(component->Property(60), 1);
        EXPECT_EQ(component->Property(110), std::nullopt) << "byte 19 is set in this product";
    }
    // One component descriptor was made up front as a check and never added.
    EXPECT_EQ(d.effect.made.size(), 3u);
}

TEST_F(AAXDescribeEffect, ConfigurationThreeVariantOneIsNumberedThirtyOne)
{
    CDescribed d;
    // The alternatives are listed out of channel order on purpose of the check below: components
    // are described by channel pair, yet each keeps the number of its place in this list.
    Describe(d, MakeSet({{4}, {4}}, {{{1}, {1}}, {{2}, {2}}, {{2}, {1}}, {{4}, {4}}}));
    ASSERT_EQ(d.result, AAX_SUCCESS);
    // Usable order is by channel pair: (1,1)=0, (2,1)=2, (2,2)=1, (4,4)=3; the quad layout
    // gets variants 0 and 1, variant 2 is not known without feature information.
    EXPECT_EQ(CodeTexts(d.effect.ComponentProperty(AAX_eProperty_PlugInID_Native)),
              (std::vector<std::string>{"0000", "0020", "0010", "0030", "0031"}));
    ASSERT_FALSE(d.effect.components.empty());
    // The last component is the quad layout in variant 1.
    const CFakeComponent* quad = d.effect.components.back();
    // 3 * 10 + 1 = 31, written as the characters "0031". The AudioSuite code is 1031, so only its
    // first character differs.
    EXPECT_EQ(quad->Property(AAX_eProperty_PlugInID_Native), 0x30303331);
    EXPECT_EQ(quad->Property(AAX_eProperty_PlugInID_AudioSuite), 0x31303331);
    EXPECT_EQ(quad->Property(AAX_eProperty_InputStemFormat), 0x30004);
    EXPECT_EQ(quad->Property(AAX_eProperty_OutputStemFormat), 0x30004);
    // The number is written in decimal with leading zeros, one character per digit: 12 gives
    // "0012".
    EXPECT_EQ(FourCharCodeFromNumber(12), 0x30303132u);
}

TEST_F(AAXDescribeEffect, RawNumbersCountVariantsAcrossAllConfigurations)
{
    product.options.aaxRawTypeIDs = true;
    CDescribed d;
    // With three alternatives the variant counts in steps of 3, so the quad layout at position 2
    // gets 2 and, in variant 1, 1 * 3 + 2 = 5. As the position stays below 3, no two pairs share a
    // number.
    Describe(d, MakeSet({{4}, {4}}, {{{1}, {1}}, {{2}, {2}}, {{4}, {4}}}));
    ASSERT_EQ(d.result, AAX_SUCCESS);
    // n = v * 3 + d: (0,0), (1,0), (2,0), (2,1).
    EXPECT_EQ(d.effect.ComponentProperty(AAX_eProperty_PlugInID_Native),
              (std::vector<AAX_CPropertyValue>{0, 1, 2, 5}));
    // Raw AudioSuite numbers are offset by 4096 and not by 1000: 5 becomes 4101.
    EXPECT_EQ(d.effect.ComponentProperty(AAX_eProperty_PlugInID_AudioSuite),
              (std::vector<AAX_CPropertyValue>{4096, 4097, 4098, 4101}));
}

TEST_F(AAXDescribeEffect, OptionBytesChooseTheTypeIdentifiers)
{
    // The three switches, then the expected native identifier, AudioSuite identifier and property
    // 110. An empty optional means that the property must be absent, not 0.
    struct Case
    {
        bool native, audioSuite, omitExtra;
        std::optional<AAX_CPropertyValue> p13, p14, p110;
    };
    const AAX_CPropertyValue native = 0x30303130;     // "0010"
    const AAX_CPropertyValue audioSuite = 0x31303130; // "1010"
    // Property 110 appears only if the AudioSuite identifier is on and the omit switch is off. The
    // native switch has no influence on it.
    const Case cases[] = {
        {true, true, true, native, audioSuite, std::nullopt},
        {true, true, false, native, audioSuite, 1},
        {false, true, false, std::nullopt, audioSuite, 1},
        {true, false, false, native, std::nullopt, std::nullopt},
        {false, false, true, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
    {
        product.options.aaxNativeTypeID = c.native;
        product.options.aaxAudioSuiteTypeID = c.audioSuite;
        product.options.aaxOmitAudioSuiteProperty = c.omitExtra;
        CDescribed d;
        Describe(d, MakeSet({{2}, {2}}, {{{1}, {1}}, {{2}, {2}}}));
        // The number of components stays two even when both identifiers are switched off: the
        // options change properties, not which layouts are described.
        ASSERT_EQ(d.effect.components.size(), 2u);
        // Mono is described first, so index 1 is the stereo component.
        const CFakeComponent* stereo = d.effect.components[1];
        const std::string label =
            std::to_string(c.native) + std::to_string(c.audioSuite) + std::to_string(c.omitExtra);
        EXPECT_EQ(stereo->Property(AAX_eProperty_PlugInID_Native), c.p13) << label;
        EXPECT_EQ(stereo->Property(AAX_eProperty_PlugInID_AudioSuite), c.p14) << label;
        EXPECT_EQ(stereo->Property(110), c.p110) << label;
    }
}

TEST_F(AAXDescribeEffect, StemFormatAcceptanceFollowsTheHostsAnswerByProperty)
{
    using Formats = std::map<AAX_EProperty, AAX_CPropertyValue>;
    struct Case
    {
        const char* what;
        std::optional<CFakeFeatureInfo> info;
        AAX_EStemFormat format;
        bool accepted;
    };
    const auto byProperty = [](Formats formats)
    { return CFakeFeatureInfo(AAX_SUCCESS, AAX_eSupportLevel_ByProperty, std::move(formats)); };
    // An entry in the host's map decides before the built-in rules: value 2 accepts a format they
    // refuse and value 1 refuses one they accept. Without an entry the built-in rules answer. Quad
    // variant 2, 0xE0004, is looked up under the key 0x120009, so an entry under its own code has
    // no effect. Entries do not count either if the level is not by property or the level call
    // fails.
    const Case cases[] = {
        {"no information, mono", std::nullopt, 0x1, true},
        {"no information, no channels", std::nullopt, AAX_EStemFormat(0xFF9C0000u), true},
        {"no information, the invalid code", std::nullopt, 0x7FFFFFFF, false},
        {"no information, 10 channels", std::nullopt, 0xD000A, false},
        {"no information, quad variant 2", std::nullopt, 0xE0004, false},
        {"no information, 9 channels variant 1", std::nullopt, 0x120009, false},
        {"quad variant 2 asked as 0x120009", byProperty({{0x120009, 2}}), 0xE0004, true},
        {"0x120009 with another value", byProperty({{0x120009, 1}}), 0xE0004, false},
        {"0xE0004 itself is not asked", byProperty({{0xE0004, 2}}), 0xE0004, false},
        {"no entry falls back", byProperty({}), 0x10002, true},
        {"no entry falls back and refuses", byProperty({}), 0xD000A, false},
        {"an entry refuses a known code", byProperty({{0x10002, 1}}), 0x10002, false},
        {"an entry accepts a newer code", byProperty({{0xD000A, 2}}), 0xD000A, true},
        {"support level not by property",
         CFakeFeatureInfo(AAX_SUCCESS, AAX_eSupportLevel_Supported, Formats{{0xD000A, 2}}), 0xD000A, false},
        {"support level call fails",
         CFakeFeatureInfo(AAX_ERROR_UNIMPLEMENTED, AAX_eSupportLevel_ByProperty, Formats{{0xD000A, 2}}),
         0xD000A, false},
        {"no property map", CFakeFeatureInfo(AAX_SUCCESS, AAX_eSupportLevel_ByProperty, std::nullopt), 0x1,
         true},
    };
    // An empty optional is passed as a null pointer, which means no information at all and not an
    // empty answer.
    for (const Case& c : cases)
        EXPECT_EQ(AcceptsStemFormat(c.info ? &*c.info : nullptr, c.format), c.accepted) << c.what;
}

TEST_F(AAXDescribeEffect, QuadVariantTwoIsDescribedOnlyWhenTheHostSupportsIt)
{
    using Formats = std::map<AAX_EProperty, AAX_CPropertyValue>;
    struct Case
    {
        const char* what;
        std::optional<CFakeFeatureInfo> info;
        std::vector<std::string> numbers;
    };
    // The host answers under 0x120009, the key for quad variant 2. Variants 0 and 1 have no entry
    // and are accepted by the built-in rules in all three cases.
    const Case cases[] = {
        {"no answer", std::nullopt, {"0000", "0001"}},
        {"supported",
         CFakeFeatureInfo(AAX_SUCCESS, AAX_eSupportLevel_ByProperty, Formats{{0x120009, 2}}),
         {"0000", "0001", "0002"}},
        {"disabled",
         CFakeFeatureInfo(AAX_SUCCESS, AAX_eSupportLevel_ByProperty, Formats{{0x120009, 3}}),
         {"0000", "0001"}},
    };
    for (const Case& c : cases)
    {
        CDescribed d;
        // Without alternatives the main layout is the only configuration and takes position 0, so
        // just the last digit changes.
        Describe(d, MakeSet({{4}, {4}}, {}), c.info ? &*c.info : nullptr);
        EXPECT_EQ(CodeTexts(d.effect.ComponentProperty(AAX_eProperty_PlugInID_Native)), c.numbers) << c.what;
        // The comparison above does not stop the test on a mismatch, so the size is checked before
        // the third component is read.
        if (c.numbers.size() == 3 && d.effect.components.size() == 3)
        {
            EXPECT_EQ(d.effect.components[2]->Property(AAX_eProperty_InputStemFormat), 0xE0004);
        }
    }
}

TEST_F(AAXDescribeEffect, SideChainTwinIsPreferredAndDeclared)
{
    CDescribed d;
    // Both alternatives have a stereo main bus in each direction; the second adds a mono input bus
    // as side chain. Only that one is described, and its number "0010" shows that it keeps
    // position 1.
    Describe(d, MakeSet({{2}, {2}}, {{{2}, {2}}, {{2, 1}, {2}}}));
    ASSERT_EQ(d.result, AAX_SUCCESS);
    ASSERT_EQ(d.effect.components.size(), 1u);
    // A missing identifier becomes 0 and so four null characters, which fail the comparison
    // instead of ending in an access to an empty optional.
    EXPECT_EQ(CodeText(d.effect.components[0]->Property(AAX_eProperty_PlugInID_Native).value_or(0)), "0010");
    const auto& calls = d.effect.components[0]->calls;
    // Counted, since the side chain must be declared once and not merely be present.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SideChainIn 7"), 1);
    ASSERT_NE(d.effect.properties, nullptr);
    EXPECT_EQ(d.effect.properties->Get(kSideChainProperty), 1);
}

TEST_F(AAXDescribeEffect, EffectPropertiesFollowSideChainAndOptionByte21)
{
    struct Case
    {
        bool sideChain;
        bool property308;
    };
    // The four combinations show that the two properties do not depend on each other. Each is
    // either 1 or absent, while property 309 is 1 in all four.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}})
    {
        product.options.aaxEffectProperty308 = c.property308;
        CDescribed d;
        Describe(d, c.sideChain ? MakeSet({{2}, {2}}, {{{2, 1}, {2}}}) : MakeSet({{2}, {2}}, {{{2}, {2}}}));
        ASSERT_NE(d.effect.properties, nullptr);
        EXPECT_EQ(d.effect.properties->Get(kSideChainProperty),
                  c.sideChain ? std::optional<int>(1) : std::nullopt);
        EXPECT_EQ(d.effect.properties->Get(308), c.property308 ? std::optional<int>(1) : std::nullopt);
        EXPECT_EQ(d.effect.properties->Get(309), 1);
    }
}

TEST_F(AAXDescribeEffect, UnusableAlternativesAreLeftOutAndNoneLeftIsUnimplemented)
{
    CDescribed some;
    // The ten-channel layout is dropped, but the stereo one still gets "0010": leaving out a
    // layout does not renumber those after it.
    Describe(some, MakeSet({{2}, {2}}, {{{10}, {10}}, {{2}, {2}}}));
    ASSERT_EQ(some.result, AAX_SUCCESS);
    EXPECT_EQ(CodeTexts(some.effect.ComponentProperty(AAX_eProperty_PlugInID_Native)),
              (std::vector<std::string>{"0010"}));

    CDescribed none;
    // In the second alternative the main buses are plain stereo; the twelve-channel extra input
    // bus alone makes it unusable. With no alternative left the description ends in an error.
    Describe(none, MakeSet({{2}, {2}}, {{{10}, {10}}, {{2, 12}, {2}}}));
    EXPECT_EQ(none.result, AAX_ERROR_UNIMPLEMENTED);
    EXPECT_TRUE(none.effect.components.empty());
}

TEST_F(AAXDescribeEffect, OwnTenChannelConfigurationHasNoAcceptedStemWithoutFeatureInformation)
{
    CDescribed d;
    // Here ten channels are the main layout and there are no alternatives. The result is success
    // with no component added, so success alone does not mean that something was described.
    Describe(d, MakeSet({{10}, {10}}, {}));
    EXPECT_EQ(d.result, AAX_SUCCESS);
    EXPECT_TRUE(d.effect.components.empty());
}

TEST_F(AAXDescribeEffect, AuxiliaryOutputsKeepTheVariantOnlyWhenAsWideAsTheMainOutput)
{
    // Holds a single entry, the key for quad variant 2. Other formats have no entry and fall back
    // to the built-in rules.
    const CFakeFeatureInfo everything(AAX_SUCCESS, AAX_eSupportLevel_ByProperty, {{{0x120009, 2}}});
    CDescribed d;
    Describe(d, MakeSet({{4}, {4, 4, 2}}, {}), &everything);
    // Variants 1 and 2 fail the channel rule on the stereo bus.
    ASSERT_EQ(d.effect.components.size(), 1u);
    // "Out 0" is the main output and not an auxiliary stem, so the list starts at "Out 1".
    EXPECT_EQ(d.effect.components[0]->auxStems,
              (std::vector<std::pair<AAX_EStemFormat, std::string>>{{0x40004, "Out 1"}, {0x10002, "Out 2"}}));

    CDescribed quad;
    // The second output is as wide as the main one, so it takes over the component's variant and
    // its stem code changes along with it.
    Describe(quad, MakeSet({{4}, {4, 4}}, {}), &everything);
    ASSERT_EQ(quad.effect.components.size(), 3u);
    // The stem codes of four channels in variants 0, 1 and 2, in this order.
    const AAX_EStemFormat expected[3] = {0x40004, 0x30004, 0xE0004};
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(quad.effect.components[v]->auxStems,
                  (std::vector<std::pair<AAX_EStemFormat, std::string>>{{expected[v], "Out 1"}}))
            << "variant " << v;

    CDescribed mixed;
    // Seven channels in the main output and four in the second: the main stem runs through its
    // three variants while the narrower bus keeps the four-channel code of variant 0.
    Describe(mixed, MakeSet({{7}, {7, 4}}, {}));
    ASSERT_EQ(mixed.effect.components.size(), 3u);
    for (const CFakeComponent* component : mixed.effect.components)
        EXPECT_EQ(component->auxStems,
                  (std::vector<std::pair<AAX_EStemFormat, std::string>>{{0x40004, "Out 1"}}));
    EXPECT_EQ(mixed.effect.ComponentProperty(AAX_eProperty_OutputStemFormat),
              (std::vector<AAX_CPropertyValue>{0x80007, 0x90007, 0xB0007}));
}

TEST_F(AAXDescribeEffect, ConfigurationsWithoutBusesUseTheirResolvedDefaultCounts)
{
    struct Case
    {
        const char* what;
        CLayout layout;
        std::vector<AAX_CPropertyValue> inputStems;
        std::vector<AAX_CPropertyValue> outputStems;
    };
    // With no buses the last two numbers are the default input and output counts. 0 and 0 become
    // stereo in both directions, 0 and 4 become four in and four out. Four channels give two
    // components, one for each variant accepted without feature information.
    const Case cases[] = {
        {"stereo", {{}, {}, 2, 2}, {0x10002}, {0x10002}},
        {"no channels at all resolve to stereo", {{}, {}, 0, 0}, {0x10002}, {0x10002}},
        {"an instrument takes its outputs as inputs", {{}, {}, 0, 4}, {0x40004, 0x30004}, {0x40004, 0x30004}},
    };
    for (const Case& c : cases)
    {
        CDescribed d;
        Describe(d, MakeSet(c.layout, {}));
        EXPECT_EQ(d.effect.ComponentProperty(AAX_eProperty_InputStemFormat), c.inputStems) << c.what;
        EXPECT_EQ(d.effect.ComponentProperty(AAX_eProperty_OutputStemFormat), c.outputStems) << c.what;
    }
}

TEST_F(AAXDescribeEffect, CreatorsAreRegisteredAndAFailureIsReportedWithoutStopping)
{
    CDescribed d;
    Describe(d, MakeSet({{2}, {2}}, {}));
    ASSERT_EQ(d.effect.procs.count(kAAX_ProcPtrID_Create_EffectParameters), 1u);
    // The creator is stored as an untyped pointer, so the function's address has to be cast for
    // the comparison.
    EXPECT_EQ(d.effect.procs[kAAX_ProcPtrID_Create_EffectParameters],
              reinterpret_cast<void*>(&CreateNothing));
    EXPECT_EQ(d.effect.procs.count(kAAX_ProcPtrID_Create_EffectGUI), 0u) << "no editor yet";

    CDescribed failing;
    // The registration is refused, yet the component is still described and the result stays
    // success. The refusal shows only in the reports.
    failing.effect.addProcPtrResult = AAX_ERROR_INVALID_ARGUMENT;
    Describe(failing, MakeSet({{2}, {2}}, {}));
    EXPECT_EQ(failing.result, AAX_SUCCESS);
    EXPECT_EQ(failing.effect.components.size(), 1u);
    ASSERT_EQ(failing.reports.size(), 1u);
    // A report names the reporting source and the text of the condition that did not hold.
    EXPECT_EQ(failing.reports[0],
              (std::pair<std::string, std::string>{"AAXPluginDescribe", "err == AAX_SUCCESS"}));
}

TEST_F(AAXDescribeEffect, MissingDescriptorsEndTheDescription)
{
    CDescribed noneAtAll;
    // Not even the descriptor made as a check can be created, so nothing is added.
    noneAtAll.effect.componentsLeft = 0;
    Describe(noneAtAll, MakeSet({{2}, {2}}, {{{1}, {1}}, {{2}, {2}}}));
    EXPECT_EQ(noneAtAll.result, AAX_ERROR_NULL_OBJECT);
    EXPECT_TRUE(noneAtAll.effect.components.empty());

    // The check and the first component succeed, the second cannot be made.
    CDescribed runsOut;
    runsOut.effect.componentsLeft = 2;
    Describe(runsOut, MakeSet({{2}, {2}}, {{{1}, {1}}, {{2}, {2}}}));
    EXPECT_EQ(runsOut.result, AAX_ERROR_NULL_OBJECT);
    // The component added before the descriptors ran out stays in the effect: an error does not
    // undo earlier steps.
    EXPECT_EQ(runsOut.effect.components.size(), 1u);

    // The call below goes past Describe, which would have installed a recorder.
    CScopedAssertRecorder recorder;
    EXPECT_EQ(DescribeEffect(MakeSet({{2}, {2}}, {}), nullptr, nullptr, product), AAX_ERROR_NULL_OBJECT);
}

TEST_F(AAXDescribeEffect, ComponentWithoutPropertyMapIsReportedAndLeftWithoutProcedure)
{
    CDescribed d;
    // Components are still made, but their NewPropertyMap returns null.
    d.effect.componentMaps = false;
    Describe(d, MakeSet({{2}, {2}}, {}));
    EXPECT_EQ(d.result, AAX_SUCCESS);
    ASSERT_EQ(d.effect.components.size(), 1u);
    // The component is added and the result is success, so the missing procedure and the report
    // are the only traces of the failure.
    EXPECT_EQ(d.effect.components[0]->procedure, nullptr);
    ASSERT_EQ(d.reports.size(), 1u);
    EXPECT_EQ(d.reports[0].second, "properties");
}

TEST_F(AAXDescribeEffect, RefusedComponentBecomesTheResultAndIsReported)
{
    CDescribed d;
    // Unlike a refused creator, a refused component changes the result. Both are reported in the
    // same way.
    d.effect.addComponentResult = AAX_ERROR_INVALID_ARGUMENT;
    Describe(d, MakeSet({{2}, {2}}, {}));
    EXPECT_EQ(d.result, AAX_ERROR_INVALID_ARGUMENT);
    ASSERT_EQ(d.reports.size(), 1u);
    EXPECT_EQ(d.reports[0].second, "err == AAX_SUCCESS");
}

TEST_F(AAXDescribeEffect, FailedComponentCallsAreReportedAndTheComponentGoesOn)
{
    CScopedAssertRecorder recorder;
    CFakeEffect effect;
    // Made through the effect so that the effect owns it; the local pointer needs no delete.
    AAX_IComponentDescriptor* made = effect.NewComponentDescriptor();
    auto* component = static_cast<CFakeComponent*>(made);
    // The text is a prefix and so matches both data ports. This gives the two reports expected
    // below, while the later calls succeed and the procedure is registered.
    component->failing = "DataInPort";
    DescribeComponent(TestSupport::MakeLayout({{2}, {2}}), component, 10, 0, false, product);
    EXPECT_EQ(component->procedure, &AAXProcessProc);
    EXPECT_EQ(recorder.reports.size(), 2u);
    for (const auto& report : recorder.reports)
        EXPECT_EQ(report, (std::pair<std::string, std::string>{"AAXPluginDescribe", "err == AAX_SUCCESS"}));
}

TEST_F(AAXDescribeEffect, MonoComponentFollowsTheLoneConfigurationWhenOffered)
{
    struct Case
    {
        const char* what;
        bool offered;
        CLayout main;
        std::vector<std::string> numbers;
    };
    // The stereo layout uses number 0, so the mono component gets 1. Quad considers the variants
    // 0, 1 and 2 and has the last one refused without feature information, which leaves 3 for
    // mono.
    const Case cases[] = {
        {"stereo, offered", true, {{2}, {2}}, {"0000", "0001"}},
        {"stereo, not offered", false, {{2}, {2}}, {"0000"}},
        {"already mono", true, {{1}, {1}}, {"0000"}},
        // The mono number follows the last number considered, even a refused one.
        {"quad", true, {{4}, {4}}, {"0000", "0001", "0003"}},
    };
    for (const Case& c : cases)
    {
        product.offersMonoComponent = c.offered;
        CDescribed d;
        Describe(d, MakeSet(c.main, {}));
        EXPECT_EQ(CodeTexts(d.effect.ComponentProperty(AAX_eProperty_PlugInID_Native)), c.numbers) << c.what;
        // Only cases where a mono component is expected are looked at. It is added last, so back()
        // finds it. The empty check keeps back() valid after a failed comparison.
        if (c.numbers.size() > 1 && c.offered && !d.effect.components.empty())
        {
            EXPECT_EQ(d.effect.components.back()->Property(AAX_eProperty_InputStemFormat), 0x1) << c.what;
            EXPECT_EQ(d.effect.components.back()->Property(AAX_eProperty_OutputStemFormat), 0x1) << c.what;
        }
    }
    // Two usable configurations: no mono component.
    product.offersMonoComponent = true;
    CDescribed two;
    // Stereo gives one component and quad two. A mono component would make it four.
    Describe(two, MakeSet({{2}, {2}}, {{{2}, {2}}, {{4}, {4}}}));
    EXPECT_EQ(two.effect.components.size(), 3u);
}

TEST_F(AAXDescribeEffect, PageTablesAreTheXmlFilesOfTheDataFolder)
{
    namespace fs = std::filesystem;
    const char* base = std::getenv("CORVEL_TEST_TMP");
    // The seed in the name can repeat between runs, so the folder is removed before use to clear
    // what an earlier run may have left.
    const fs::path root =
        fs::path(base != nullptr ? base : fs::temp_directory_path().string()) /
        ("aax-page-tables-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(root);
    const fs::path tables = root / "PageTables";
    // A folder with the right ending, to show that only files are taken. The call also creates the
    // folders above it.
    fs::create_directories(tables / "nested.xml");
    // Just a.xml and e.xml qualify: the ending is compared with its case, which leaves out b.XML,
    // and it must be the last one, which leaves out c.xml.bak.
    for (const char* name : {"a.xml", "b.XML", "c.xml.bak", "d.txt", "e.xml"})
        std::fclose(std::fopen((tables / name).c_str(), "w"));

    // The product keeps only the pointer, so root must stay alive and unchanged through both runs.
    product.dataFolderPath = root.c_str();
    CDescribed d;
    Describe(d, MakeSet({{2}, {2}}, {}));
    ASSERT_FALSE(d.effect.resources.empty());
    // The directory comes first and with its full path; the files after it are bare names.
    EXPECT_EQ(d.effect.resources[0], (std::pair<AAX_EResourceType, std::string>{
                                         AAX_eResourceType_PageTableDirectory, tables.string()}));
    std::vector<std::string> files;
    for (std::size_t i = 1; i < d.effect.resources.size(); ++i)
    {
        EXPECT_EQ(d.effect.resources[i].first, AAX_eResourceType_PageTable);
        files.push_back(d.effect.resources[i].second);
    }
    // The order in which a folder is listed is not specified, so the names are sorted before
    // comparing.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"a.xml", "e.xml"}));

    // Without the PageTables folder not even the directory is registered, and its absence does not
    // end the test's description.
    fs::remove_all(tables);
    CDescribed missing;
    Describe(missing, MakeSet({{2}, {2}}, {}));
    EXPECT_TRUE(missing.effect.resources.empty());
    fs::remove_all(root);
}

TEST_F(AAXDescribeEffect, NamesAreAddedLineByLine)
{
    CDescribed d;
    Describe(d, MakeSet({{2}, {2}}, {}));
    // The full name is followed by the short name for the lengths 16, 12, 8 and 4. "Tone" has four
    // characters and so fits each of them unshortened.
    EXPECT_EQ(d.effect.names, (std::vector<std::string>{"Test Tone", "Tone", "Tone", "Tone", "Tone"}));
}

TEST(AAXEffectNames, SuffixesAreReplacedAndEachNameFitsItsLength)
{
    struct Case
    {
        const char* name;
        const char* shortName;
        const char* longName; // after the replacements
        const char* shortBase;
    };
    // The stereo suffix is dropped, mono becomes " M" in the long name and vanishes from the short
    // one, and dual becomes " Dual" in both. This holds with and without the space before the
    // bracket. An empty short name is replaced by the long name after its replacements, as
    // "Strumfold" shows.
    const Case cases[] = {
        {"Strumfold (Stereo)", "Strum (Stereo)", "Strumfold", "Strum"},
        {"Strumfold (Mono)", "Strum(Mono)", "Strumfold M", "Strum"},
        {"Strumfold(Mono)", "Strum (Mono)", "Strumfold M", "Strum"},
        {"Strumfold (Dual)", "Strum(Dual)", "Strumfold Dual", "Strum Dual"},
        {"Strumfold(Stereo)", "", "Strumfold", "Strumfold"},
        {"Ferrand's Strumfold Deluxe Guitar Tone Shaper", "QZ Strumfold Deluxe",
         "Ferrand's Strumfold Deluxe Guitar Tone Shaper", "QZ Strumfold Deluxe"},
    };
    for (const Case& c : cases)
    {
        const DSP::CFilterProductInfo info("Maker", c.name, "1", "", "", 0, c.shortName);
        // Copied into a string in the same statement, because the object returned by
        // MakeEffectNames is gone after it.
        const std::string names = MakeEffectNames(info).GetString();
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Cuts at each line break. The text after the last one is added below the loop, so four
        // breaks give five lines.
        for (std::size_t end; (end = names.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(names.substr(start, end - start));
        lines.push_back(names.substr(start));
        ASSERT_EQ(lines.size(), 5u) << c.name;
        // The expected text comes from the same shortening function, so this line checks which
        // base and which length are used, not how a name is shortened.
        EXPECT_EQ(lines[0], Corvel::Graphics::AbbreviateText(c.longName, 31)) << c.name;
        const std::int32_t lengths[4] = {16, 12, 8, 4};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(lines[1 + i], Corvel::Graphics::AbbreviateText(c.shortBase, lengths[i])) << c.name;
        // Checks the limit itself, independently of the shortening function.
        EXPECT_LE(lines[0].size(), 31u);
        for (int i = 0; i < 4; ++i)
            EXPECT_LE(lines[1 + i].size(), std::size_t(lengths[i])) << c.name;
        // Leaves out the 45-character name, the only one in the table that has to be shortened.
        if (std::string(c.longName).size() <= 31)
        {
            EXPECT_EQ(lines[0], c.longName) << "a fitting long name stays whole";
        }
    }
}

// A filter that only offers layouts: what the description reads of the product's filter.
class CLayoutFilter : public DSP::CBaseCoreDSPFilter
{
public:
    // Create takes no arguments, so the layouts reach the filter through this pointer. It must
    // point to a living object when Create runs, since it is dereferenced there.
    static inline const DSP::CProcessInfo* nextLayouts = nullptr;
    // Goes up in the constructor and down in the destructor, so 0 after a description shows that
    // its filter was destroyed.
    static inline int alive = 0;

    static DSP::IFilter* Create() { return new CLayoutFilter(*nextLayouts); }
    static DSP::IFilter* CreateNone() { return nullptr; }

    // Copies the layouts, so the reference given out by GetIOConfigurations stays valid as long as
    // the filter.
    explicit CLayoutFilter(const DSP::CProcessInfo& layouts) : m_Layouts(layouts) { ++alive; }
    ~CLayoutFilter() override { --alive; }

    DSP::IFilter* Clone() const override { return nullptr; }
    const DSP::IConstFilterProductInfo& GetProductInfo() const override
    {
        // The information comes from the product linked into the tests. Expected names and
        // identifiers below are therefore read from the product and not written out.
        return PluginsFilters::GetFilterProductInfo();
    }
    const DSP::IProcessInfo& GetIOConfigurations() const override { return m_Layouts; }
    const DSP::OutputParamsValues& GetOutputParamsValues() const override { return m_Outputs; }

private:
    DSP::CProcessInfo m_Layouts;
    DSP::CDynamicParamsValues m_Outputs{0};
};

class AAXEffectDescriptions : public ::testing::Test
{
protected:
    void UseLayouts(const DSP::CProcessInfo& layouts)
    {
        // The tests pass temporaries, which end with the call. The copy in the fixture gives the
        // static pointer something that lasts until the test is over.
        m_Layouts = layouts;
        CLayoutFilter::nextLayouts = &m_Layouts;
        TestSupport::SetTestFilterFactory(&CLayoutFilter::Create);
    }
    // The factory is shared by the whole program, so it is reset here to keep this filter out of
    // other tests.
    ~AAXEffectDescriptions() override { TestSupport::SetTestFilterFactory(nullptr); }

private:
    DSP::CProcessInfo m_Layouts;
};

// A text without a line break gives one line, and an empty text gives one empty line.
std::vector<std::string> Lines(const char* text)
{
    std::vector<std::string> lines;
    std::string all = text;
    std::size_t start = 0;
    for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(all.substr(start, end - start));
    lines.push_back(all.substr(start));
    return lines;
}

TEST_F(AAXEffectDescriptions, TheProductsEffectIsPublishedUnderPrefixAndModuleName)
{
    UseLayouts(MakeSet({{2}, {2}}, {{{1}, {1}}, {{2}, {2}}}));
    TestSupport::CFakeCollection collection;
    CScopedAssertRecorder recorder;
    EXPECT_EQ(GetEffectDescriptions(&collection), AAX_SUCCESS);
    EXPECT_TRUE(recorder.reports.empty());
    EXPECT_EQ(CLayoutFilter::alive, 0) << "the temporary filter is destroyed";

    ASSERT_EQ(collection.added.size(), 1u);
    // The effect's identifier is the product's prefix, a dot and the name of the test module.
    EXPECT_EQ(collection.added[0].first,
              std::string(PluginsFilters::GetEffectIDPrefix()) + ".AAXPluginTests");
    const CFakeEffect& effect = *collection.added[0].second;
    const DSP::IConstFilterProductInfo& info = PluginsFilters::GetFilterProductInfo();
    EXPECT_EQ(effect.categories, (std::vector<std::uint32_t>{GetAAXCategory(info.GetCategory())}));
    // The same five lines are expected twice, as names of the effect and as names of the package.
    const std::vector<std::string> names = Lines(MakeEffectNames(info).GetString());
    EXPECT_EQ(effect.names, names);
    EXPECT_EQ(collection.packageNames, names);
    EXPECT_EQ(collection.manufacturer, info.GetVendor());
    EXPECT_EQ(collection.packageVersion, 1);
    EXPECT_EQ(CodeTexts(effect.ComponentProperty(AAX_eProperty_PlugInID_Native)),
              (std::vector<std::string>{"0000", "0010"}));
    EXPECT_EQ(
        effect.ComponentProperty(AAX_eProperty_ManufacturerID),
        (std::vector<AAX_CPropertyValue>(2, AAX_CPropertyValue(PluginsFilters::GetAAXManufacturerID()))));
    EXPECT_EQ(effect.ComponentProperty(AAX_eProperty_ProductID),
              (std::vector<AAX_CPropertyValue>(2, AAX_CPropertyValue(PluginsFilters::GetAAXProductID()))));
    EXPECT_NE(effect.procs.count(kAAX_ProcPtrID_Create_EffectParameters), 0u);
}

TEST_F(AAXEffectDescriptions, TheHostsStemFormatAnswerIsAskedForAndUsed)
{
    UseLayouts(MakeSet({{4}, {4}}, {}));
    struct Case
    {
        std::optional<std::map<AAX_EProperty, AAX_CPropertyValue>> formats;
        std::vector<std::string> numbers;
    };
    // In the last case the entry refuses 0x30004, which is quad variant 1. Variant 0 has no entry
    // and is accepted by the built-in rules, so one component remains.
    const Case cases[] = {
        {std::nullopt, {"0000", "0001"}},
        {std::map<AAX_EProperty, AAX_CPropertyValue>{{0x120009, 2}}, {"0000", "0001", "0002"}},
        {std::map<AAX_EProperty, AAX_CPropertyValue>{{0x30004, 1}}, {"0000"}},
    };
    for (const Case& c : cases)
    {
        TestSupport::CFakeDescriptionHost host;
        host.formats = c.formats;
        TestSupport::CFakeCollection collection;
        // The collection only borrows the host, which is declared before it and so outlives it.
        collection.host = &host;
        EXPECT_EQ(GetEffectDescriptions(&collection), AAX_SUCCESS);
        // The host is asked once for each description, also in the first case, where it has no
        // answer.
        EXPECT_EQ(host.asked, (std::vector<AAX_Feature_UID>{AAX_eFeature_StemFormat}));
        ASSERT_EQ(collection.added.size(), 1u);
        EXPECT_EQ(CodeTexts(collection.added[0].second->ComponentProperty(AAX_eProperty_PlugInID_Native)),
                  c.numbers);
    }
}

TEST_F(AAXEffectDescriptions, FailuresBeforeTheEffectIsAddedEndTheDescription)
{
    CScopedAssertRecorder recorder;
    EXPECT_EQ(GetEffectDescriptions(nullptr), AAX_ERROR_NULL_OBJECT);

    TestSupport::CFakeCollection noDescriptor;
    noDescriptor.givesDescriptor = false;
    EXPECT_EQ(GetEffectDescriptions(&noDescriptor), AAX_ERROR_NULL_OBJECT);
    EXPECT_TRUE(noDescriptor.added.empty());

    // The factory works but returns no filter. No package name is recorded, so this failure comes
    // before anything is written to the collection.
    TestSupport::SetTestFilterFactory(&CLayoutFilter::CreateNone);
    TestSupport::CFakeCollection noFilter;
    EXPECT_EQ(GetEffectDescriptions(&noFilter), AAX_ERROR_NULL_OBJECT);
    EXPECT_TRUE(noFilter.added.empty());
    EXPECT_TRUE(noFilter.packageNames.empty());

    // Twelve channels are not usable, so the effect's own description fails. The error is passed
    // on and the collection gets neither an effect nor a manufacturer.
    UseLayouts(MakeSet({{2}, {2}}, {{{12}, {12}}}));
    TestSupport::CFakeCollection unusable;
    EXPECT_EQ(GetEffectDescriptions(&unusable), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_TRUE(unusable.added.empty());
    EXPECT_EQ(unusable.manufacturer, "");
    // The filter is destroyed on the failing path as well.
    EXPECT_EQ(CLayoutFilter::alive, 0);
}

TEST_F(AAXEffectDescriptions, RefusedEffectIsReportedAndTheRestStillDescribed)
{
    UseLayouts(MakeSet({{2}, {2}}, {}));
    TestSupport::CFakeCollection collection;
    // The refusal is returned at the end and reported once. Manufacturer, package names and
    // version are still set, as the checks below show.
    collection.addEffectResult = AAX_ERROR_DUPLICATE_EFFECT_ID;
    CScopedAssertRecorder recorder;
    EXPECT_EQ(GetEffectDescriptions(&collection), AAX_ERROR_DUPLICATE_EFFECT_ID);
    EXPECT_EQ(recorder.reports, (std::vector<std::pair<std::string, std::string>>{
                                    {"AAXPluginDescribe", "result == AAX_SUCCESS"}}));
    EXPECT_EQ(collection.manufacturer, PluginsFilters::GetFilterProductInfo().GetVendor());
    EXPECT_EQ(collection.packageNames.size(), 5u);
    EXPECT_EQ(collection.packageVersion, 1);
}

} // namespace
} // namespace CorvelExt::AAXPlugin
