/*
 * Gives tests of the bitmap cache real PNG files and a manager that counts loads. A test writes a
 * picture into the test folder, requests it through the manager and then reads the count for that
 * name and scale, which shows whether the bitmap was loaded again.
 */
#pragma once

#include "Graphics/CGraphicResourcesManager.h"
#include "Graphics/ISharedBitmap.h"

#include "GraphicsTestFiles.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace CorvelTest
{

// Writes a PNG whose pixels (unpremultiplied ARGB words) come from the function.
inline std::string WritePicture(const std::string& name, int width, int height,
                                const std::function<std::uint32_t(int, int)>& pixel)
{
    const std::string path = GraphicsTestFolder() + "/" + name;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t argb = pixel(x, y);
            const std::uint32_t a = argb >> 24;
            // Cairo's ARGB32 holds premultiplied colour. Adding 127 rounds to the nearest value: 3
            // at alpha 128 is 1.506, and (384 + 127) / 255 gives 2.
            auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
                (a << 24) | (premultiply((argb >> 16) & 0xFF) << 16) | (premultiply((argb >> 8) & 0xFF) << 8) |
                premultiply(argb & 0xFF);
        }
    // The pixels were written directly into memory, so cairo has to be told before it reads the
    // surface.
    cairo_surface_mark_dirty(surface);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    return path;
}

// An opaque picture whose every pixel differs from its neighbours.
inline std::string WriteGradientPicture(const std::string& name, int width, int height)
{
    return WritePicture(name, width, height, [](int x, int y) {
        return 0xFF000000u | (std::uint32_t(x & 0xFF) << 16) | (std::uint32_t((2 * y) & 0xFF) << 8) |
               std::uint32_t((x * 3 + y * 7) & 0xFF);
    });
}

// The file manager with its loads written down per "name@scale".
class CountingResourcesManager : public Corvel::Graphics::CGraphicResourcesManager
{
public:
    std::map<std::string, int> loads;

    // Asking for a key that was never loaded returns 0 but also adds it to the map.
    int Loads(const std::string& name, double scale = 1.0) { return loads[Key(name, scale)]; }

protected:
    Corvel::Graphics::ISharedBitmap* LoadBitmap(const Corvel::Graphics::CGraphicResourceKey& key,
                                                bool& hasTransparency) override
    {
        // Counted before the real load, so failed attempts count too.
        ++loads[Key(key.name.GetString(), key.scale)];
        return CGraphicResourcesManager::LoadBitmap(key, hasTransparency);
    }

private:
    static std::string Key(const std::string& name, double scale) { return name + "@" + std::to_string(scale); }
};

} // namespace CorvelTest
