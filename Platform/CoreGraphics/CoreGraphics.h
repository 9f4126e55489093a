#pragma once

#include "Platform/CoreGraphics/CGTypes.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>

// The CoreGraphics calls the graphics layer makes, over our own bitmap contexts and
// images (see README.md). References are counted atomically; every Create and Retain is
// matched by a Release, which accepts null.

// Colour spaces.
CGColorSpaceRef CGColorSpaceCreateDeviceGray();
CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space);
void CGColorSpaceRelease(CGColorSpaceRef space);
// 1 for grey, 3 for RGB, 0 for null.
std::size_t CGColorSpaceGetNumberOfComponents(CGColorSpaceRef space);

// Largest width or height of a bitmap context: sizes from files and skins stay below it.
constexpr std::size_t kCGBitmapContextMaxSide = 32768;

// Bitmap contexts of the depth table: 8 bits grey (info 0), 16 bits RGB with 5 bits per
// component (info 0x1006) and 32 bits premultiplied ARGB (info 0x2002). Null data makes
// the context allocate zeroed pixels of its own. Null for any other format, a zero or
// too large side, a row smaller than the pixels or a byte count that overflows.
CGContextRef CGBitmapContextCreate(void* data, std::size_t width, std::size_t height,
                                   std::size_t bitsPerComponent, std::size_t bytesPerRow,
                                   CGColorSpaceRef space, CGBitmapInfo bitmapInfo);
CGContextRef CGContextRetain(CGContextRef context);
void CGContextRelease(CGContextRef context);
// 4 for a bitmap context, 0 for null.
int CGContextGetType(CGContextRef context);

std::size_t CGBitmapContextGetWidth(CGContextRef context);
std::size_t CGBitmapContextGetHeight(CGContextRef context);
std::size_t CGBitmapContextGetBitsPerPixel(CGContextRef context);
std::size_t CGBitmapContextGetBitsPerComponent(CGContextRef context);
std::size_t CGBitmapContextGetBytesPerRow(CGContextRef context);
CGBitmapInfo CGBitmapContextGetBitmapInfo(CGContextRef context);
CGColorSpaceRef CGBitmapContextGetColorSpace(CGContextRef context);
// Row 0 is the top row of the picture.
void* CGBitmapContextGetData(CGContextRef context);

// Device space has its origin at the bottom-left corner with y growing upwards, one unit a
// pixel; the transform maps user space to it.
CGAffineTransform CGContextGetCTM(CGContextRef context);
void CGContextConcatCTM(CGContextRef context, CGAffineTransform transform);
void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty);
void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy);
void CGContextSetTextMatrix(CGContextRef context, CGAffineTransform transform);
CGAffineTransform CGContextGetTextMatrix(CGContextRef context);

// The clip is a box in device space; a clip rectangle is intersected as the bounding box
// of its transformed corners.
void CGContextClipToRect(CGContextRef context, CGRect rect);
void CGContextClipToRects(CGContextRef context, const CGRect* rects, std::size_t count);
// The clip box in user space.
CGRect CGContextGetClipBoundingBox(CGContextRef context);

// Pushes and pops transform, text matrix and clip.
void CGContextSaveGState(CGContextRef context);
void CGContextRestoreGState(CGContextRef context);

// Writes what was drawn through a shadow surface back into the pixels.
void CGContextFlush(CGContextRef context);

// A new reference to a cairo image surface that draws into the context's pixels: for 32
// bits an ARGB32 surface over them; for 8 and 16 bits a shadow ARGB32 surface filled from
// them and written back (grey = (R + 2G + B) >> 2) at CGContextFlush and when its last
// reference goes. The surface keeps the context alive. Null for null.
cairo_surface_t* CGBitmapContextCreateCairoSurface(CGContextRef context);
// The context a surface of CGBitmapContextCreateCairoSurface draws into (no reference
// taken); null for null and for any other surface.
CGContextRef CGBitmapContextOfCairoSurface(cairo_surface_t* surface);

// Data providers and images.
CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, std::size_t size,
                                               CGDataProviderReleaseDataCallback release);
CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider);
void CGDataProviderRelease(CGDataProviderRef provider);

// An image over the provider's bytes (no copy); it keeps the provider. Decode arrays and
// rendering intents are accepted and ignored.
CGImageRef CGImageCreate(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                         std::size_t bitsPerPixel, std::size_t bytesPerRow, CGColorSpaceRef space,
                         CGBitmapInfo bitmapInfo, CGDataProviderRef provider, const CGFloat* decode,
                         bool shouldInterpolate, int intent);
// A copy of the context's pixels.
CGImageRef CGBitmapContextCreateImage(CGContextRef context);
CGImageRef CGImageRetain(CGImageRef image);
void CGImageRelease(CGImageRef image);
std::size_t CGImageGetWidth(CGImageRef image);
std::size_t CGImageGetHeight(CGImageRef image);
std::size_t CGImageGetBitsPerPixel(CGImageRef image);
std::size_t CGImageGetBitsPerComponent(CGImageRef image);
std::size_t CGImageGetBytesPerRow(CGImageRef image);
CGBitmapInfo CGImageGetBitmapInfo(CGImageRef image);
// The pixels the image shows, top row first.
const void* CGImageGetData(CGImageRef image);
