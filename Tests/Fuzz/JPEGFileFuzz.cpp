// JPEG files from skins: whatever the bytes, the loader gives an opaque top-down
// context of the size the header declares, within the picture limits, or null, and
// leaves nothing open or allocated.
//
// Input: the file's bytes.

#include "Graphics/CoreGraphicsHelpers.h"
#include "Graphics/PictureLimits.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Corvel::Fuzz::WriteInputFile("picture.jpg", data, size);
    if (path.empty())
        return 0;
    bool transparent = true;
    CGContextRef context = Corvel::Graphics::LoadImageWithImageSource(path.c_str(), &transparent);
    Corvel::Fuzz::Check(!transparent, "a JPEG picture is opaque, and a failure reports no transparency");
    if (context == nullptr)
        return 0;
    const std::size_t width = CGBitmapContextGetWidth(context);
    const std::size_t height = CGBitmapContextGetHeight(context);
    Corvel::Fuzz::Check(Corvel::Graphics::IsAllowedPictureSize(static_cast<std::int64_t>(width),
                                                               static_cast<std::int64_t>(height)),
                        "a picture within the limits");
    Corvel::Fuzz::Check(CGBitmapContextGetBitsPerPixel(context) == 32, "32 bits a pixel");
    // Every pixel written, opaque: the last row's last pixel is the one written last.
    const auto* pixels = static_cast<const std::uint8_t*>(CGBitmapContextGetData(context));
    const std::size_t last = (height - 1) * CGBitmapContextGetBytesPerRow(context) + 4 * (width - 1);
    Corvel::Fuzz::Check(pixels[last + 3] == 0xFF, "the last pixel is opaque");
    CGContextRelease(context);
    return 0;
}
