/*
 * Pins down the helper functions that give a plug-in its AAX codes and choose which of its bus
 * layouts are offered. Most tests walk a table of inputs with hand-written expected values, so a
 * changed rule shows up as one named row. The stem tests also sweep past the edges of their table
 * to prove that unlisted input is refused. The configuration and side-chain tests build a process
 * info from short layout descriptions and compare the chosen alternatives by index, so the order
 * in which the alternatives are stored matters.
 */
#include "CorvelExt/AAXPlugin/AAXPluginUtils.h"

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Tests/CorvelExt/AAXPlugin/AAXLayoutTestSupport.h"

#include <gtest/gtest.h>

namespace CorvelExt::AAXPlugin
{
namespace
{

using TestSupport::CLayout;
using TestSupport::MakeLayout;
using TestSupport::MakeSet;

TEST(AAXStem, EveryVariantAndChannelCountGivesItsTableCode)
{
    // Everything not listed has no layout.
    const std::map<std::pair<int, int>, std::uint32_t> listed = {
        {{0, 0}, 0xFF9C0000u}, {{0, 1}, 0x1u},      {{0, 2}, 0x10002u},  {{0, 3}, 0x20003u},
        {{0, 4}, 0x40004u},    {{0, 5}, 0x50005u},  {{0, 6}, 0x60006u},  {{0, 7}, 0x80007u},
        {{0, 8}, 0xA0008u},    {{0, 9}, 0x140009u}, {{0, 10}, 0xD000Au}, {{0, 16}, 0x130010u},
        {{1, 4}, 0x30004u},    {{1, 6}, 0x70006u},  {{1, 7}, 0x90007u},  {{1, 8}, 0xC0008u},
        {{1, 9}, 0x120009u},   {{2, 4}, 0xE0004u},  {{2, 7}, 0xB0007u},
    };
    // The sweep goes beyond the listed variants and counts on both sides, so a code returned for a
    // pair missing from the table fails here too.
    for (int variant = -1; variant <= 3; ++variant)
        for (int channels = -2; channels <= 18; ++channels)
        {
            const auto found = listed.find({variant, channels});
            const std::uint32_t expected = found != listed.end() ? found->second : 0x7FFFFFFFu;
            EXPECT_EQ(Stem(variant, channels), expected)
                << "variant " << variant << ", " << channels << " channels";
        }
    // This checks the table itself, not the function: 0x10002 & 0xFFFF is 2, the stereo count, and
    // 0xD000A gives 10.
    for (const auto& [key, code] : listed)
        EXPECT_EQ(code & 0xFFFFu, std::uint32_t(key.second)) << "the low 16 bits carry the channel count";
    // The extreme counts lie far outside the sweep and must be refused as well, not wrap round to
    // a listed pair.
    EXPECT_EQ(Stem(0, std::numeric_limits<std::int32_t>::max()), kNoStemFormat);
    EXPECT_EQ(Stem(0, std::numeric_limits<std::int32_t>::min()), kNoStemFormat);
}

TEST(AAXStem, VariantChannelRules)
{
    // Each row holds the same channel counts as the stem table above lists for that variant, so a
    // new stem format has to be added in both tests.
    const std::set<int> allowed[3] = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16},
        {4, 6, 7, 8, 9},
        {4, 7},
    };
    for (int variant = 0; variant < 3; ++variant)
        for (int channels = 0; channels <= 20; ++channels)
            EXPECT_EQ(VariantAllowsChannels(variant, channels), allowed[variant].count(channels) == 1)
                << "variant " << variant << ", " << channels << " channels";
    // Counts 4 and 7 are allowed in all three variants, so a false result here can only come from
    // the variant being out of range.
    for (int channels : {1, 4, 7})
    {
        EXPECT_FALSE(VariantAllowsChannels(3, channels));
        EXPECT_FALSE(VariantAllowsChannels(-1, channels));
    }
}

TEST(AAXCategory, ProductCategoryNumbersMapThroughTheTable)
{
    // Several numbers share a result: 0 and 6 both give 8192, 1 and 12 both give 2048. A zero is a
    // legitimate entry for 2, 3 and 11, so callers cannot take it as a sign of a bad number.
    const std::uint32_t expected[13] = {8192, 2048, 0, 0, 2, 1, 8192, 64, 16, 8, 32, 0, 2048};
    for (int number = 0; number < 13; ++number)
        EXPECT_EQ(GetAAXCategory(number), expected[number]) << "category " << number;
    // 13 is the first number past the table and -1 the last before it; both give zero.
    for (int number : {-1, 13, 100, std::numeric_limits<int>::min()})
        EXPECT_EQ(GetAAXCategory(number), 0u) << "category " << number;
}

TEST(AAXFourCharCode, LastFourDecimalDigitsPaddedWithZeros)
{
    // Packs four characters with the first in the highest byte, so "2345" becomes 0x32333435. The
    // array has five elements because of the terminator.
    auto code = [](const char(&text)[5])
    {
        return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
               (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
    };
    struct Case
    {
        std::int32_t n;
        std::uint32_t expected;
    };
    // The minus sign counts as a character of the decimal text: -5 is padded to "00-5", while
    // -1234 keeps its last four characters and loses the sign. The minimum value ends in 3648, so
    // it must be turned into text without being negated first, which would overflow.
    const Case cases[] = {
        {12, 0x30303132u},
        {31, 0x30303331u},
        {1031, 0x31303331u},
        {12345, code("2345")},
        {1003, code("1003")},
        {7, code("0007")},
        {0, code("0000")},
        {1000, code("1000")},
        {9999, code("9999")},
        {-5, code("00-5")},
        {-1234, code("1234")},
        {std::numeric_limits<std::int32_t>::max(), code("3647")},
        {std::numeric_limits<std::int32_t>::min(), code("3648")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FourCharCodeFromNumber(c.n), c.expected) << c.n;
}

TEST(AAXUsableConfigurations, OnePerChannelPairInAscendingOrderPreferringSideChainThenMoreOutputs)
{
    struct Case
    {
        const char* what;
        std::vector<CLayout> alternatives;
        std::vector<std::int32_t> expected;
    };
    // Expected values are indices into the alternatives, sorted by input and then output channels
    // of the first buses. In the ascending row the pairs are (2,2), (2,1) and (1,2), which gives
    // 2, 1, 0. When two alternatives share a pair, a side chain decides first, then the number of
    // output buses, and a full tie keeps the earlier one.
    const Case cases[] = {
        {"mono and stereo", {{{1}, {1}}, {{2}, {2}}}, {0, 1}},
        {"ascending by inputs, then outputs", {{{2}, {2}}, {{2}, {1}}, {{1}, {2}}}, {2, 1, 0}},
        {"a later side-chain twin replaces", {{{2}, {2}}, {{2, 1}, {2}}}, {1}},
        {"an earlier side-chain twin stays", {{{2, 1}, {2}}, {{2}, {2}}}, {0}},
        {"more output buses replace", {{{2}, {2}}, {{2}, {2, 2}}}, {1}},
        {"fewer output buses do not", {{{2}, {2, 2}}, {{2}, {2}}}, {0}},
        {"side chain beats more output buses", {{{2, 1}, {2}}, {{2}, {2, 2, 2}}}, {0}},
        {"both side-chained: more outputs win", {{{2, 2}, {2}}, {{2, 1}, {2, 4}}}, {1}},
        {"an exact twin keeps the first", {{{2}, {2}}, {{2}, {2}}}, {0}},
        {"a 10-channel bus is not usable", {{{10}, {10}}, {{2}, {2}}}, {1}},
        {"a 10-channel side chain is not usable", {{{2, 10}, {2}}}, {}},
        {"a bus without channels is not usable", {{{2, 0}, {2}}, {{1}, {1}}}, {1}},
        {"9-channel buses are usable", {{{9}, {9}}}, {0}},
        {"without buses, 8 default channels are usable",
         {{{}, {}, 8, 8}, {{}, {}, 9, 2}, {{}, {}, 2, 9}},
         {0}},
        {"without buses the key is the default counts", {{{}, {}, 2, 2}, {{2}, {2}}}, {0}},
        {"the key is the first bus, not the sum", {{{2, 1}, {2}}, {{3}, {2}}}, {0, 1}},
        {"an output-only alternative", {{{}, {2}, 0, -1}, {{1}, {1}}}, {0, 1}},
    };
    for (const Case& c : cases)
    {
        // The own configuration is plain stereo and usable, yet the row with only a 10-channel
        // side chain expects an empty list: once alternatives exist, the own configuration is no
        // fallback.
        Corvel::Audio::DSP::CProcessInfo set = MakeSet({{2}, {2}}, {});
        set.configurations.GetVector().SetSize(static_cast<std::int32_t>(c.alternatives.size()));
        for (std::size_t k = 0; k < c.alternatives.size(); ++k)
            set.configurations.GetVector()[static_cast<std::int32_t>(k)] = MakeLayout(c.alternatives[k]);
        EXPECT_EQ(GetUsableIOConfigurations(set), c.expected) << c.what;
    }
}

TEST(AAXUsableConfigurations, WithoutAlternativesTheOwnConfigurationIsIndexZero)
{
    // Even a layout that no alternative could use: the own configuration is not filtered.
    for (const CLayout& main : {CLayout{{2}, {2}}, CLayout{{12}, {12}}, CLayout{{}, {}, 0, 0}})
        EXPECT_EQ(GetUsableIOConfigurations(MakeSet(main, {})), std::vector<std::int32_t>{0});
}

TEST(AAXSideChain, MoreThanOneInputBusIsASideChain)
{
    struct Case
    {
        CLayout layout;
        bool sideChain;
    };
    // Only input buses count. Four default input channels without a bus are no side chain, and
    // neither is a second output bus.
    const Case cases[] = {
        {{{2}, {2}}, false},       {{{2, 1}, {2}}, true},  {{{2, 2, 2}, {2}}, true},
        {{{}, {2}, 4, -1}, false}, {{{2}, {2, 2}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasSideChainInput(MakeLayout(c.layout)), c.sideChain);
}

TEST(AAXSideChain, SupportedWhenAnyAlternativeOrTheOwnConfigurationHasOne)
{
    const CLayout plain{{2}, {2}};
    const CLayout sideChained{{2, 1}, {2}};
    EXPECT_FALSE(SupportsSideChain(MakeSet(plain, {})));
    EXPECT_TRUE(SupportsSideChain(MakeSet(sideChained, {})));
    EXPECT_FALSE(SupportsSideChain(MakeSet(plain, {plain, plain})));
    // The side-chained layout stands last here and first in the next check, so looking at just one
    // end of the list would fail one of them.
    EXPECT_TRUE(SupportsSideChain(MakeSet(plain, {plain, sideChained})));
    EXPECT_TRUE(SupportsSideChain(MakeSet(plain, {sideChained, plain})));
    // With alternatives only they count, not the own configuration.
    EXPECT_FALSE(SupportsSideChain(MakeSet(sideChained, {plain})));
}

} // namespace
} // namespace CorvelExt::AAXPlugin
