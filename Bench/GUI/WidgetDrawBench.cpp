// A 1000 x 600 window of 100 widgets, each filling its rectangle and writing one text: a
// full redraw through the layer's display pass (every view's "drawRect:", a drawing surface
// over the window's backing, the copy to X) against the same drawing made with plain cairo
// calls into one image surface copied to a window of the same visual through cairo-xlib.
// Goal: at most 1.3x, at backing scales 1 and 2. Also: 1000 invalidations of one widget
// with immediate display make one display step.

#include "Bench/GUI/CBenchDisplay.h"
#include "Bench/GUI/CPlainWindow.h"
#include "Bench/Support/CColoredLabel.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Bench/Support/SamePixels.h"
#include "Bench/Support/WindowPixels.h"
#include "GUI/CWidget.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/IDrawFont.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Graphics/IDrawSurface.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace Corvel;
using namespace NativeUI;

namespace {

// Two benchmarks share one widget type whose drawer counts its own draws. The first fills a window
// with a grid of these widgets, reads the picture back from the X server, checks it against the
// plain cairo one and then times both sides in turn, reporting medians as counters. The second
// keeps a single widget and counts run loop work and draws instead of comparing times. Each sets
// the backing scale override before it creates its window and puts it back to 0 after the window
// is closed.
constexpr int kWindowWidth = 1000, kWindowHeight = 600, kColumns = 10, kRows = 10;
// 1000 / 10 gives cells 100 wide and 600 / 10 gives cells 60 high. Both divisions are exact, so
// the cells tile the window; a column count that does not divide 1000 would leave a bare strip at
// the right.
constexpr int kCellWidth = kWindowWidth / kColumns, kCellHeight = kWindowHeight / kRows;
using Bench::kLabelFontFamily;

using CCell = Bench::CColoredLabel;

// Both sides take colour and text from this one function by index, so that their pictures can
// agree.
CCell MakeCell(int index) { return Bench::MakeColoredLabel(index, "Widget"); }

// Fills its rectangle and writes its text, through the toolkit's drawing surface.
class CCellDrawer : public Graphics::C2DGraphicsBase
{
public:
    explicit CCellDrawer(int index) : m_Cell(MakeCell(index)) {}
    void Draw(Graphics::IDrawSurface& surface) override
    {
        // Counted on each call; the benchmarks read it to tell how often a display really reached
        // the drawer.
        ++draws;
        surface.GetSource().SetRGB(m_Cell.red, m_Cell.green, m_Cell.blue);
        surface.GetPath().Clear();
        // Coordinates are the widget's own, with its corner at 0, 0, while DrawPlain adds the
        // cell's place in the window itself.
        surface.GetPath().Rectangle(0, 0, kCellWidth, kCellHeight);
        surface.FillPath();
        // Emptied so that the text's starting point is not added to the filled rectangle.
        surface.GetPath().Clear();
        surface.GetSource().SetRGB(1, 1, 1);
        surface.GetFont().SelectFontFace(kLabelFontFamily, Graphics::kFontSlantNormal,
                                          Graphics::kFontWeightNormal);
        surface.GetFont().SetFontSize(12);
        // The text starts 8 in and 34 down in a cell 60 high. DrawPlain repeats both numbers, so
        // they have to change together.
        surface.GetPath().MoveTo(8, 34);
        surface.WriteText(m_Cell.text);
    }
    bool HitTest(const Core::C2DPoint&) override { return true; }
    // True to what Draw does: its fill covers the whole cell with an opaque colour.
    bool IsTransparent() override { return false; }

    int draws = 0;

private:
    CCell m_Cell;
};

class CCellWidget : public GUI::CWidget
{
public:
    explicit CCellWidget(int index) : m_Drawer(index) {}
    // The body of a destructor runs before the members are destroyed, so the native view is taken
    // down while m_Drawer still exists.
    ~CCellWidget() override { DestroyNativeObject(); }
    bool CreateInWidget(GUI::IWidget* parent) override { return CreateViewInWidget(parent); }
    // The interface wants a mutable drawer from a const method, hence the cast. The widget keeps
    // ownership, and the pointer is good only as long as the widget lives.
    Graphics::I2DGraphics* GetDrawer() const override { return const_cast<CCellDrawer*>(&m_Drawer); }
    CCellDrawer& Drawer() { return m_Drawer; }

private:
    CCellDrawer m_Drawer;
};

// The same picture with plain cairo calls.
void DrawPlain(cairo_t* cairo)
{
    // The hundred cells cover this grey completely, so none of it is left in the finished picture.
    cairo_set_source_rgb(cairo, 0.925, 0.925, 0.925);
    cairo_paint(cairo);
    for (int index = 0; index < kColumns * kRows; ++index) {
        const CCell cell = MakeCell(index);
        // Index 37 is column 7 of row 3, so its cell starts at x 700, y 180; the widgets are
        // placed by the same sum.
        const double x = (index % kColumns) * kCellWidth, y = (index / kColumns) * kCellHeight;
        cairo_set_source_rgb(cairo, cell.red, cell.green, cell.blue);
        cairo_rectangle(cairo, x, y, kCellWidth, kCellHeight);
        cairo_fill(cairo);
        cairo_set_source_rgb(cairo, 1, 1, 1);
        cairo_select_font_face(cairo, kLabelFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cairo, 12);
        cairo_move_to(cairo, x + 8, y + 34);
        cairo_show_text(cairo, cell.text);
    }
}

// The benchmark argument is the backing scale. The window keeps its size of 1000 x 600 units, and
// only the number of pixels behind it grows.
void BM_FullRedrawOfAHundredWidgets(benchmark::State& state)
{
    const double scale = static_cast<double>(state.range(0));
    // At scale 2 the window takes 2000 x 1200 pixels, which fits the size asked for here.
    Bench::CBenchDisplay display(state, "2560x1600x24");
    if (!display.IsReady())
        return;
    Display* plainDisplay = display.GetOwn();
    Display* layerDisplay = Platform::CX11Display::Get();
    Platform::CX11MainLoop& loop = Platform::CX11MainLoop::GetMain();
    NativeUISetBackingScaleOverride(scale);
    {
        id window =
            NativeUICreateWindow(NativeUIWindowClass(), CGRect{{0, 0}, {kWindowWidth, kWindowHeight}}, 0);
        id content = objc_msgSend<id>(window, sel_registerName("contentView"));
        // Held by pointer, so the widgets and the drawers inside them keep their addresses when
        // the vector grows.
        std::vector<std::unique_ptr<CCellWidget>> widgets;
        for (int index = 0; index < kColumns * kRows; ++index) {
            auto widget = std::make_unique<CCellWidget>(index);
            widget->SetPosition(Core::C2DPoint((index % kColumns) * kCellWidth, (index / kColumns) * kCellHeight));
            widget->SetSize(Core::C2DSize(kCellWidth, kCellHeight));
            widget->Create(content);
            widgets.push_back(std::move(widget));
        }
        objc_msgSend<void, id>(window, sel_registerName("orderFront:"), nullptr);
        // Gives the window's first showing time to be handled, so that it does not fall into the
        // timed frames.
        for (int pass = 0; pass < 20; ++pass)
            loop.RunPass(Platform::kRunLoopDefaultMode, 5);

        const int pixelsWide = static_cast<int>(kWindowWidth * scale);
        const int pixelsHigh = static_cast<int>(kWindowHeight * scale);
        // Our picture is read before the plain window opens over it (one more display, counted
        // in the draws per widget below).
        NativeUIDisplayWindow(window, true);
        // Window ids are valid across the whole X server, so the plain connection can read a
        // window that the layer made.
        const Bench::CWindowPixels ourPicture = Bench::ReadWindowPixels(plainDisplay, NativeUIWindowXID(window));
        Bench::CPlainWindow plain(plainDisplay, pixelsWide, pixelsHigh);
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelsWide, pixelsHigh);
        // With the scale on the surface, DrawPlain can use the same 1000 x 600 coordinates at
        // either scale.
        cairo_surface_set_device_scale(image, scale, scale);
        // The window at the image's scale, so that the copy maps pixel to pixel: onto an
        // unscaled window the image would be scaled down into a quarter of it.
        cairo_surface_set_device_scale(plain.m_Surface, scale, scale);

        auto drawOurs = [&] {
            NativeUIDisplayWindow(window, true);
            // Waits until the server has carried out the requests, so the time covers the copy and
            // not just the queueing. It has to go to the connection that the drawing went through.
            XSync(layerDisplay, False);
        };
        auto drawPlain = [&] {
            cairo_t* cairo = cairo_create(image);
            DrawPlain(cairo);
            cairo_destroy(cairo);
            cairo_t* copy = cairo_create(plain.m_Surface);
            // Replaces the window's pixels instead of blending the image over them, which makes
            // this a straight copy.
            cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(copy, image, 0, 0);
            cairo_paint(copy);
            cairo_destroy(copy);
            // Hands over whatever cairo still holds back for the window; the XSync that follows
            // can wait only for requests already issued.
            cairo_surface_flush(plain.m_Surface);
            XSync(plainDisplay, False);
        };
        // Both windows must show the same picture, or the comparison means nothing.
        drawPlain();
        const Bench::CWindowPixels plainPicture = Bench::ReadWindowPixels(plainDisplay, plain.m_Window);
        // Checked first because ComparePixels takes one width and height for both buffers. With
        // unequal sizes the comparison is left out and sameSize alone fails the check.
        const bool sameSize = ourPicture.width == plainPicture.width && ourPicture.height == plainPicture.height &&
                              ourPicture.width == pixelsWide && ourPicture.height == pixelsHigh;
        const Bench::CPixelDifference difference =
            sameSize ? Bench::ComparePixels(ourPicture.Bytes(), ourPicture.Stride(), plainPicture.Bytes(),
                                            plainPicture.Stride(), pixelsWide, pixelsHigh, 1)
                     : Bench::CPixelDifference{};
        // Set before the check, so the figure is also there when the pictures are refused.
        state.counters["yardstick_max_channel_difference"] = difference.largest;
        if (!Bench::CheckSameResult(state, sameSize && difference.shareAbove == 0.0,
                                    "the layer and plain cairo drew different pictures")) {
            // Leaving early needs the same teardown as the normal end: widgets first, then the
            // window that holds their views, then the scale override.
            cairo_surface_destroy(image);
            widgets.clear();
            objc_msgSend(window, sel_registerName("close"));
            NativeUISetBackingScaleOverride(0);
            return;
        }

        std::vector<double> ours, theirs;
        // The two sides take turns within one iteration, so a slow spell of the machine hits both
        // alike. The benchmark's own time covers the pair; the separate figures are in the
        // counters.
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            drawOurs();
            ours.push_back(Bench::SecondsSince(start));

            start = std::chrono::steady_clock::now();
            drawPlain();
            theirs.push_back(Bench::SecondsSince(start));
        }
        const double oursMedian = Bench::Median(ours), theirsMedian = Bench::Median(theirs);
        state.counters["ms"] = oursMedian * 1e3;
        state.counters["cairo_xlib_ms"] = theirsMedian * 1e3;
        // 6 ms against 5 ms gives 1.2. A zero median gives 0 instead of a division by zero.
        state.counters["x_cairo_xlib"] = theirsMedian > 0 ? oursMedian / theirsMedian : 0;
        // The 2 stands for the first showing and the display before the picture was read. With 40
        // iterations, 42 draws give exactly 1; a larger result means extra draws. Only the first
        // widget is asked.
        state.counters["draws_per_widget"] =
            static_cast<double>(widgets.front()->Drawer().draws) / static_cast<double>(state.iterations() + 2);
        cairo_surface_destroy(image);
        widgets.clear();
        objc_msgSend(window, sel_registerName("close"));
    }
    NativeUISetBackingScaleOverride(0);
}
BENCHMARK(BM_FullRedrawOfAHundredWidgets)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(40);

// Measures no rival: the counters give the display steps and draws that one burst of 1000
// invalidations causes, averaged over the iterations.
void BM_ThousandInvalidationsOfOneWidget(benchmark::State& state)
{
    Bench::CBenchDisplay display(state);
    if (!display.IsReady())
        return;
    Platform::CX11MainLoop& loop = Platform::CX11MainLoop::GetMain();
    NativeUISetBackingScaleOverride(1);
    {
        id window =
            NativeUICreateWindow(NativeUIWindowClass(), CGRect{{0, 0}, {kWindowWidth, kWindowHeight}}, 0);
        id content = objc_msgSend<id>(window, sel_registerName("contentView"));
        CCellWidget widget(7);
        widget.SetSize(Core::C2DSize(kCellWidth, kCellHeight));
        widget.Create(content);
        widget.SetImmediateDisplay(true);
        objc_msgSend<void, id>(window, sel_registerName("orderFront:"), nullptr);
        for (int pass = 0; pass < 20; ++pass)
            loop.RunPass(Platform::kRunLoopDefaultMode, 5);
        // The layer schedules its own window pass for the marks: counted once without the
        // widget's display step, and taken off below.
        widget.SetImmediateDisplay(false);
        widget.InvalidateAll();
        const long layerPasses = static_cast<long>(Platform::CThreadRunLoop::GetMain().RunPending());
        // Lets the loop deal with what the trial mark left behind, so that it is not counted in
        // the first iteration.
        loop.RunPass(Platform::kRunLoopDefaultMode, 0);
        widget.SetImmediateDisplay(true);
        long steps = 0, draws = 0;
        for (auto _ : state) {
            const int before = widget.Drawer().draws;
            // The rectangles move about but reach at most 49 + 20 = 69 across and 29 + 10 = 39
            // down, so each lies inside the 100 x 60 widget.
            for (int i = 0; i < 1000; ++i)
                widget.Invalidate(Core::C2DRectangle(i % 50, i % 30, 20, 10));
            // If the layer queues 1 pass of its own and the widget 1 step, RunPending returns 2
            // and 1 is added. A step for each invalidation would add 1000.
            steps += static_cast<long>(Platform::CThreadRunLoop::GetMain().RunPending()) - layerPasses;
            // Run before the draws are read, so that a display left to the loop still counts for
            // this iteration.
            loop.RunPass(Platform::kRunLoopDefaultMode, 0);
            draws += widget.Drawer().draws - before;
        }
        state.counters["display_steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
        state.counters["draws"] = static_cast<double>(draws) / static_cast<double>(state.iterations());
        // Done by hand because the destructor runs only at the closing brace, when the window has
        // already been closed.
        widget.DestroyNativeObject();
        objc_msgSend(window, sel_registerName("close"));
    }
    NativeUISetBackingScaleOverride(0);
}
BENCHMARK(BM_ThousandInvalidationsOfOneWidget)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
