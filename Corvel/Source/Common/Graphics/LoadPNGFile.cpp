#include "Graphics/LoadPNGFile.h"

#include "Graphics/CoreGraphicsHelpers.h"
#include "Graphics/PictureLimits.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Corvel::Graphics
{

namespace
{

void SilentWarning(png_structp, png_const_charp) {}

// The ancillary chunks that libpng knows and that nothing here uses (all but tRNS),
// as libpng lists them: four letters and a NUL each.
const png_byte kUnusedPNGChunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
                                    "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";

void OnPNGError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

} // namespace

CGContextRef LoadPNGFile(const char* path, bool* hasTransparency)
{
    if (hasTransparency != nullptr)
        *hasTransparency = false;
    if (path == nullptr)
        return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return nullptr;
    // The version of the headers we build with: libpng refuses any other.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPNGError, SilentWarning);
    if (png == nullptr)
    {
        std::fclose(file);
        return nullptr;
    }
    png_infop info = png_create_info_struct(png);
    // Touched between setjmp and longjmp, so volatile.
    CGContextRef volatile context = nullptr;
    png_bytep* volatile rows = nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        CGContextRelease(context);
        std::free(rows);
        std::fclose(file);
        return nullptr;
    }
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_set_chunk_malloc_max(png, kMaxPNGChunkBytes);
    // The chunks that the picture does not need are skipped unread: libpng only warns
    // when a text chunk declares more than the bound above, and then allocates it.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnusedPNGChunks,
                                static_cast<int>(sizeof(kUnusedPNGChunks) / 5));
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    // Refused from the header, before anything is allocated for the pixels.
    if (!IsAllowedPictureSize(width, height))
        png_longjmp(png, 1);

    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (bitDepth < 8)
        png_set_packing(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (interlace != PNG_INTERLACE_NONE)
        png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
    // Every pixel must arrive as four bytes, or the rows would overrun.
    if (png_get_rowbytes(png, info) != rowBytes)
        png_longjmp(png, 1);

    context = CreateTopDownBitmapContext(
        Core::C2DSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)), 32);
    if (context == nullptr)
        png_longjmp(png, 1);
    auto* pixels = static_cast<unsigned char*>(CGBitmapContextGetData(context));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (rows == nullptr)
        png_longjmp(png, 1);
    for (std::size_t y = 0; y < height; ++y)
        rows[y] = pixels + y * rowBytes;
    png_read_image(png, rows);
    png_destroy_read_struct(&png, &info, nullptr);

    bool transparent = false;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < count; ++i)
    {
        unsigned char* p = pixels + 4 * i;
        const std::uint32_t r = p[0], g = p[1], b = p[2], a = p[3];
        if (a != 255)
            transparent = true;
        const std::uint32_t word = a << 24 | ((r * a + 127) / 255) << 16 | ((g * a + 127) / 255) << 8 |
                                   ((b * a + 127) / 255);
        std::memcpy(p, &word, 4);
    }
    std::free(rows);
    std::fclose(file);
    if (hasTransparency != nullptr)
        *hasTransparency = transparent;
    return context;
}

} // namespace Corvel::Graphics
