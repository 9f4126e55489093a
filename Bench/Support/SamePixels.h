#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// How far two pictures are apart, channel by channel, for the benchmarks whose yardstick
// draws with another renderer: identical pixels are not to be had, but the same picture is.
namespace Corvel::Bench
{

struct CPixelDifference
{
    bool sameSize = false;
    int largest = 0;                 // of one channel, 0 to 255
    double mean = 0.0;               // per channel
    double shareAbove = 0.0;         // of pixels with a channel further apart than the threshold
    double inkShare = 0.0;           // of pixels not fully transparent in the first picture
};

// Two 32-bit premultiplied pictures (cairo's ARGB32 words), rows of the given strides.
inline CPixelDifference ComparePixels(const unsigned char* a, std::size_t strideA, const unsigned char* b,
                                      std::size_t strideB, int width, int height, int threshold)
{
    CPixelDifference difference;
    difference.sameSize = width > 0 && height > 0;
    if (!difference.sameSize)
        return difference;
    double total = 0.0;
    std::size_t above = 0, ink = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            std::uint32_t p = 0, q = 0;
            std::memcpy(&p, a + std::size_t(y) * strideA + 4 * std::size_t(x), 4);
            std::memcpy(&q, b + std::size_t(y) * strideB + 4 * std::size_t(x), 4);
            int pixelLargest = 0;
            for (int shift = 0; shift < 32; shift += 8)
            {
                const int d = std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
                pixelLargest = std::max(pixelLargest, d);
                total += d;
            }
            difference.largest = std::max(difference.largest, pixelLargest);
            above += pixelLargest > threshold ? 1 : 0;
            ink += (p >> 24) != 0 ? 1 : 0;
        }
    const double pixels = double(width) * double(height);
    difference.mean = total / (4.0 * pixels);
    difference.shareAbove = double(above) / pixels;
    difference.inkShare = double(ink) / pixels;
    return difference;
}

// Two PNG files read by cairo.
inline CPixelDifference ComparePNGFiles(const char* first, const char* second, int threshold)
{
    cairo_surface_t* a = cairo_image_surface_create_from_png(first);
    cairo_surface_t* b = cairo_image_surface_create_from_png(second);
    CPixelDifference difference;
    if (cairo_surface_status(a) == CAIRO_STATUS_SUCCESS && cairo_surface_status(b) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_format(a) == cairo_image_surface_get_format(b) &&
        cairo_image_surface_get_width(a) == cairo_image_surface_get_width(b) &&
        cairo_image_surface_get_height(a) == cairo_image_surface_get_height(b))
    {
        cairo_surface_flush(a);
        cairo_surface_flush(b);
        difference = ComparePixels(cairo_image_surface_get_data(a), std::size_t(cairo_image_surface_get_stride(a)),
                                   cairo_image_surface_get_data(b), std::size_t(cairo_image_surface_get_stride(b)),
                                   cairo_image_surface_get_width(a), cairo_image_surface_get_height(a), threshold);
    }
    cairo_surface_destroy(a);
    cairo_surface_destroy(b);
    return difference;
}

} // namespace Corvel::Bench
