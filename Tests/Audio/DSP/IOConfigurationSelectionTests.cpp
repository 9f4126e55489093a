/*
 * Checks how a channel request is matched against a set of I/O layouts, and how bus counts, bus
 * widths and table sizes are read from them. MakeLayout, MakeSet and MakeBusLayout build the
 * inputs: a CProcessInfo is itself a layout through its CIOConfiguration base and also holds a
 * list of alternatives. An index of 0 or more names an alternative, while a search result of -1
 * means that none was chosen and the default applies. Many tests run a table of rows through one
 * function, with a label or trace naming the row that fails.
 */
#include "Audio/DSP/IOConfigurationSelection.h"

#include "Audio/DSP/CProcessInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

namespace Corvel::Audio::Plugin {
namespace {

using DSP::CIOConfiguration;
using DSP::CProcessInfo;

struct CLayout
{
    std::int32_t inputs;
    std::int32_t outputs;
    std::int32_t busesPerDirection = -1; // -1: the one bus per direction built from counts
};

CIOConfiguration MakeLayout(const CLayout& layout)
{
    CIOConfiguration configuration(layout.inputs, layout.outputs);
    // Zero is a real request and empties both bus lists, so the marker for leaving them alone has
    // to be negative. Resizing does not fill in channel counts; tests that read those use
    // MakeBusLayout.
    if (layout.busesPerDirection >= 0)
    {
        configuration.inputBuses.GetVector().SetSize(layout.busesPerDirection);
        configuration.outputBuses.GetVector().SetSize(layout.busesPerDirection);
    }
    return configuration;
}

// The alternatives keep the order of the list, so a row's expected index is a position in it. With
// defaultIndex at -1 the set's own layout is the default.
CProcessInfo MakeSet(CLayout main, std::initializer_list<CLayout> alternatives, std::int32_t defaultIndex = -1)
{
    CProcessInfo set(main.inputs, main.outputs);
    // The cast selects the assignment of the base part, so main's bus lists reach the set without
    // touching its alternatives or default index.
    static_cast<CIOConfiguration&>(set) = MakeLayout(main);
    set.configurations.GetVector().SetSize(static_cast<std::int32_t>(alternatives.size()));
    std::int32_t k = 0;
    for (const CLayout& layout : alternatives)
        set.configurations.GetVector()[k++] = MakeLayout(layout);
    set.defaultConfigurationIndex = defaultIndex;
    return set;
}

// The search first brings the request into the default's range, then passes over layouts with too
// few channels on either side, and takes the smallest sum of surplus channels among the rest.
TEST(FindBestIOConfiguration, ChoosesExactMatchOrSmallestExcess)
{
    struct Case
    {
        const char* what;
        CProcessInfo set;
        // Negative counts stand for the default's: with default index 1 over {1, 1} and {2, 2}, -1
        // reads as 2, not as the 8 of the set itself.
        std::int32_t inputs, outputs, inputBuses, outputBuses;
        std::int32_t expected;
    };
    // For a request of 1 in and 1 out, {2, 2} has an excess of 1 + 1 = 2 and {4, 4} one of 3 + 3 =
    // 6, so index 0 wins. A request of 6 and 6 is first cut to the default's 2 and 2, which makes
    // {2, 2} exact although {8, 8} would hold all six. In the equal excess rows with buses, both
    // layouts exceed by 4 and the bus count decides in either order.
    const Case cases[] = {
        {"exact match wins at once", MakeSet({2, 2}, {{2, 2}, {1, 1}}), 1, 1, 0, 0, 1},
        {"smallest excess among wider layouts", MakeSet({2, 2}, {{2, 2}, {4, 4}}), 1, 1, 0, 0, 0},
        {"no alternatives", MakeSet({2, 2}, {}), 1, 1, 0, 0, -1},
        {"negative request takes the default's counts", MakeSet({2, 2}, {{1, 1}, {2, 2}}), -1, -1, 0, 0, 1},
        {"request above the default is limited to it", MakeSet({2, 2}, {{1, 1}, {2, 2}, {8, 8}}), 6, 6, 0, 0, 1},
        {"too few outputs is never chosen", MakeSet({2, 2}, {{2, 1}, {1, 2}}), 2, 2, 0, 0, -1},
        {"too few inputs skipped, wider kept", MakeSet({2, 2}, {{1, 2}, {2, 2}}), 2, 1, 0, 0, 1},
        {"excess at the starting bound is unusable", MakeSet({1, 1}, {{4, 4}}), 1, 1, 0, 0, -1},
        {"first of equal excess stays", MakeSet({2, 2}, {{2, 1}, {1, 2}}), 1, 1, 0, 0, 0},
        {"default index names an alternative", MakeSet({8, 8}, {{1, 1}, {2, 2}}, 1), -1, -1, 0, 0, 1},
        {"default index past the list falls back to the set", MakeSet({2, 2}, {{2, 2}}, 7), -1, -1, 0, 0, 0},
        {"bus request 0 accepts any bus count", MakeSet({2, 2}, {{2, 2, 3}}), 2, 2, 0, 0, 0},
        {"bus mismatch is no exact match", MakeSet({4, 4}, {{2, 2, 1}, {2, 2, 2}}), 2, 2, 2, 2, 1},
        {"equal excess: matching buses win", MakeSet({4, 4}, {{4, 4, 1}, {4, 4, 2}}), 2, 2, 2, 2, 1},
        {"equal excess: a short bus count never replaces a match", MakeSet({4, 4}, {{4, 4, 2}, {4, 4, 1}}), 2, 2, 2, 2,
         0},
        {"a layout without buses counts one where it has channels", MakeSet({2, 2}, {{2, 2, 0}}), 2, 2, 1, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindBestIOConfiguration(c.set, c.inputs, c.outputs, c.inputBuses, c.outputBuses), c.expected);
    }
}

TEST(FindBestIOConfiguration, ExtremeRequestsStayInRange)
{
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    const CProcessInfo set = MakeSet({2, 2}, {{1, 1}, {2, 2}});
    for (std::int32_t request : {lowest, highest})
        for (std::int32_t buses : {lowest, highest, 0})
        {
            SCOPED_TRACE(std::to_string(request) + " / " + std::to_string(buses));
            const std::int32_t index = FindBestIOConfiguration(set, request, request, buses, buses);
            // Two alternatives exist, so the answer is 0, 1 or -1. Which one is left open, because
            // an extreme bus request may match no layout.
            EXPECT_GE(index, -1);
            EXPECT_LT(index, 2);
        }
    // Extreme channel requests read as the default's counts.
    EXPECT_EQ(FindBestIOConfiguration(set, lowest, highest, 0, 0), 1);
}

// Goes one step past the search: the index is stored in the setup and both counts are limited to
// the layout that the index stands for.
TEST(SelectIOConfiguration, ClampsCountsAndWritesTheIndex)
{
    const CProcessInfo set = MakeSet({2, 2}, {{1, 1}, {1, 2}});

    DSP::CProcessSetup mono;
    mono.inputCount = 1;
    mono.outputCount = 2;
    SelectIOConfiguration(set, mono);
    EXPECT_EQ(mono.ioConfigurationIndex, 1);
    EXPECT_EQ(mono.inputCount, 1);
    EXPECT_EQ(mono.outputCount, 2);

    // Nothing fits four channels: the default (2, 2) is used and the counts shrink to it.
    DSP::CProcessSetup wide;
    wide.inputCount = 4;
    wide.outputCount = 4;
    // Neither the answer nor a valid index, so the check for -1 proves that the field is
    // overwritten.
    wide.ioConfigurationIndex = 5;
    SelectIOConfiguration(MakeSet({2, 2}, {{1, 1}}), wide);
    EXPECT_EQ(wide.ioConfigurationIndex, -1);
    EXPECT_EQ(wide.inputCount, 2);
    EXPECT_EQ(wide.outputCount, 2);

    // An exact channel match with a wider request on one side clamps that side only.
    DSP::CProcessSetup request;
    request.inputCount = 2;
    request.outputCount = 1;
    // The layout has one output more than asked, an excess of 1 that is still usable. Clamping
    // lowers counts and does not raise them, so the output count stays 1.
    SelectIOConfiguration(MakeSet({2, 2}, {{2, 2}}), request);
    EXPECT_EQ(request.ioConfigurationIndex, 0);
    EXPECT_EQ(request.inputCount, 2);
    EXPECT_EQ(request.outputCount, 1);
}

TEST(IOConfigurationBusCount, LayoutWithoutBusesCountsOneWhereItHasChannels)
{
    EXPECT_EQ(GetInputBusCount(MakeLayout({2, 0, 0})), 1);
    EXPECT_EQ(GetOutputBusCount(MakeLayout({2, 0, 0})), 0);
    EXPECT_EQ(GetInputBusCount(MakeLayout({4, 4, 3})), 3);
    EXPECT_EQ(GetOutputBusCount(MakeLayout({0, 0, 0})), 0);
}

// A layout whose buses carry the given channel counts (an empty list: no bus at all).
CIOConfiguration MakeBusLayout(std::int32_t inputs, std::int32_t outputs, std::initializer_list<std::int32_t> inputBuses,
                               std::initializer_list<std::int32_t> outputBuses)
{
    // Totals and bus lists are set independently, so a row may use totals that differ from the sum
    // of its buses.
    CIOConfiguration configuration(inputs, outputs);
    auto fill = [](CIOConfiguration::Buses& buses, std::initializer_list<std::int32_t> counts) {
        buses.GetVector().SetSize(static_cast<std::int32_t>(counts.size()));
        std::int32_t k = 0;
        for (std::int32_t count : counts)
            buses.GetVector()[k++].channelCount = count;
    };
    fill(configuration.inputBuses, inputBuses);
    fill(configuration.outputBuses, outputBuses);
    return configuration;
}

// Comparing addresses proves that the accessors hand out the stored layout and not a copy with
// equal counts.
TEST(IOConfigurationAccess, IndexesOutsideTheListGiveNothingOrTheDefault)
{
    const CProcessInfo alone = MakeSet({2, 2}, {});
    EXPECT_EQ(GetIOConfigurationCount(alone), 1);
    EXPECT_EQ(GetIOConfiguration(alone, 0), &GetDefaultIOConfiguration(alone));
    EXPECT_EQ(&GetIOConfigurationOrDefault(alone, 0), &GetDefaultIOConfiguration(alone));
    EXPECT_EQ(GetIOConfiguration(alone, 1), nullptr);
    EXPECT_EQ(GetIOConfiguration(alone, -1), nullptr);

    // Once there are alternatives, the set's own {8, 8} is left out of the count; the default is
    // {2, 2} at index 1.
    const CProcessInfo set = MakeSet({8, 8}, {{1, 1}, {2, 2}, {4, 4}}, 1);
    EXPECT_EQ(GetIOConfigurationCount(set), 3);
    const auto& alternatives = set.GetIOConfigurations();
    for (std::int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(GetIOConfiguration(set, i), &alternatives.GetAt(i));
        EXPECT_EQ(&GetIOConfigurationOrDefault(set, i), &alternatives.GetAt(i));
    }
    // The default is alternative 1 here.
    for (std::int32_t index : {-1, 3, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()})
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(GetIOConfiguration(set, index), nullptr);
        EXPECT_EQ(&GetIOConfigurationOrDefault(set, index), &alternatives.GetAt(1));
    }
}

TEST(IOConfigurationBusChannels, BusesOrTheWholeDirection)
{
    // Without buses but with inputs: one input bus carrying every input channel.
    const CIOConfiguration noBuses = MakeBusLayout(3, 0, {}, {});
    EXPECT_EQ(GetInputBusCount(noBuses), 1);
    EXPECT_EQ(GetInputBusChannelCount(noBuses, 0), 3);
    EXPECT_EQ(GetInputBusChannelCount(noBuses, 1), 0);
    EXPECT_EQ(GetOutputBusCount(noBuses), 0);
    EXPECT_EQ(GetOutputBusChannelCount(noBuses, 0), 0);

    // The directions have different lengths, so bus 2 must give 0 inputs but 2 outputs. A bound
    // taken from the wrong direction would show there.
    const CIOConfiguration buses = MakeBusLayout(6, 4, {2, 4}, {1, 1, 2});
    struct Case
    {
        std::int32_t bus, inputs, outputs;
    };
    for (const Case& c : {Case{0, 2, 1}, Case{1, 4, 1}, Case{2, 0, 2}, Case{3, 0, 0}, Case{-1, 0, 0},
                          Case{std::numeric_limits<std::int32_t>::max(), 0, 0}})
    {
        SCOPED_TRACE(c.bus);
        EXPECT_EQ(GetInputBusChannelCount(buses, c.bus), c.inputs);
        EXPECT_EQ(GetOutputBusChannelCount(buses, c.bus), c.outputs);
    }
}

// The maximum is taken over the default and the alternatives, separately for each direction, so
// the two results may come from different layouts.
TEST(IOConfigurationBusChannels, MaxBusCountCountsDeclaredBusesOnly)
{
    CProcessInfo set = MakeSet({4, 4, 0}, {});
    EXPECT_EQ(GetMaxInputBusCount(set), 0) << "channels without a bus list declare no bus";
    EXPECT_EQ(GetMaxOutputBusCount(set), 0);

    // The input lists hold 1, 3 and 0 buses and the output lists 2, 1 and 0, which gives 3 from
    // the second layout and 2 from the first.
    set.configurations.GetVector().SetSize(3);
    set.configurations.GetVector()[0] = MakeBusLayout(2, 2, {2}, {1, 1});
    set.configurations.GetVector()[1] = MakeBusLayout(4, 2, {1, 1, 2}, {2});
    set.configurations.GetVector()[2] = MakeBusLayout(4, 4, {}, {});
    EXPECT_EQ(GetMaxInputBusCount(set), 3);
    EXPECT_EQ(GetMaxOutputBusCount(set), 2);

    // The default counts even when it is the set itself and has the most buses.
    static_cast<CIOConfiguration&>(set) = MakeBusLayout(8, 8, {2, 2, 2, 2}, {2, 2, 2, 2, 0});
    EXPECT_EQ(GetMaxInputBusCount(set), 4);
    // The last output bus has 0 channels and still counts, hence 5 and not 4.
    EXPECT_EQ(GetMaxOutputBusCount(set), 5);
}

// Buses are added up from the first until their channels reach the request. If a request above 0
// is out of reach, the answer is 1 when the direction has channels and 0 when it has none.
TEST(IOConfigurationBusChannels, BusesNeededForAChannelCount)
{
    struct Case
    {
        const char* what;
        CIOConfiguration layout;
        std::int32_t channels;
        std::int32_t expected;
    };
    // With buses of 2 and 4 channels, a request of 3 passes 2 and stops at 2 + 4 = 6, so it needs
    // two buses, while 7 is out of reach and gives 1. In the last row the first bus is not enough,
    // and 1 plus the 32-bit maximum does not fit in 32 bits, so the sum must not be formed in that
    // width.
    const Case cases[] = {
        {"first bus suffices", MakeBusLayout(6, 0, {2, 4}, {}), 2, 1},
        {"two buses reach it", MakeBusLayout(6, 0, {2, 4}, {}), 3, 2},
        {"all buses exactly", MakeBusLayout(6, 0, {2, 4}, {}), 6, 2},
        {"never reached, layout has inputs", MakeBusLayout(6, 0, {2, 4}, {}), 7, 1},
        {"zero with buses takes the first", MakeBusLayout(6, 0, {2, 4}, {}), 0, 1},
        {"zero without buses", MakeBusLayout(2, 0, {}, {}), 0, 0},
        {"no buses, some inputs", MakeBusLayout(2, 0, {}, {}), 2, 1},
        {"no buses, no inputs", MakeBusLayout(0, 2, {}, {}), 1, 0},
        {"empty leading bus is walked past", MakeBusLayout(2, 0, {0, 2}, {}), 1, 2},
        {"a huge bus does not wrap the sum", MakeBusLayout(2, 0, {1, std::numeric_limits<std::int32_t>::max()}, {}),
         std::numeric_limits<std::int32_t>::max(), 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CountInputBusesForChannels(c.layout, c.channels), c.expected);
    }
    const CIOConfiguration outputs = MakeBusLayout(0, 6, {}, {4, 2});
    EXPECT_EQ(CountOutputBusesForChannels(outputs, 5), 2);
    EXPECT_EQ(CountOutputBusesForChannels(outputs, 9), 1);
    EXPECT_EQ(CountInputBusesForChannels(outputs, 1), 0);
}

TEST(DefaultChannelCounts, AZeroCountTakesTheOtherAndNoneGivesStereo)
{
    struct Case
    {
        std::int32_t inputs, outputs, expectedInputs, expectedOutputs;
    };
    const Case cases[] = {{0, 0, 2, 2}, {0, 1, 1, 1}, {1, 0, 1, 1}, {6, 0, 6, 6}, {1, 2, 1, 2}, {4, 4, 4, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.inputs) + " / " + std::to_string(c.outputs));
        // -7 is no expected count in the table, so an output left unwritten fails the row.
        std::int32_t inputs = -7;
        std::int32_t outputs = -7;
        ResolveDefaultChannelCounts(MakeBusLayout(c.inputs, c.outputs, {}, {}), inputs, outputs);
        EXPECT_EQ(inputs, c.expectedInputs);
        EXPECT_EQ(outputs, c.expectedOutputs);

        std::int32_t stored = c.inputs;
        std::int32_t given = c.outputs;
        // Both arguments are read and then rewritten in place: 6 and 0 become 6 and 6, while 1 and
        // 2 stay as they are.
        MergeDefaultChannelCounts(stored, given);
        EXPECT_EQ(stored, c.expectedInputs);
        EXPECT_EQ(given, c.expectedOutputs);
    }
}


TEST(WrapperBusTables, SizedByTheLargestDeclaredBusListAtLeastOne)
{
    struct Case
    {
        const char* what;
        CProcessInfo set;
        std::int32_t inputs, outputs;
    };
    // Takes finished layouts, because MakeSet can give neither single buses their channel counts
    // nor the two directions different numbers of buses.
    auto withAlternatives = [](CIOConfiguration main, std::initializer_list<CIOConfiguration> alternatives) {
        CProcessInfo set(0, 0);
        static_cast<CIOConfiguration&>(set) = main;
        set.configurations.GetVector().SetSize(static_cast<std::int32_t>(alternatives.size()));
        std::int32_t k = 0;
        for (const CIOConfiguration& layout : alternatives)
            set.configurations.GetVector()[k++] = layout;
        return set;
    };
    // In the third row the input lists hold 0, 2 and 1 buses and the output lists 0, 0 and 1,
    // giving 2 and 1. A direction whose largest list is empty is raised to 1.
    const Case cases[] = {
        {"no explicit bus anywhere", withAlternatives(MakeBusLayout(2, 2, {}, {}), {MakeBusLayout(1, 1, {}, {})}), 1, 1},
        {"no channels, no buses", withAlternatives(MakeBusLayout(0, 0, {}, {}), {}), 1, 1},
        {"two input buses in one alternative",
         withAlternatives(MakeBusLayout(2, 2, {}, {}), {MakeBusLayout(2, 2, {1, 1}, {}), MakeBusLayout(1, 1, {1}, {1})}),
         2, 1},
        {"the default holds the most buses",
         withAlternatives(MakeBusLayout(6, 6, {2, 2, 2}, {2, 2, 2, 0}), {MakeBusLayout(2, 2, {2}, {2})}), 3, 4},
    };
    for (const Case& c : cases)
    {
        std::int32_t inputs = -7;
        std::int32_t outputs = -7;
        GetBusTableSizes(c.set, inputs, outputs);
        EXPECT_EQ(inputs, c.inputs) << c.what;
        EXPECT_EQ(outputs, c.outputs) << c.what;
    }
}

// Unlike the bus count, the bus info knows no implied bus: channels without a list give null at
// index 0.
TEST(WrapperBusTables, BusInfoOnlyForDeclaredBuses)
{
    const CIOConfiguration layout = MakeBusLayout(3, 4, {1, 2}, {4});
    // Asserted first because the pointer is dereferenced below, where a null would end the whole
    // run instead of failing one test.
    ASSERT_NE(GetInputBusInfo(layout, 1), nullptr);
    EXPECT_EQ(GetInputBusInfo(layout, 0), &layout.GetInputBuses().GetAt(0));
    EXPECT_EQ(GetInputBusInfo(layout, 1)->GetChannelCount(), 2);
    EXPECT_EQ(GetOutputBusInfo(layout, 0)->GetChannelCount(), 4);

    struct Case
    {
        const char* what;
        CIOConfiguration layout;
        std::int32_t index;
    };
    const Case beyond[] = {
        {"index at the count", MakeBusLayout(3, 4, {1, 2}, {4}), 2},
        {"negative index", MakeBusLayout(3, 4, {1, 2}, {4}), -1},
        {"channels but no bus list", MakeBusLayout(3, 4, {}, {}), 0},
    };
    for (const Case& c : beyond)
    {
        EXPECT_EQ(GetInputBusInfo(c.layout, c.index), nullptr) << c.what;
        // The output list has one bus, so the index at its count is 1 where the input's is 2.
        EXPECT_EQ(GetOutputBusInfo(c.layout, c.index == 2 ? 1 : c.index), nullptr) << c.what;
    }
}

// The mapping changes index 0 without alternatives and does no range check: 3 stays 3 whether the
// list has two entries or none.
TEST(WrapperBusTables, StoredIndexIsMinusOneOnlyForTheLoneDefault)
{
    struct Case
    {
        const char* what;
        CProcessInfo set;
        std::int32_t index;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"index 0 without alternatives is the default", MakeSet({2, 2}, {}), 0, -1},
        {"index 0 with alternatives stays 0", MakeSet({2, 2}, {{1, 1}}), 0, 0},
        {"index 3 without alternatives", MakeSet({2, 2}, {}), 3, 3},
        {"index 3 with alternatives", MakeSet({2, 2}, {{1, 1}, {2, 2}}), 3, 3},
        {"index 1 with alternatives", MakeSet({2, 2}, {{1, 1}, {2, 2}}), 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetIOConfigurationIndex(c.set, c.index), c.expected) << c.what;
}

} // namespace
} // namespace Corvel::Audio::Plugin
