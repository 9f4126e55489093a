/*
 * Runs a colour map of a curve's history on a clock and a timer that the tests move by hand. A
 * tick samples the curve's function, turns the samples into a line of colours and puts it at the
 * newest end; the tests then draw the widget to a bitmap and read single pixels. The time passed
 * since the last tick decides how many lines are added. The fixture's axes both run from 0 to 1,
 * so a level is also its place between the low and the high colour.
 */
#include "DataModel/GUIWidgets/CGUICurveOverTimeColorMap.h"

#include <limits>

#include <gtest/gtest.h>

#include "Tests/DataModel/GUIWidgets/DisplayTestSupport.h"
#include "Tests/DataModel/GUIWidgets/DrawerPictures.h"
#include "Tests/Graphics/DrawerFakes.h"
#include "Tests/Support/CManualClock.h"
#include "Tests/System/CManualTimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DSize;
using Core::CColor;
namespace CT = Corvel::Test;

// A curve whose value everywhere is the level the test sets, unless it gives a shape.
class CurveOverTime : public ::testing::Test
{
public:
    // With 100 columns for a history of 5000 ms one line stands for 50 ms, the period of the
    // timer, and the 20 rows give 20 samples per line.
    CurveOverTime() { m_Map.SetSize(C2DSize(100, 20)); }

    // Moves the clock on and lets the timer fire once.
    void Advance(std::uint64_t ms)
    {
        // The clock has to move first, because the tick reads it to find out how many lines are
        // due.
        m_Clock.Advance(ms);
        m_Timers.Tick();
    }
    CGUICurveOverTimeColorMapDrawer& Drawer() { return m_Map.GetDrawer(); }
    std::unique_ptr<Graphics::CDIBBitmap> Draw() { return CT::DrawToBitmap(Drawer(), m_Map.GetSize()); }
    bool ColumnIsBlank(const Graphics::IBitmap& picture, int x)
    {
        // Blank means a pixel value of 0, alpha included. Opaque black, 0xFF000000, therefore
        // counts as painted.
        for (int y = 0; y < picture.GetSize().height; ++y)
            if (CT::PixelAt(picture, x, y) != 0)
                return false;
        return true;
    }

    double m_Level = 0.0;
    std::function<double(double)> m_Shape;
    // Reads the level and the shape at each call, so a test can change them between ticks. The
    // members below are built in order and destroyed in reverse, which keeps the curve, clock and
    // timers alive for as long as the map uses them.
    CT::CCountingFunction m_Function{[this](double x) { return m_Shape ? m_Shape(x) : m_Level; }};
    CT::CTestCurve m_Curve{m_Function, 0.0, 1.0, 0.0, 1.0};
    CT::CManualClock m_Clock{1000};
    CT::CManualTimerProvider m_Timers;
    CGUICurveOverTimeColorMap m_Map{&m_Timers, &m_Curve.curve, &m_Clock};
};

TEST(CurveOverTimeTimer, TicksEvery50msUntilTheWidgetGoes)
{
    CT::CManualTimerProvider timers;
    {
        CGUICurveOverTimeColorMap map(&timers);
        EXPECT_EQ(timers.GetOnlyPeriod(), 50);
    }
    EXPECT_EQ(timers.GetTimerCount(), 0u);
}

TEST_F(CurveOverTime, CurveAtItsMaximumPaintsTheHighColourAtItsMinimumTheLow)
{
    Drawer().SetLowColor(CColor(255, 0, 0));
    Drawer().SetHighColor(CColor(0, 0, 255));
    struct Case
    {
        // The levels 7 and -3 lie outside the 0 to 1 axis and must take the colour of the nearer
        // end.
        double level;
        std::uint32_t colour;
    } cases[] = {{1.0, 0xFF0000FFu}, {0.0, 0xFFFF0000u}, {7.0, 0xFF0000FFu}, {-3.0, 0xFFFF0000u}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        m_Level = c.level;
        Advance(50);
        auto picture = Draw();
        // The newest line is at the right end.
        for (int y : {0, 10, 19})
            EXPECT_EQ(CT::PixelAt(*picture, 99, y), c.colour) << y;
    }
}

TEST_F(CurveOverTime, OneDurationWritesEveryLineOnce)
{
    // The tick at zero elapsed time already writes a line. With the 50 ticks that follow there are
    // 51 lines, in columns 49 to 99, so column 50 is painted and column 0 is not.
    Advance(0);
    for (int t = 50; t <= 2500; t += 50)
        Advance(50);
    auto half = Draw();
    EXPECT_TRUE(ColumnIsBlank(*half, 0));
    EXPECT_FALSE(ColumnIsBlank(*half, 99));
    EXPECT_FALSE(ColumnIsBlank(*half, 50));

    for (int t = 2550; t <= 5000; t += 50)
        Advance(50);
    auto full = Draw();
    CT::SavePicture(*full, "curve-over-time-full.png");
    for (int x = 0; x < 100; ++x)
        EXPECT_FALSE(ColumnIsBlank(*full, x)) << x;
    // One tick per line, each sampling the 20 rows once: 101 ticks in 5000 ms.
    EXPECT_EQ(m_Function.evaluations.size(), 101u * 20u);
}

TEST_F(CurveOverTime, ALateTickFillsTheSkippedLinesWithInterpolatedColours)
{
    m_Level = 0.0;
    Advance(0);
    m_Level = 1.0;
    Advance(200);
    auto picture = Draw();
    // Lines 0 to 4 are the five newest columns; 200 ms are four lines of 50 ms.
    for (int line = 0; line <= 4; ++line)
    {
        const std::uint32_t pixel = CT::PixelAt(*picture, 95 + line, 10);
        EXPECT_NEAR(CT::Red(pixel), 255.0 * line / 4, 1.0) << line;
        EXPECT_EQ(CT::Alpha(pixel), 255) << line;
    }
    EXPECT_TRUE(ColumnIsBlank(*picture, 94));
}

TEST_F(CurveOverTime, ANewDurationClearsThePicture)
{
    Advance(0);
    Advance(50);
    ASSERT_FALSE(CT::IsBlank(*Draw()));
    CorvelTest::RedrawRecorder redraws;
    Drawer().GetRedrawEvent().Connect(redraws);
    Drawer().SetDuration(3000);
    EXPECT_EQ(redraws.areas.size(), 1u);
    EXPECT_TRUE(CT::IsBlank(*Draw()));
    // The drawer outlives the local recorder, so the recorder is taken off the event before it
    // goes out of scope.
    Drawer().GetRedrawEvent().DisconnectAll(&redraws);
}

TEST_F(CurveOverTime, PausingFreezesAndResumingStartsAfresh)
{
    Advance(0);
    Drawer().SetPaused(true);
    const std::size_t before = m_Function.evaluations.size();
    // A tick while paused takes no samples and leaves the last picture standing; it is resuming
    // that clears it.
    Advance(50);
    EXPECT_EQ(m_Function.evaluations.size(), before);
    EXPECT_FALSE(CT::IsBlank(*Draw()));
    Drawer().SetPaused(false);
    EXPECT_TRUE(CT::IsBlank(*Draw()));
}

TEST_F(CurveOverTime, AnAreaUnderTwoPixelsNeverAdvances)
{
    for (C2DSize size : {C2DSize(1, 20), C2DSize(100, 1), C2DSize(0, 0)})
    {
        SCOPED_TRACE(size.width);
        // Resized before the recorder is connected, so a redraw caused by the new size is not
        // counted.
        m_Map.SetSize(size);
        CorvelTest::RedrawRecorder redraws;
        Drawer().GetRedrawEvent().Connect(redraws);
        m_Function.evaluations.clear();
        Advance(0);
        Advance(100);
        EXPECT_TRUE(m_Function.evaluations.empty());
        EXPECT_TRUE(redraws.areas.empty());
        Drawer().GetRedrawEvent().DisconnectAll(&redraws);
    }
}

TEST_F(CurveOverTime, HistoryIsCappedAtFourPixelsOfHistoryPerPixel)
{
    // Four samples for each of the 20 rows make 80, the cap that both the huge rate and the huge
    // count run into. Five positions stay below it and give five samples.
    struct Case
    {
        const char* name;
        float sampleRate;
        int positions;
        std::size_t samplesPerTick;
    } cases[] = {
        {"huge sample rate", 1e9f, -1, 4 * 20},
        {"huge positions count", 1.0f, std::numeric_limits<int>::max(), 4 * 20},
        {"five positions", 1.0f, 5, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Level = 1.0;
        Drawer().SetSampleRate(c.sampleRate);
        m_Map.GetViewer().GetXConfig().SetStepsCount(c.positions);
        Advance(0);
        // Drops what the tick at zero elapsed time sampled, so that the count covers just the tick
        // after 50 ms.
        m_Function.evaluations.clear();
        Advance(50);
        EXPECT_EQ(m_Function.evaluations.size(), c.samplesPerTick);
        EXPECT_EQ(CT::PixelAt(*Draw(), 99, 10), 0xFFFFFFFFu);
    }
}

TEST_F(CurveOverTime, OneSampleIsTakenAtPositionZero)
{
    // Falls from 1 at position 0, so only a sample taken exactly there paints full white.
    m_Shape = [](double x) { return 1.0 - x; };
    // 20 rows at a twentieth of a sample per pixel: one sample (and five lines of history).
    Drawer().SetSampleRate(0.05f);
    Advance(0);
    ASSERT_EQ(m_Function.evaluations.size(), 1u);
    EXPECT_EQ(m_Function.evaluations[0], 0.0);
    EXPECT_EQ(CT::PixelAt(*Draw(), 99, 19), 0xFFFFFFFFu);
}

TEST_F(CurveOverTime, VerticalHistoryRunsDownwardsWithTheFirstSampleAtTheLeft)
{
    m_Shape = [](double x) { return x; };
    // In the vertical layout the 100 rows hold the history and the 20 columns the samples.
    m_Map.SetSize(C2DSize(20, 100));
    Drawer().SetOrientation(CGUICurveOverTimeColorMapDrawer::kVertical);
    Advance(0);
    auto picture = Draw();
    // The newest line is the bottom row, with sample 0 as opaque black at the left and sample 1 as
    // white at the right. The top row has no line yet and is fully transparent.
    EXPECT_EQ(CT::PixelAt(*picture, 0, 99), 0xFF000000u);
    EXPECT_EQ(CT::PixelAt(*picture, 19, 99), 0xFFFFFFFFu);
    EXPECT_EQ(CT::PixelAt(*picture, 10, 0), 0u);
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
