/*
 * Checks that copying one vector of controller settings into another carries over each value up to
 * the shorter length, and that listeners on the destination hear only of values that change.
 * Settings are filled from a number, copied, and compared getter by getter.
 */
#include "Audio/MIDI/CopyMIDICCSettings.h"

#include <string>

#include "Tests/System/CFunctionCommand.h"

#include <gtest/gtest.h>

using Corvel::Audio::Plugin::CMIDICCSetting;
using Corvel::Audio::Plugin::CMIDICCSettings;
using Corvel::Audio::Plugin::CopyMIDICCSettings;
using Corvel::Test::CFunctionCommand;

namespace {

// Derives each value from the seed so that neighbouring settings differ and a copy to the wrong
// index is noticed. Seed 20 gives channel 5, number 20, curve 7, type 2 and a range from -20 to
// 20.5.
void Edit(CMIDICCSetting& s, int seed)
{
    s.SetChannel(seed % 16 + 1);
    s.SetNumber(seed);
    s.SetMIDIEnabled(true);
    s.SetAutomationEnabled(seed % 2 == 0);
    s.SetCurve(seed % 13);
    s.SetType(seed % 3);
    s.SetMin(-seed);
    s.SetMax(seed + 0.5);
}

void ExpectSame(const CMIDICCSetting& a, const CMIDICCSetting& b)
{
    EXPECT_EQ(a.GetChannel(), b.GetChannel());
    EXPECT_EQ(a.GetNumber(), b.GetNumber());
    EXPECT_EQ(a.IsMIDIEnabled(), b.IsMIDIEnabled());
    EXPECT_EQ(a.IsAutomationEnabled(), b.IsAutomationEnabled());
    EXPECT_EQ(a.GetCurve(), b.GetCurve());
    EXPECT_EQ(a.GetType(), b.GetType());
    EXPECT_EQ(a.GetMin(), b.GetMin());
    EXPECT_EQ(a.GetMax(), b.GetMax());
}

TEST(CopyMIDICCSettings, CopiesEveryValueOverTheShorterVector)
{
    struct Case
    {
        int sourceCount, destinationCount;
    };
    for (const Case c : {Case{3, 3}, Case{2, 4}, Case{4, 2}, Case{0, 2}})
    {
        SCOPED_TRACE(std::to_string(c.sourceCount) + " into " + std::to_string(c.destinationCount));
        CMIDICCSettings source(c.sourceCount);
        for (int i = 0; i < c.sourceCount; ++i)
            Edit(source[i], 20 + i);
        CMIDICCSettings destination(c.destinationCount);
        // Stands for entries past the end of the source, which must keep their default values:
        // with 2 into 4, indices 2 and 3 are compared with this one.
        const CMIDICCSetting untouched;
        CopyMIDICCSettings(source, destination);
        EXPECT_EQ(destination.GetCount(), c.destinationCount);
        for (int i = 0; i < c.destinationCount; ++i)
        {
            SCOPED_TRACE(i);
            ExpectSame(destination[i], i < c.sourceCount ? source[i] : untouched);
        }
    }
}

TEST(CopyMIDICCSettings, DestinationListenersHearOnlyRealChanges)
{
    CMIDICCSettings source(2);
    // Only index 1 differs from the defaults, so copying index 0 writes values that are already
    // there and its listener stays silent.
    Edit(source[1], 7);
    CMIDICCSettings destination(2);
    CFunctionCommand first, second;
    destination[0].GetChangedEvent().Connect(first);
    destination[1].GetChangedEvent().Connect(second);
    CopyMIDICCSettings(source, destination);
    EXPECT_EQ(first.GetRuns(), 0);
    // How many events one copied setting raises is left open; only that there is at least one
    // matters.
    EXPECT_GT(second.GetRuns(), 0);

    // Onto itself: nothing changes, nobody is told.
    const int runs = second.GetRuns();
    CopyMIDICCSettings(destination, destination);
    ExpectSame(destination[1], source[1]);
    EXPECT_EQ(second.GetRuns(), runs);
}

} // namespace
