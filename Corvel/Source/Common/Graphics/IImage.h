#pragma once

#include "Core/C2DSize.h"
#include "Platform/CoreGraphics/CGTypes.h"

namespace Corvel::Graphics
{

// A platform image.
class IImage
{
public:
    virtual CGImageRef GetNativeImage() const = 0;
    virtual CGImageRef GetNativeImage() = 0;
    // (0, 0) when empty.
    virtual Core::C2DSize GetSize() const = 0;
    // 0 when empty.
    virtual int GetBitsPerPixel() const = 0;
    virtual ~IImage() = default;
};

} // namespace Corvel::Graphics
