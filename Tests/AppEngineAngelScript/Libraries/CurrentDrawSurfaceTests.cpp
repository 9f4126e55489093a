/*
 * Checks the record of which surface is being drawn on, a value visible to the whole process, and
 * of which numbered draw the calling thread is in. Setting a surface starts a draw, setting the
 * previous one again ends the inner draw, and null ends those still open. A listener notes the
 * ended draws in a global list, whose order the tests compare.
 */
#include "AppEngineAngelScript/Libraries/CurrentDrawSurface.h"

#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace Corvel::Graphics {
namespace {

std::vector<std::uint64_t> g_Ended;

// SetUp adds this same function before each test, yet the tests expect one entry for each ended
// draw, so adding it repeatedly must not make it run twice.
void RecordEnd(std::uint64_t draw)
{
    g_Ended.push_back(draw);
}

// Only the addresses matter: the record never touches a surface.
IDrawSurface* Fake(int index)
{
    // Static, so an index gives the same address on every call; it may run from 0 to 3.
    static char places[4];
    return reinterpret_cast<IDrawSurface*>(&places[index]);
}

class CurrentDrawSurface : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A draw left open by an earlier test would make the first surface here a nested one.
        ASSERT_EQ(GetCurrentDrawSurface(), nullptr);
        ASSERT_TRUE(AddDrawEndListener(&RecordEnd));
        g_Ended.clear();
    }
    void TearDown() override { SetCurrentDrawSurface(nullptr); }
};

TEST_F(CurrentDrawSurface, NestedDrawsSeeTheirOwnSurfaceAndPutThePreviousBack)
{
    EXPECT_EQ(SetCurrentDrawSurface(Fake(0)), nullptr);
    const SCurrentDraw outer = GetCurrentDrawOfThisThread();
    EXPECT_EQ(outer.surface, Fake(0));
    EXPECT_NE(outer.number, 0u);
    EXPECT_EQ(SetCurrentDrawSurface(Fake(1)), Fake(0));
    const SCurrentDraw inner = GetCurrentDrawOfThisThread();
    EXPECT_EQ(inner.surface, Fake(1));
    EXPECT_NE(inner.number, outer.number);

    // Going back to the outer surface ends the inner draw and resumes the old number; it does not
    // open a third draw.
    EXPECT_EQ(SetCurrentDrawSurface(Fake(0)), Fake(1));
    EXPECT_EQ(g_Ended, std::vector<std::uint64_t>{inner.number});
    EXPECT_EQ(GetCurrentDrawOfThisThread().number, outer.number) << "the outer draw goes on";
    EXPECT_EQ(SetCurrentDrawSurface(nullptr), Fake(0));
    EXPECT_EQ(g_Ended, (std::vector<std::uint64_t>{inner.number, outer.number}));
    EXPECT_EQ(GetCurrentDrawSurface(), nullptr);
    EXPECT_EQ(GetCurrentDrawOfThisThread().surface, nullptr);
}

TEST_F(CurrentDrawSurface, DrawingTheSameSurfaceAgainIsANewDraw)
{
    SetCurrentDrawSurface(Fake(2));
    const std::uint64_t first = GetCurrentDrawOfThisThread().number;
    SetCurrentDrawSurface(nullptr);
    SetCurrentDrawSurface(Fake(2));
    // The address is the same both times, so only the number tells the two draws apart.
    EXPECT_NE(GetCurrentDrawOfThisThread().number, first);
    EXPECT_EQ(g_Ended, std::vector<std::uint64_t>{first});
}

TEST_F(CurrentDrawSurface, NullEndsEveryDrawInProgressInnermostFirst)
{
    SetCurrentDrawSurface(Fake(0));
    const std::uint64_t outer = GetCurrentDrawOfThisThread().number;
    SetCurrentDrawSurface(Fake(1));
    const std::uint64_t inner = GetCurrentDrawOfThisThread().number;
    // Returns the innermost surface, though two draws end.
    EXPECT_EQ(SetCurrentDrawSurface(nullptr), Fake(1));
    EXPECT_EQ(g_Ended, (std::vector<std::uint64_t>{inner, outer}));
    EXPECT_EQ(GetCurrentDrawSurface(), nullptr);
}

TEST_F(CurrentDrawSurface, OtherThreadsSeeTheValueButNoDrawOfTheirs)
{
    SetCurrentDrawSurface(Fake(3));
    // Filled with values that are neither null nor zero, so the checks below prove that the call
    // overwrote them.
    SCurrentDraw seen{Fake(0), 7};
    IDrawSurface* value = nullptr;
    std::thread other([&] {
        seen = GetCurrentDrawOfThisThread();
        value = GetCurrentDrawSurface();
    });
    other.join();
    EXPECT_EQ(seen.surface, nullptr);
    EXPECT_EQ(seen.number, 0u);
    EXPECT_EQ(value, Fake(3));
}

TEST_F(CurrentDrawSurface, MakingTheCurrentSurfaceCurrentAgainChangesNothing)
{
    SetCurrentDrawSurface(Fake(1));
    const std::uint64_t draw = GetCurrentDrawOfThisThread().number;
    // Neither nests nor ends a draw. Otherwise a single null could not be matched to a single
    // start.
    EXPECT_EQ(SetCurrentDrawSurface(Fake(1)), Fake(1));
    EXPECT_EQ(GetCurrentDrawOfThisThread().number, draw);
    EXPECT_TRUE(g_Ended.empty());
    EXPECT_FALSE(AddDrawEndListener(nullptr));
}

} // namespace
} // namespace Corvel::Graphics
