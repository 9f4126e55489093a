// 1000 drag steps of a knob that a skin built ("IMAGE_PARAM_KNOB" over a 64-frame strip of
// 40 x 40 pictures loaded from a PNG file), each followed by the redraw of the area it made
// dirty into the window's pixels, against the same drag step followed by plain cairo
// painting the new frame from the strip into the same pixels ("event" times the step
// alone). Goals: every dirty area lies inside the knob, and a step costs at most 1.5x the
// yardstick.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppEngine/CSkinParser.h"
#include "AppEngine/SkinUI/CGUISkinData.h"
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "Bench/DataModel/GUIWidgets/BenchWidgets.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Bench/Support/StripFrames.h"
#include "Core/CMemMessageLog.h"
#include "Core/TArgCommand.h"
#include "DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "GUI/CResourcesManager.h"
#include "GUI/ILightWidgetIterator.h"
#include "Graphics/CBitmap.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawSurface.h"
#include "Layout/CGroupLayoutCell.h"
#include "Tests/AppEngine/SkinUI/ParserLambdaCommands.h"

using namespace Corvel;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Corvel::Bench::CDragEvent;
using Corvel::Bench::CPairedTimes;
using Corvel::Bench::Inside;

namespace
{

constexpr int kFrames = 64;
constexpr int kKnobSide = 40;
constexpr int kWindowWidth = 200;
constexpr int kWindowHeight = 80;
constexpr int kSteps = 1000;

using Attributes = Containers::IConstNamedAttributes;
using Corvel::Test::CParserEnd;
using Corvel::Test::CParserStart;

// Frame k a grey of its own over a darker ring, so that frames differ everywhere.
void DrawFrame(cairo_t* cr, int frame, int y)
{
    const double grey = (frame * 3 + 40) / 255.0;
    cairo_set_source_rgb(cr, grey / 2, grey / 2, grey / 2);
    cairo_rectangle(cr, 0, y, kKnobSide, kKnobSide);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_arc(cr, kKnobSide / 2.0, y + kKnobSide / 2.0, kKnobSide / 2.0 - 2, 0, 6.2832);
    cairo_fill(cr);
}

struct CScene
{
    CScene() : window(C2DSize(kWindowWidth, kWindowHeight), 32)
    {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / "skin-knob-bench";
        std::filesystem::create_directories(folder);
        // 32 bits with alpha, as the knob holds the picture it loads, so that both sides blend.
        strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kKnobSide, kFrames * kKnobSide);
        cairo_t* cr = cairo_create(strip);
        for (int frame = 0; frame < kFrames; ++frame)
            DrawFrame(cr, frame, frame * kKnobSide);
        cairo_destroy(cr);
        cairo_surface_write_to_png(strip, (folder / "strip.png").c_str());

        handler.Init(&log, &parser, &skin, &pictures, nullptr);
        AppEngine::CSkinUIElementsHandler::CHandlerState base;
        base.cell = &rootCell;
        base.explicitContext.lightWidget = &root;
        handler.RestoreState(base);
        // What a pre-parse of this skin would require.
        skin.GetSkinModel().GetRequiredObjects()->Require("gain");
        parser.SetRootPath((folder.string() + "/").c_str());
        parser.RegisterElementStart("SKIN", new CParserStart([this](const Attributes& a) {
                                        return handler.ReadSkinRootAttributes(a);
                                    }));
        parser.RegisterElementEnd("SKIN", new CParserEnd([this] { return handler.FinishSkin(); }));
        loaded = parser.ParseString(R"(<SKIN><PARAM id="gain" min="-24" max="24" default="0"/>)"
                                    R"(<IMAGE_PARAM_KNOB param_id="gain" image="strip.png" images_count="64")"
                                    R"( pixel_range="100"/></SKIN>)");
        std::unique_ptr<GUI::ILightWidgetIterator> children(root.CreateChildIterator());
        children->First();
        if (!children->IsDone())
            knob = dynamic_cast<DataModel::GUIWidgets::CGUIImageParamKnob*>(children->Current());
        root.GetInvalidatedEvent().Connect(collector);
        if (knob != nullptr)
            knob->GetMouseTarget()->OnLeftButtonDown(CDragEvent(C2DPoint(20, 30)));
        Step();
    }
    ~CScene()
    {
        root.GetInvalidatedEvent().DisconnectAll(&collector);
        skin.Clear();
        cairo_surface_destroy(strip);
        std::filesystem::remove_all(folder);
    }

    bool Ready() const
    {
        return loaded && knob != nullptr && knob->GetSize() == C2DSize(kKnobSide, kKnobSide);
    }
    C2DRectangle Knob() const { return C2DRectangle(knob->GetPosition(), C2DSize(kKnobSide, kKnobSide)); }
    int Frame() const { return knob->GetKnobGraphics().GetDrawer().GetFrameIndex(); }

    // The drag step alone: back and forth between two points 50 px apart.
    void Drag()
    {
        up = !up;
        dirty.clear();
        knob->GetMouseTarget()->OnMouseDrag(CDragEvent(C2DPoint(20, up ? 0 : 50)));
    }

    // The step and the redraw of the area it made dirty, batched into one update.
    void Step()
    {
        Drag();
        if (dirty.empty())
            return;
        const C2DRectangle area = Bench::BoundsOf(dirty);
        std::unique_ptr<Graphics::IDrawSurface> surface(window.CreateDrawSurface());
        if (surface == nullptr)
            return;
        Graphics::ClipToRectangle(*surface, area);
        root.GetRecursiveGraphics()->Draw(*surface);
    }

    // What a good engineer writes by hand after the same step: paint the new frame.
    void PaintPlain()
    {
        Drag();
        Bench::PaintStripFrame(window, C2DSize(kWindowWidth, kWindowHeight), strip, Knob(), Frame(),
                               kKnobSide);
    }

    void Collect(const C2DRectangle& area) { dirty.push_back(area); }

    CoreUtilities::CMemMessageLog log;
    GUI::CResourcesManager pictures;
    Bench::CBenchRoot root{C2DSize(kWindowWidth, kWindowHeight)};
    Layout::CGroupLayoutCell rootCell{kWindowWidth, kWindowHeight, 0, 0, 0, 1};
    AppEngine::CGUISkinData skin{nullptr, nullptr, nullptr, nullptr, &log};
    AppEngine::CSkinParser parser{&log};
    AppEngine::CSkinUIElementsHandler handler;
    std::filesystem::path folder;
    bool loaded = false;
    DataModel::GUIWidgets::CGUIImageParamKnob* knob = nullptr;
    Graphics::CDIBBitmap window;
    cairo_surface_t* strip = nullptr;
    std::vector<C2DRectangle> dirty;
    Core::TArgCommand<CScene, const C2DRectangle&> collector{this, &CScene::Collect};
    bool up = false;
};

void BM_SkinKnobDragStepsWithRedraw(benchmark::State& state)
{
    CScene scene;
    if (!scene.Ready())
    {
        state.SkipWithError("the skin did not build its knob");
        return;
    }
    int outside = 0;
    int frames = 0;
    int previous = scene.Frame();
    for (int step = 0; step < kSteps; ++step)
    {
        scene.Step();
        for (const C2DRectangle& area : scene.dirty)
            if (!Inside(area, scene.Knob()))
                ++outside;
        frames += scene.Frame() != previous ? 1 : 0;
        previous = scene.Frame();
    }
    state.counters["frames_changed"] = frames;
    if (frames != kSteps || outside != 0)
    {
        state.SkipWithError("a step did not change the frame or redrew outside the knob");
        return;
    }
    // Over a cleared knob, the plain painting leaves the knob's pixels as the tree's redraw
    // does, both ways.
    const C2DSize windowSize(kWindowWidth, kWindowHeight);
    auto afterStep = [&](void (CScene::*step)()) {
        Bench::ClearArea(scene.window, windowSize, scene.Knob());
        (scene.*step)();
        return Bench::PixelsIn(scene.window, windowSize, scene.Knob());
    };
    const std::vector<std::uint32_t> oursOne = afterStep(&CScene::Step);
    const std::vector<std::uint32_t> oursOther = afterStep(&CScene::Step);
    const std::vector<std::uint32_t> plainOne = afterStep(&CScene::PaintPlain);
    const std::vector<std::uint32_t> plainOther = afterStep(&CScene::PaintPlain);
    if (!Bench::CheckSameResult(state, oursOne == plainOne && oursOther == plainOther && oursOne != oursOther,
                                "the plain painting and the tree left different knob pixels"))
        return;
    CPairedTimes(std::vector<std::string>{"cairo", "event"}, kSteps)
        .Run(state, [&scene] { scene.Step(); }, [&scene] { scene.PaintPlain(); }, [&scene] { scene.Drag(); });
}

} // namespace

BENCHMARK(BM_SkinKnobDragStepsWithRedraw)->Unit(benchmark::kMillisecond)->MinTime(1.0);
