#pragma once
// A small skin and the same scene in plain cairo and Pango calls: a row with a margin of 4
// and a spacing of 6 holding the text "Drive" (40 x 20), a 16 x 16 picture the test
// writes, an inline circle painted in its current colour (20 x 20) and a 2 x 2 table of
// coloured squares of 8 with a spacing of 2, all centred in the row's height over white.

#include "Core/C2DRectangle.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <numbers>
#include <string>

namespace Corvel::Test
{

inline constexpr const char* kScenePicture = "EndToEndScene_picture.png";
inline constexpr int kSceneWidth = 124;
inline constexpr int kSceneHeight = 32;

// Where the layout must put each element, in skin units.
inline const Core::C2DRectangle kSceneText(4, 4, 40, 20);
inline const Core::C2DRectangle kScenePictureBox(50, 6, 16, 16);
inline const Core::C2DRectangle kSceneCircle(72, 4, 20, 20);
inline const Core::C2DRectangle kSceneTable(98, 5, 18, 18);

struct SSceneSquare
{
    int column, row;
    unsigned char r, g, b;
};
inline constexpr SSceneSquare kSceneSquares[] = {
    {0, 0, 0xC0, 0x30, 0x30}, {1, 0, 0x30, 0xC0, 0x30}, {0, 1, 0x30, 0x30, 0xC0}, {1, 1, 0xC0, 0xC0, 0x30}};

inline std::string SceneMarkup()
{
    std::string squares;
    for (int row = 0; row < 2; ++row)
    {
        squares += "<TABLE_ROW>";
        for (const SSceneSquare& square : kSceneSquares)
            if (square.row == row)
            {
                char colour[8];
                std::snprintf(colour, sizeof colour, "%02X%02X%02X", square.r, square.g, square.b);
                squares += std::string("<WIDGET width=\"8\" height=\"8\" background_color=\"#") + colour + "\"/>";
            }
        squares += "</TABLE_ROW>";
    }
    return "<ROW margin=\"4\" spacing=\"6\">"
           "<TEXT value=\"Drive\" width=\"40\" height=\"20\" font_face=\"DejaVu Sans\" font_size=\"12\" "
           "font_quality=\"anti_alias\" text_color=\"#202830\"/>"
           "<IMAGE image=\"" +
           std::string(kScenePicture) +
           "\"/>"
           "<svg width=\"20\" height=\"20\" viewBox=\"0 0 20 20\" currentcolor=\"#E04010\">"
           "<circle cx=\"10\" cy=\"10\" r=\"8\" fill=\"currentcolor\"/></svg>"
           "<TABLE spacing=\"2\">" +
           squares + "</TABLE></ROW>";
}

// Four 8 x 8 quadrants.
inline bool WriteScenePicture(const std::string& path)
{
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_t* cr = cairo_create(image);
    const double colours[4][3] = {{0.9, 0.1, 0.1}, {0.1, 0.7, 0.2}, {0.1, 0.2, 0.9}, {0.9, 0.8, 0.1}};
    for (int i = 0; i < 4; ++i)
    {
        cairo_set_source_rgb(cr, colours[i][0], colours[i][1], colours[i][2]);
        cairo_rectangle(cr, (i % 2) * 8, (i / 2) * 8, 8, 8);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(image);
    return written;
}

// The scene in plain calls; its face comes from a Pango font map of its own at 72 dots
// per inch, so that points are user units.
class CSceneReference
{
public:
    explicit CSceneReference(const std::string& picturePath)
        : m_Picture(cairo_image_surface_create_from_png(picturePath.c_str()))
    {
        m_FontMap = pango_cairo_font_map_new();
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(m_FontMap), 72);
        PangoContext* context = pango_font_map_create_context(m_FontMap);
        PangoFontDescription* description = pango_font_description_from_string("DejaVu Sans");
        pango_font_description_set_size(description, 12 * PANGO_SCALE);
        m_Font = pango_font_map_load_font(m_FontMap, context, description);
        pango_font_description_free(description);
        g_object_unref(context);
        if (m_Font != nullptr)
            m_Face = cairo_scaled_font_get_font_face(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(m_Font)));
    }
    ~CSceneReference()
    {
        cairo_surface_destroy(m_Picture);
        if (m_Font != nullptr)
            g_object_unref(m_Font);
        g_object_unref(m_FontMap);
    }
    CSceneReference(const CSceneReference&) = delete;
    CSceneReference& operator=(const CSceneReference&) = delete;

    bool IsReady() const { return cairo_surface_status(m_Picture) == CAIRO_STATUS_SUCCESS && m_Face != nullptr; }

    // Over a white page of the given size.
    void Draw(cairo_t* cr, int width, int height) const
    {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 0, 0, width, height);
        cairo_fill(cr);
        DrawText(cr);

        cairo_save(cr);
        cairo_rectangle(cr, kScenePictureBox.x, kScenePictureBox.y, kScenePictureBox.width, kScenePictureBox.height);
        cairo_clip(cr);
        // An opaque picture keeps its edges: the filter reads past them what is inside.
        cairo_set_source_surface(cr, m_Picture, kScenePictureBox.x, kScenePictureBox.y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
        cairo_restore(cr);

        cairo_set_source_rgb(cr, 0xE0 / 255.0, 0x40 / 255.0, 0x10 / 255.0);
        cairo_arc(cr, kSceneCircle.x + 10, kSceneCircle.y + 10, 8, 0, 2 * std::numbers::pi);
        cairo_fill(cr);

        for (const SSceneSquare& square : kSceneSquares)
        {
            cairo_set_source_rgb(cr, square.r / 255.0, square.g / 255.0, square.b / 255.0);
            cairo_rectangle(cr, kSceneTable.x + square.column * 10, kSceneTable.y + square.row * 10, 8, 8);
            cairo_fill(cr);
        }
    }

private:
    // Centred in its box by its advance, ink left of the origin and line height.
    void DrawText(cairo_t* cr) const
    {
        cairo_save(cr);
        cairo_rectangle(cr, kSceneText.x, kSceneText.y, kSceneText.width, kSceneText.height);
        cairo_clip(cr);
        cairo_translate(cr, kSceneText.x, kSceneText.y);
        cairo_set_font_face(cr, m_Face);
        cairo_set_font_size(cr, 12);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
        cairo_text_extents_t ink;
        cairo_text_extents(cr, "Drive", &ink);
        cairo_font_extents_t line;
        cairo_font_extents(cr, &line);
        const double left = std::min(ink.x_bearing, 0.0);
        const double width = std::max(-ink.x_bearing, 0.0) + ink.x_advance;
        cairo_set_source_rgb(cr, 0x20 / 255.0, 0x28 / 255.0, 0x30 / 255.0);
        cairo_move_to(cr, (kSceneText.width - width) / 2 - left,
                      (kSceneText.height - (line.ascent + line.descent)) / 2 + line.ascent);
        cairo_show_text(cr, "Drive");
        cairo_restore(cr);
    }

    cairo_surface_t* m_Picture;
    PangoFontMap* m_FontMap = nullptr;
    PangoFont* m_Font = nullptr;
    cairo_font_face_t* m_Face = nullptr;
};

} // namespace Corvel::Test
