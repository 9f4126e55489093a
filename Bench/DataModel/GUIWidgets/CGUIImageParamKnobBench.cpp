// One drag step of a knob among 100 knobs (a 10 x 10 grid of 40 x 40 frames from 64-frame
// strips) drawn into a window bitmap: the event, the dirty region it leaves and the redraw
// of that region through the widget tree, against the same event followed by plain cairo
// painting the new frame of one strip into the same pixels ("event" times the event
// alone). Goals: the dirty region lies inside the dragged knob, and the step costs at most
// 1.5x the yardstick.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Bench/DataModel/GUIWidgets/BenchWidgets.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Bench/Support/StripFrames.h"
#include "Core/TArgCommand.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "GUI/CLightWidget.h"
#include "GUI/COSXNativeEvent.h"
#include "GUI/IMouseEvent.h"
#include "Graphics/C2DEmptyGraphics.h"
#include "Graphics/CBitmap.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawSurface.h"
#include "Tests/DataModel/GUIWidgets/BarStrip.h"

using namespace Corvel;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Corvel::Bench::CDragEvent;
using Corvel::Bench::Inside;
using Corvel::Bench::CPairedTimes;

namespace
{

constexpr int kFrames = 64;
constexpr int kKnobSide = 40;
constexpr int kGrid = 10;
constexpr int kWindow = kGrid * kKnobSide;
constexpr int kDragged = 55;

struct CKnobScene
{
    CKnobScene() : window(C2DSize(kWindow, kWindow), 32)
    {
        for (int i = 0; i < kGrid * kGrid; ++i)
        {
            params.push_back(std::make_unique<DataModel::Objects::CCaptureParam>());
            params.back()->GetInfo().SetMaxValue(1.0);
            params.back()->SetValue(0.2);
            knobs.push_back(std::make_unique<DataModel::GUIWidgets::CGUIImageParamKnob>(params.back().get(), nullptr));
            auto& knob = *knobs.back();
            knob.GetKnobGraphics().SetImagesCount(kFrames);
            knob.GetControl().SetStepsCount(-1);
            // The held knob shows its pushed picture: without one the dragged knob would
            // draw nothing at all.
            knob.GetKnobGraphics().SetImage(DataModel::GUIWidgets::PushableWidget::kStateNormal,
                                            Test::MakeBarStrip(kFrames, kKnobSide, kKnobSide), nullptr);
            knob.GetKnobGraphics().SetImage(DataModel::GUIWidgets::PushableWidget::kStatePushed,
                                            Test::MakeBarStrip(kFrames, kKnobSide, kKnobSide), nullptr);
            knob.GetKnobGraphics().UpdateSize();
            knob.SetPosition(C2DPoint(i % kGrid * kKnobSide, i / kGrid * kKnobSide));
            root.AddChild(&knob, 0, nullptr);
        }
        root.GetInvalidatedEvent().Connect(collector);
        strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kKnobSide, kFrames * kKnobSide);
        cairo_t* cr = cairo_create(strip);
        for (int frame = 0; frame < kFrames; ++frame)
            Test::DrawBar(cr, frame, kKnobSide);
        cairo_destroy(cr);
        knobs[kDragged]->GetMouseTarget()->OnLeftButtonDown(CDragEvent(C2DPoint(20, 30)));
    }
    ~CKnobScene()
    {
        root.GetInvalidatedEvent().DisconnectAll(&collector);
        root.RemoveAllChildren();
        cairo_surface_destroy(strip);
    }

    C2DRectangle Dragged() const
    {
        return C2DRectangle(knobs[kDragged]->GetPosition(), C2DSize(kKnobSide, kKnobSide));
    }

    // The drag event alone: alternates between 0.2 and 0.7, frames 13 and 44.
    void Drag()
    {
        up = !up;
        dirty.clear();
        knobs[kDragged]->GetMouseTarget()->OnMouseDrag(CDragEvent(C2DPoint(20, up ? 0 : 30)));
    }

    // The drag event and the redraw of what it made dirty.
    void Step()
    {
        Drag();
        if (dirty.empty())
            return;
        // A window batches the areas of one step into one update.
        const C2DRectangle area = Bench::BoundsOf(dirty);
        Graphics::IDrawSurface* surface = window.CreateDrawSurface();
        if (surface == nullptr)
            return;
        Graphics::ClipToRectangle(*surface, area);
        root.GetRecursiveGraphics()->Draw(*surface);
        delete surface;
    }

    // What a good engineer writes by hand after the same event: paint the knob's new frame
    // from the strip.
    void PaintPlain()
    {
        Drag();
        const int frame = up ? 44 : 13;
        Bench::PaintStripFrame(window, C2DSize(kWindow, kWindow), strip, Dragged(), frame, kKnobSide);
    }

    void Collect(const C2DRectangle& area) { dirty.push_back(area); }

    Bench::CBenchRoot root{C2DSize(kWindow, kWindow)};
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> params;
    std::vector<std::unique_ptr<DataModel::GUIWidgets::CGUIImageParamKnob>> knobs;
    Graphics::CDIBBitmap window;
    cairo_surface_t* strip = nullptr;
    std::vector<C2DRectangle> dirty;
    Core::TArgCommand<CKnobScene, const C2DRectangle&> collector{this, &CKnobScene::Collect};
    bool up = false;
};

void BM_KnobDragStepAmongHundred(benchmark::State& state)
{
    CKnobScene scene;
    const C2DSize windowSize(kWindow, kWindow);
    // Each side's step over a cleared knob, so that the frame it paints shows alone.
    auto afterStep = [&](void (CKnobScene::*step)()) {
        Bench::ClearArea(scene.window, windowSize, scene.Dragged());
        (scene.*step)();
        return Bench::PixelsIn(scene.window, windowSize, scene.Dragged());
    };
    const std::vector<std::uint32_t> oursUp = afterStep(&CKnobScene::Step);
    const double before = scene.params[kDragged]->GetValue();
    const std::vector<std::uint32_t> oursDown = afterStep(&CKnobScene::Step);
    if (scene.params[kDragged]->GetValue() == before)
        state.SkipWithError("the drag step did not move the knob");
    // The plain painting leaves the knob's pixels as the tree's redraw does, both ways.
    const std::vector<std::uint32_t> plainUp = afterStep(&CKnobScene::PaintPlain);
    const std::vector<std::uint32_t> plainDown = afterStep(&CKnobScene::PaintPlain);
    if (!Bench::CheckSameResult(state, oursUp == plainUp && oursDown == plainDown && oursUp != oursDown,
                                "the plain painting and the tree left different knob pixels"))
        return;
    int outside = 0;
    for (const C2DRectangle& area : scene.dirty)
        if (!Inside(area, scene.Dragged()))
            ++outside;
    state.counters["dirty_areas"] = static_cast<double>(scene.dirty.size());
    if (scene.dirty.empty() || outside != 0)
        state.SkipWithError("the dirty region is not inside the dragged knob");
    CPairedTimes(std::vector<std::string>{"cairo", "event"}, 32).Run(
        state, [&scene] { scene.Step(); }, [&scene] { scene.PaintPlain(); }, [&scene] { scene.Drag(); });
}

} // namespace

BENCHMARK(BM_KnobDragStepAmongHundred)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
