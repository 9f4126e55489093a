/*
 * Picks the pixel reader for a bit depth and passes it the row step in that reader's own unit,
 * giving null when there are no pixels or memory runs out.
 */
#include "Graphics/TDIBPixelAccess.h"

#include "Graphics/PixelLayout.h"

#include <new>

namespace Corvel::Graphics
{

IRGBPixelAccess* NewPixelAccessForDepth(int bitsPerPixel, void* pixels, std::int32_t width, std::int32_t height)
{
    if (pixels == nullptr)
        return nullptr;
    switch (bitsPerPixel)
    {
    case 32: return new (std::nothrow) TDIBPixelAccess<CDIB32BGRIterator>(pixels, width, height, width);
    case 24:
        return new (std::nothrow)
            TDIBPixelAccess<CDIB24BGRIterator>(pixels, width, height, GetPixelRowStride(24, width));
    case 16:
        // Rows are padded to an even number of 16-bit words, a multiple of four bytes: width 5
        // gives a step of 6.
        return new (std::nothrow) TDIBPixelAccess<CDIB16BGRIterator>(pixels, width, height, width + (width & 1));
    case 8:
        return new (std::nothrow) TDIBPixelAccess<CDIB8MonoIterator>(pixels, width, height, GetPixelRowStride(8, width));
    default: return nullptr;
    }
}

} // namespace Corvel::Graphics
