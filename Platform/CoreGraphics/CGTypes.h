#pragma once

#include <cstddef>
#include <cstdint>

// Opaque references of the CoreGraphics stand-in. Kept in a header of their own so that
// interfaces can name them without pulling in cairo.
struct CGContext;
struct CGImage;
struct CGColorSpace;
struct CGDataProvider;

using CGContextRef = CGContext*;
using CGImageRef = CGImage*;
using CGColorSpaceRef = CGColorSpace*;
using CGDataProviderRef = CGDataProvider*;
using CGFloat = double;
using CGBitmapInfo = std::uint32_t;

struct CGPoint
{
    CGFloat x = 0;
    CGFloat y = 0;
};

struct CGSize
{
    CGFloat width = 0;
    CGFloat height = 0;
};

struct CGRect
{
    CGPoint origin;
    CGSize size;
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct CGAffineTransform
{
    CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// Pixel formats of the depth table: 0 grey without alpha, 0x1006 16-bit words with the top
// bit skipped, 0x2002 32-bit words with premultiplied alpha first, little-endian.
constexpr CGBitmapInfo kCGBitmapInfoGrey = 0;
constexpr CGBitmapInfo kCGBitmapInfo16Skip = 0x1006;
constexpr CGBitmapInfo kCGBitmapInfo32PremultipliedFirst = 0x2002;

// Release callback of a data provider: (info, data, size).
using CGDataProviderReleaseDataCallback = void (*)(void* info, const void* data, std::size_t size);
