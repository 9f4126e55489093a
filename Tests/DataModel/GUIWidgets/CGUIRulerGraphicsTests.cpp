/*
 * Checks which labels a ruler writes, in which order and where. A ruler is drawn on a surface that
 * records its calls by name; the recorded moves and texts are then turned back into a list of
 * labels with their origins, and the tests compare that list. Most rulers here run over an integer
 * axis with a chosen number of positions, while the curve ruler takes its axis from a curve. Sizes
 * such as 201 or 105 are picked so that labels fall on whole pixels.
 */
#include "DataModel/GUIWidgets/CGUIRulerGraphics.h"

#include <cairo.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataModel/CParamInfo.h"
#include "DataModel/GUIWidgets/CGUIRuler.h"
#include "DataModel/GUIWidgets/CGUIYCurveRuler.h"
#include "Graphics/CFont.h"
#include "Graphics/CFontDescription.h"
#include "Graphics/TextDrawing.h"
#include "Tests/DataModel/GUIWidgets/DisplayTestSupport.h"
#include "Tests/Graphics/CairoTextTestSurface.h"

// Fontconfig links its patterns by encoded offsets, which the leak checker cannot follow:
// its caches, made once per process when the labels are measured, would count as leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace Corvel::DataModel::GUIWidgets {
namespace {

namespace CT = Corvel::Test;

// One written text with the origin in force when it was written, in the ruler's own pixels.
struct CLabel
{
    std::string text;
    double x;
    double y;
};

std::unique_ptr<Graphics::CFont> SansFont()
{
    Graphics::CFontDescription description;
    description.SetName("DejaVu Sans");
    description.SetSize(12, true);
    return std::make_unique<Graphics::CFont>(description);
}

// The labels a ruler writes on a canvas of its size, each at the origin the ruler moved
// to before handing it to its text drawer.
std::vector<CLabel> DrawLabels(CGUIRulerGraphics& ruler)
{
    const Core::C2DSize size = ruler.GetSize();
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
    cairo_t* cairo = cairo_create(image);
    std::vector<CLabel> labels;
    {
        // The surface draws through the cairo context, so this block ends its life before the
        // context is destroyed.
        CorvelTest::CairoTextTestSurface surface(cairo);
        ruler.Draw(surface);
        int depth = 0;
        double x = 0;
        double y = 0;
        // Only moves made one SaveState deep belong to the ruler; deeper ones come from the
        // drawing of a single text and are skipped. Moves are relative, so they are summed: two
        // moves by 50 put the next label at 100. The sums are not undone by RestoreState, so this
        // relies on the ruler making its moves inside one saved state.
        for (const std::string& call : surface.calls)
        {
            double dx = 0;
            double dy = 0;
            if (call == "SaveState")
                ++depth;
            else if (call == "RestoreState")
                --depth;
            else if (depth == 1 && std::sscanf(call.c_str(), "Translate(%lf, %lf)", &dx, &dy) == 2)
            {
                x += dx;
                y += dy;
            }
            else if (call.rfind("WriteText(", 0) == 0)
                labels.push_back({call.substr(10, call.size() - 11), x, y});
        }
    }
    cairo_destroy(cairo);
    cairo_surface_destroy(image);
    return labels;
}

std::vector<std::string> Texts(const std::vector<CLabel>& labels)
{
    std::vector<std::string> texts;
    for (const CLabel& label : labels)
        texts.push_back(label.text);
    return texts;
}

// A ruler over an integer axis, so that labels read without decimals.
struct CRuler
{
    // The widget holds a pointer to info, so info must be declared first: members are built in
    // that order and destroyed in reverse. Centring is turned off so that a label's origin is its
    // position on the axis, with no text width taken away.
    CRuler(int width, int height, double minimum, double maximum, double defaultValue, std::int32_t positions)
        : info(Objects::kParamInteger, "axis", nullptr, nullptr, nullptr, minimum, maximum, defaultValue),
          widget(&info), font(SansFont())
    {
        widget.GetConfig().SetStepsCount(positions);
        graphics().SetSize(Core::C2DSize(width, height));
        graphics().SetFont(*font);
        graphics().SetCentered(false);
    }

    CGUIRulerGraphics& graphics() { return widget.GetRulerGraphics(); }

    Objects::CParamInfo info;
    CGUIRuler widget;
    std::unique_ptr<Graphics::CFont> font;
};

TEST(Ruler, AHorizontalRulerStartsEachLabelAtItsPosition)
{
    // Five positions leave four intervals over 201 - 1 pixels, so labels are 50 pixels apart.
    CRuler ruler(201, 20, 0, 100, 0, 5);
    const std::vector<CLabel> labels = DrawLabels(ruler.graphics());
    ASSERT_EQ(Texts(labels), (std::vector<std::string>{"0", "25", "50", "75", "100"}));
    for (std::size_t i = 0; i < labels.size(); ++i)
    {
        EXPECT_EQ(labels[i].x, 50.0 * i) << labels[i].text;
        EXPECT_EQ(labels[i].y, 0.0);
    }
}

TEST(Ruler, ACentredRulerMovesEachLabelLeftByHalfItsOwnWidth)
{
    CRuler ruler(201, 20, 0, 100, 0, 5);
    ruler.graphics().SetCentered(true);
    const std::vector<CLabel> labels = DrawLabels(ruler.graphics());
    ASSERT_EQ(labels.size(), 5u);
    for (std::size_t i = 0; i < labels.size(); ++i)
    {
        const Geometry::Rectangle<double> ink = Graphics::MeasureText(labels[i].text.c_str(), ruler.font.get(), nullptr, 1);
        // Half the width is rounded down, as in integer division: a box 15 pixels wide moves left
        // by 7. The box is measured with the font given to the ruler, or the widths would not
        // agree.
        const int width = Graphics::ComputeTextBoxSize(ink.width, ink.height, Graphics::CTextLayout()).width;
        ASSERT_GT(width, 5) << labels[i].text;
        EXPECT_EQ(labels[i].x, 50.0 * i - width / 2) << labels[i].text;
    }
    // Labels of one width keep their spacing; a wider one moves further left.
    EXPECT_EQ(labels[2].x - labels[1].x, 50.0);
    EXPECT_LT(labels[1].x - labels[0].x, 50.0);
}

TEST(Ruler, AVerticalRulerKeepsItsMarginsAtBothEnds)
{
    // The axis runs upwards: 0 stands at 105 - 2 = 103, and 100 stands 105 - 2 * 2 - 1 = 100
    // pixels higher, at 3.
    CRuler ruler(40, 105, 0, 100, 0, 2);
    ruler.graphics().SetOrientation(CGUIRulerGraphics::kVertical);
    ruler.graphics().SetMargin(2);
    const std::vector<CLabel> labels = DrawLabels(ruler.graphics());
    ASSERT_EQ(Texts(labels), (std::vector<std::string>{"0", "100"}));
    EXPECT_EQ(labels[0].y, 103.0);
    EXPECT_EQ(labels[1].y, 3.0);
    EXPECT_EQ(labels[0].x, 0.0);
}

// The default value serves as the origin from which labelling starts; the texts are listed in the
// order they are written, not in axis order.
struct COrderCase
{
    const char* name;
    double minimum;
    double maximum;
    double defaultValue;
    std::int32_t positions;
    bool logarithmic;
    std::vector<std::string> texts;
};

class RulerOrder : public ::testing::TestWithParam<COrderCase>
{
};

TEST_P(RulerOrder, StartsAtTheOriginThenGoesUpThenDown)
{
    const COrderCase& c = GetParam();
    CRuler ruler(201, 20, c.minimum, c.maximum, c.defaultValue, c.positions);
    ruler.widget.GetConfig().SetLogarithmic(c.logarithmic);
    EXPECT_EQ(Texts(DrawLabels(ruler.graphics())), c.texts);
}

// With the origin at 50 the labels go up to 100 first and then down from 25. On the logarithmic
// axis the middle of 10 to 1000 is 100, since each position multiplies by 10. Starting at 1e12
// with steps of 25, a walk back would take about 4e10 positions. The names become part of the test
// names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Cases, RulerOrder,
    ::testing::Values(COrderCase{"MiddleDefault", 0, 100, 50, 5, false, {"50", "75", "100", "25", "0"}},
                      COrderCase{"LogarithmicAxis", 10, 1000, 10, 3, true, {"10", "100", "1000"}},
                      // An origin far beyond the end shows no label of its own and is not
                      // walked back position by position.
                      COrderCase{"FarOrigin", 0, 100, 1e12, 5, false, {"100", "75", "50", "25", "0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ruler, WritesAtMostFourLabelsPerPixel)
{
    // With about a billion positions on 201 pixels the ruler has to skip most of them; the bound
    // is 4 * 201 + 1 = 805 labels.
    CRuler ruler(201, 20, 0, 1 << 30, 0, 1 << 30);
    const std::vector<CLabel> labels = DrawLabels(ruler.graphics());
    EXPECT_GT(labels.size(), 0u);
    EXPECT_LE(labels.size(), 4u * 201 + 1);
}

TEST(Ruler, NothingIsWrittenWithoutADescriptorOrWithOnePosition)
{
    // A single position leaves no interval to spread along the ruler.
    CRuler ruler(201, 20, 0, 100, 0, 1);
    EXPECT_TRUE(DrawLabels(ruler.graphics()).empty());
    // This ruler has no curve and so no axis to label, but it gets a size because the canvas is
    // made from it.
    CGUIYCurveRuler unbound;
    unbound.GetRulerGraphics().SetSize(Core::C2DSize(30, 100));
    EXPECT_TRUE(DrawLabels(unbound.GetRulerGraphics()).empty());
    EXPECT_FALSE(unbound.IsMouseSensitive());
}

TEST(Ruler, ACurveRulerLabelsItsCurvesYAxisUpward)
{
    CT::CCountingFunction zero;
    CT::CTestCurve axes(zero, 0, 1, 0, 100);
    CGUIYCurveRuler ruler(&axes.curve);
    ruler.GetViewer().GetYConfig().SetStepsCount(3);
    const auto font = SansFont();
    ruler.GetRulerGraphics().SetFont(*font);
    ruler.GetRulerGraphics().SetCentered(false);
    // Three positions over 101 - 1 pixels are 50 apart, counted up from the bottom edge at 101.
    // The orientation is not set here: this ruler is vertical by itself.
    ruler.GetRulerGraphics().SetSize(Core::C2DSize(30, 101));
    const std::vector<CLabel> labels = DrawLabels(ruler.GetRulerGraphics());
    ASSERT_EQ(Texts(labels), (std::vector<std::string>{"0.00", "50.00", "100.00"}));
    EXPECT_EQ(labels[0].y, 101.0);
    EXPECT_EQ(labels[1].y, 51.0);
    EXPECT_EQ(labels[2].y, 1.0);
}

TEST(Ruler, FittingTakesTheHeightOfOneLabelAndKeepsTheWidth)
{
    CRuler ruler(201, 80, 0, 100, 0, 5);
    ruler.graphics().FitHeightToText();
    const Core::C2DSize size = ruler.graphics().GetSize();
    EXPECT_EQ(size.width, 201);
    // The bounds are loose because the exact height depends on the font; they only show that 80
    // shrank to about one line.
    EXPECT_GT(size.height, 5);
    EXPECT_LT(size.height, 40);
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
