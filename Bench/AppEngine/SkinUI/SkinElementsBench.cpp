// Text and image elements of a skin. Building: a TABLE of 100 rows holding 500 TEXT and 500
// IMAGE elements parsed and built by the element handler, then cleared, against the same
// light widgets, layout cells and picture resources made and destroyed by hand. Goal: at
// most 3x. Drawing: 200 TEXT widgets built from a skin, drawn at scale 2 through the
// drawing surface, against the same 200 texts laid out once by Pango and shown with plain
// pango-cairo calls per frame over the same pixels. Goal: at most 1.3x.

#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "GUI/CBitmapLightWidget.h"
#include "GUI/CGraphicsLightWidget.h"
#include "GUI/CResourcesManager.h"
#include "GUI/CTextLightWidget.h"
#include "Graphics/CColorDrawer.h"
#include "Graphics/CFontManager.h"
#include "Graphics/CSharedFont.h"
#include "Graphics/CairoDrawSurface.h"
#include "Graphics/IGraphicResourcesManager.h"
#include "Layout/CGroupLayoutCell.h"
#include "Layout/CLayoutOptions.h"
#include "Layout/CLightWidgetLayoutCell.h"
#include "Layout/CTableLayoutCell.h"
#include "Layout/ELayoutType.h"
#include "Tests/AppEngine/SkinUI/CSkinBuild.h"
#include "Tests/AppEngine/SkinUI/EndToEndScene.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel;
using Corvel::Bench::CPairedTimes;

namespace
{

constexpr int kRows = 100;
constexpr int kPerRow = 5;
constexpr int kTexts = 200;
constexpr int kTextWidth = 40;
constexpr int kTextHeight = 16;

std::string PicturePath()
{
    return (std::filesystem::temp_directory_path() / "SkinElementsBench_picture.png").string();
}

std::string TableSkin(const std::string& picture)
{
    std::string text = "<TABLE spacing=\"2\">";
    for (int row = 0; row < kRows; ++row)
    {
        text += "<TABLE_ROW>";
        for (int i = 0; i < kPerRow; ++i)
            text += "<TEXT value=\"Gain " + std::to_string(row * kPerRow + i) +
                    "\" width=\"40\" height=\"16\" text_color=\"#202830\"/><IMAGE image=\"" + picture + "\"/>";
        text += "</TABLE_ROW>";
    }
    return text + "</TABLE>";
}

// The same widgets and cells as the TABLE skin, made and destroyed by hand.
void BuildTableByHand(GUI::ILightWidget& root, Layout::IGroupLayoutCell& column,
                      Graphics::IGraphicResourcesManager& pictures, const std::string& path,
                      const Graphics::CSharedFont& font)
{
    // The table is laid out once, when it is full.
    auto* table = new Layout::CTableLayoutCell(0, 0, 0, 0, 2, 2);
    table->SetLayoutEnabled(false, false);
    // Each widget goes after the one before, as the skin puts them.
    GUI::ILightWidget* last = nullptr;
    for (int row = 0; row < kRows; ++row)
    {
        table->AddRow(Layout::CTableLayoutCell::CRowSettings());
        for (int i = 0; i < kPerRow; ++i)
        {
            auto* text = new GUI::LightWidgets::CTextLightWidget(true, false);
            text->text.SetValue(("Gain " + std::to_string(row * kPerRow + i)).c_str());
            Graphics::CTextDrawer& drawer = text->GetDrawer();
            drawer.SetFont(font);
            drawer.SetTextColor(Core::CColor(0x20, 0x28, 0x30));
            drawer.SetSize(Core::C2DSize(kTextWidth, kTextHeight));
            root.AddChild(text, 1, last);
            last = text;
            table->InsertCell(new GUI::CLightWidgetLayoutCell(text, 0, 0, 0, Layout::kLayoutColumn),
                              Layout::CLayoutOptions(), 1);

            auto* image = new GUI::LightWidgets::CBitmapLightWidget();
            image->GetImage().SetImage(pictures.CreateImageResource(path.c_str(), 1.0), nullptr);
            image->GetImage().FitToImage();
            root.AddChild(image, 1, last);
            last = image;
            table->InsertCell(new GUI::CLightWidgetLayoutCell(image, 0, 0, 0, Layout::kLayoutColumn),
                              Layout::CLayoutOptions(), 1);
        }
    }
    column.InsertCell(table, Layout::CLayoutOptions(), 1);
    table->SetLayoutEnabled(true, true);
    // Cells first: they refer to the widgets.
    column.RemoveCell(table, true);
    root.RemoveAllChildren();
}

void BM_BuildTableOfTextsAndImages(benchmark::State& state)
{
    const std::string path = PicturePath();
    if (!Test::WriteScenePicture(path))
    {
        state.SkipWithError("no picture");
        return;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const std::string skinText = TableSkin(std::filesystem::path(path).filename().string());
    Test::CSkinBuild build;
    // Warm both sides' caches (the picture, the fonts) before timing.
    if (!build.ready || !build.Build(skinText, folder))
    {
        state.SkipWithError("the skin did not build");
        return;
    }
    // The skin makes the widgets the hand builds: a text and an image per cell.
    const std::size_t built = build.Widgets().size();
    build.skin.Clear();
    if (!Corvel::Bench::CheckSameResult(state, built == std::size_t(2 * kRows * kPerRow),
                                        "the skin and the hand built different widgets"))
        return;

    Layout::CGroupLayoutCell column(0, 0, 0, 0, 0, Layout::kLayoutColumn);
    GUI::LightWidgets::CGraphicsLightWidget root(new Graphics::CColorDrawer(Core::CColor(255, 255, 255), false), 1);
    GUI::CResourcesManager resources;
    const Graphics::CSharedFont font(Graphics::GetGlobalFontManager());

    CPairedTimes times("by_hand", 1);
    times.Run(
        state,
        [&] {
            build.Build(skinText, folder);
            build.skin.Clear();
        },
        [&] { BuildTableByHand(root, column, resources.GetGraphicResourcesManager(), path, font); });
    // What one build made, so that a build that stops early cannot pass for a fast one.
    build.Build(skinText, folder);
    state.counters["widgets"] = static_cast<double>(build.Widgets().size());
    build.skin.Clear();
}
BENCHMARK(BM_BuildTableOfTextsAndImages)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

std::string TextsSkin()
{
    std::string text = "<COLUMN>";
    for (int row = 0; row < kTexts / 10; ++row)
    {
        text += "<ROW>";
        for (int i = 0; i < 10; ++i)
            text += "<TEXT value=\"Gain " + std::to_string(row * 10 + i) +
                    "\" width=\"40\" height=\"16\" font_face=\"DejaVu Sans\" font_size=\"10\" "
                    "font_quality=\"anti_alias\" text_color=\"#202830\"/>";
        text += "</ROW>";
    }
    return text + "</COLUMN>";
}

// The texts as a good engineer would show them with Pango: laid out once, each centred in
// its 40 x 16 box and shown per frame.
class CPangoTexts
{
public:
    CPangoTexts()
    {
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(scratch);
        m_Context = pango_cairo_create_context(cr);
        pango_cairo_context_set_resolution(m_Context, 72);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(m_Context, options);
        cairo_font_options_destroy(options);
        cairo_destroy(cr);
        cairo_surface_destroy(scratch);
        PangoFontDescription* description = pango_font_description_from_string("DejaVu Sans");
        pango_font_description_set_size(description, 10 * PANGO_SCALE);
        for (int i = 0; i < kTexts; ++i)
        {
            PangoLayout* layout = pango_layout_new(m_Context);
            pango_layout_set_font_description(layout, description);
            pango_layout_set_text(layout, ("Gain " + std::to_string(i)).c_str(), -1);
            int width = 0, height = 0;
            pango_layout_get_pixel_size(layout, &width, &height);
            m_Texts.push_back({layout, (kTextWidth - width) / 2.0, (kTextHeight - height) / 2.0});
        }
        pango_font_description_free(description);
    }
    ~CPangoTexts()
    {
        for (const SText& text : m_Texts)
            g_object_unref(text.layout);
        g_object_unref(m_Context);
    }
    CPangoTexts(const CPangoTexts&) = delete;
    CPangoTexts& operator=(const CPangoTexts&) = delete;

    void Draw(cairo_t* cr) const
    {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0x20 / 255.0, 0x28 / 255.0, 0x30 / 255.0);
        for (int i = 0; i < kTexts; ++i)
        {
            const SText& text = m_Texts[i];
            cairo_save(cr);
            cairo_rectangle(cr, (i % 10) * kTextWidth, (i / 10) * kTextHeight, kTextWidth, kTextHeight);
            cairo_clip(cr);
            cairo_move_to(cr, (i % 10) * kTextWidth + text.x, (i / 10) * kTextHeight + text.y);
            pango_cairo_show_layout(cr, text.layout);
            cairo_restore(cr);
        }
    }

private:
    struct SText
    {
        PangoLayout* layout;
        double x, y;
    };
    PangoContext* m_Context = nullptr;
    std::vector<SText> m_Texts;
};

void BM_DrawTextsAtScaleTwo(benchmark::State& state)
{
    constexpr int kWidth = 10 * kTextWidth, kHeight = (kTexts / 10) * kTextHeight;
    Test::CSkinBuild build;
    build.root.SetSize(Core::C2DSize(kWidth, kHeight));
    if (!build.ready || !build.Build(TextsSkin(), std::filesystem::temp_directory_path().string()))
    {
        state.SkipWithError("the skin did not build");
        return;
    }
    build.LayOut();
    const CPangoTexts pango;

    cairo_surface_t* ours = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * kWidth, 2 * kHeight);
    cairo_surface_t* theirs = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * kWidth, 2 * kHeight);
    cairo_surface_set_device_scale(ours, 2, 2);
    cairo_surface_set_device_scale(theirs, 2, 2);
    auto drawOurs = [&] {
        cairo_t* cr = cairo_create(ours);
        {
            Graphics::CairoDrawSurface surface(cr);
            build.root.GetRecursiveGraphics()->Draw(surface);
        }
        cairo_destroy(cr);
        cairo_surface_flush(ours);
    };
    auto drawPango = [&] {
        cairo_t* cr = cairo_create(theirs);
        pango.Draw(cr);
        cairo_destroy(cr);
        cairo_surface_flush(theirs);
    };
    // Both sides draw the same texts in the same boxes: the ink of every box agrees within
    // a tenth. The glyphs may land a pixel apart (the widget centres the font's typographic
    // line, the plain side Pango's logical box), so pixels are not compared one by one.
    drawOurs();
    drawPango();
    double worst = 0.0;
    for (int box = 0; box < kTexts; ++box)
    {
        const int left = 2 * (box % 10) * kTextWidth, top = 2 * (box / 10) * kTextHeight;
        double inkOurs = 0.0, inkTheirs = 0.0;
        for (cairo_surface_t* picture : {ours, theirs})
        {
            const unsigned char* data = cairo_image_surface_get_data(picture);
            const int stride = cairo_image_surface_get_stride(picture);
            double ink = 0.0;
            for (int y = top; y < top + 2 * kTextHeight; ++y)
                for (int x = left; x < left + 2 * kTextWidth; ++x)
                    ink += 255 - data[std::size_t(y) * std::size_t(stride) + 4 * std::size_t(x) + 1];
            (picture == ours ? inkOurs : inkTheirs) = ink;
        }
        worst = std::max(worst, inkTheirs > 0.0 ? std::fabs(inkOurs - inkTheirs) / inkTheirs : 1.0);
    }
    state.counters["yardstick_worst_ink_difference"] = worst;
    if (Corvel::Bench::CheckSameResult(state, worst < 0.1, "the skin's texts and plain Pango drew different texts"))
    {
        CPairedTimes times("pango", 4);
        times.Run(state, drawOurs, drawPango);
    }
    cairo_surface_destroy(ours);
    cairo_surface_destroy(theirs);
}
BENCHMARK(BM_DrawTextsAtScaleTwo)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
