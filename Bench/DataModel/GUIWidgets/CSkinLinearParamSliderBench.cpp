// One drag step of a horizontal slider (a 220 x 20 track, a 21 x 20 thumb, margins 10) in a
// window bitmap: the event, the dirty region it leaves and the redraw of that region through
// the widget tree, against the same event followed by plain cairo painting the track under
// the old thumb and the changed fill, then the thumb at its new place ("event" times the
// event alone). Goal: the dirty areas are only the old and the new thumb and the band of
// changed fill.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Bench/DataModel/GUIWidgets/BenchWidgets.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Bench/Support/StripFrames.h"
#include "Core/TArgCommand.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/GUIWidgets/CSkinLinearParamSlider.h"
#include "GUI/CLightWidget.h"
#include "GUI/COSXNativeEvent.h"
#include "GUI/IMouseEvent.h"
#include "Graphics/C2DEmptyGraphics.h"
#include "Graphics/CBitmap.h"
#include "Graphics/CSharedBitmapResource.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/PixelLayout.h"

using namespace Corvel;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Corvel::Bench::CDragEvent;
using Corvel::Bench::Inside;
using Corvel::Bench::CPairedTimes;

namespace
{

constexpr int kTrack = 220;
constexpr int kHeight = 20;
constexpr int kThumb = 21;
constexpr int kMargin = 10;
constexpr std::uint32_t kEmpty = 0xFF0000FF;
constexpr std::uint32_t kFilled = 0xFFFF0000;
// White: a picture without a mask is hit where it is bright.
constexpr std::uint32_t kThumbColor = 0xFFFFFFFF;

Graphics::CDIBBitmap* SolidBitmap(int width, int height, std::uint32_t color)
{
    auto* bitmap = new Graphics::CDIBBitmap(C2DSize(width, height), 32);
    auto* pixels = static_cast<std::uint32_t*>(bitmap->GetPixels());
    const std::size_t stride = Graphics::GetPixelRowStride(32, width) / 4;
    for (int y = 0; y < height; ++y)
        std::fill(pixels + y * stride, pixels + y * stride + width, color);
    return bitmap;
}

Graphics::CSharedBitmapResource* SolidPicture(int width, int height, std::uint32_t color)
{
    return new Graphics::CSharedBitmapResource(SolidBitmap(width, height, color), false, 1.0, 1.0, false, nullptr,
                                               "solid");
}

cairo_surface_t* SolidSurface(int width, int height, std::uint32_t color)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return surface;
}

struct CSliderScene
{
    CSliderScene() : window(C2DSize(kTrack, kHeight), 32)
    {
        param.GetInfo().SetMaxValue(1.0);
        param.SetValue(0.2);
        slider.GetControl().SetStepsCount(-1);
        slider.SetOrientation(true);
        auto& g = slider.GetSliderGraphics();
        // The same pictures in every state, whatever state an unhosted widget is in.
        for (int index = 0; index < 4; ++index)
        {
            g.GetTrack().GetEmptyCatalog().SetImage(index, SolidPicture(kTrack, kHeight, kEmpty), nullptr);
            g.GetTrack().GetFilledCatalog().SetImage(index, SolidPicture(kTrack, kHeight, kFilled), nullptr);
            g.GetThumb().GetCatalog().SetImage(index, SolidPicture(kThumb, kHeight, kThumbColor), nullptr);
        }
        g.GetTrack().SetStartMargin(kMargin);
        g.GetTrack().SetEndMargin(kMargin);
        g.SetThumbCenter(kMargin, -1);
        g.GetTrack().FitToImages();
        g.GetThumb().FitToImages();
        slider.SetSize(g.GetNaturalSize());
        root.AddChild(&slider, 0, nullptr);
        root.GetInvalidatedEvent().Connect(collector);
        empty = SolidSurface(kTrack, kHeight, kEmpty);
        filled = SolidSurface(kTrack, kHeight, kFilled);
        thumb = SolidSurface(kThumb, kHeight, kThumbColor);
        // A press on the thumb (x 40 at 0.2) starts the drag without moving the value.
        slider.GetMouseTarget()->OnLeftButtonDown(CDragEvent(C2DPoint(45, 10)));
    }
    ~CSliderScene()
    {
        root.GetInvalidatedEvent().DisconnectAll(&collector);
        root.RemoveAllChildren();
        cairo_surface_destroy(thumb);
        cairo_surface_destroy(filled);
        cairo_surface_destroy(empty);
    }

    // The drag event alone: alternates between 0.2 and 0.5.
    void Drag()
    {
        up = !up;
        dirty.clear();
        slider.GetMouseTarget()->OnMouseDrag(CDragEvent(C2DPoint(up ? 105 : 45, 10)));
    }

    void Step()
    {
        Drag();
        Graphics::IDrawSurface* surface = window.CreateDrawSurface();
        if (surface == nullptr)
            return;
        for (const C2DRectangle& area : dirty)
        {
            surface->SaveState();
            Graphics::ClipToRectangle(*surface, area);
            root.GetRecursiveGraphics()->Draw(*surface);
            surface->RestoreState();
        }
        delete surface;
    }

    // By hand: the track under the old thumb and the band, then the thumb.
    void PaintPlain()
    {
        Drag();
        const double from = up ? 0.2 : 0.5, to = up ? 0.5 : 0.2;
        const int oldThumb = static_cast<int>((kTrack - 1 - 2 * kMargin) * from + 0.5);
        const int newThumb = static_cast<int>((kTrack - 1 - 2 * kMargin) * to + 0.5);
        const int fillEnd = kMargin + static_cast<int>((kTrack - 2 * kMargin) * to + 0.5);
        const int oldFillEnd = kMargin + static_cast<int>((kTrack - 2 * kMargin) * from + 0.5);
        cairo_surface_t* target = cairo_image_surface_create_for_data(
            static_cast<unsigned char*>(window.GetPixels()), CAIRO_FORMAT_ARGB32, kTrack, kHeight,
            cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, kTrack));
        cairo_t* cr = cairo_create(target);
        const int bandFrom = std::min(fillEnd, oldFillEnd), bandTo = std::max(fillEnd, oldFillEnd);
        for (const int x : {oldThumb, bandFrom})
        {
            const int width = x == oldThumb ? kThumb : bandTo - bandFrom;
            cairo_save(cr);
            cairo_rectangle(cr, x, 0, width, kHeight);
            cairo_clip(cr);
            cairo_set_source_surface(cr, empty, 0, 0);
            cairo_paint(cr);
            cairo_rectangle(cr, 0, 0, fillEnd, kHeight);
            cairo_clip(cr);
            cairo_set_source_surface(cr, filled, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_set_source_surface(cr, thumb, newThumb, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(target);
    }

    void Collect(const C2DRectangle& area) { dirty.push_back(area); }

    Bench::CBenchRoot root{C2DSize(kTrack, kHeight)};
    DataModel::Objects::CCaptureParam param;
    DataModel::GUIWidgets::CSkinLinearParamSlider slider{&param, nullptr};
    Graphics::CDIBBitmap window;
    cairo_surface_t* empty = nullptr;
    cairo_surface_t* filled = nullptr;
    cairo_surface_t* thumb = nullptr;
    std::vector<C2DRectangle> dirty;
    Core::TArgCommand<CSliderScene, const C2DRectangle&> collector{this, &CSliderScene::Collect};
    bool up = false;
};

void BM_SliderDragStep(benchmark::State& state)
{
    CSliderScene scene;
    scene.Step();
    if (scene.param.GetValue() < 0.49 || scene.param.GetValue() > 0.51)
        state.SkipWithError("the drag step did not move the slider to 0.5");
    // From 0.2 to 0.5: thumbs at 40 and 100, fill ending at 10 + 40 and 10 + 100.
    const C2DRectangle allowed[] = {C2DRectangle(40, 0, kThumb, kHeight), C2DRectangle(100, 0, kThumb, kHeight),
                                    C2DRectangle(50, 0, 60, kHeight)};
    int outside = 0;
    for (const C2DRectangle& area : scene.dirty)
        if (std::none_of(std::begin(allowed), std::end(allowed),
                         [&area](const C2DRectangle& part) { return Inside(area, part); }))
            ++outside;
    state.counters["dirty_areas"] = static_cast<double>(scene.dirty.size());
    if (scene.dirty.empty() || outside != 0)
        state.SkipWithError("a dirty area lies outside the thumbs and the changed fill");
    // Over the whole slider drawn once, the plain painting leaves the window's pixels as
    // the tree's redraw of the dirty areas does, both ways.
    if (Graphics::IDrawSurface* surface = scene.window.CreateDrawSurface())
    {
        scene.root.GetRecursiveGraphics()->Draw(*surface);
        delete surface;
    }
    const C2DSize windowSize(kTrack, kHeight);
    const C2DRectangle whole(0, 0, kTrack, kHeight);
    scene.Step();
    const std::vector<std::uint32_t> oursDown = Bench::PixelsIn(scene.window, windowSize, whole);
    scene.Step();
    const std::vector<std::uint32_t> oursUp = Bench::PixelsIn(scene.window, windowSize, whole);
    scene.PaintPlain();
    const std::vector<std::uint32_t> plainDown = Bench::PixelsIn(scene.window, windowSize, whole);
    scene.PaintPlain();
    const std::vector<std::uint32_t> plainUp = Bench::PixelsIn(scene.window, windowSize, whole);
    if (!Bench::CheckSameResult(state, oursDown == plainDown && oursUp == plainUp && oursUp != oursDown,
                                "the plain painting and the tree left different slider pixels"))
        return;
    CPairedTimes(std::vector<std::string>{"cairo", "event"}, 32).Run(
        state, [&scene] { scene.Step(); }, [&scene] { scene.PaintPlain(); }, [&scene] { scene.Drag(); });
}

} // namespace

BENCHMARK(BM_SliderDragStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
