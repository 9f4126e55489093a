/*
 * Reads a window's pixels back from the X server in one request, then fills a cairo image and a
 * set of colours from them in the same loop, so the returned count and the PNG describe the same
 * picture. A window that cannot be read, or has no area, gives 0 and leaves no file.
 */
#pragma once
// What a real plug-in's editor drew, as the server holds it.
#include <cairo.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <set>
#include <string>

namespace Corvel::Test {

// Distinct colours in the window's picture (children included), and the picture written as
// a PNG.
inline int CountWindowColours(Display* display, unsigned long xid, const std::string& png)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, xid, &attributes) == 0 || attributes.width <= 0 || attributes.height <= 0)
        return 0;
    XImage* image = XGetImage(display, xid, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image->width, image->height);
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(picture));
    // Cairo counts the stride in bytes and may pad rows, while data is indexed in 32-bit pixels.
    const int stride = cairo_image_surface_get_stride(picture) / 4;
    std::set<unsigned long> colours;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
        {
            // The top byte carries no colour; left in, it could make one colour count as two.
            const unsigned long pixel = XGetPixel(image, x, y) & 0xFFFFFFUL;
            colours.insert(pixel);
            data[y * stride + x] = static_cast<std::uint32_t>(pixel);
        }
    XDestroyImage(image);
    // Cairo has to be told of pixels written behind its back before it uses the surface again.
    cairo_surface_mark_dirty(picture);
    cairo_surface_write_to_png(picture, png.c_str());
    cairo_surface_destroy(picture);
    return static_cast<int>(colours.size());
}

} // namespace Corvel::Test
