#pragma once
// A film strip of square grey frames stacked downwards, frame k of grey 20 k + 40, written
// as a PNG: the knob picture of the skin tests and benchmarks.
#include <cairo.h>

#include <string>

namespace Corvel::Test {

inline bool WriteGreyStrip(const std::string& path, int frames, int side)
{
    cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side * frames);
    cairo_t* cairo = cairo_create(strip);
    for (int frame = 0; frame < frames; ++frame)
    {
        const double grey = (20.0 * frame + 40.0) / 255.0;
        cairo_set_source_rgb(cairo, grey, grey, grey);
        cairo_rectangle(cairo, 0, side * frame, side, side);
        cairo_fill(cairo);
    }
    cairo_destroy(cairo);
    const bool written = cairo_surface_write_to_png(strip, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(strip);
    return written;
}

} // namespace Corvel::Test
