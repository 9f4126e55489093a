// PNG files from skins: whatever the bytes, the loader gives a context of the size the
// header declares, within the picture limits, or null, and leaves nothing open or allocated.
//
// Input: the file's bytes.

#include "Graphics/LoadPNGFile.h"
#include "Graphics/PictureLimits.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Corvel::Fuzz::WriteInputFile("picture.png", data, size);
    if (path.empty())
        return 0;
    bool transparent = true;
    CGContextRef context = Corvel::Graphics::LoadPNGFile(path.c_str(), &transparent);
    if (context == nullptr)
    {
        if (transparent)
            std::abort(); // a failure reports no transparency
        return 0;
    }
    if (!Corvel::Graphics::IsAllowedPictureSize(static_cast<std::int64_t>(CGBitmapContextGetWidth(context)),
                                                static_cast<std::int64_t>(CGBitmapContextGetHeight(context))) ||
        CGBitmapContextGetBitsPerPixel(context) != 32)
        std::abort();
    CGContextRelease(context);
    return 0;
}
