// A panel of display widgets (a grid, a curve graph, rulers on both axes and a colour
// scale over one curve) drawn at scale 2 through the widget tree, against the same scene
// drawn here with plain cairo calls from the figures the widgets are specified by.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataModel/CParamValueToText.h"
#include "DataModel/GUIWidgets/CGUIColorScaleViewer.h"
#include "DataModel/GUIWidgets/CGUICurveGridViewer.h"
#include "DataModel/GUIWidgets/CGUICurveViewer.h"
#include "DataModel/GUIWidgets/CGUIXCurveRuler.h"
#include "DataModel/GUIWidgets/CGUIYCurveRuler.h"
#include "GUI/CGraphicsLightWidget.h"
#include "Graphics/CColorDrawer.h"
#include "Graphics/CFont.h"
#include "Graphics/CFontDescription.h"
#include "Graphics/CairoGlue.h"
#include "Graphics/ColorScale.h"
#include "Graphics/IDrawTransform.h"
#include "Graphics/TextDrawing.h"
#include "Tests/DataModel/GUIWidgets/DisplayTestSupport.h"

namespace Corvel::DataModel::GUIWidgets {
namespace {

namespace CT = Corvel::Test;

constexpr int kPanelWidth = 600;
constexpr int kPanelHeight = 300;
constexpr double kScale = 2;
// The plot: grid and curve graph.
const Core::C2DRectangle kPlot(50, 10, 520, 250);
// Left edge 50 - 20 and width 520 + 2 * 20, so that, less its margins, the ruler spans the same
// columns as the plot.
const Core::C2DRectangle kXRuler(30, 262, 560, 18);
const Core::C2DRectangle kYRuler(0, 0, 46, 270);
const Core::C2DRectangle kColorScale(50, 284, 520, 12);
// Each ruler reaches its margin beyond the plot at both ends, so end labels fit.
constexpr int kXRulerMargin = 20;
constexpr int kYRulerMargin = 10;
constexpr int kXPositions = 4; // 20, 200, 2000, 20000 on a log axis
constexpr int kYPositions = 5; // -24 to 24 by 12

const Core::CColor kBackground(24, 28, 36);
const Core::CColor kMainLines(60, 70, 90);
const Core::CColor kOriginLines(150, 150, 170);
const Core::CColor kSubdivLines(40, 46, 60);
const Core::CColor kCurveColor(250, 200, 60);
const Core::CColor kLow(40, 60, 200);
const Core::CColor kHigh(230, 60, 40);
constexpr double kCurveWidth = 2.0;

// Decibels over a frequency from 20 to 20000: a wave every decade and a half.
double Response(double frequency)
{
    // log10(20000 / 20) is 3, so the range holds two full waves that start and end at 0; the peaks
    // of 18 stay inside the axis limits of 24.
    return 18 * std::sin(2 * std::numbers::pi * std::log10(frequency / 20) / 1.5);
}

double Channel(std::uint8_t byte)
{
    return static_cast<double>(static_cast<float>(byte) * (1.0f / 255.0f));
}

void SetSource(cairo_t* cr, const Core::CColor& color)
{
    cairo_set_source_rgb(cr, Channel(color.r), Channel(color.g), Channel(color.b));
}

double Nearest(double value)
{
    // Rounds halves up, 124.5 to 125, and holds for values from 0 up, which is what the callers
    // pass: trunc cuts towards zero, so -0.7 would give 0.
    return std::trunc(value + 0.5);
}

// The widget tree: the panel's background and its five display widgets over one curve.
struct CPanel
{
    // Members are built in the order they are declared: the function before the curve that takes
    // it, the curve before the widgets that point to it.
    CPanel()
        : function(Response), axes(function, 20, 20000, -24, 24), font(MakeFont()),
          root(new Graphics::CColorDrawer(kBackground, false), 1), grid(&axes.curve), graph(&axes.curve),
          xRuler(&axes.curve), yRuler(&axes.curve), scale(&axes.curve.GetInfo().GetYAxisInfo())
    {
        auto& info = axes.curve.GetInfo();
        // Puts the origin row at 0 dB, the middle of -24 to 24; the reference draws it at position
        // 0.5.
        info.GetYAxisInfo().SetDefaultValue(0);
        // No decimals, so the labels read as the texts that LabelBoxes measures.
        info.GetXAxisInfo().SetValueToText(new Objects::CParamValueToText("%.0f", false), true);
        info.GetYAxisInfo().SetValueToText(new Objects::CParamValueToText("%.0f", false), true);
        root.SetSize(Core::C2DSize(kPanelWidth, kPanelHeight));

        // Each viewer has its own axis settings although the curve is shared; if one stayed
        // linear, its lines, curve or labels would no longer line up with the others.
        for (Controls::IParamViewerConfig* x :
             {&grid.GetViewer().GetXConfig(), &graph.GetViewer().GetXConfig(), &xRuler.GetViewer().GetXConfig()})
            x->SetLogarithmic(true);
        grid.GetViewer().GetXConfig().SetStepsCount(kXPositions);
        xRuler.GetViewer().GetXConfig().SetStepsCount(kXPositions);
        grid.GetViewer().GetYConfig().SetStepsCount(kYPositions);
        yRuler.GetViewer().GetYConfig().SetStepsCount(kYPositions);

        CGridGraphics& lines = grid.GetGridGraphics();
        lines.SetColor(kMainLines);
        lines.SetOriginColor(kOriginLines);
        lines.SetSubdivColor(kSubdivLines);
        lines.SetYSubdivCount(1);
        CCurveGraphics& curve = graph.GetCurveGraphics();
        curve.SetColor(kCurveColor);
        curve.SetAntiAlias(true);
        curve.SetLineWidth(kCurveWidth);
        for (CGUIRulerGraphics* ruler : {&xRuler.GetRulerGraphics(), &yRuler.GetRulerGraphics()})
        {
            ruler->SetFont(*font);
            ruler->SetTextColor(Core::CColor(200, 200, 210));
        }
        xRuler.GetRulerGraphics().SetMargin(kXRulerMargin);
        yRuler.GetRulerGraphics().SetMargin(kYRulerMargin);
        Graphics::CTextLayout rightAligned;
        rightAligned.horizontalAlignment = 2;
        yRuler.GetRulerGraphics().GetTextDrawer().SetTextLayout(rightAligned);
        scale.GetColorScaleGraphics().SetLowColor(kLow);
        scale.GetColorScaleGraphics().SetHighColor(kHigh);

        // The graph is added after the grid, and the reference likewise draws the curve over the
        // lines.
        Place(grid, kPlot);
        Place(graph, kPlot);
        Place(xRuler, kXRuler);
        Place(yRuler, kYRuler);
        Place(scale, kColorScale);
        // The same factor as the surface transform in the test; the two have to agree.
        root.GetRecursiveGraphics()->SetScaleFactor(kScale);
    }

    static std::unique_ptr<Graphics::CFont> MakeFont()
    {
        Graphics::CFontDescription description;
        description.SetName("DejaVu Sans");
        description.SetSize(9, true);
        return std::make_unique<Graphics::CFont>(description);
    }

    void Place(GUI::CLightWidget& widget, const Core::C2DRectangle& area)
    {
        widget.GetGraphics()->SetSize(Core::C2DSize(area.width, area.height));
        widget.SetPosition(Core::C2DPoint(area.x, area.y));
        root.AddChild(&widget, 0, nullptr);
    }

    // The widgets are declared after root and so are destroyed before it; without this, root would
    // be left with pointers to dead children.
    ~CPanel() { root.RemoveAllChildren(); }

    CT::CCountingFunction function;
    CT::CTestCurve axes;
    std::unique_ptr<Graphics::CFont> font;
    GUI::LightWidgets::CGraphicsLightWidget root;
    CGUICurveGridViewer grid;
    CGUICurveViewer graph;
    CGUIXCurveRuler xRuler;
    CGUIYCurveRuler yRuler;
    CGUIColorScaleViewer scale;
};

// The grid: main lines at every position, subdivisions halfway between the rows, the
// origin row (0 dB) and the origin column (20 Hz) in their own colour, drawn in the
// widget's order (columns, origin row, rows outward from it, origin column).
void DrawReferenceGrid(cairo_t* cr)
{
    const double w = kPlot.width;
    const double h = kPlot.height;
    // The half offset puts a 1-wide line exactly over one pixel, x to x + 1, instead of half over
    // two.
    const auto column = [&](double x) {
        cairo_move_to(cr, x + 0.5, 0.5);
        cairo_line_to(cr, x + 0.5, h + 0.5);
        cairo_stroke(cr);
    };
    const auto row = [&](double y) {
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, w + 0.5, y + 0.5);
        cairo_stroke(cr);
    };
    // Position 0 is the bottom row and 1 the top. With h = 250, 0.5 gives 249 - 125 = 124, 0.75
    // gives 249 - 187 = 62 and 0.25 gives 249 - 62 = 187.
    const auto rowAt = [&](double position) { return h - 1 - Nearest(position * (h - 1)); };
    const double quarter = 1.0 / (kYPositions - 1);
    // 249 / 4 / 2 = 31.125, so 31 rows from a main line towards the origin.
    const double halfway = Nearest((h - 1) * quarter / 2);
    cairo_set_line_width(cr, 1);
    SetSource(cr, kMainLines);
    // Nearest(k * 519 / 3) gives columns 173, 346 and 519; column 0 waits until the end as the
    // origin column.
    for (int k = 1; k < kXPositions; ++k)
        column(Nearest(k * (w - 1) / (kXPositions - 1)));
    SetSource(cr, kOriginLines);
    row(rowAt(0.5));
    for (double position : {0.75, 1.0})
    {
        SetSource(cr, kSubdivLines);
        // The y axis points down, so towards the origin is plus here and minus in the loop for the
        // lower half: 62 + 31 = 93 above it, 187 - 31 = 156 below.
        row(rowAt(position) + halfway);
        SetSource(cr, kMainLines);
        row(rowAt(position));
    }
    for (double position : {0.25, 0.0})
    {
        SetSource(cr, kSubdivLines);
        row(rowAt(position) - halfway);
        SetSource(cr, kMainLines);
        row(rowAt(position));
    }
    SetSource(cr, kOriginLines);
    // Drawn last so that its colour wins where it crosses the rows.
    column(0);
}

// The curve: one sample per pixel column, the x axis logarithmic, the y axis linear.
void DrawReferenceCurve(cairo_t* cr)
{
    const double w = kPlot.width;
    const double h = kPlot.height;
    for (int x = 0; x < kPlot.width; ++x)
    {
        // 1000 is 20000 / 20, so x = 0 gives 20 and x = 519 gives 20000.
        const double frequency = 20 * std::pow(1000.0, x / (w - 1));
        const double position = (Response(frequency) + 24) / 48;
        // Runs between the centres of the bottom and top pixel rows, 249.5 at position 0 and 0.5
        // at position 1, without the rounding to whole rows that the grid has.
        const double y = h - 0.5 - position * (h - 1);
        if (x == 0)
            cairo_move_to(cr, x + 0.5, y);
        else
            cairo_line_to(cr, x + 0.5, y);
    }
    SetSource(cr, kCurveColor);
    cairo_set_line_width(cr, kCurveWidth);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    cairo_stroke(cr);
}

// The colour scale: one premultiplied pixel per pixel column from low to high, the last
// repeated once more, stretched over the widget with bilinear filtering.
void DrawReferenceColorScale(cairo_t* cr)
{
    Graphics::ColorScale colors;
    Graphics::ColorScaleInit(colors);
    Graphics::ColorScaleSetFromBytes(colors, kLow.r, kLow.g, kLow.b);
    Graphics::ColorScaleUpdateFromBytes(colors, kHigh.r, kHigh.g, kHigh.b);
    const int count = kColorScale.width;
    cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, count + 1, 1);
    auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(strip));
    for (int i = 0; i <= count; ++i)
    {
        // i = 520 is held at 519, so the extra pixel repeats the last colour and filtering near
        // the right edge blends it with itself.
        const Core::CColor c = Graphics::ColorScaleInterpolate(colors, std::min(i, count - 1) / double(count - 1));
        pixels[i] = 0xFF000000u | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
    }
    // Cairo has to be told that the pixels were written directly, not through its own drawing
    // calls.
    cairo_surface_mark_dirty(strip);
    cairo_scale(cr, 1, kColorScale.height);
    cairo_set_source_surface(cr, strip, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_rectangle(cr, 0, 0, count, 1);
    cairo_clip(cr);
    cairo_paint(cr);
    // Drops just this function's reference; the source pattern of cr holds its own.
    cairo_surface_destroy(strip);
}

void DrawReference(cairo_t* cr)
{
    cairo_scale(cr, kScale, kScale);
    SetSource(cr, kBackground);
    cairo_paint(cr);
    const auto inside = [cr](const Core::C2DRectangle& area, void (*draw)(cairo_t*)) {
        // Save and restore keep the offset, clip, scale and antialiasing of one drawing out of the
        // next; the clip cuts strokes that run past the area.
        cairo_save(cr);
        cairo_translate(cr, area.x, area.y);
        cairo_rectangle(cr, 0, 0, area.width, area.height);
        cairo_clip(cr);
        draw(cr);
        cairo_restore(cr);
    };
    inside(kPlot, DrawReferenceGrid);
    inside(kPlot, DrawReferenceCurve);
    inside(kColorScale, DrawReferenceColorScale);
}

// Where the rulers' labels go, widened by a pixel of antialiasing on every side.
std::vector<Core::C2DRectangle> LabelBoxes(const Graphics::IFont& font)
{
    std::vector<Core::C2DRectangle> boxes;
    const auto box = [&font](const char* text) {
        const Geometry::Rectangle<double> ink = Graphics::MeasureText(text, &font, nullptr, kScale);
        return Graphics::ComputeTextBoxSize(ink.width, ink.height, Graphics::CTextLayout());
    };
    const char* xTexts[] = {"20", "200", "2000", "20000"};
    // 560 - 1 - 40 = 519, the plot's width less 1: label 1 is centred on 30 + 173 + 20 = 223, the
    // same as grid column 50 + 173.
    const double xUsable = kXRuler.width - 1 - 2 * kXRulerMargin;
    for (int k = 0; k < kXPositions; ++k)
    {
        const Core::C2DSize size = box(xTexts[k]);
        const int left = kXRuler.x + static_cast<int>(Nearest(k * xUsable / (kXPositions - 1))) + kXRulerMargin -
                         size.width / 2;
        boxes.emplace_back(left - 1, kXRuler.y - 1, size.width + 2, kXRuler.height + 2);
    }
    const char* yTexts[] = {"-24", "-12", "0", "12", "24"};
    const double yUsable = kYRuler.height - 1 - 2 * kYRulerMargin;
    for (int k = 0; k < kYPositions; ++k)
    {
        const Core::C2DSize size = box(yTexts[k]);
        // Counted from the bottom: -24 is centred on 270 - 10 = 260, -12 on 260 - 62 = 198.
        const int top = kYRuler.y + kYRuler.height - kYRulerMargin -
                        static_cast<int>(Nearest(k * yUsable / (kYPositions - 1))) - size.height / 2;
        // Takes the whole ruler width, so the alignment of the text does not matter here.
        boxes.emplace_back(kYRuler.x - 1, top - 1, kYRuler.width + 2, size.height + 2);
    }
    return boxes;
}

TEST(DisplayPanel, AtScaleTwoMatchesPlainCairoOutsideTheLabels)
{
    CPanel panel;
    const Core::C2DSize device(static_cast<int>(kPanelWidth * kScale), static_cast<int>(kPanelHeight * kScale));
    Graphics::CDIBBitmap ours(device, 32);
    ours.Clear();
    {
        // The inner scope ends the drawing surface before the bitmap is saved and read.
        std::unique_ptr<Graphics::IDrawSurface> surface(ours.CreateDrawSurface());
        ASSERT_NE(surface, nullptr);
        surface->GetTransform().Scale(kScale, kScale);
        panel.root.GetRecursiveGraphics()->Draw(*surface);
    }
    ASSERT_TRUE(Graphics::SaveBitmapAsPNG(ours, CT::PicturePath("DisplayPanel.png").c_str()));

    cairo_surface_t* reference = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, device.width, device.height);
    cairo_t* cr = cairo_create(reference);
    DrawReference(cr);
    cairo_destroy(cr);
    // Pending drawing must reach the image memory before it is read directly.
    cairo_surface_flush(reference);
    cairo_surface_write_to_png(reference, CT::PicturePath("DisplayPanel_reference.png").c_str());

    const std::vector<Core::C2DRectangle> labels = LabelBoxes(*panel.font);
    const auto inLabel = [&labels](int x, int y) {
        return std::any_of(labels.begin(), labels.end(), [&](const Core::C2DRectangle& box) {
            return x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
        });
    };
    const auto* data = cairo_image_surface_get_data(reference);
    const int stride = cairo_image_surface_get_stride(reference);
    int worst = 0;
    Core::C2DPoint worstAt;
    int compared = 0;
    int labelInk = 0;
    for (int y = 0; y < device.height; ++y)
        for (int x = 0; x < device.width; ++x)
        {
            std::uint32_t theirs;
            // Rows are stride bytes apart, which may be more than 4 * width, and memcpy reads a
            // pixel without aliasing the byte buffer.
            std::memcpy(&theirs, data + y * stride + 4 * x, 4);
            const std::uint32_t mine = CT::PixelAt(ours, x, y);
            const int difference = std::max(CT::LargestChannelDifference(mine, theirs),
                                            std::abs(int(mine >> 24) - int(theirs >> 24)));
            // Label boxes are in panel units: device columns 446 and 447 both fall in column 223.
            if (inLabel(static_cast<int>(x / kScale), static_cast<int>(y / kScale)))
            {
                labelInk += difference > 8;
                continue;
            }
            ++compared;
            if (difference > worst)
            {
                // Just the worst pixel is kept, so a mismatch gives one message with its place
                // instead of thousands.
                worst = difference;
                worstAt = Core::C2DPoint(x, y);
            }
        }
    cairo_surface_destroy(reference);
    EXPECT_LE(worst, 1) << "at " << worstAt.x << ", " << worstAt.y;
    // More than 80 percent of the 1200 * 600 = 720000 pixels, 576000, must be compared, so that
    // overgrown label boxes cannot hide a bad picture.
    EXPECT_GT(compared, device.width * device.height * 8 / 10);
    EXPECT_GT(labelInk, 200) << "the labels were drawn, where the reference has none";
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
