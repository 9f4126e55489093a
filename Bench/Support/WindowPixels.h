#pragma once
// A window's picture as the X server holds it, for the benchmarks whose yardstick draws
// into a window of its own: both windows are read back and compared.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

namespace Corvel::Bench {

struct CWindowPixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, rows top down

    const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(pixels.data()); }
    std::size_t Stride() const { return 4 * static_cast<std::size_t>(width); }
};

// The window's visible picture (children included) after every request so far was done;
// empty when it cannot be read.
inline CWindowPixels ReadWindowPixels(Display* display, unsigned long xid)
{
    CWindowPixels read;
    XSync(display, False);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, xid, &attributes) == 0 || attributes.width <= 0 || attributes.height <= 0)
        return read;
    XImage* image = XGetImage(display, xid, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return read;
    read.width = image->width;
    read.height = image->height;
    read.pixels.resize(static_cast<std::size_t>(read.width) * static_cast<std::size_t>(read.height));
    for (int y = 0; y < read.height; ++y)
        for (int x = 0; x < read.width; ++x)
            read.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(read.width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFUL);
    XDestroyImage(image);
    return read;
}

} // namespace Corvel::Bench
