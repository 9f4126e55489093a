/*
 * Makes bitmap contexts, fills one from a JPEG file and wraps context pixels in images.
 * GetBitmapFormatForDepth supplies the row length and pixel format twice: when a context is
 * created and again when an image is laid over the same memory, so both uses must agree. JPEG
 * decoding runs under a setjmp whose one clean-up branch serves the callbacks and the size checks.
 * Images borrow pixels where the depth allows, and a release callback gives back whatever keeps
 * that memory alive.
 */
#include "Graphics/CoreGraphicsHelpers.h"

#include "Graphics/CSharedHandle.h"
#include "Graphics/PictureLimits.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace Corvel::Graphics
{

void GetBitmapFormatForDepth(int depth, const Core::C2DSize& size, CGColorSpaceRef& colorSpace,
                             CGBitmapInfo& bitmapInfo, std::int32_t& bytesPerRow, std::int32_t& bitsPerComponent)
{
    // Worked out in 64 bits because 8 * width leaves the 32-bit range long before the row does: a
    // grey row 300,000,000 pixels wide is 2,400,000,000 bits but only 300,000,000 bytes.
    const std::int64_t width = size.width;
    std::int64_t row = 0;
    switch (depth)
    {
    case 1:
    case 8:
        colorSpace = CGColorSpaceCreateDeviceGray();
        bitmapInfo = kCGBitmapInfoGrey;
        // Rounds up to a multiple of 4 bytes: width 5 gives (40 + 31) >> 3 = 8, and width 10 gives
        // 111 >> 3 = 13, masked to 12.
        row = ((8 * width + 31) >> 3) & ~std::int64_t(3);
        bitsPerComponent = 8;
        break;
    case 16:
        colorSpace = CGColorSpaceCreateDeviceRGB();
        bitmapInfo = kCGBitmapInfo16Skip;
        // An odd width counts one more pixel, which keeps the row a multiple of 4: width 3 gives 2
        // * 4 = 8 bytes.
        row = 2 * (width + (width & 1));
        bitsPerComponent = 5;
        break;
    case 24:
    case 32:
        colorSpace = CGColorSpaceCreateDeviceRGB();
        bitmapInfo = kCGBitmapInfo32PremultipliedFirst;
        row = 4 * width;
        bitsPerComponent = 8;
        break;
    default:
        // A colour space is created here too, so callers release it without looking at the depth.
        colorSpace = CGColorSpaceCreateDeviceRGB();
        bitmapInfo = 0;
        row = 0;
        bitsPerComponent = 0;
        break;
    }
    // A row that does not fit the field is no row: no context comes of it.
    bytesPerRow = (row < 0 || row > INT32_MAX) ? 0 : static_cast<std::int32_t>(row);
}

CGContextRef CreateBitmapContext(const Core::C2DSize& size, int depth)
{
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    CGColorSpaceRef space = nullptr;
    CGBitmapInfo info = 0;
    std::int32_t bytesPerRow = 0;
    std::int32_t bitsPerComponent = 8;
    GetBitmapFormatForDepth(depth, size, space, info, bytesPerRow, bitsPerComponent);
    CGContextRef context = nullptr;
    // The stand-in refuses sides above its cap and byte counts that overflow.
    if (bytesPerRow != 0 && bitsPerComponent != 0)
        context = CGBitmapContextCreate(nullptr, static_cast<std::size_t>(size.width),
                                        static_cast<std::size_t>(size.height),
                                        static_cast<std::size_t>(bitsPerComponent),
                                        static_cast<std::size_t>(bytesPerRow), space, info);
    CGColorSpaceRelease(space);
    return context;
}

namespace
{

// Maps user y to height - y. The scale applies to a point first, then the translation: with height
// 100, a y of 10 becomes -10 and then 90. The text matrix is mirrored as well, or glyphs would
// come out upside down.
void FlipTopDown(CGContextRef context, std::int32_t height)
{
    CGContextSetTextMatrix(context, CGAffineTransform{1, 0, 0, -1, 0, 0});
    CGContextTranslateCTM(context, 0, height);
    CGContextScaleCTM(context, 1, -1);
}

// The callbacks receive a pointer to base and cast it to the whole struct, so base must stay the
// first member.
struct JpegErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// The library requires error_exit not to return, and its default ends the process. The jump lands
// in LoadImageWithImageSource, whose frame must still be active.
void OnJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// Warnings are kept quiet, except that the file ended before the picture: the decoder
// would make up the rest, row by row, for whatever size the header declared.
void OnJpegMessage(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// A progressive file may repeat its scans any number of times, each a few bytes long and
// each a pass over all of the picture's coefficients; ten or so make a picture.
constexpr int kMaxJpegScans = 100;

void OnJpegProgress(j_common_ptr info)
{
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans)
        std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// What the decoder may allocate besides the picture: the coefficients of a progressive
// file of the largest picture allowed, three components of two bytes a pixel.
constexpr long kMaxJpegWorkingBytes = 6 * kMaxPicturePixels + 16 * 1024 * 1024;

} // namespace

CGContextRef CreateTopDownBitmapContext(const Core::C2DSize& size, int depth)
{
    CGContextRef context = CreateBitmapContext(size, depth);
    if (context != nullptr)
        FlipTopDown(context, size.height);
    return context;
}

CGContextRef LoadImageWithImageSource(const char* path, bool* hasTransparency)
{
    if (hasTransparency != nullptr)
        *hasTransparency = false;
    if (path == nullptr || path[0] == '\0')
        return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return nullptr;

    jpeg_decompress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnJpegError;
    errors.base.emit_message = OnJpegMessage;
    // Touched between setjmp and longjmp, so volatile.
    CGContextRef volatile context = nullptr;
    // Jumps from the callbacks and from the checks below come back here with 1. Until the bitmap
    // exists context is null, which CGContextRelease accepts.
    if (setjmp(errors.jump) != 0)
    {
        jpeg_destroy_decompress(&info);
        CGContextRelease(context);
        std::fclose(file);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    // This and the progress hook are set after jpeg_create_decompress, which clears the struct and
    // creates the memory manager.
    info.mem->max_memory_to_use = kMaxJpegWorkingBytes;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = OnJpegProgress;
    info.progress = &progress;
    // TRUE makes a file with tables but no picture an error, so past this line the header's size
    // is present.
    jpeg_read_header(&info, TRUE);
    // Refused from the header: a progressive file is read whole when decoding starts.
    if (!IsAllowedPictureSize(info.image_width, info.image_height))
        longjmp(errors.jump, 1);
    // B, G, R, A bytes with A 0xFF: the layout of a 32-bit context.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    // Rows are decoded straight into the context, so a pixel must take 4 bytes; the limits keep
    // the casts to int32_t in range.
    if (info.output_components != 4 || info.output_width > INT32_MAX || info.output_height > INT32_MAX)
        longjmp(errors.jump, 1);
    const Core::C2DSize size(static_cast<std::int32_t>(info.output_width),
                             static_cast<std::int32_t>(info.output_height));
    context = CreateBitmapContext(size, 32);
    if (context == nullptr)
        longjmp(errors.jump, 1);
    auto* pixels = static_cast<unsigned char*>(CGBitmapContextGetData(context));
    const std::size_t stride = CGBitmapContextGetBytesPerRow(context);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and picks the next
    // row's address. Row 0 is first in memory and the top of the picture.
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = pixels + static_cast<std::size_t>(info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    // Changes only how later drawing is mapped; the decoded rows are top-down in memory already.
    FlipTopDown(context, size.height);
    return context;
}

Core::C2DSize GetImageSize(CGImageRef image)
{
    if (image == nullptr)
        return {};
    return Core::C2DSize(static_cast<std::int32_t>(static_cast<float>(CGImageGetWidth(image)) + 0.5f),
                         static_cast<std::int32_t>(static_cast<float>(CGImageGetHeight(image)) + 0.5f));
}

int GetImageBitsPerPixel(CGImageRef image)
{
    return static_cast<int>(CGImageGetBitsPerPixel(image));
}

Core::C2DSize GetBitmapContextSize(CGContextRef context)
{
    if (context == nullptr)
        return {};
    return Core::C2DSize(static_cast<std::int32_t>(CGBitmapContextGetWidth(context)),
                         static_cast<std::int32_t>(CGBitmapContextGetHeight(context)));
}

int GetBitmapContextBitsPerPixel(CGContextRef context)
{
    return static_cast<int>(CGBitmapContextGetBitsPerPixel(context));
}

void* GetBitmapContextData(CGContextRef context)
{
    if (context == nullptr || CGContextGetType(context) != 4)
        return nullptr;
    return CGBitmapContextGetData(context);
}

CGContextRef AsBitmapContext(CGContextRef context)
{
    return GetBitmapContextData(context) != nullptr ? context : nullptr;
}

namespace
{

void ReleaseContextReference(void* info, const void*, std::size_t)
{
    if (info != nullptr)
        CGContextRelease(static_cast<CGContextRef>(info));
}

void ReleaseSharedPixelsReference(void* info, const void*, std::size_t)
{
    ReleaseSharedHandle(static_cast<CSharedHandle*>(info));
}

} // namespace

CGImageRef CreateImageFromBitmapPixels(CGContextRef context, CGColorSpaceRef colorSpace,
                                       CGDataProviderReleaseDataCallback release, void* releaseData)
{
    if (context == nullptr)
        return nullptr;
    void* data = GetBitmapContextData(context);
    const Core::C2DSize size = GetBitmapContextSize(context);
    const int bitsPerPixel = GetBitmapContextBitsPerPixel(context);
    CGColorSpaceRef space = nullptr;
    CGBitmapInfo info = 0;
    std::int32_t bytesPerRow = 0;
    std::int32_t bitsPerComponent = 8;
    // The table is asked with the context's own depth and size, so its row length has to equal the
    // one the context was made with, as it does after CreateBitmapContext.
    GetBitmapFormatForDepth(bitsPerPixel, size, space, info, bytesPerRow, bitsPerComponent);
    if (colorSpace != nullptr)
    {
        // The caller's colour space replaces the table's; retaining it lets the single release at
        // the end serve both cases.
        CGColorSpaceRelease(space);
        space = CGColorSpaceRetain(colorSpace);
    }
    CGImageRef image = nullptr;
    if (bitsPerComponent == 0 || data == nullptr)
        image = CGBitmapContextCreateImage(context);
    else
    {
        if (release == nullptr)
        {
            release = ReleaseContextReference;
            releaseData = CGContextRetain(context);
        }
        const std::size_t bytes = static_cast<std::size_t>(bytesPerRow) * static_cast<std::size_t>(size.height);
        // A provider takes over releaseData and runs the callback when its last reference goes.
        // Without a provider nothing else would, so the else branch calls it directly.
        CGDataProviderRef provider = CGDataProviderCreateWithData(releaseData, data, bytes, release);
        if (provider != nullptr)
        {
            image = CGImageCreate(static_cast<std::size_t>(size.width), static_cast<std::size_t>(size.height),
                                  static_cast<std::size_t>(bitsPerComponent), static_cast<std::size_t>(bitsPerPixel),
                                  static_cast<std::size_t>(bytesPerRow), space, info, provider, nullptr, true, 0);
            CGDataProviderRelease(provider); // without an image this runs the callback
        }
        else
            release(releaseData, data, bytes);
    }
    CGColorSpaceRelease(space);
    return image;
}

CGImageRef CreateImageFromSharedBitmapData(CSharedHandle* record)
{
    if (record == nullptr)
        return nullptr;
    auto context = static_cast<CGContextRef>(record->GetHandle());
    if (context == nullptr)
        return nullptr;
    const int bitsPerPixel = GetBitmapContextBitsPerPixel(context);
    // The depths the table knows. The copy is chosen here, before a share is taken, because the
    // copying branch of CreateImageFromBitmapPixels does not run the callback and the share would
    // stay.
    const bool shareable = bitsPerPixel == 1 || bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 ||
                           bitsPerPixel == 32;
    // A copy holds nothing of the record.
    if (!shareable || GetBitmapContextData(context) == nullptr)
        return CGBitmapContextCreateImage(context);
    // The share is the data provider's: taken first, given back through the callback
    // when the image goes, or at once when no image is made.
    record->AddShare();
    CGImageRef image = CreateImageFromBitmapPixels(context, nullptr, ReleaseSharedPixelsReference, record);
    return image;
}

CGImageRef CreateImageFromBitmapContext(CGContextRef context)
{
    CGImageRef image = CreateImageFromBitmapPixels(context, nullptr, nullptr, nullptr);
    // An image that borrows the pixels has retained the context itself, so dropping the caller's
    // reference leaves the image holding it. On null the caller still owns the context.
    if (image != nullptr)
        CGContextRelease(context);
    return image;
}

void ReleaseContextHandle(void* context)
{
    CGContextRelease(static_cast<CGContextRef>(context));
}

void ReleaseImageHandle(void* image)
{
    CGImageRelease(static_cast<CGImageRef>(image));
}

} // namespace Corvel::Graphics
