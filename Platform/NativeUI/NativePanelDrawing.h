#pragma once
// Drawing shared by the layer's panels: boxes and one-line texts with cairo and Pango, in
// window points with the top-left origin, colours packed 0xRRGGBB.
#include <string>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/NativeControlFont.h"

namespace NativeUI::Detail {

// The selection and default-button colour, and the borders of boxes.
constexpr unsigned kPanelAccent = 0x3874D8;
constexpr unsigned kPanelBorder = 0x8C8C8C;

// The panels' common measures, in points: the margin along their edges, their push
// buttons, and their font size.
constexpr double kPanelMargin = 12;
constexpr double kPanelButtonWidth = 80;
constexpr double kPanelButtonHeight = 28;
constexpr double kPanelFontSize = 12;

inline void Box(cairo_t* cairo, const CGRect& r, unsigned fill, unsigned border)
{
    cairo_rectangle(cairo, r.origin.x, r.origin.y, r.size.width, r.size.height);
    NativeUISetSourceRGB(cairo, fill);
    cairo_fill(cairo);
    cairo_rectangle(cairo, r.origin.x + 0.5, r.origin.y + 0.5, r.size.width - 1, r.size.height - 1);
    NativeUISetSourceRGB(cairo, border);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
}

// One line of text inside a rectangle, vertically centred; centred across or from the
// left after a padding, cut with an ellipsis where it does not fit.
inline void Text(cairo_t* cairo, PangoFontDescription* font, const std::string& text, const CGRect& r, bool centred,
          PangoEllipsizeMode ellipsis, unsigned colour)
{
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    const double padding = 6;
    pango_layout_set_width(layout, static_cast<int>((r.size.width - 2 * padding) * PANGO_SCALE));
    pango_layout_set_ellipsize(layout, ellipsis);
    if (centred)
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    NativeUISetSourceRGB(cairo, colour);
    cairo_move_to(cairo, r.origin.x + padding, r.origin.y + (r.size.height - height) / 2);
    pango_cairo_show_layout(cairo, layout);
    g_object_unref(layout);
}

// A push button; the default one stands out as the platform's does.
inline void DrawPanelButton(cairo_t* cairo, PangoFontDescription* font, const CGRect& r, const char* caption,
                            bool isDefault)
{
    Box(cairo, r, isDefault ? kPanelAccent : 0xFFFFFF, kPanelBorder);
    Text(cairo, font, caption, r, true, PANGO_ELLIPSIZE_END, isDefault ? 0xFFFFFF : 0x000000);
}

// The panels' font: DejaVu Sans at a size in points; the caller frees it.
inline PangoFontDescription* CreatePanelFont(double size)
{
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "DejaVu Sans");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    return font;
}

} // namespace NativeUI::Detail
