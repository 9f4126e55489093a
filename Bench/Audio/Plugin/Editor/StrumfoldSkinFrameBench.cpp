// A frame of the product's factory skin in a bare skin widget, at 100 % and 200 %, against
// plain cairo painting the same pictures as rasters (each picture widget's own drawing made
// once into a raster of its box) with the same texts laid out by Pango each time. Goal: at
// most 1.5x ("x_cairo_pango"). And one knob's redraw after its parameter changed (the tree
// drawn under the knob's box) against plain cairo painting, under the knob's box, the
// rasters of the pictures the box meets (the knob is transparent: what lies under it is drawn
// again) and then the knob's frame from a raster of its strip. Goal: at most 2x
// ("x_cairo_layers"); "x_cairo_frame" is against the knob's frame alone.

#include "AppEngine/ISkinModel.h"
#include "AppEngine/ISkinModelExposure.h"
#include "AppEngine/SkinUI/CGUISkinWidget.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Bench/Support/SamePixels.h"
#include "DataModel/CAction.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/GUIWidgets/CGUIParamTextWidget.h"
#include "DataModel/GUIWidgets/CGUIStringViewer.h"
#include "GUI/CTextLightWidget.h"
#include "Graphics/CairoDrawSurface.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/I2DGraphics.h"
#include "PluginsFilters/CStrumfold.h"
#include "Tests/PluginsFilters/Resources/StrumfoldSkinControls.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel;

namespace
{

const std::string kStrumfoldFactorySkin = std::string(CORVEL_STRUMFOLD_RESOURCES) + "/Skins/default.xml";

// The factory skin loaded as the editor loads it: a plain parameter per input it names,
// made from the product filter's descriptors, and stand-ins for the editor's objects.
struct CFactorySkinScene
{
    bool Load(double zoom)
    {
        AppEngine::ISkinModelExposure* required = widget.PreParse(kStrumfoldFactorySkin.c_str());
        if (required == nullptr)
            return false;
        AppEngine::ISkinModel& model = widget.GetSkinData().GetSkinModel();
        const auto& infos = filter.GetInputParamsInfo();
        params.assign(PluginsFilters::CStrumfold::kParamCount + 1, nullptr);
        for (std::int32_t n = 1; n <= PluginsFilters::CStrumfold::kParamCount; ++n)
        {
            const std::string id = "dsp.input" + std::to_string(n);
            if (!required->IsRequired(id.c_str()))
                continue;
            auto* param = new DataModel::Objects::CCaptureParam;
            param->GetInfo().CopyFrom(infos.GetAt(n - 1));
            param->SetValue(infos.GetAt(n - 1).GetDefaultValue());
            params[n] = param;
            model.AddParam(id.c_str(), param, required, 1);
        }
        for (const char* action : {"OpenMenu", "PreviousPreset", "NextPreset", "OpenPresetsMenu"})
            model.AddAction(action, new DataModel::Objects::CAction(nullptr), required, 1);
        for (std::int32_t n = 1; n <= PluginsFilters::CStrumfold::kParamCount; ++n)
        {
            const std::string id = "Show_dsp.input" + std::to_string(n) + "_ControlSetup";
            if (required->IsRequired(id.c_str()))
                model.AddAction(id.c_str(), new DataModel::Objects::CAction(nullptr), required, 1);
        }
        auto* name = new DataModel::Objects::CCaptureString;
        name->SetValue("current_preset.name");
        model.AddConstString("current_preset.name", name, required, 1);
        if (!widget.LoadSkinFile(kStrumfoldFactorySkin.c_str(), zoom))
            return false;
        const Core::C2DSize size = widget.GetRootLightWidget()->GetSize();
        window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
        return cairo_surface_status(window) == CAIRO_STATUS_SUCCESS;
    }
    ~CFactorySkinScene()
    {
        if (window != nullptr)
            cairo_surface_destroy(window);
    }

    // The tree drawn into the window, under a clip when given one.
    void Draw(const Core::C2DRectangle* area = nullptr)
    {
        cairo_t* cr = cairo_create(window);
        {
            Graphics::CairoDrawSurface surface(cr);
            if (area != nullptr)
                Graphics::ClipToRectangle(surface, *area);
            widget.GetRootLightWidget()->GetRecursiveGraphics()->Draw(surface);
        }
        cairo_destroy(cr);
        cairo_surface_flush(window);
    }

    PluginsFilters::CStrumfold filter;
    AppEngine::CGUISkinWidget widget;
    std::vector<DataModel::Objects::CCaptureParam*> params;
    cairo_surface_t* window = nullptr;
};

Core::C2DRectangle BoxInRoot(GUI::ILightWidget& root, GUI::ILightWidget& widget)
{
    Core::C2DPoint at = widget.GetPosition();
    for (GUI::ILightWidget* parent = widget.GetLightParent(); parent != nullptr && parent != &root;
         parent = parent->GetLightParent())
        at = at + parent->GetPosition();
    return Core::C2DRectangle(at, widget.GetSize());
}

bool IsBlank(cairo_surface_t* image)
{
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < cairo_image_surface_get_height(image); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(image); ++x)
            if (reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] != 0)
                return false;
    return true;
}

// What a good engineer would paint by hand: each picture's raster at its box, then each
// text in its box from a Pango layout made once, as the tree keeps its own.
struct CPlainFrame
{
    struct SPicture
    {
        cairo_surface_t* raster;
        Core::C2DRectangle box;
    };
    struct SText
    {
        std::string text;
        Core::C2DRectangle box;
        const Graphics::CTextDrawer* drawer = nullptr;
        PangoLayout* layout = nullptr;
        double red = 0, green = 0, blue = 0;
        double y = 0; // the layout's top in the box
    };

    CPlainFrame(CFactorySkinScene& scene, double zoom)
    {
        GUI::ILightWidget& root = *scene.widget.GetRootLightWidget();
        Test::ForEachLightWidget(root, [&](GUI::ILightWidget& widget) {
            const Core::C2DRectangle box = BoxInRoot(root, widget);
            if (box.width <= 0 || box.height <= 0)
                return;
            using namespace DataModel::GUIWidgets;
            const char* text = nullptr;
            const Graphics::CTextDrawer* drawer = nullptr;
            if (auto* label = dynamic_cast<GUI::LightWidgets::CTextLightWidget*>(&widget))
                text = label->text.GetValue(), drawer = &label->GetDrawer();
            else if (auto* viewer = dynamic_cast<CGUIStringViewer*>(&widget))
                text = viewer->GetViewer().GetValue(), drawer = &viewer->GetDrawer();
            else if (auto* value = dynamic_cast<CGUIParamTextWidget*>(&widget))
                text = value->GetViewer().GetValue(), drawer = &value->GetDrawer();
            if (text != nullptr)
            {
                SText added;
                added.text = text;
                added.box = box;
                added.drawer = drawer;
                texts.push_back(added);
                return;
            }
            Graphics::I2DGraphics* graphics = widget.GetGraphics();
            if (graphics == nullptr)
                return;
            cairo_surface_t* raster = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.width, box.height);
            cairo_t* cr = cairo_create(raster);
            {
                Graphics::CairoDrawSurface surface(cr);
                graphics->Draw(surface);
            }
            cairo_destroy(cr);
            if (IsBlank(raster))
                cairo_surface_destroy(raster);
            else
                pictures.push_back({raster, box});
        });
        font = pango_font_description_from_string("DejaVu Sans");
        pango_font_description_set_absolute_size(font, 11.0 * zoom * PANGO_SCALE);
        cairo_t* cr = cairo_create(scene.window);
        for (SText& text : texts)
        {
            // Each text in its own widget's font, colour and alignment, as the tree draws it.
            text.layout = pango_cairo_create_layout(cr);
            PangoFont* native = text.drawer != nullptr ? text.drawer->GetFont().GetNativeFont() : nullptr;
            PangoFontDescription* own = native != nullptr ? pango_font_describe_with_absolute_size(native) : nullptr;
            pango_layout_set_font_description(text.layout, own != nullptr ? own : font);
            if (own != nullptr)
                pango_font_description_free(own);
            pango_layout_set_text(text.layout, text.text.c_str(), -1);
            pango_layout_set_width(text.layout, text.box.width * PANGO_SCALE);
            const Graphics::CTextLayout layout =
                text.drawer != nullptr ? text.drawer->GetTextLayout() : Graphics::CTextLayout();
            pango_layout_set_alignment(text.layout, layout.horizontalAlignment == 0   ? PANGO_ALIGN_LEFT
                                                    : layout.horizontalAlignment == 2 ? PANGO_ALIGN_RIGHT
                                                                                      : PANGO_ALIGN_CENTER);
            int width = 0, height = 0;
            pango_layout_get_pixel_size(text.layout, &width, &height);
            text.y = layout.verticalAlignment == 0   ? 0.0
                     : layout.verticalAlignment == 2 ? text.box.height - height
                                                     : (text.box.height - height) / 2.0;
            const Core::CColor colour =
                text.drawer != nullptr ? text.drawer->GetTextColor() : Core::CColor(0xD9, 0xC7, 0xA8);
            text.red = colour.r / 255.0, text.green = colour.g / 255.0, text.blue = colour.b / 255.0;
        }
        cairo_destroy(cr);
    }
    ~CPlainFrame()
    {
        for (const SPicture& picture : pictures)
            cairo_surface_destroy(picture.raster);
        for (const SText& text : texts)
            g_object_unref(text.layout);
        pango_font_description_free(font);
    }

    void Paint(cairo_surface_t* window)
    {
        cairo_t* cr = cairo_create(window);
        for (const SPicture& picture : pictures)
        {
            cairo_set_source_surface(cr, picture.raster, picture.box.x, picture.box.y);
            cairo_paint(cr);
        }
        for (const SText& text : texts)
        {
            cairo_set_source_rgb(cr, text.red, text.green, text.blue);
            cairo_move_to(cr, text.box.x, text.box.y + text.y);
            pango_cairo_show_layout(cr, text.layout);
        }
        cairo_destroy(cr);
        cairo_surface_flush(window);
    }

    std::vector<SPicture> pictures;
    std::vector<SText> texts;
    PangoFontDescription* font = nullptr;
};

// The skin loaded at the zoom (the benchmark argument in per cent) and drawn once.
bool LoadAndDraw(benchmark::State& state, CFactorySkinScene& scene, double zoom)
{
    if (!scene.Load(zoom))
    {
        state.SkipWithError("the factory skin did not load");
        return false;
    }
    scene.Draw();
    return true;
}

void BM_FactorySkinFrameAgainstPlainCairoAndPango(benchmark::State& state)
{
    const double zoom = static_cast<double>(state.range(0)) / 100.0;
    CFactorySkinScene scene;
    if (!LoadAndDraw(state, scene, zoom))
        return;
    CPlainFrame plain(scene, zoom);
    state.counters["pictures"] = static_cast<double>(plain.pictures.size());
    state.counters["texts"] = static_cast<double>(plain.texts.size());
    // Both sides paint the same frame into the window: the same pictures, and the same
    // texts in the same fonts, colours and places.
    const auto windowPixels = [&] {
        cairo_surface_flush(scene.window);
        const unsigned char* data = cairo_image_surface_get_data(scene.window);
        return std::vector<unsigned char>(
            data, data + static_cast<std::size_t>(cairo_image_surface_get_stride(scene.window)) *
                             static_cast<std::size_t>(cairo_image_surface_get_height(scene.window)));
    };
    scene.Draw();
    const std::vector<unsigned char> tree = windowPixels();
    // The window is wiped between the two, so that what the plain side leaves out shows.
    {
        cairo_t* cr = cairo_create(scene.window);
        cairo_set_source_rgb(cr, 1.0, 0.0, 1.0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    plain.Paint(scene.window);
    const std::vector<unsigned char> painted = windowPixels();
    const std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(scene.window));
    const Bench::CPixelDifference difference =
        Bench::ComparePixels(tree.data(), stride, painted.data(), stride, cairo_image_surface_get_width(scene.window),
                             cairo_image_surface_get_height(scene.window), 8);
    state.counters["yardstick_max_channel_difference"] = difference.largest;
    state.counters["yardstick_share_apart"] = difference.shareAbove;
    // The texts' glyphs are rasterised apart (Pango straight into the window on one side,
    // the surface's text drawing on the other), so a few per cent of the pixels, all at the
    // texts, may differ.
    if (!Bench::CheckSameResult(state, difference.shareAbove < 0.05 && difference.mean < 2.0,
                                "the plain painting and the tree paint different frames"))
        return;
    Bench::CPairedTimes("cairo_pango", 4).Run(state, [&] { scene.Draw(); }, [&] { plain.Paint(scene.window); });
}
BENCHMARK(BM_FactorySkinFrameAgainstPlainCairoAndPango)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_FactorySkinKnobRedrawAfterAChangeAgainstPlainCairo(benchmark::State& state)
{
    const double zoom = static_cast<double>(state.range(0)) / 100.0;
    CFactorySkinScene scene;
    if (!LoadAndDraw(state, scene, zoom))
        return;
    // The first knob of the skin, and its strip as one raster for the yardstick.
    GUI::ILightWidget& root = *scene.widget.GetRootLightWidget();
    GUI::ILightWidget* knob = nullptr;
    DataModel::Objects::CCaptureParam* param = nullptr;
    Test::ForEachLightWidget(root, [&](GUI::ILightWidget& widget) {
        const auto [control, object] = Test::ControlOf(widget);
        if (knob == nullptr && control == Test::kKnob)
        {
            knob = &widget;
            param = const_cast<DataModel::Objects::CCaptureParam*>(
                static_cast<const DataModel::Objects::CCaptureParam*>(object));
        }
    });
    if (knob == nullptr || param == nullptr)
    {
        state.SkipWithError("no knob");
        return;
    }
    const Core::C2DRectangle box = BoxInRoot(root, *knob);
    constexpr int kStripFrames = 41;
    cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.width, box.height * kStripFrames);
    {
        // Each frame as the knob itself shows it.
        const double low = param->GetInfo().GetMinValue(), high = param->GetInfo().GetMaxValue();
        for (int frame = 0; frame < kStripFrames; ++frame)
        {
            param->SetValue(low + (high - low) * frame / (kStripFrames - 1));
            cairo_t* cr = cairo_create(strip);
            cairo_translate(cr, 0, frame * box.height);
            {
                Graphics::CairoDrawSurface surface(cr);
                knob->GetGraphics()->Draw(surface);
            }
            cairo_destroy(cr);
        }
    }
    // The other pictures the knob's box meets, back to front, as rasters of their boxes.
    CPlainFrame plain(scene, zoom);
    std::vector<const CPlainFrame::SPicture*> under;
    for (const CPlainFrame::SPicture& picture : plain.pictures)
    {
        const Core::C2DRectangle& at = picture.box;
        const bool meets = at.x < box.x + box.width && box.x < at.x + at.width && at.y < box.y + box.height &&
                           box.y < at.y + at.height;
        if (meets && !(at.x == box.x && at.y == box.y && at.width == box.width && at.height == box.height))
            under.push_back(&picture);
    }
    state.counters["pictures_under"] = static_cast<double>(under.size());
    const double low = param->GetInfo().GetMinValue(), high = param->GetInfo().GetMaxValue();
    bool up = false;
    const auto change = [&] {
        up = !up;
        param->SetValue(up ? low + 0.7 * (high - low) : low + 0.2 * (high - low));
    };
    const auto paintFrame = [&](bool withWhatIsUnder) {
        change();
        const int frame = up ? 28 : 8;
        cairo_t* cr = cairo_create(scene.window);
        cairo_rectangle(cr, box.x, box.y, box.width, box.height);
        cairo_clip(cr);
        if (withWhatIsUnder)
            for (const CPlainFrame::SPicture* picture : under)
            {
                cairo_set_source_surface(cr, picture->raster, picture->box.x, picture->box.y);
                cairo_paint(cr);
            }
        cairo_set_source_surface(cr, strip, box.x, box.y - frame * box.height);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(scene.window);
    };
    // The layered yardstick must paint what the tree paints in the knob's box.
    {
        const auto boxPixels = [&] {
            cairo_surface_flush(scene.window);
            const unsigned char* data = cairo_image_surface_get_data(scene.window);
            const int stride = cairo_image_surface_get_stride(scene.window);
            std::vector<std::uint32_t> pixels;
            for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
                for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x)
                    pixels.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]);
            return pixels;
        };
        up = false; // the next change shows 0.7, frame 28, on both sides
        change();
        scene.Draw(&box);
        const std::vector<std::uint32_t> tree = boxPixels();
        up = false;
        paintFrame(true);
        const std::vector<std::uint32_t> plainPixels = boxPixels();
        int largest = 0;
        for (std::size_t i = 0; i < tree.size() && i < plainPixels.size(); ++i)
            for (int shift : {0, 8, 16, 24})
                largest = std::max(largest, std::abs(static_cast<int>((tree[i] >> shift) & 0xff) -
                                                     static_cast<int>((plainPixels[i] >> shift) & 0xff)));
        state.counters["yardstick_max_channel_difference"] = largest;
        if (tree.empty() || largest > 8)
        {
            state.SkipWithError("the layered yardstick does not paint the knob's box as the tree does");
            cairo_surface_destroy(strip);
            return;
        }
    }
    Bench::CPairedTimes(std::vector<std::string>{"cairo_layers", "cairo_frame"}, 32)
        .Run(
            state,
            [&] {
                change();
                scene.Draw(&box);
            },
            [&] { paintFrame(true); }, [&] { paintFrame(false); });
    cairo_surface_destroy(strip);
}
BENCHMARK(BM_FactorySkinKnobRedrawAfterAChangeAgainstPlainCairo)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
