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
    if (layout.busesPerDirection >= 0)
    {
        configuration.inputBuses.GetVector().SetSize(layout.busesPerDirection);
        configuration.outputBuses.GetVector().SetSize(layout.busesPerDirection);
    }
    return configuration;
}

CProcessInfo MakeSet(CLayout main, std::initializer_list<CLayout> alternatives, std::int32_t defaultIndex = -1)
{
    CProcessInfo set(main.inputs, main.outputs);
    static_cast<CIOConfiguration&>(set) = MakeLayout(main);
    set.configurations.GetVector().SetSize(static_cast<std::int32_t>(alternatives.size()));
    std::int32_t k = 0;
    for (const CLayout& layout : alternatives)
        set.configurations.GetVector()[k++] = MakeLayout(layout);
    set.defaultConfigurationIndex = defaultIndex;
    return set;
}

TEST(FindBestIOConfiguration, ChoosesExactMatchOrSmallestExcess)
{
    struct Case
    {
        const char* what;
        CProcessInfo set;
        std::int32_t inputs, outputs, inputBuses, outputBuses;
        std::int32_t expected;
    };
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
            EXPECT_GE(index, -1);
            EXPECT_LT(index, 2);
        }
    // Extreme channel requests read as the default's counts.
    EXPECT_EQ(FindBestIOConfiguration(set, lowest, highest, 0, 0), 1);
}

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
    wide.ioConfigurationIndex = 5;
    SelectIOConfiguration(MakeSet({2, 2}, {{1, 1}}), wide);
    EXPECT_EQ(wide.ioConfigurationIndex, -1);
    EXPECT_EQ(wide.inputCount, 2);
    EXPECT_EQ(wide.outputCount, 2);

    // An exact channel match with a wider request on one side clamps that side only.
    DSP::CProcessSetup request;
    request.inputCount = 2;
    request.outputCount = 1;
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

} // namespace
} // namespace Corvel::Audio::Plugin
