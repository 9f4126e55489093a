// A 1000 x 600 light-widget tree of 200 bitmap widgets (64 x 64 PNG pictures through the
// resource cache) and 32 text widgets over a background, drawn through its recursive graphics over a window's backing at scales 1 and
// 2, against the same pictures in plain cairo calls (a fill, 200 surface paints, 32 texts
// shown with the same face) on an image surface. Goal: at most 1.5x.
// Occlusion: with an opaque panel over half the root, the pixels all drawables paint (their
// clip area at each draw) are counted with the panel occluding and with it claiming to be
// see-through (the same picture). Goal: at least 30 % fewer.
// One widget's invalidation and its redraw (the tree drawn clipped to the rectangle that
// reached the host) against the full redraw. Goal: at most 5 %.

#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Bench/Support/SamePixels.h"
#include "GUI/CBitmapLightWidget.h"
#include "GUI/CGraphicsLightWidget.h"
#include "GUI/CTextLightWidget.h"
#include "Graphics/CBitmap.h"
#include "Graphics/CFontManager.h"
#include "Graphics/CGraphicResourcesManager.h"
#include "Graphics/CImageGraphics.h"
#include "Graphics/CairoGlue.h"
#include "Graphics/CoreGraphicsHelpers.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IAdaptedDrawSurface.h"
#include "Graphics/IDrawClipping.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Graphics/IFont.h"
#include "Graphics/IFontDescription.h"
#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Tests/GUI/TestWidget.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <string>
#include <vector>

using namespace Corvel;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Corvel::Bench::CPairedTimes;

namespace {

constexpr int kWidth = 1000, kHeight = 600, kBitmaps = 200, kTexts = 32, kSide = 64;

constexpr int kPictureFiles = 8;

// Opaque 64 x 64 pictures of four quadrants in the file's colours, written as PNG files
// that both sides read; removed with the set.
struct CPictureFiles
{
    CPictureFiles()
    {
        for (int i = 0; i < kPictureFiles; ++i) {
            paths.push_back("/tmp/corvel-bench-light-" + std::to_string(getpid()) + "-" + std::to_string(i) + ".png");
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
            cairo_t* cr = cairo_create(surface);
            for (int q = 0; q < 4; ++q) {
                cairo_set_source_rgb(cr, (q % 2 ? 0.2 : 0.8), 0.1 * i, (q / 2 ? 0.9 : 0.3));
                cairo_rectangle(cr, (q % 2) * 32, (q / 2) * 32, 32, 32);
                cairo_fill(cr);
            }
            cairo_destroy(cr);
            cairo_surface_write_to_png(surface, paths.back().c_str());
            cairo_surface_destroy(surface);
        }
    }
    ~CPictureFiles()
    {
        for (const std::string& path : paths)
            std::remove(path.c_str());
    }
    const char* Of(int bitmap) const { return paths[static_cast<std::size_t>(bitmap % kPictureFiles)].c_str(); }

    std::vector<std::string> paths;
};

C2DPoint BitmapPlace(int i) { return C2DPoint((i % 20) * 50, (i / 20) * 60); }
C2DPoint TextPlace(int i) { return C2DPoint(20 + (i % 8) * 120, 30 + (i / 8) * 150); }
std::string TextOf(int i) { return "Label " + std::to_string(i); }

// The background: one flat colour, opaque.
class CFlatDrawer : public Graphics::C2DGraphicsBase
{
public:
    CFlatDrawer(C2DSize size, double r, double g, double b) : m_R(r), m_G(g), m_B(b) { SetSize(size); }
    void Draw(Graphics::IDrawSurface& surface) override
    {
        surface.GetSource().SetRGB(m_R, m_G, m_B);
        Graphics::FillRectangle(surface, C2DRectangle(C2DPoint(), GetSize()));
    }
    bool HitTest(const C2DPoint&) override { return true; }
    bool IsTransparent() override { return seeThrough; }

    bool seeThrough = false;

private:
    double m_R, m_G, m_B;
};

// Adds the device pixels of the clip to a count before the wrapped drawable draws.
class CPaintCounter : public Graphics::C2DGraphicsBase
{
public:
    CPaintCounter(Graphics::I2DGraphics& inner, long& painted) : m_Inner(inner), m_Painted(painted)
    {
        SetSize(inner.GetSize());
    }
    void Draw(Graphics::IDrawSurface& surface) override
    {
        const auto [sx, sy] = surface.GetDeviceScale();
        if (Graphics::CClipRectangleIterator* rects = surface.GetClipping().GetClipRectangles()) {
            for (rects->First(); !rects->IsEnd(); rects->Next())
                m_Painted += static_cast<long>(rects->Get().width * sx * rects->Get().height * sy);
            delete rects;
        } else {
            const Geometry::Rectangle<double> extents = surface.GetClipping().GetClipExtents();
            m_Painted += static_cast<long>(extents.width * sx * extents.height * sy);
        }
        m_Inner.Draw(surface);
    }
    bool HitTest(const C2DPoint& point) override { return m_Inner.HitTest(point); }
    bool IsTransparent() override { return s_SeeThrough || m_Inner.IsTransparent(); }
    void ExcludeFromClip(Graphics::IDrawSurface& surface, const C2DPoint& origin, const C2DRectangle& area) override
    {
        if (!s_SeeThrough)
            m_Inner.ExcludeFromClip(surface, origin, area);
    }

    // Every drawable claims to be see-through: the same picture without occlusion.
    static inline bool s_SeeThrough = false;

private:
    Graphics::I2DGraphics& m_Inner;
    long& m_Painted;
};

// The tree: a background root, the bitmaps in a grid, the texts over them.
struct CTree
{
    explicit CTree(const CPictureFiles& files)
    {
        for (int i = 0; i < kBitmaps; ++i) {
            auto* bitmap = new GUI::LightWidgets::CBitmapLightWidget;
            bitmap->GetImage().SetImage(resources.CreateImageResource(files.Of(i), 1.0), nullptr);
            bitmap->GetImage().FitToImage();
            bitmap->SetPosition(BitmapPlace(i));
            root.AddChild(bitmap, 1, nullptr);
            bitmaps.push_back(bitmap);
        }
        for (int i = 0; i < kTexts; ++i) {
            auto* text = new GUI::LightWidgets::CTextLightWidget(true, true);
            text->text.SetValue(TextOf(i).c_str());
            text->SetPosition(TextPlace(i));
            root.AddChild(text, 1, nullptr);
        }
        root.SetHost(&host, nullptr);
    }
    ~CTree()
    {
        root.SetHost(nullptr, nullptr);
        root.RemoveAllChildren();
    }

    // Outlives the pictures it made.
    Graphics::CGraphicResourcesManager resources;
    Test::CTestWidget host;
    GUI::LightWidgets::CGraphicsLightWidget root{new CFlatDrawer(C2DSize(kWidth, kHeight), 0.85, 0.86, 0.88), 1};
    std::vector<GUI::LightWidgets::CBitmapLightWidget*> bitmaps;
};

// A window's backing at the scale, as a drawing pass hands it over.
struct CBacking
{
    explicit CBacking(double scale) : scale(scale)
    {
        context = Graphics::CreateTopDownBitmapContext(
            C2DSize(static_cast<int>(kWidth * scale), static_cast<int>(kHeight * scale)), 32);
        CGContextScaleCTM(context, scale, scale);
    }
    ~CBacking() { CGContextRelease(context); }

    // Draws the drawer clipped to the rectangles, as the native view does for its dirty ones.
    void Draw(Graphics::I2DDrawer& drawer, const std::vector<C2DRectangle>& dirty)
    {
        CGContextSaveGState(context);
        Graphics::IAdaptedDrawSurface* surface = Graphics::CreateAdaptedDrawSurface(context, kWidth, kHeight);
        if (surface != nullptr) {
            Graphics::IDrawPath& path = surface->GetPath();
            path.Clear();
            for (const C2DRectangle& rect : dirty)
                path.Rectangle(rect.x, rect.y, rect.width, rect.height);
            surface->ClipWithPath();
            path.Clear();
            drawer.Draw(*surface);
            delete surface;
        }
        CGContextRestoreGState(context);
    }

    double scale;
    CGContextRef context = nullptr;
};

// The same pictures in plain cairo calls.
class CCairoScene
{
public:
    // The pictures are made once at the device scale, as the cached screen copies are, so
    // that neither side resamples them per frame.
    CCairoScene(const CPictureFiles& files, double scale)
    {
        for (const std::string& path : files.paths) {
            cairo_surface_t* file = cairo_image_surface_create_from_png(path.c_str());
            const int side = static_cast<int>(kSide * scale);
            cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
            cairo_t* cr = cairo_create(picture);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, file, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
            // The edges repeat the picture's own pixels rather than fade into nothing.
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_destroy(file);
            cairo_surface_set_device_scale(picture, scale, scale);
            m_Pictures.push_back(picture);
        }
        // The face and size the text widgets draw with.
        const Graphics::IFontDescription& font = Graphics::CFontManager::GetDefaultFont().GetDescription();
        m_FontMap = pango_cairo_font_map_new();
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(m_FontMap), 72);
        PangoContext* context = pango_font_map_create_context(m_FontMap);
        PangoFontDescription* description = pango_font_description_from_string(font.GetName());
        pango_font_description_set_size(description, static_cast<int>(font.GetSize() * PANGO_SCALE));
        m_Font = pango_font_map_load_font(m_FontMap, context, description);
        m_FontSize = font.GetSize();
        pango_font_description_free(description);
        g_object_unref(context);
        if (m_Font != nullptr)
            m_Face = cairo_scaled_font_get_font_face(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(m_Font)));
    }
    ~CCairoScene()
    {
        for (cairo_surface_t* picture : m_Pictures)
            cairo_surface_destroy(picture);
        if (m_Font != nullptr)
            g_object_unref(m_Font);
        g_object_unref(m_FontMap);
    }

    bool IsReady() const { return m_Face != nullptr; }

    void Draw(unsigned char* pixels, int stride, double scale) const
    {
        cairo_surface_t* target = cairo_image_surface_create_for_data(
            pixels, CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * scale), static_cast<int>(kHeight * scale), stride);
        cairo_surface_set_device_scale(target, scale, scale);
        cairo_t* cr = cairo_create(target);
        cairo_surface_destroy(target);
        cairo_set_source_rgb(cr, 0.85, 0.86, 0.88);
        cairo_paint(cr);
        for (int i = 0; i < kBitmaps; ++i) {
            const C2DPoint place = BitmapPlace(i);
            cairo_set_source_surface(cr, m_Pictures[static_cast<std::size_t>(i % kPictureFiles)], place.x, place.y);
            cairo_rectangle(cr, place.x, place.y, kSide, kSide);
            cairo_fill(cr);
        }
        cairo_set_font_face(cr, m_Face);
        cairo_set_font_size(cr, m_FontSize);
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (int i = 0; i < kTexts; ++i) {
            const C2DPoint place = TextPlace(i);
            const std::string text = TextOf(i);
            // Centred in a box of the typographic line and a margin of 3, rounded, as the
            // text widget fits itself to its text.
            cairo_text_extents_t ink;
            cairo_text_extents(cr, text.c_str(), &ink);
            cairo_font_extents_t line;
            cairo_font_extents(cr, &line);
            const double height = line.ascent + line.descent;
            const double boxWidth = std::round(ink.x_advance + 3), boxHeight = std::round(height + 3);
            cairo_move_to(cr, place.x + (boxWidth - ink.x_advance) * 0.5,
                          place.y + (boxHeight - height) * 0.5 + line.ascent);
            cairo_show_text(cr, text.c_str());
        }
        cairo_destroy(cr);
    }

private:
    std::vector<cairo_surface_t*> m_Pictures;
    PangoFontMap* m_FontMap = nullptr;
    PangoFont* m_Font = nullptr;
    cairo_font_face_t* m_Face = nullptr;
    double m_FontSize = 13;
};

const std::vector<C2DRectangle> kEverything{C2DRectangle(0, 0, kWidth, kHeight)};

void BM_LightTreeFullRedrawOverCairo(benchmark::State& state)
{
    const double scale = static_cast<double>(state.range(0));
    const CPictureFiles files;
    CTree tree(files);
    CCairoScene scene(files, scale);
    if (!scene.IsReady()) {
        state.SkipWithError("no face for the plain side");
        return;
    }
    CBacking backing(scale);
    const int stride = static_cast<int>(CGBitmapContextGetBytesPerRow(backing.context));
    std::vector<unsigned char> theirs(static_cast<std::size_t>(stride) * static_cast<std::size_t>(kHeight * scale));
    // Both sides must draw the same picture, or the comparison means nothing. The labels'
    // glyphs come from Pango on one side and from cairo's text calls on the other, so a
    // few percent of the pixels, all at the labels, may differ.
    backing.Draw(*tree.root.GetRecursiveGraphics(), kEverything);
    scene.Draw(theirs.data(), stride, scale);
    const Bench::CPixelDifference difference = Bench::ComparePixels(
        static_cast<const unsigned char*>(CGBitmapContextGetData(backing.context)), std::size_t(stride), theirs.data(),
        std::size_t(stride), static_cast<int>(kWidth * scale), static_cast<int>(kHeight * scale), 1);
    state.counters["yardstick_max_channel_difference"] = difference.largest;
    state.counters["yardstick_share_apart"] = difference.shareAbove;
    char message[128];
    std::snprintf(message, sizeof message, "the tree and plain cairo drew different pictures (%.1f %% of the pixels)",
                  100.0 * difference.shareAbove);
    if (!Bench::CheckSameResult(state, difference.shareAbove < 0.03, message))
        return;
    CPairedTimes("cairo", 4).Run(
        state, [&] { backing.Draw(*tree.root.GetRecursiveGraphics(), kEverything); },
        [&] { scene.Draw(theirs.data(), stride, scale); });
    benchmark::DoNotOptimize(theirs[0]);
}
BENCHMARK(BM_LightTreeFullRedrawOverCairo)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_LightTreeOcclusionPaintsFewerPixels(benchmark::State& state)
{
    // The root's background, an opaque panel over its right half and the bitmaps of the
    // left half, each counting what it paints.
    long painted = 0;
    const CPictureFiles files;
    Graphics::CGraphicResourcesManager resources;
    CFlatDrawer background(C2DSize(kWidth, kHeight), 0.85, 0.86, 0.88);
    GUI::LightWidgets::CGraphicsLightWidget root(new CPaintCounter(background, painted), 1);
    std::vector<std::unique_ptr<Graphics::CImageGraphics>> pictures;
    std::vector<std::unique_ptr<GUI::LightWidgets::CGraphicsLightWidget>> bitmaps;
    for (int i = 0; i < kBitmaps; ++i) {
        if (BitmapPlace(i).x + kSide > kWidth / 2)
            continue;
        pictures.push_back(std::make_unique<Graphics::CImageGraphics>());
        pictures.back()->SetImage(resources.CreateImageResource(files.Of(i), 1.0), nullptr);
        pictures.back()->FitToImage();
        bitmaps.push_back(std::make_unique<GUI::LightWidgets::CGraphicsLightWidget>(
            new CPaintCounter(*pictures.back(), painted), 1));
        bitmaps.back()->SetPosition(BitmapPlace(i));
        root.AddChild(bitmaps.back().get(), 0, nullptr);
    }
    CFlatDrawer panelDrawer(C2DSize(kWidth / 2, kHeight), 0.2, 0.2, 0.25);
    GUI::LightWidgets::CGraphicsLightWidget panel(new CPaintCounter(panelDrawer, painted), 1);
    panel.SetPosition(C2DPoint(kWidth / 2, 0));
    root.AddChild(&panel, 0, nullptr);
    CBacking backing(1);
    long occluding = 0, seeThrough = 0;
    for (auto _ : state) {
        for (bool occlude : {true, false}) {
            CPaintCounter::s_SeeThrough = !occlude;
            painted = 0;
            backing.Draw(*root.GetRecursiveGraphics(), kEverything);
            (occlude ? occluding : seeThrough) = painted;
        }
    }
    CPaintCounter::s_SeeThrough = false;
    state.counters["painted_px"] = static_cast<double>(occluding);
    state.counters["see_through_px"] = static_cast<double>(seeThrough);
    state.counters["fewer_pct"] = seeThrough > 0 ? 100.0 * static_cast<double>(seeThrough - occluding) / seeThrough : 0.0;
    root.RemoveAllChildren();
}
BENCHMARK(BM_LightTreeOcclusionPaintsFewerPixels)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_LightTreeOneWidgetRedrawOverFullRedraw(benchmark::State& state)
{
    const double scale = static_cast<double>(state.range(0));
    const CPictureFiles files;
    CTree tree(files);
    CBacking backing(scale);
    GUI::LightWidgets::CBitmapLightWidget* one = tree.bitmaps[47];
    std::vector<C2DRectangle> dirty;
    auto redrawOne = [&] {
        tree.host.invalidated.clear();
        one->InvalidateAll();
        backing.Draw(*tree.root.GetRecursiveGraphics(), tree.host.invalidated);
    };
    auto redrawAll = [&] { backing.Draw(*tree.root.GetRecursiveGraphics(), kEverything); };
    // By design the same tree drawn in another mode: the one widget's redraw over a full
    // one must leave the full redraw's picture, drawn over a cleared backing.
    const auto* pixels = static_cast<unsigned char*>(CGBitmapContextGetData(backing.context));
    const std::size_t bytes = CGBitmapContextGetBytesPerRow(backing.context) * CGBitmapContextGetHeight(backing.context);
    redrawAll();
    const std::vector<unsigned char> full(pixels, pixels + bytes);
    std::memset(CGBitmapContextGetData(backing.context), 0, bytes);
    redrawAll();
    redrawOne();
    const bool drewSome = std::any_of(full.begin(), full.end(), [](unsigned char b) { return b != 0; });
    if (!Bench::CheckSameResult(state, drewSome && !tree.host.invalidated.empty() &&
                                           std::equal(full.begin(), full.end(), pixels),
                                "the one widget's redraw changed the picture"))
        return;
    CPairedTimes("full", 8).Run(state, redrawOne, redrawAll);
}
BENCHMARK(BM_LightTreeOneWidgetRedrawOverFullRedraw)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
