// A wheel notch in a 400 x 400 pane over 2000 px of content (bands of one line step, each
// with a line of text): the event through the layer's wheel road, the scroll, the display
// pass and the copy to X, against a plain cairo program doing what the notch needs: move
// what stays visible by the step in its own image, draw the newly visible band with plain
// cairo calls and copy the pane's picture to a window of the same visual through
// cairo-xlib. Goal: at most 1.5x. The notches go down to the end and back up again.

#include "Bench/GUI/CBenchDisplay.h"
#include "Bench/GUI/CPlainWindow.h"
#include "Bench/Support/CColoredLabel.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Bench/Support/SamePixels.h"
#include "Bench/Support/WindowPixels.h"
#include "GUI/CScrollablePane.h"
#include "GUI/CWidget.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/IDrawClipping.h"
#include "Graphics/IDrawFont.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Graphics/IDrawSurface.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <cstring>

using namespace Corvel;
using namespace NativeUI;

namespace {

constexpr int kPane = 400, kContentWidth = kPane - 15, kContentHeight = 2000, kStep = 20;
constexpr int kBands = kContentHeight / kStep, kNotches = (kContentHeight - kPane) / kStep;
// The columns right of the content, where the pane keeps its scroller.
constexpr int kScrollerRoom = kPane - kContentWidth;
using Bench::kLabelFontFamily;

using CBand = Bench::CColoredLabel;

CBand MakeBand(int index) { return Bench::MakeColoredLabel(index, "Line"); }

// Draws the bands the surface's clip touches, as a careful content drawer would.
class CBandsDrawer : public Graphics::C2DGraphicsBase
{
public:
    void Draw(Graphics::IDrawSurface& surface) override
    {
        const auto clip = surface.GetClipping().GetClipExtents();
        const int first = std::max(0, static_cast<int>(clip.y) / kStep);
        const int last = std::min(kBands - 1, static_cast<int>(clip.y + clip.height) / kStep);
        for (int index = first; index <= last; ++index) {
            const CBand band = MakeBand(index);
            surface.GetSource().SetRGB(band.red, band.green, band.blue);
            surface.GetPath().Clear();
            surface.GetPath().Rectangle(0, index * kStep, kContentWidth, kStep);
            surface.FillPath();
            surface.GetPath().Clear();
            surface.GetSource().SetRGB(1, 1, 1);
            surface.GetFont().SelectFontFace(kLabelFontFamily, Graphics::kFontSlantNormal,
                                              Graphics::kFontWeightNormal);
            surface.GetFont().SetFontSize(12);
            surface.GetPath().MoveTo(8, index * kStep + 15);
            surface.WriteText(band.text);
        }
    }
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool IsTransparent() override { return false; }
};

// The window's plain content widget.
class CRootWidget : public GUI::CWidget
{
public:
    ~CRootWidget() override { DestroyNativeObject(); }
    bool CreateInWidget(GUI::IWidget* parent) override { return CreateViewInWidget(parent); }
};

class CBandsWidget : public GUI::CWidget
{
public:
    ~CBandsWidget() override { DestroyNativeObject(); }
    bool CreateInWidget(GUI::IWidget* parent) override { return CreateViewInWidget(parent); }
    Graphics::I2DGraphics* GetDrawer() const override { return const_cast<CBandsDrawer*>(&m_Drawer); }

private:
    CBandsDrawer m_Drawer;
};

// The bands from `first` to before `end`, at `top` in the picture.
void DrawPlainBands(cairo_t* cairo, int first, int end, double top)
{
    for (int index = first; index < end; ++index) {
        const CBand band = MakeBand(index);
        const double y = top + (index - first) * kStep;
        cairo_set_source_rgb(cairo, band.red, band.green, band.blue);
        cairo_rectangle(cairo, 0, y, kContentWidth, kStep);
        cairo_fill(cairo);
        cairo_set_source_rgb(cairo, 1, 1, 1);
        cairo_select_font_face(cairo, kLabelFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cairo, 12);
        cairo_move_to(cairo, 8, y + 15);
        cairo_show_text(cairo, band.text);
    }
}

// Where a run of notches stands: down to the end, then up to the top.
struct CNotches
{
    int position = 0; // notches from the top
    int direction = 1;
    int Next()
    {
        if (position + direction < 0 || position + direction > kNotches)
            direction = -direction;
        position += direction;
        return direction;
    }
};

void BM_WheelNotchInAPaneOverTallContent(benchmark::State& state)
{
    Bench::CBenchDisplay display(state);
    if (!display.IsReady())
        return;
    Display* layerDisplay = Platform::CX11Display::Get();
    Platform::CX11MainLoop& loop = Platform::CX11MainLoop::GetMain();
    NativeUISetBackingScaleOverride(1);
    {
        id window = NativeUICreateWindow(NativeUIWindowClass(), CGRect{{0, 0}, {kPane, kPane}}, 0);
        CRootWidget root;
        root.SetSize(Core::C2DSize(kPane, kPane));
        root.Create(objc_msgSend<id>(window, sel_registerName("contentView")));
        GUI::Widgets::CScrollablePane pane;
        pane.SetSize(Core::C2DSize(kPane, kPane));
        pane.SetVerticalLineScroll(kStep);
        pane.CreateInWidget(&root);
        pane.SetHasVerticalScroller(true);
        auto* content = new CBandsWidget;
        content->SetSize(Core::C2DSize(kContentWidth, kContentHeight));
        content->CreateInWidget(&pane);
        pane.SetContent(content, true);
        objc_msgSend<void, id>(window, sel_registerName("orderFront:"), nullptr);
        for (int pass = 0; pass < 20; ++pass)
            loop.RunPass(Platform::kRunLoopDefaultMode, 5);
        NativeUIDisplayWindow(window, true);

        Bench::CPlainWindow plain(display.GetOwn(), kPane, kPane, 600, 0);
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPane, kPane);
        {
            cairo_t* cairo = cairo_create(image);
            DrawPlainBands(cairo, 0, kPane / kStep, 0);
            cairo_destroy(cairo);
        }
        id contentView = static_cast<id>(content->GetNativeObject());
        CNotches ourNotches, plainNotches;
        auto ourNotch = [&] {
            NativeEventRecord record;
            record.type = NSEventTypeScrollWheel;
            record.locationInWindow = CGPoint{100, 100};
            record.deltaY = -ourNotches.Next();
            NativeUIDispatchEvent(contentView, record);
            NativeUIDisplayWindow(window, false);
            XSync(layerDisplay, False);
        };
        auto plainNotch = [&] {
            const int direction = plainNotches.Next();
            cairo_surface_flush(image);
            unsigned char* data = cairo_image_surface_get_data(image);
            const int stride = cairo_image_surface_get_stride(image);
            const std::size_t kept = static_cast<std::size_t>(stride) * (kPane - kStep);
            cairo_t* cairo = cairo_create(image);
            const int top = plainNotches.position;
            if (direction > 0) {
                std::memmove(data, data + stride * kStep, kept);
                cairo_surface_mark_dirty(image);
                DrawPlainBands(cairo, top + kPane / kStep - 1, top + kPane / kStep, kPane - kStep);
            } else {
                std::memmove(data + stride * kStep, data, kept);
                cairo_surface_mark_dirty(image);
                DrawPlainBands(cairo, top, top + 1, 0);
            }
            cairo_destroy(cairo);
            cairo_t* copy = cairo_create(plain.m_Surface);
            cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(copy, image, 0, 0);
            cairo_paint(copy);
            cairo_destroy(copy);
            cairo_surface_flush(plain.m_Surface);
            XSync(display.GetOwn(), False);
        };
        // After a notch on each side both panes show the same bands; the columns of our
        // pane's scroller, which the plain side leaves out by design, are not compared.
        ourNotch();
        plainNotch();
        const Bench::CWindowPixels ourPicture = Bench::ReadWindowPixels(display.GetOwn(), NativeUIWindowXID(window));
        const Bench::CWindowPixels plainPicture = Bench::ReadWindowPixels(display.GetOwn(), plain.m_Window);
        const bool sameSize = ourPicture.width == kPane && ourPicture.height == kPane && plainPicture.width == kPane &&
                              plainPicture.height == kPane;
        const Bench::CPixelDifference difference =
            sameSize ? Bench::ComparePixels(ourPicture.Bytes(), ourPicture.Stride(), plainPicture.Bytes(),
                                            plainPicture.Stride(), kPane - kScrollerRoom, kPane, 1)
                     : Bench::CPixelDifference{};
        state.counters["yardstick_share_apart"] = difference.shareAbove;
        if (Bench::CheckSameResult(state, sameSize && difference.shareAbove == 0.0,
                                   "the pane and the plain side show different bands")) {
            Bench::CPairedTimes times("plain_cairo", 8);
            times.Run(state, ourNotch, plainNotch);
        }
        cairo_surface_destroy(image);
        pane.DestroyNativeObject();
        root.DestroyNativeObject();
        objc_msgSend(window, sel_registerName("close"));
    }
    NativeUISetBackingScaleOverride(0);
}
BENCHMARK(BM_WheelNotchInAPaneOverTallContent)->Unit(benchmark::kMicrosecond)->Iterations(100)->Repetitions(3);

} // namespace
