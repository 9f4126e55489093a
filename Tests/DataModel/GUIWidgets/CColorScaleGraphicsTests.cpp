/*
 * Draws a colour gradient strip into real bitmaps and compares pixels with colours worked out from
 * the axis. A parameter info supplies the range, a viewer config adds steps, zoom and the
 * logarithmic switch, and the graphics object turns positions into values and values into colours.
 * The fixture chains these three together, and a test has to connect the info before anything is
 * drawn. A counting mapper can take the place of the ordinary axis mapping to show how many
 * positions are computed. The last tests cover redraw requests and the widget that wraps the
 * strip.
 */
#include "DataModel/GUIWidgets/CColorScaleGraphics.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "DataModel/CParamInfo.h"
#include "DataModel/CParamViewerConfig.h"
#include "DataModel/GUIWidgets/CGUIColorScaleViewer.h"
#include "DataModel/IParamPositionMapper.h"
#include "Tests/DataModel/GUIWidgets/DrawerPictures.h"
#include "Tests/Graphics/DrawerFakes.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DSize;
using Core::CColor;
using Test::Alpha;
using Test::Blue;
using Test::DrawToBitmap;
using Test::Green;
using Test::PixelAt;
using Test::Red;

// Linear over [minimum, maximum], counting the positions it turns into values.
class CCountingMapper : public Objects::IParamPositionMapper
{
public:
    // The counter is held by reference, so it has to stay alive as long as this mapper or a clone
    // of it converts positions.
    CCountingMapper(double minimum, double maximum, int& count)
        : m_Minimum(minimum), m_Maximum(maximum), m_Count(count)
    {
    }
    double ValueToPosition(double value) const override
    {
        // Divides by the width of the range, so the minimum and maximum must differ.
        return (value - m_Minimum) / (m_Maximum - m_Minimum);
    }
    double PositionToValue(double position) const override
    {
        // Allowed in a const method because the reference is the member, and the integer it refers
        // to is not const.
        ++m_Count;
        return m_Minimum + (m_Maximum - m_Minimum) * position;
    }
    IParamPositionMapper* Clone() const override
    {
        // The clone shares the same counter, so conversions are counted whichever copy performs
        // them.
        return new CCountingMapper(m_Minimum, m_Maximum, m_Count);
    }

private:
    double m_Minimum;
    double m_Maximum;
    int& m_Count;
};

// The members are public because the redraw cases reach them through a ColorScale reference from
// inside a derived test class, where protected access would not compile.
class ColorScale : public ::testing::Test
{
public:
    void SetRange(double minimum, double maximum)
    {
        m_Info.SetMinValue(minimum);
        m_Info.SetMaxValue(maximum);
        m_Config.SetParamInfo(&m_Info);
    }
    // Counts the positions the drawer converts to values.
    void CountEvaluations()
    {
        // Replaces the whole info, as the mapper is handed over in the constructor. The range is 0
        // to 1, so positions and values coincide.
        m_Info = Objects::CParamInfo(Objects::kParamReal, "axis", nullptr, nullptr, nullptr, 0.0, 1.0, 0.0,
                                     new CCountingMapper(0.0, 1.0, m_Evaluations));
        m_Config.SetParamInfo(&m_Info);
    }
    // The channel checks do not stop the test, so a coloured pixel is reported and its red level
    // is still returned.
    int Grey(const Graphics::IBitmap& bitmap, int x, int y)
    {
        const std::uint32_t word = PixelAt(bitmap, x, y);
        EXPECT_EQ(Red(word), Green(word));
        EXPECT_EQ(Green(word), Blue(word));
        return Red(word);
    }

    // The config points at the info and the scale at the config. Keeping this order destroys the
    // users before what they point to.
    Objects::CParamInfo m_Info;
    Controls::CParamViewerConfig m_Config;
    CColorScaleGraphics m_Scale{&m_Config};
    int m_Evaluations = 0;
};

TEST_F(ColorScale, RunsFromBlackAtTheLeftToWhiteAtTheRight)
{
    SetRange(0.0, 1.0);
    m_Scale.SetSize(C2DSize(256, 4));
    auto picture = DrawToBitmap(m_Scale, C2DSize(256, 4));
    Corvel::Test::SavePicture(*picture, "colour-scale-grey.png");
    EXPECT_EQ(Grey(*picture, 0, 2), 0);
    EXPECT_EQ(Grey(*picture, 255, 2), 255);
    for (int x = 0; x < 256; ++x)
    {
        // With 256 columns for 256 grey levels, column x has level x; one level of rounding is
        // allowed.
        EXPECT_NEAR(Grey(*picture, x, 0), x, 1) << x;
        EXPECT_EQ(Alpha(PixelAt(*picture, x, 3)), 255) << x;
    }
}

TEST_F(ColorScale, RunsFromTheLowColourAtTheBottomToTheHighAtTheTopWhenVertical)
{
    SetRange(0.0, 1.0);
    m_Scale.SetOrientation(CColorScaleGraphics::kVertical);
    m_Scale.SetLowColor(CColor(255, 0, 0));
    m_Scale.SetHighColor(CColor(0, 0, 255));
    m_Scale.SetSize(C2DSize(3, 101));
    auto picture = DrawToBitmap(m_Scale, C2DSize(3, 101));
    EXPECT_EQ(PixelAt(*picture, 1, 100), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(*picture, 1, 0), 0xFF0000FFu);
    // Row 50 is the exact centre of 101 rows. Pixels read as alpha, red, green, blue, so the
    // middle is pure green: the mix goes through the hues and not through purple.
    EXPECT_EQ(PixelAt(*picture, 1, 50), 0xFF00FF00u);
}

TEST_F(ColorScale, MiddleOfTheStripFollowsTheAxisValueLinearly)
{
    // The geometric mean is the value halfway along a logarithmic axis. It lies only about 3% of
    // the way up the linear range, which makes the expected grey very dark: 255 * 0.0307 is about
    // 7.8, cut to 7.
    const double logMiddle = std::sqrt(20.0 * 20000.0);
    const double logFraction = (logMiddle - 20.0) / (20000.0 - 20.0);
    ASSERT_NEAR(logMiddle, 632.46, 0.005);
    ASSERT_NEAR(logFraction, 0.0307, 0.00005);
    struct Case
    {
        const char* name;
        double minimum, maximum;
        bool logarithmic;
        CColor low, high, expected;
    } cases[] = {
        // Hue 0 to hue 4 passes hue 2 without wrapping.
        {"red to blue", 0.0, 1.0, false, CColor(255, 0, 0), CColor(0, 0, 255), CColor(0, 255, 0)},
        {"linear grey", 20.0, 20000.0, false, CColor(0, 0, 0), CColor(255, 255, 255), CColor(127, 127, 127)},
        {"log grey", 20.0, 20000.0, true, CColor(0, 0, 0), CColor(255, 255, 255),
         CColor(static_cast<std::uint8_t>(255 * logFraction), static_cast<std::uint8_t>(255 * logFraction),
                static_cast<std::uint8_t>(255 * logFraction))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetRange(c.minimum, c.maximum);
        // Set in every case because the config is shared and would otherwise keep the previous
        // case's setting.
        m_Config.SetLogarithmic(c.logarithmic);
        m_Scale.SetLowColor(c.low);
        m_Scale.SetHighColor(c.high);
        // An odd width gives a true middle: column 128 lies at 128 / 256 = 0.5.
        m_Scale.SetSize(C2DSize(257, 1));
        auto picture = DrawToBitmap(m_Scale, C2DSize(257, 1));
        const std::uint32_t middle = PixelAt(*picture, 128, 0);
        EXPECT_EQ(Red(middle), c.expected.r);
        EXPECT_EQ(Green(middle), c.expected.g);
        EXPECT_EQ(Blue(middle), c.expected.b);
    }
}

TEST_F(ColorScale, ComputesOnePixelPerPositionCappedAtFourPerPixel)
{
    struct Case
    {
        int width;
        int positions; // -1 continuous
        int expected;
    } cases[] = {
        {256, -1, 256},
        {256, 5, 5},
        {100, 1000, 400},
        {100, std::numeric_limits<int>::max(), 400},
    };
    CountEvaluations();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.positions);
        m_Config.SetStepsCount(c.positions);
        m_Scale.SetSize(C2DSize(c.width, 2));
        // Cleared just before drawing, so conversions made while the steps and the size are set do
        // not count.
        m_Evaluations = 0;
        auto picture = DrawToBitmap(m_Scale, C2DSize(c.width, 2));
        EXPECT_EQ(m_Evaluations, c.expected);
        // The right end is the maximum (bilinear shrinking blends its last few samples).
        EXPECT_GE(Grey(*picture, c.width - 1, 1), 250);
    }
}

TEST_F(ColorScale, FivePositionsStretchToASmoothGradient)
{
    SetRange(0.0, 1.0);
    // Five computed greys spread over 256 columns take about 51 columns each. A step of about 64
    // levels is then 1 or 2 levels per column, while hard bands would jump by all 64 at once.
    m_Config.SetStepsCount(5);
    m_Scale.SetSize(C2DSize(256, 1));
    auto picture = DrawToBitmap(m_Scale, C2DSize(256, 1));
    // Bilinear stretching: no band edges, every neighbour within a few levels.
    for (int x = 30; x < 226; ++x)
        EXPECT_LE(std::abs(Grey(*picture, x + 1, 0) - Grey(*picture, x, 0)), 3) << x;
    EXPECT_NEAR(Grey(*picture, 128, 0), 128, 2);
}

TEST_F(ColorScale, OpacityBelowOneGivesValidPremultipliedPixels)
{
    SetRange(0.0, 1.0);
    m_Scale.SetLowColor(CColor(255, 0, 0));
    m_Scale.SetHighColor(CColor(255, 255, 255));
    // A refused opacity ends the test here, as the pixel checks below would mean nothing.
    ASSERT_TRUE(m_Scale.SetOpacity(0.5));
    m_Scale.SetSize(C2DSize(64, 1));
    auto picture = DrawToBitmap(m_Scale, C2DSize(64, 1));
    for (int x = 0; x < 64; ++x)
    {
        const std::uint32_t word = PixelAt(*picture, x, 0);
        // Half of 255 is 127.5, stored as 128. In premultiplied form no channel may exceed alpha,
        // so white at the right end becomes 128 in all four bytes.
        EXPECT_EQ(Alpha(word), 128) << x;
        EXPECT_LE(Red(word), Alpha(word)) << x;
        EXPECT_LE(Green(word), Alpha(word)) << x;
        EXPECT_LE(Blue(word), Alpha(word)) << x;
    }
    EXPECT_EQ(PixelAt(*picture, 63, 0), 0x80808080u);
}

TEST_F(ColorScale, DrawsNothingWithoutADescriptorOrWhenTheStripCannotGrow)
{
    // No info has been connected yet, so there is no range to colour and the bitmap stays blank.
    m_Scale.SetSize(C2DSize(64, 2));
    EXPECT_TRUE(Corvel::Test::IsBlank(*DrawToBitmap(m_Scale, C2DSize(64, 2))));

    // 40000 positions fit the cap of a 10000-pixel scale but no bitmap that wide exists.
    SetRange(0.0, 1.0);
    // Exactly four per pixel for 10000 pixels, so the cap does not reduce it and the drawing has
    // to cope with the failed bitmap itself.
    m_Config.SetStepsCount(40000);
    m_Scale.SetSize(C2DSize(10000, 1));
    EXPECT_TRUE(Corvel::Test::IsBlank(*DrawToBitmap(m_Scale, C2DSize(10000, 1))));
}

TEST_F(ColorScale, RedrawsOnConfigurationColourAndOrientationChanges)
{
    CorvelTest::RedrawRecorder redraws;
    m_Scale.GetRedrawEvent().Connect(redraws);
    m_Scale.SetSize(C2DSize(8, 2));
    // The cases run in order on one scale, and the last depends on the one before it having set
    // orientation 1. Repeating an orientation is silent, whereas the low colour case expects a
    // redraw.
    struct Case
    {
        const char* name;
        void (*change)(ColorScale&);
        bool redraws;
    } cases[] = {
        {"descriptor", [](ColorScale& t) { t.SetRange(0.0, 2.0); }, true},
        {"zoom", [](ColorScale& t) { t.m_Config.SetZoom(2.0); }, true},
        {"same low colour", [](ColorScale& t) { t.m_Scale.SetLowColor(CColor()); }, true},
        {"high colour", [](ColorScale& t) { t.m_Scale.SetHighColor(CColor(1, 2, 3)); }, true},
        {"orientation", [](ColorScale& t) { t.m_Scale.SetOrientation(1); }, true},
        {"same orientation", [](ColorScale& t) { t.m_Scale.SetOrientation(1); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Drops the areas of earlier cases and, in the first round, those caused by setting the
        // size.
        redraws.areas.clear();
        c.change(*this);
        EXPECT_EQ(!redraws.areas.empty(), c.redraws);
        // Each request has to cover the whole 8 x 2 strip, since these changes can affect any
        // pixel of it.
        for (const Core::C2DRectangle& area : redraws.areas)
            EXPECT_EQ(area, Core::C2DRectangle(0, 0, 8, 2));
    }
}

TEST(ColorScaleViewer, LetsTheMouseThroughAndDrawsOnceItsDescriptorIsConnected)
{
    CGUIColorScaleViewer viewer;
    EXPECT_FALSE(viewer.IsMouseSensitive());
    EXPECT_EQ(viewer.GetGraphics(), &viewer.GetColorScaleGraphics());
    viewer.GetGraphics()->SetSize(C2DSize(16, 4));
    EXPECT_TRUE(Corvel::Test::IsBlank(*DrawToBitmap(*viewer.GetGraphics(), C2DSize(16, 4))));

    Objects::CParamInfo info(Objects::kParamReal, "axis", nullptr, nullptr, nullptr, 0.0, 1.0);
    viewer.GetConfig().SetParamInfo(&info);
    auto picture = DrawToBitmap(*viewer.GetGraphics(), C2DSize(16, 4));
    EXPECT_EQ(PixelAt(*picture, 15, 0), 0xFFFFFFFFu);
    // The info was declared after the viewer and is destroyed before it, so it is disconnected to
    // keep the config from holding a dangling pointer.
    viewer.GetConfig().SetParamInfo(nullptr);
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
