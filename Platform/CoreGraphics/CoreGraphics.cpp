/*
 * Keeps colour spaces, bitmap contexts, data providers and images as counted heap objects, and
 * lets cairo draw into a context's pixels. Creation fixes a context's pixel format; its transform,
 * text matrix and clip then live in one state record that is saved and restored whole. A 32-bit
 * context lends its pixels to cairo directly, while 8- and 16-bit ones go through an ARGB32 shadow
 * whose drawing reaches them at a flush or when the shadow ends. Only the counts are atomic, so
 * callers must not change one context from two threads at once.
 */
#include "Platform/CoreGraphics/CoreGraphics.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

struct CGColorSpace
{
    std::atomic<int> count{1};
    // Has no initial value; MakeSpace fills it in with 1 or 3, and CGBitmapContextCreate matches
    // it against the pixel format.
    std::size_t components;
};

// Plain values only, so saving and restoring the state is an ordinary copy with nothing to retain
// or release.
struct CGGState
{
    CGAffineTransform ctm;
    CGAffineTransform textMatrix;
    // Device-space clip box: x0, y0, x1, y1.
    double clip[4];
};

struct CGContext
{
    std::atomic<int> count{1};
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t bitsPerComponent = 0;
    std::size_t bitsPerPixel = 0;
    // May be larger than the pixels need, so rows are stepped by this and not by width times pixel
    // size.
    std::size_t bytesPerRow = 0;
    CGBitmapInfo bitmapInfo = 0;
    // A counted reference, given back when the context is deleted.
    CGColorSpaceRef space = nullptr;
    unsigned char* data = nullptr;
    // True only when the pixels were allocated at creation. A caller's buffer is not freed here
    // and must outlive the context and its surfaces.
    bool ownsData = false;
    CGGState state{};
    std::vector<CGGState> stack;
    // The live shadow surface of an 8- or 16-bit context, not referenced.
    cairo_surface_t* shadow = nullptr;
};

// Stands for bytes it did not copy; the callback, which may be null, is told when the last
// reference goes.
struct CGDataProvider
{
    std::atomic<int> count{1};
    void* info;
    const void* data;
    std::size_t size;
    CGDataProviderReleaseDataCallback release;
};

// Describes the layout of the provider's bytes. It holds one reference on the provider and one on
// the colour space, which may be null.
struct CGImage
{
    std::atomic<int> count{1};
    std::size_t width, height, bitsPerComponent, bitsPerPixel, bytesPerRow;
    CGBitmapInfo bitmapInfo;
    CGColorSpaceRef space;
    CGDataProviderRef provider;
};

namespace
{

template <class T>
T* RetainObject(T* object)
{
    // The caller must already hold a reference: a count that has reached zero cannot be revived,
    // because its releaser is deleting the object.
    if (object != nullptr)
        object->count.fetch_add(1);
    return object;
}

template <class T>
bool ReleaseObject(T* object)
{
    // fetch_sub returns the count before the subtraction, so exactly one caller sees 1 and has to
    // destroy the object.
    return object != nullptr && object->count.fetch_sub(1) == 1;
}

CGColorSpaceRef MakeSpace(std::size_t components)
{
    CGColorSpace* space = new (std::nothrow) CGColorSpace;
    if (space != nullptr)
        space->components = components;
    return space;
}

// Order matters: a move by (10, 0) followed by a scale of 2 gives tx = 10 * 2 = 20, while the
// scale followed by the move gives tx = 10.
CGAffineTransform Multiply(const CGAffineTransform& first, const CGAffineTransform& then)
{
    // Applies first, then `then`.
    CGAffineTransform r;
    r.a = first.a * then.a + first.b * then.c;
    r.b = first.a * then.b + first.b * then.d;
    r.c = first.c * then.a + first.d * then.c;
    r.d = first.c * then.b + first.d * then.d;
    r.tx = first.tx * then.a + first.ty * then.c + then.tx;
    r.ty = first.tx * then.b + first.ty * then.d + then.ty;
    return r;
}

CGPoint Apply(const CGAffineTransform& t, double x, double y)
{
    return CGPoint{t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty};
}

// Fails for a transform that flattens the plane and leaves the output untouched, so the result
// must be tested first. A scale of 2 with tx 10 inverts to a scale of 0.5 with tx -(0.5 * 10) =
// -5.
bool Invert(const CGAffineTransform& t, CGAffineTransform& inverse)
{
    const double det = t.a * t.d - t.b * t.c;
    if (det == 0 || !std::isfinite(det))
        return false;
    inverse.a = t.d / det;
    inverse.b = -t.b / det;
    inverse.c = -t.c / det;
    inverse.d = t.a / det;
    inverse.tx = -(inverse.a * t.tx + inverse.c * t.ty);
    inverse.ty = -(inverse.b * t.tx + inverse.d * t.ty);
    return true;
}

// Bounding box of a rectangle's four corners under a transform: x0, y0, x1, y1.
void BoundingBox(const CGAffineTransform& t, const CGRect& rect, double box[4])
{
    const double xs[2] = {rect.origin.x, rect.origin.x + rect.size.width};
    const double ys[2] = {rect.origin.y, rect.origin.y + rect.size.height};
    // Starts inside out, so the first corner sets all four sides. Every corner is needed because a
    // rotation or a negative scale can make any of them the extreme one.
    box[0] = box[1] = std::numeric_limits<double>::infinity();
    box[2] = box[3] = -std::numeric_limits<double>::infinity();
    for (double x : xs)
        for (double y : ys)
        {
            const CGPoint p = Apply(t, x, y);
            box[0] = std::min(box[0], p.x);
            box[1] = std::min(box[1], p.y);
            box[2] = std::max(box[2], p.x);
            box[3] = std::max(box[3], p.y);
        }
}

// cairo identifies user data by the address of its key, so the contents do not matter. Having two
// keys tells a surface over the context's own pixels from a shadow.
const cairo_user_data_key_t kContextKey{};
const cairo_user_data_key_t kShadowKey{};

// Runs when cairo drops a 32-bit surface, returning the reference that surface held on its
// context.
void ReleaseContextOfSurface(void* context)
{
    CGContextRelease(static_cast<CGContextRef>(context));
}

void ReadIntoShadow(CGContextRef context, cairo_surface_t* shadow)
{
    // cairo requires a flush before its pixels are touched directly and a mark_dirty after they
    // were changed.
    cairo_surface_flush(shadow);
    unsigned char* target = cairo_image_surface_get_data(shadow);
    const int stride = cairo_image_surface_get_stride(shadow);
    for (std::size_t y = 0; y < context->height; ++y)
    {
        const unsigned char* row = context->data + y * context->bytesPerRow;
        auto* out = reinterpret_cast<std::uint32_t*>(target + y * static_cast<std::size_t>(stride));
        for (std::size_t x = 0; x < context->width; ++x)
        {
            std::uint32_t r, g, b;
            if (context->bitsPerPixel == 8)
                r = g = b = row[x];
            else
            {
                std::uint16_t v;
                // Copied bytewise because a caller's buffer and row length need not be aligned for
                // 16-bit access.
                std::memcpy(&v, row + 2 * x, 2);
                // The low three bits stay zero, so full intensity becomes 31 << 3 = 248 and not
                // 255: 0x7FFF is read as 0xFFF8F8F8. WriteBack shifts the same bits away, so
                // untouched pixels return with their components unchanged.
                r = ((v >> 10) & 31u) << 3;
                g = ((v >> 5) & 31u) << 3;
                b = (v & 31u) << 3;
            }
            // The shadow starts opaque, since these formats have no alpha to carry over.
            out[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    cairo_surface_mark_dirty(shadow);
}

// Overwrites every pixel of the context, not just the drawn ones, so changes made directly to the
// context's pixels while a shadow is alive are lost. It takes raw pixels instead of a surface so
// that EndShadow can use it too.
void WriteBack(CGContextRef context, const unsigned char* source, int stride)
{
    for (std::size_t y = 0; y < context->height; ++y)
    {
        unsigned char* row = context->data + y * context->bytesPerRow;
        const auto* in = reinterpret_cast<const std::uint32_t*>(source + y * static_cast<std::size_t>(stride));
        for (std::size_t x = 0; x < context->width; ++x)
        {
            // Premultiplied components: what shows over black, the only backdrop
            // a context without alpha has.
            const std::uint32_t p = in[x];
            const std::uint32_t r = (p >> 16) & 0xFFu, g = (p >> 8) & 0xFFu, b = p & 0xFFu;
            if (context->bitsPerPixel == 8)
                row[x] = static_cast<unsigned char>((r + 2 * g + b) >> 2);
            else
            {
                // Keeps the top five bits of each component and leaves bit 15 clear: opaque red,
                // 0xFFFF0000, becomes 31 << 10 = 0x7C00.
                const std::uint16_t v = static_cast<std::uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
                std::memcpy(row + 2 * x, &v, 2);
            }
        }
    }
}

void WriteBackShadow(CGContextRef context, cairo_surface_t* shadow)
{
    // Pending drawing has to reach the shadow's memory before it is read.
    cairo_surface_flush(shadow);
    WriteBack(context, cairo_image_surface_get_data(shadow), cairo_image_surface_get_stride(shadow));
}

// The shadow's pixels are ours, so they are still there when its last reference goes.
struct ShadowLink
{
    // A counted reference, taken when the shadow is made and given back in EndShadow, so the
    // target pixels outlive the shadow.
    CGContextRef context;
    unsigned char* pixels;
    int stride;
};

// cairo calls this as the shadow is destroyed, when the surface can no longer be asked for its
// data; hence the pixels and stride kept in the link.
void EndShadow(void* data)
{
    auto* link = static_cast<ShadowLink*>(data);
    CGContextRef context = link->context;
    WriteBack(context, link->pixels, link->stride);
    // The context's pointer is not counted, so it must be cleared here or the next surface request
    // would reference a dead surface.
    context->shadow = nullptr;
    std::free(link->pixels);
    delete link;
    // Must come last: this may be the final reference, and the lines above still use the context.
    CGContextRelease(context);
}

} // namespace

CGColorSpaceRef CGColorSpaceCreateDeviceGray()
{
    return MakeSpace(1);
}

CGColorSpaceRef CGColorSpaceCreateDeviceRGB()
{
    return MakeSpace(3);
}

CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space)
{
    return RetainObject(space);
}

void CGColorSpaceRelease(CGColorSpaceRef space)
{
    if (ReleaseObject(space))
        delete space;
}

std::size_t CGColorSpaceGetNumberOfComponents(CGColorSpaceRef space)
{
    return space != nullptr ? space->components : 0;
}

CGContextRef CGBitmapContextCreate(void* data, std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                                   std::size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo)
{
    // Bounding both sides first keeps width * bitsPerPixel below from overflowing and lets the
    // sides fit the int parameters of cairo.
    if (space == nullptr || width == 0 || height == 0 || width > kCGBitmapContextMaxSide ||
        height > kCGBitmapContextMaxSide)
        return nullptr;
    std::size_t bitsPerPixel = 0;
    // Components, depth and info must agree as a set; an RGB space with 8-bit components is
    // accepted only with the 32-bit info value.
    if (space->components == 1 && bitsPerComponent == 8 && bitmapInfo == kCGBitmapInfoGrey)
        bitsPerPixel = 8;
    else if (space->components == 3 && bitsPerComponent == 5 && bitmapInfo == kCGBitmapInfo16Skip)
        bitsPerPixel = 16;
    else if (space->components == 3 && bitsPerComponent == 8 && bitmapInfo == kCGBitmapInfo32PremultipliedFirst)
        bitsPerPixel = 32;
    else
        return nullptr;
    // A 16-bit row of 3 pixels needs at least 6 bytes, and padding beyond that is allowed.
    // Dividing by the height tests bytesPerRow * height without computing a product that could
    // wrap.
    if (bytesPerRow < width * bitsPerPixel / 8 || bytesPerRow > std::numeric_limits<std::size_t>::max() / height)
        return nullptr;
    CGContext* context = new (std::nothrow) CGContext;
    if (context == nullptr)
        return nullptr;
    if (data == nullptr)
    {
        context->data = static_cast<unsigned char*>(std::calloc(bytesPerRow * height, 1));
        if (context->data == nullptr)
        {
            delete context;
            return nullptr;
        }
        context->ownsData = true;
    }
    else
        context->data = static_cast<unsigned char*>(data);
    context->width = width;
    context->height = height;
    context->bitsPerComponent = bitsPerComponent;
    context->bitsPerPixel = bitsPerPixel;
    context->bytesPerRow = bytesPerRow;
    context->bitmapInfo = bitmapInfo;
    context->space = CGColorSpaceRetain(space);
    // The clip starts as the whole bitmap, and clipping can only shrink it from there.
    context->state.clip[0] = 0;
    context->state.clip[1] = 0;
    context->state.clip[2] = static_cast<double>(width);
    context->state.clip[3] = static_cast<double>(height);
    return context;
}

CGContextRef CGContextRetain(CGContextRef context)
{
    return RetainObject(context);
}

// A shadow holds a reference on its context, so none can still be alive when the count reaches
// zero here.
void CGContextRelease(CGContextRef context)
{
    if (!ReleaseObject(context))
        return;
    if (context->ownsData)
        std::free(context->data);
    CGColorSpaceRelease(context->space);
    delete context;
}

int CGContextGetType(CGContextRef context)
{
    return context != nullptr ? 4 : 0;
}

std::size_t CGBitmapContextGetWidth(CGContextRef context)
{
    return context != nullptr ? context->width : 0;
}

std::size_t CGBitmapContextGetHeight(CGContextRef context)
{
    return context != nullptr ? context->height : 0;
}

std::size_t CGBitmapContextGetBitsPerPixel(CGContextRef context)
{
    return context != nullptr ? context->bitsPerPixel : 0;
}

std::size_t CGBitmapContextGetBitsPerComponent(CGContextRef context)
{
    return context != nullptr ? context->bitsPerComponent : 0;
}

std::size_t CGBitmapContextGetBytesPerRow(CGContextRef context)
{
    return context != nullptr ? context->bytesPerRow : 0;
}

CGBitmapInfo CGBitmapContextGetBitmapInfo(CGContextRef context)
{
    return context != nullptr ? context->bitmapInfo : 0;
}

CGColorSpaceRef CGBitmapContextGetColorSpace(CGContextRef context)
{
    return context != nullptr ? context->space : nullptr;
}

void* CGBitmapContextGetData(CGContextRef context)
{
    return context != nullptr ? context->data : nullptr;
}

CGAffineTransform CGContextGetCTM(CGContextRef context)
{
    return context != nullptr ? context->state.ctm : CGAffineTransform{};
}

void CGContextConcatCTM(CGContextRef context, CGAffineTransform transform)
{
    if (context != nullptr)
        context->state.ctm = Multiply(transform, context->state.ctm);
}

void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty)
{
    CGContextConcatCTM(context, CGAffineTransform{1, 0, 0, 1, tx, ty});
}

void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy)
{
    CGContextConcatCTM(context, CGAffineTransform{sx, 0, 0, sy, 0, 0});
}

void CGContextSetTextMatrix(CGContextRef context, CGAffineTransform transform)
{
    // Replaces the matrix instead of combining with it, and leaves the CTM alone.
    if (context != nullptr)
        context->state.textMatrix = transform;
}

CGAffineTransform CGContextGetTextMatrix(CGContextRef context)
{
    return context != nullptr ? context->state.textMatrix : CGAffineTransform{};
}

void CGContextClipToRect(CGContextRef context, CGRect rect)
{
    CGContextClipToRects(context, &rect, 1);
}

void CGContextClipToRects(CGContextRef context, const CGRect* rects, std::size_t count)
{
    // An empty list leaves the clip as it is; it does not clip everything away.
    if (context == nullptr || rects == nullptr || count == 0)
        return;
    // The union's box, intersected with the clip.
    double united[4] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (std::size_t i = 0; i < count; ++i)
    {
        double box[4];
        // Rectangles are transformed by the CTM of this moment, so later CTM changes do not move
        // the clip.
        BoundingBox(context->state.ctm, rects[i], box);
        united[0] = std::min(united[0], box[0]);
        united[1] = std::min(united[1], box[1]);
        united[2] = std::max(united[2], box[2]);
        united[3] = std::max(united[3], box[3]);
    }
    double* clip = context->state.clip;
    // Gaps between rectangles stay drawable: under an identity CTM, spans 10 to 30 and 50 to 60 on
    // both axes leave one box from 10 to 60.
    clip[0] = std::max(clip[0], united[0]);
    clip[1] = std::max(clip[1], united[1]);
    // The far side never falls below the near one. A clip of 0 to 100 met by 200 to 300 becomes
    // 200 to 200, which is empty but not negative, so later widths stay valid.
    clip[2] = std::max(clip[0], std::min(clip[2], united[2]));
    clip[3] = std::max(clip[1], std::min(clip[3], united[3]));
}

CGRect CGContextGetClipBoundingBox(CGContextRef context)
{
    if (context == nullptr)
        return CGRect{};
    CGAffineTransform inverse;
    // A CTM without an inverse, such as a scale by 0, has no user-space box to report.
    if (!Invert(context->state.ctm, inverse))
        return CGRect{};
    const double* clip = context->state.clip;
    double box[4];
    // Under a rotation this box is larger than the clip itself, since it encloses the turned
    // corners. Under a scale of 2 a clip of 0 to 100 comes back as 0 to 50.
    BoundingBox(inverse, CGRect{{clip[0], clip[1]}, {clip[2] - clip[0], clip[3] - clip[1]}}, box);
    return CGRect{{box[0], box[1]}, {box[2] - box[0], box[3] - box[1]}};
}

void CGContextSaveGState(CGContextRef context)
{
    if (context != nullptr)
        context->stack.push_back(context->state);
}

void CGContextRestoreGState(CGContextRef context)
{
    // A restore without a matching save changes nothing.
    if (context == nullptr || context->stack.empty())
        return;
    context->state = context->stack.back();
    context->stack.pop_back();
}

void CGContextFlush(CGContextRef context)
{
    // Without a shadow there is nothing to copy: a 32-bit surface draws into the context's own
    // memory. The shadow stays alive and can be drawn on and flushed again.
    if (context != nullptr && context->shadow != nullptr)
        WriteBackShadow(context, context->shadow);
}

cairo_surface_t* CGBitmapContextCreateCairoSurface(CGContextRef context)
{
    if (context == nullptr)
        return nullptr;
    if (context->bitsPerPixel == 32)
    {
        // No pixels are copied, so the row length is passed on as cairo's stride and cairo may
        // refuse it, which ends in null.
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            context->data, CAIRO_FORMAT_ARGB32, static_cast<int>(context->width), static_cast<int>(context->height),
            static_cast<int>(context->bytesPerRow));
        // The context is retained only once the surface is known to be valid;
        // ReleaseContextOfSurface gives that reference back.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_set_user_data(surface, &kContextKey, CGContextRetain(context), ReleaseContextOfSurface) !=
                CAIRO_STATUS_SUCCESS)
        {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        return surface;
    }
    // All callers share one shadow. Two separate ones would each write back the whole bitmap and
    // erase the other's drawing.
    if (context->shadow != nullptr)
        return cairo_surface_reference(context->shadow);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, static_cast<int>(context->width));
    auto* pixels = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(stride) * context->height, 1));
    auto* link = pixels != nullptr ? new (std::nothrow) ShadowLink{context, pixels, stride} : nullptr;
    if (link == nullptr)
    {
        std::free(pixels);
        return nullptr;
    }
    cairo_surface_t* shadow = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32,
                                                                  static_cast<int>(context->width),
                                                                  static_cast<int>(context->height), stride);
    if (cairo_surface_status(shadow) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(shadow);
        std::free(pixels);
        delete link;
        return nullptr;
    }
    // This reference belongs to the link from here on.
    CGContextRetain(context);
    // cairo does not run EndShadow when attaching fails, so the pixels, the link and the reference
    // are given up by hand.
    if (cairo_surface_set_user_data(shadow, &kShadowKey, link, EndShadow) != CAIRO_STATUS_SUCCESS)
    {
        std::free(pixels);
        delete link;
        CGContextRelease(context);
        cairo_surface_destroy(shadow);
        return nullptr;
    }
    // The context's present pixels go in first, because a write-back replaces them all with the
    // shadow's.
    ReadIntoShadow(context, shadow);
    context->shadow = shadow;
    return shadow;
}

CGContextRef CGBitmapContextOfCairoSurface(cairo_surface_t* surface)
{
    if (surface == nullptr)
        return nullptr;
    // cairo returns null for a key that was not set, so each lookup also tests which kind of
    // surface this is.
    if (void* context = cairo_surface_get_user_data(surface, &kContextKey))
        return static_cast<CGContextRef>(context);
    if (void* link = cairo_surface_get_user_data(surface, &kShadowKey))
        return static_cast<ShadowLink*>(link)->context;
    return nullptr;
}

CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, std::size_t size,
                                               CGDataProviderReleaseDataCallback release)
{
    // When this returns null the callback has not run, and the caller still has to free the data.
    return new (std::nothrow) CGDataProvider{{1}, info, data, size, release};
}

CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider)
{
    return RetainObject(provider);
}

void CGDataProviderRelease(CGDataProviderRef provider)
{
    if (!ReleaseObject(provider))
        return;
    // Runs before the delete because the arguments are read from the provider.
    if (provider->release != nullptr)
        provider->release(provider->info, provider->data, provider->size);
    delete provider;
}

CGImageRef CGImageCreate(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                         std::size_t bitsPerPixel, std::size_t bytesPerRow, CGColorSpaceRef space,
                         CGBitmapInfo bitmapInfo, CGDataProviderRef provider, const CGFloat*, bool, int)
{
    // Row bytes are rounded up, so 10 pixels of 1 bit need (10 + 7) / 8 = 2. The provider must
    // cover full rows, the last one's padding included: 100 bytes at height 10 allow at most 10 a
    // row.
    if (provider == nullptr || width == 0 || height == 0 || bitsPerComponent == 0 || bitsPerPixel == 0 ||
        bytesPerRow < (width * bitsPerPixel + 7) / 8 || bytesPerRow > provider->size / height)
        return nullptr;
    CGImage* image = new (std::nothrow) CGImage{{1}, width, height, bitsPerComponent, bitsPerPixel,
                                                bytesPerRow, bitmapInfo, CGColorSpaceRetain(space),
                                                CGDataProviderRetain(provider)};
    if (image == nullptr)
    {
        CGColorSpaceRelease(space);
        CGDataProviderRelease(provider);
    }
    return image;
}

CGImageRef CGBitmapContextCreateImage(CGContextRef context)
{
    if (context == nullptr)
        return nullptr;
    // Brings in what was drawn through a live shadow, which the copy would otherwise miss.
    CGContextFlush(context);
    const std::size_t size = context->bytesPerRow * context->height;
    void* copy = std::malloc(size);
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, context->data, size);
    CGDataProviderRef provider = CGDataProviderCreateWithData(
        nullptr, copy, size, [](void*, const void* data, std::size_t) { std::free(const_cast<void*>(data)); });
    if (provider == nullptr)
    {
        // There is no provider to run the callback, so the copy is freed here.
        std::free(copy);
        return nullptr;
    }
    CGImageRef image = CGImageCreate(context->width, context->height, context->bitsPerComponent,
                                     context->bitsPerPixel, context->bytesPerRow, context->space,
                                     context->bitmapInfo, provider, nullptr, true, 0);
    // Drops the creator's reference. The image keeps its own, and if no image was made this runs
    // the callback that frees the copy.
    CGDataProviderRelease(provider);
    return image;
}

CGImageRef CGImageRetain(CGImageRef image)
{
    return RetainObject(image);
}

void CGImageRelease(CGImageRef image)
{
    if (!ReleaseObject(image))
        return;
    // May free the pixels, so a pointer from CGImageGetData is good only while the image or
    // another holder keeps the provider.
    CGDataProviderRelease(image->provider);
    CGColorSpaceRelease(image->space);
    delete image;
}

std::size_t CGImageGetWidth(CGImageRef image)
{
    return image != nullptr ? image->width : 0;
}

std::size_t CGImageGetHeight(CGImageRef image)
{
    return image != nullptr ? image->height : 0;
}

std::size_t CGImageGetBitsPerPixel(CGImageRef image)
{
    return image != nullptr ? image->bitsPerPixel : 0;
}

std::size_t CGImageGetBitsPerComponent(CGImageRef image)
{
    return image != nullptr ? image->bitsPerComponent : 0;
}

std::size_t CGImageGetBytesPerRow(CGImageRef image)
{
    return image != nullptr ? image->bytesPerRow : 0;
}

CGBitmapInfo CGImageGetBitmapInfo(CGImageRef image)
{
    return image != nullptr ? image->bitmapInfo : 0;
}

const void* CGImageGetData(CGImageRef image)
{
    // The provider needs no test, since CGImageCreate refuses a null one.
    return image != nullptr ? image->provider->data : nullptr;
}
