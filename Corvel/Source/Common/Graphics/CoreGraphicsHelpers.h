#pragma once

#include "Core/C2DSize.h"
#include "Platform/CoreGraphics/CGTypes.h"

#include <cstdint>

namespace Corvel::Graphics
{

class CSharedHandle;

// The depth table: colour space (new, released by the caller), pixel format, bytes per
// row and bits per component for a depth. 1 and 8 grey; 16 RGB 5-5-5 words; 24 and 32 the
// same premultiplied 32-bit words; any other depth 0 bytes per row and 0 bits per
// component (no context can be made).
void GetBitmapFormatForDepth(int depth, const Core::C2DSize& size, CGColorSpaceRef& colorSpace,
                             CGBitmapInfo& bitmapInfo, std::int32_t& bytesPerRow, std::int32_t& bitsPerComponent);

// A context of the depth that allocates its own zeroed pixels; null for a zero or too
// large side, an unknown depth or a byte count that overflows.
CGContextRef CreateBitmapContext(const Core::C2DSize& size, int depth);
// The same, with user space flipped so that y points down from the top-left corner.
CGContextRef CreateTopDownBitmapContext(const Core::C2DSize& size, int depth);

// Reads a JPEG file into a new top-down 32-bit context; other formats give null. The
// flag, when asked for, is always false: JPEG has no transparency.
CGContextRef LoadImageWithImageSource(const char* path, bool* hasTransparency);

Core::C2DSize GetImageSize(CGImageRef image);
int GetImageBitsPerPixel(CGImageRef image);
Core::C2DSize GetBitmapContextSize(CGContextRef context);
int GetBitmapContextBitsPerPixel(CGContextRef context);
// Null for null and for a context that is no bitmap context.
void* GetBitmapContextData(CGContextRef context);
CGContextRef AsBitmapContext(CGContextRef context);

// An image over the context's pixels (no copy) for a depth of the table, else a copy.
// Without a release callback the image keeps a reference to the context.
CGImageRef CreateImageFromBitmapPixels(CGContextRef context, CGColorSpaceRef colorSpace,
                                       CGDataProviderReleaseDataCallback release, void* releaseData);
// An image over a shared bitmap's pixels that holds one share of its record for as
// long as the pixels are used; null for null.
CGImageRef CreateImageFromSharedBitmapData(CSharedHandle* record);
// An image of the context's pixels; when one was made, the caller's context reference
// passes to it.
CGImageRef CreateImageFromBitmapContext(CGContextRef context);

// The record deleters of contexts and images.
void ReleaseContextHandle(void* context);
void ReleaseImageHandle(void* image);

} // namespace Corvel::Graphics
