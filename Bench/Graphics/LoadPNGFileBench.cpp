// LoadPNGFile of a 1024 x 1024 RGBA file (translucent gradients and discs, written by the
// benchmark) against cairo_image_surface_create_from_png of the same file; both give
// premultiplied 32-bit pixels. Goal: at most 1.5x.

#include "Graphics/LoadPNGFile.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <unistd.h>

using Corvel::Bench::CPairedTimes;

namespace
{

constexpr int kSide = 1024;

// Paints the picture with cairo and saves it; a failed image creation also ends in false, since
// cairo carries the error on to the write status. Both gradient stops and discs vary alpha, so the
// decoders have real premultiplying to do.
bool WritePicture(const std::string& path)
{
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(image);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, kSide, kSide);
    cairo_pattern_add_color_stop_rgba(gradient, 0, 1, 0.2, 0.1, 1);
    cairo_pattern_add_color_stop_rgba(gradient, 1, 0.1, 0.3, 1, 0.3);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this drops only ours.
    cairo_pattern_destroy(gradient);
    for (int i = 0; i < 64; ++i)
    {
        // Unequal periods mix the colours, while alpha steps through 0.25, 0.5, 0.75 and 1. For i
        // = 5 the disc has red 5/6, green 0, blue 1 and alpha 0.5, with centre (485, 905) and
        // radius 85.
        cairo_set_source_rgba(cr, (i % 7) / 6.0, (i % 5) / 4.0, (i % 3) / 2.0, 0.25 + (i % 4) * 0.25);
        cairo_arc(cr, (i * 97) % kSide, (i * 181) % kSide, 20 + (i * 13) % 90, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(image);
    return written;
}

// The largest difference of one channel between our pixels and cairo's decode of the same
// file (both premultiplied 32-bit words, alpha in the top byte); -1 when the sizes differ.
int LargestChannelDifference(CGContextRef ours, const std::string& path)
{
    // On failure cairo returns a surface in an error state, not null, so the status is tested
    // before its pixels are touched.
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    int largest = -1;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && CGBitmapContextGetWidth(ours) == std::size_t(width) &&
        CGBitmapContextGetHeight(ours) == std::size_t(height))
    {
        // cairo requires a flush before its pixel memory is read directly.
        cairo_surface_flush(surface);
        const auto* theirRows = cairo_image_surface_get_data(surface);
        const auto* ourRows = static_cast<const unsigned char*>(CGBitmapContextGetData(ours));
        // Each side steps by its own stride, because row padding may differ even at equal widths.
        const std::size_t theirStride = std::size_t(cairo_image_surface_get_stride(surface));
        const std::size_t ourStride = CGBitmapContextGetBytesPerRow(ours);
        largest = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                std::uint32_t a = 0, b = 0;
                std::memcpy(&a, ourRows + std::size_t(y) * ourStride + 4 * std::size_t(x), 4);
                std::memcpy(&b, theirRows + std::size_t(y) * theirStride + 4 * std::size_t(x), 4);
                // The int casts let the subtraction go negative. For 0x80402010 against 0x80412010
                // only shift 16 differs, 0x40 against 0x41, giving 1.
                for (int shift = 0; shift < 32; shift += 8)
                    largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
            }
    }
    cairo_surface_destroy(surface);
    return largest;
}

// Checks once, untimed, that both decoders agree on the file, then times them in pairs. Once the
// picture is written, every exit removes it.
void BM_LoadPNGFile(benchmark::State& state)
{
    // The process id keeps benchmark processes running at the same time off each other's file.
    const std::string path = "/tmp/corvel-bench-load-" + std::to_string(getpid()) + ".png";
    if (!WritePicture(path))
    {
        state.SkipWithError("no picture file");
        return;
    }
    CGContextRef probe = Corvel::Graphics::LoadPNGFile(path.c_str(), nullptr);
    if (probe == nullptr)
    {
        state.SkipWithError("LoadPNGFile read nothing");
        std::remove(path.c_str());
        return;
    }
    const int largest = LargestChannelDifference(probe, path);
    CGContextRelease(probe);
    // Recorded before the check, so the measured difference is set even when the check fails.
    state.counters["yardstick_max_channel_difference"] = largest;
    // Both premultiply with rounding, so a channel may differ by one step at most.
    if (!Corvel::Bench::CheckSameResult(state, largest >= 0 && largest <= 1,
                                        "LoadPNGFile and cairo decoded different pixels"))
    {
        std::remove(path.c_str());
        return;
    }

    CPairedTimes("cairo_from_png", 2)
        .Run(
            state,
            [&]
            {
                // Unlike the probe, the timed call passes a real flag, so filling it counts
                // towards our time.
                bool transparent = false;
                CGContextRef context = Corvel::Graphics::LoadPNGFile(path.c_str(), &transparent);
                benchmark::DoNotOptimize(context);
                CGContextRelease(context);
            },
            [&]
            {
                // Like our side, this reopens and decodes the file on each call and frees the
                // result within the timed work.
                cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
                benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
                cairo_surface_destroy(surface);
            });
    // Both timed lambdas open the file by path, so it may go only after Run returns.
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadPNGFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
