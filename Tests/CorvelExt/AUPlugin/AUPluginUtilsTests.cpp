/*
 * Checks the plug-in's free helper functions, mostly with tables of inputs and expected results.
 * Layouts and configuration sets come from shared builders and go straight into the functions, so
 * no component has to be opened. The loops stream a row's text or numbers into the failure
 * message, since one assertion serves many rows. Out parameters start at -1, which no row expects
 * there, so a function that leaves them unwritten fails.
 */
#include "CorvelExt/AUPlugin/AUPluginUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Tests/CorvelExt/AUPlugin/AUPlugLayouts.h"

using namespace CorvelExt::AUPlugin;
using namespace CorvelExt::AUPlugin::TestSupport;
using Corvel::Audio::DSP::CProcessInfo;

TEST(AUPluginUtils, VersionNumberFromProductVersionText)
{
    struct Case
    {
        const char* text;
        std::uint32_t expected;
    };
    // The parts are packed as major << 16 | minor << 8 | patch: "1.3.1" is 0x00010301 = 66305.
    // After a single dot the first two digits are split, so "1.31" gives 3 and 1, "2.05" gives 0
    // and 5, and "1.234" loses its 4. Major is limited to 0xFFFF when it stands alone, but to 0xFF
    // in "300.1.1".
    const Case cases[] = {
        {"1.31", 66305},          {"1.3.1", 66305},        {"2.05", 0x00020005u},   {"1", 0x00010000u},
        {"1.3", 0x00010300u},     {"1.00", 0x00010000u},   {"1.234", 0x00010203u},  {"1.0005", 0x00010000u},
        {"10.2.3", 0x000A0203u},  {"1.2.3.4", 0x00010203u}, {"", 0u},               {"abc", 0u},
        {"1.x", 0x00010000u},     {"1.3b", 0x00010300u},   {"300.1.1", 0x00FF0101u}, {"70000", 0xFFFF0000u},
        {"3..", 0x00030000u},     {".5", 0x00000500u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeAUVersion(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(MakeAUVersion(nullptr), 0u);
}

TEST(AUPluginUtils, LiveHostIsKnownByTheExecutableName)
{
    struct Case
    {
        const char* path;
        bool live;
    };
    // What follows the last slash decides, and only its beginning: "liveliness" counts, a folder
    // named "Live" does not. The first letter may have either case, the rest may not, and a
    // leading space is not skipped.
    const Case cases[] = {
        {"/Applications/Live 11 Suite.app/Contents/MacOS/Live", true},
        {"/opt/hosts/live", true},
        {"Live", true},
        {"liveliness", true},
        {"/usr/bin/Logic Pro", false},
        {"/opt/Live/bin/host", false},
        {"/opt/hosts/LIVE", false},
        {"/opt/hosts/ Live", false},
        {"/opt/hosts/", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLiveHostPath(c.path), c.live) << c.path;
    EXPECT_FALSE(IsLiveHostPath(nullptr));
}

TEST(AUPluginUtils, ChannelPairOfAConfiguration)
{
    struct Case
    {
        const char* what;
        Corvel::Audio::DSP::CIOConfiguration layout;
        std::int32_t inputs;
        std::int32_t outputs;
    };
    // A missing side of the main counts is filled in before bus 0 replaces anything. In the row
    // with only output buses 0/0 first becomes 2/2, then the mono bus sets the outputs, giving
    // 2/1; the other order would give 1/1. Further buses are not added: 2 + 1 inputs still count
    // as 2.
    const Case cases[] = {
        {"stereo without buses", MakeCounts(2, 2), 2, 2},
        {"no inputs takes the outputs", MakeCounts(0, 2), 2, 2},
        {"no outputs takes the inputs", MakeCounts(1, 0), 1, 1},
        {"nothing is stereo", MakeCounts(0, 0), 2, 2},
        {"bus 0 replaces the main count", MakeLayout({{2, "Main"}, {1, "Side"}}, {{2, "Main"}}), 2, 2},
        {"only output buses: inputs from the main counts", MakeLayout({}, {{1, "Mono"}, {1, "Aux"}}, 0, 0), 2, 1},
        {"mono in, stereo out", MakeLayout({{1, "In"}}, {{2, "Out"}}), 1, 2},
    };
    for (const Case& c : cases)
    {
        std::int32_t inputs = -1;
        std::int32_t outputs = -1;
        GetConfigurationChannelPair(c.layout, inputs, outputs);
        EXPECT_EQ(inputs, c.inputs) << c.what;
        EXPECT_EQ(outputs, c.outputs) << c.what;
    }
}

TEST(AUPluginUtils, ChoosesTheConfigurationForTheElements)
{
    // Stereo main layout with the alternatives 1/1 (index 0) and 2/2 (index 1), as the
    // product offers them.
    const CProcessInfo product(2);
    struct Case
    {
        const char* what;
        std::vector<std::int32_t> inputs;
        std::vector<std::int32_t> outputs;
        bool table;
        std::int32_t expected;
    };
    // With a table the best score is accepted even when nothing fits, so 5/6 still gives index 0;
    // without one only an exact match counts. A missing element 0 gives -1 in spite of the table.
    const Case cases[] = {
        {"mono", {1}, {1}, true, 0},
        {"stereo", {2}, {2}, true, 1},
        {"stereo without a table is exact", {2}, {2}, false, 1},
        // 1/1 and 2/2 score the same; the lower index wins.
        {"1 in, 2 out with a table", {1}, {2}, true, 0},
        {"1 in, 2 out without a table is no exact match", {1}, {2}, false, -1},
        {"nothing matches", {5}, {6}, true, 0},
        {"missing element 0", {}, {2}, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseIOConfiguration(product, c.inputs, c.outputs, c.table), c.expected) << c.what;
}

TEST(AUPluginUtils, FurtherBusesDecideBetweenEqualFirstBuses)
{
    const CProcessInfo set = MakeSet(MakeLayout({{2, "Main"}, {2, "Side"}}, {{2, "Main"}}),
                                     {
                                         MakeLayout({{2, "Main"}, {1, "Side"}}, {{2, "Main"}}),
                                         MakeLayout({{2, "Main"}, {2, "Side"}}, {{2, "Main"}}),
                                         MakeLayout({{2, "Main"}}, {{2, "Main"}}),
                                     });
    const std::vector<std::int32_t> out{2};
    EXPECT_EQ(ChooseIOConfiguration(set, std::vector<std::int32_t>{2, 2}, out, false), 1);
    EXPECT_EQ(ChooseIOConfiguration(set, std::vector<std::int32_t>{2, 1}, out, false), 0);
    // One input element: the bus-count bonus goes to the single-bus layout.
    EXPECT_EQ(ChooseIOConfiguration(set, std::vector<std::int32_t>{2}, out, false), 2);
    // A side bus of 3 channels matches nothing exactly; a table accepts the best.
    EXPECT_EQ(ChooseIOConfiguration(set, std::vector<std::int32_t>{2, 3}, out, false), -1);
    // Layouts 0 and 1 both fit the main buses and the two input elements but miss the 3, so the
    // earlier one is taken.
    EXPECT_EQ(ChooseIOConfiguration(set, std::vector<std::int32_t>{2, 3}, out, true), 0);
}

TEST(AUPluginUtils, ChannelTotalsOverTheElements)
{
    const CProcessInfo set = MakeSet(MakeLayout({{2, "Main"}, {2, "Side"}}, {{2, "Main"}, {1, "Aux"}}),
                                     {
                                         MakeLayout({{2, "Main"}, {2, "Side"}}, {{2, "Main"}, {1, "Aux"}}),
                                         MakeCounts(1, 1),
                                     });
    struct Case
    {
        std::int32_t index;
        std::int32_t inputElements;
        std::int32_t outputElements;
        std::int32_t inputTotal;
        std::int32_t outputTotal;
    };
    // Only as many buses are summed as there are elements and declared buses: layout 0 with two
    // elements each way gives 2 + 2 = 4 and 2 + 1 = 3, and five elements add nothing. Layout 1 has
    // no buses and reports its plain counts. Indices -1 and 2 lie outside the set and write 0/0.
    const Case cases[] = {
        {-1, 2, 2, 0, 0}, {0, 1, 1, 2, 2}, {0, 2, 1, 4, 2}, {0, 2, 2, 4, 3},
        {0, 5, 5, 4, 3},  {1, 1, 1, 1, 1}, {1, 3, 3, 1, 1}, {2, 1, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        std::int32_t in = -1;
        std::int32_t out = -1;
        GetIOConfigurationChannelTotals(set, c.index, c.inputElements, c.outputElements, in, out);
        EXPECT_EQ(in, c.inputTotal) << "index " << c.index << " elements " << c.inputElements;
        EXPECT_EQ(out, c.outputTotal) << "index " << c.index << " elements " << c.outputElements;
    }

    // Buses that declare more than the layout's channels are limited to them.
    const CProcessInfo overfull = MakeSet(MakeCounts(2, 2), {MakeLayout({{2, "A"}, {2, "B"}}, {{2, "A"}}, 0, 0)});
    auto& inputs = const_cast<CProcessInfo&>(overfull).configurations.GetVector()[0].inputs;
    inputs.GetVector().SetSize(3);
    std::int32_t in = -1;
    std::int32_t out = -1;
    GetIOConfigurationChannelTotals(overfull, 0, 2, 1, in, out);
    // The two input buses ask for 2 + 2 = 4 channels, but the list holds 3.
    EXPECT_EQ(in, 3);
    EXPECT_EQ(out, 2);
}
