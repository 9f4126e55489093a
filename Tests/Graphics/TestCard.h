#pragma once

// A test card of 160 x 100 units: colour areas, a gradient, one frame of a film strip read
// from a PNG file, "Frequency" right-aligned and shortened with an ellipsis in a box too
// narrow for it, and a text at 30 degrees. CSurfaceTestCard draws it through the drawing
// surface and the framework's drawables; CCairoTestCard draws the same picture with plain
// cairo calls, its face taken from a Pango font map of its own.

#include "Core/C2DRectangle.h"
#include "Core/CColor.h"
#include "DataModel/CCaptureText.h"
#include "Graphics/CBitmap.h"
#include "Graphics/CFont.h"
#include "Graphics/CFontDescription.h"
#include "Graphics/CTextDrawer.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawPatternFactory.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"
#include "Graphics/IGradientDrawPattern.h"
#include "Graphics/LoadPNGFile.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace CorvelTest
{

constexpr int kCardWidth = 160;
constexpr int kCardHeight = 100;
constexpr int kStripSide = 16;
constexpr int kStripFrames = 4;
constexpr int kCardFrame = 2;
constexpr int kCardFontPoints = 12;
constexpr double kCardAngle = 30;
const char* const kCardLabel = "Frequency";
const char* const kCardAngledText = "Gain 30";
// At 12 points "Frequency" is about 60 units wide.
const Corvel::Core::C2DRectangle kCardLabelBox(40, 40, 44, 18);
const Corvel::Core::C2DRectangle kCardAngledBox(96, 40, 56, 50);
const Corvel::Core::C2DRectangle kCardStripDestination(8, 40, kStripSide, kStripSide);

// Four frames of 16 x 16, each a translucent square of its own shade around a white disc.
inline bool WriteStripPNG(const std::string& path)
{
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kStripSide, kStripSide * kStripFrames);
    cairo_t* cr = cairo_create(image);
    for (int i = 0; i < kStripFrames; ++i)
    {
        cairo_set_source_rgba(cr, 0.2 + 0.2 * i, 0.8 - 0.2 * i, 0.5, 0.75);
        cairo_rectangle(cr, 0, i * kStripSide, kStripSide, kStripSide);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_arc(cr, kStripSide / 2.0, i * kStripSide + kStripSide / 2.0, 2 + i, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(image);
    return written;
}

class CSurfaceTestCard
{
public:
    explicit CSurfaceTestCard(const std::string& stripPath)
    {
        CGContextRef strip = Corvel::Graphics::LoadPNGFile(stripPath.c_str(), nullptr);
        if (strip != nullptr)
            m_Strip = std::make_unique<Corvel::Graphics::CBitmapAdapter>(strip);

        Corvel::Graphics::CFontDescription description;
        description.SetName("DejaVu Sans");
        description.SetSize(kCardFontPoints, true);
        description.SetQuality(1);
        m_Font = std::make_unique<Corvel::Graphics::CFont>(description);

        Corvel::Graphics::CTextLayout right;
        right.horizontalAlignment = 2;
        m_Label.SetSize(Corvel::Core::C2DSize(kCardLabelBox.width, kCardLabelBox.height));
        m_Label.SetFont(*m_Font);
        m_Label.SetTextLayout(right);
        m_Label.SetFitMode(Corvel::Graphics::CTextDrawer::kFitEllipsis);
        m_Label.SetTextColor(Corvel::Core::CColor(255, 255, 255));
        m_Label.SetBackgroundColor(Corvel::Core::CColor(60, 60, 90));

        Corvel::Graphics::CTextLayout turned;
        turned.angle = kCardAngle;
        m_Angled.SetSize(Corvel::Core::C2DSize(kCardAngledBox.width, kCardAngledBox.height));
        m_Angled.SetFont(*m_Font);
        m_Angled.SetTextLayout(turned);
        m_Angled.SetTransparentBackground(true);
        m_Angled.SetTextColor(Corvel::Core::CColor(250, 220, 120));
    }

    bool IsReady() const { return m_Strip != nullptr && m_Strip->GetPixels() != nullptr; }

    void Draw(Corvel::Graphics::IDrawSurface& surface)
    {
        using namespace Corvel::Graphics;
        using Corvel::Core::C2DRectangle;
        using Corvel::Core::CColor;
        SetSurfaceColorFromBytes(surface, CColor(24, 28, 36), 1.0);
        FillRectangle(surface, C2DRectangle(0, 0, kCardWidth, kCardHeight));
        SetSurfaceColorFromBytes(surface, CColor(200, 30, 30), 1.0);
        FillRectangle(surface, C2DRectangle(8, 8, 30, 20));
        SetSurfaceColorFromBytes(surface, CColor(30, 180, 60), 1.0);
        FillRectangle(surface, C2DRectangle(42, 8, 30, 20));
        surface.GetSource().SetRGBA(0.2, 0.4, 1.0, 0.6);
        FillRectangle(surface, C2DRectangle(24, 16, 36, 20));

        IGradientDrawPattern* gradient = surface.GetPatterns().NewLinearGradient(80, 0, 152, 0);
        gradient->AddColorStopRGB(0, 1, 0.9, 0.1);
        gradient->AddColorStopRGBA(1, 0.8, 0.1, 0.9, 0.7);
        gradient->SelectAsSource();
        FillRectangle(surface, C2DRectangle(80, 8, 72, 28));
        delete gradient;

        if (m_Strip != nullptr)
            DrawBitmapPart(surface, *m_Strip, Corvel::Core::C2DPoint(0, kCardFrame * kStripSide),
                           Corvel::Core::C2DPoint(kCardStripDestination.x, kCardStripDestination.y),
                           Corvel::Core::C2DSize(kStripSide, kStripSide));

        // A drawer draws in its own box, clipped to it, as its container hands it over.
        for (auto [drawer, box] : {std::pair{&m_Label, kCardLabelBox}, std::pair{&m_Angled, kCardAngledBox}})
        {
            surface.SaveState();
            ClipToRectangle(surface, box);
            surface.GetPath().Clear();
            surface.GetTransform().Translate(box.x, box.y);
            drawer->Draw(surface);
            surface.RestoreState();
        }
    }

private:
    std::unique_ptr<Corvel::Graphics::CBitmapAdapter> m_Strip;
    std::unique_ptr<Corvel::Graphics::CFont> m_Font;
    Corvel::DataModel::CCaptureText m_LabelText{kCardLabel};
    Corvel::DataModel::CCaptureText m_AngledText{kCardAngledText};
    Corvel::Graphics::CTextDrawer m_Label{m_LabelText, false};
    Corvel::Graphics::CTextDrawer m_Angled{m_AngledText, false};
};

class CCairoTestCard
{
public:
    explicit CCairoTestCard(const std::string& stripPath)
        : m_Strip(cairo_image_surface_create_from_png(stripPath.c_str()))
    {
        // Points as user units: the font map lays out at 72 per inch.
        m_FontMap = pango_cairo_font_map_new();
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(m_FontMap), 72);
        PangoContext* context = pango_font_map_create_context(m_FontMap);
        PangoFontDescription* description = pango_font_description_from_string("DejaVu Sans");
        pango_font_description_set_size(description, kCardFontPoints * PANGO_SCALE);
        m_Font = pango_font_map_load_font(m_FontMap, context, description);
        pango_font_description_free(description);
        g_object_unref(context);
        if (m_Font != nullptr)
            m_Face = cairo_scaled_font_get_font_face(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(m_Font)));
    }
    ~CCairoTestCard()
    {
        cairo_surface_destroy(m_Strip);
        if (m_Font != nullptr)
            g_object_unref(m_Font);
        g_object_unref(m_FontMap);
    }
    CCairoTestCard(const CCairoTestCard&) = delete;
    CCairoTestCard& operator=(const CCairoTestCard&) = delete;

    bool IsReady() const { return cairo_surface_status(m_Strip) == CAIRO_STATUS_SUCCESS && m_Face != nullptr; }

    void Draw(cairo_t* cr) const
    {
        Fill(cr, 0, 0, kCardWidth, kCardHeight, 24, 28, 36);
        Fill(cr, 8, 8, 30, 20, 200, 30, 30);
        Fill(cr, 42, 8, 30, 20, 30, 180, 60);
        cairo_set_source_rgba(cr, 0.2, 0.4, 1.0, 0.6);
        cairo_rectangle(cr, 24, 16, 36, 20);
        cairo_fill(cr);

        cairo_pattern_t* gradient = cairo_pattern_create_linear(80, 0, 152, 0);
        cairo_pattern_add_color_stop_rgb(gradient, 0, 1, 0.9, 0.1);
        cairo_pattern_add_color_stop_rgba(gradient, 1, 0.8, 0.1, 0.9, 0.7);
        cairo_set_source(cr, gradient);
        cairo_rectangle(cr, 80, 8, 72, 28);
        cairo_fill(cr);
        cairo_pattern_destroy(gradient);

        cairo_save(cr);
        cairo_translate(cr, kCardStripDestination.x, kCardStripDestination.y);
        cairo_set_source_surface(cr, m_Strip, 0, -kCardFrame * kStripSide);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_rectangle(cr, 0, 0, kStripSide, kStripSide);
        cairo_clip(cr);
        cairo_paint(cr);
        cairo_restore(cr);

        DrawLabel(cr);
        DrawAngledText(cr);
    }

    // The label as it fits its box: letters dropped from the end until the rest with
    // "..." is no wider than the box (widths rounded to whole units).
    std::string FittedLabel(cairo_t* cr) const
    {
        cairo_save(cr);
        SelectFont(cr);
        std::string text = kCardLabel;
        if (std::ceil(Width(cr, text)) > kCardLabelBox.width)
        {
            do
                text.pop_back();
            while (!text.empty() && std::lround(Width(cr, text + "...")) > kCardLabelBox.width);
            text += "...";
        }
        cairo_restore(cr);
        return text;
    }

private:
    static void Fill(cairo_t* cr, double x, double y, double w, double h, int r, int g, int b)
    {
        cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    }

    void SelectFont(cairo_t* cr) const
    {
        cairo_set_font_face(cr, m_Face);
        cairo_set_font_size(cr, kCardFontPoints);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
    }

    // The width of the text's advance, with ink left of the origin.
    static double Width(cairo_t* cr, const std::string& text)
    {
        cairo_text_extents_t ink;
        cairo_text_extents(cr, text.c_str(), &ink);
        return std::max(-ink.x_bearing, 0.0) + ink.x_advance;
    }

    struct CLineExtents
    {
        double x, width, ascent, height;
    };

    // The typographic line box of the text at the context's current transform.
    static CLineExtents Measure(cairo_t* cr, const std::string& text)
    {
        cairo_text_extents_t ink;
        cairo_text_extents(cr, text.c_str(), &ink);
        cairo_font_extents_t line;
        cairo_font_extents(cr, &line);
        return {std::min(ink.x_bearing, 0.0), std::max(-ink.x_bearing, 0.0) + ink.x_advance, line.ascent,
                line.ascent + line.descent};
    }

    // The line's origin that puts its box right-aligned or centred, and centred vertically.
    static void ShowAt(cairo_t* cr, const std::string& text, const CLineExtents& e, double boxWidth,
                       double boxHeight, bool right)
    {
        const double x = right ? boxWidth - e.width : (boxWidth - e.width) / 2;
        cairo_move_to(cr, x - e.x, (boxHeight - e.height) / 2 + e.ascent);
        cairo_show_text(cr, text.c_str());
    }

    void DrawLabel(cairo_t* cr) const
    {
        const std::string text = FittedLabel(cr);
        cairo_save(cr);
        cairo_rectangle(cr, kCardLabelBox.x, kCardLabelBox.y, kCardLabelBox.width, kCardLabelBox.height);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 60 / 255.0, 60 / 255.0, 90 / 255.0);
        cairo_paint(cr);
        cairo_translate(cr, kCardLabelBox.x, kCardLabelBox.y);
        SelectFont(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        ShowAt(cr, text, Measure(cr, text), kCardLabelBox.width, kCardLabelBox.height, true);
        cairo_restore(cr);
    }

    // The line's box turned 30 degrees up about its lower left corner, its corners on all
    // four sides of the drawer's box. The drawer places its own text by extents measured
    // before the turn.
    void DrawAngledText(cairo_t* cr) const
    {
        const double W = kCardAngledBox.width, H = kCardAngledBox.height;
        const double s = std::sin(kCardAngle * std::numbers::pi / 180);
        const double c = std::cos(kCardAngle * std::numbers::pi / 180);
        const double lineWidth = (c * W - s * H) / (c * c - s * s);
        const double lineHeight = (c * H - s * W) / (c * c - s * s);
        cairo_save(cr);
        cairo_rectangle(cr, kCardAngledBox.x, kCardAngledBox.y, W, H);
        cairo_clip(cr);
        SelectFont(cr);
        const CLineExtents unturned = Measure(cr, kCardAngledText);
        cairo_translate(cr, kCardAngledBox.x, kCardAngledBox.y + lineWidth * s);
        // The surface turns by the angle taken modulo 360, as cairo is asked here: at 30
        // degrees the last bit of the sine decides a 16.16 step of FreeType's glyph matrix.
        cairo_rotate(cr, (360 - kCardAngle) * (std::numbers::pi / 180));
        cairo_set_source_rgb(cr, 250 / 255.0, 220 / 255.0, 120 / 255.0);
        ShowAt(cr, kCardAngledText, unturned, lineWidth, lineHeight, false);
        cairo_restore(cr);
    }

    cairo_surface_t* m_Strip;
    PangoFontMap* m_FontMap = nullptr;
    PangoFont* m_Font = nullptr;
    cairo_font_face_t* m_Face = nullptr;
};

} // namespace CorvelTest
