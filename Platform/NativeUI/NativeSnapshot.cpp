/*
 * Keeps view pixels in bitmap rep objects and draws them again through image objects. A view makes
 * a rep for a rectangle, the drawing of the view tree fills the rep's bitmap context, an image
 * takes the rep over by retaining it, and drawing the image paints those pixels into the current
 * graphics context with cairo. Both classes keep their state in extra bytes behind the object, so
 * instances have to come from the two create functions here, which ask for those bytes.
 */
#include "Platform/NativeUI/NativeSnapshot.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"

namespace NativeUI {

namespace {

using Detail::Sel;

// Belongs together with the CAIRO_FORMAT_ARGB32 stride used when the context is created: cairo
// reads the same memory, so layout and stride have to change together.
constexpr CGBitmapInfo kPremultipliedARGB = 0x2002;

// Lies in the raw bytes behind the object, where no destructor runs, so RepDealloc has to release
// the context by hand. The size is in points and the scale in pixels per point.
struct RepData
{
    CGSize size;
    double scale;
    CGContextRef context; // owned
};

// Makes no class check: callers are the rep's own methods or have tested the class before, since
// the bytes of another object would be read as RepData.
RepData& Rep(id self) { return *static_cast<RepData*>(object_getIndexedIvars(self)); }

// The pixel counts come from the context, not from size times scale, so they include the rounding
// done at creation.
long PixelsWide(id self, SEL) { return static_cast<long>(CGBitmapContextGetWidth(Rep(self).context)); }
long PixelsHigh(id self, SEL) { return static_cast<long>(CGBitmapContextGetHeight(Rep(self).context)); }
CGSize RepSize(id self, SEL) { return Rep(self).size; }
void* BitmapData(id self, SEL) { return CGBitmapContextGetData(Rep(self).context); }
long BytesPerRow(id self, SEL) { return static_cast<long>(CGBitmapContextGetBytesPerRow(Rep(self).context)); }

// The context goes first, because the state is part of the memory that the root class's dealloc
// gives back. The super class is named outright, so the lookup starts above this method even for
// an instance of a subclass.
void RepDealloc(id self, SEL selector)
{
    CGContextRelease(Rep(self).context);
    objc_super super{self, NativeUIRootClass()};
    objc_msgSendSuper(&super, selector);
}

struct ImageData
{
    CGSize size;
    id rep; // retained
};

ImageData& Image(id self) { return *static_cast<ImageData*>(object_getIndexedIvars(self)); }

id InitWithSize(id self, SEL, CGSize size)
{
    Image(self).size = size;
    return self;
}

// An image holds one rep: a later one replaces the earlier, and objects that are not bitmap reps
// are ignored.
void AddRepresentation(id self, SEL, id rep)
{
    if (rep == nullptr || !class_isSubclassOf(object_getClass(rep), NativeUIBitmapImageRepClass()))
        return;
    // Retained before the old one is released, so adding the rep already held cannot drop its last
    // reference in between.
    objc_msgSend(rep, Sel("retain"));
    objc_msgSend(Image(self).rep, Sel("release"));
    Image(self).rep = rep;
}

CGSize ImageSize(id self, SEL) { return Image(self).size; }

void ImageDealloc(id self, SEL selector)
{
    objc_msgSend(Image(self).rep, Sel("release"));
    objc_super super{self, NativeUIRootClass()};
    objc_msgSendSuper(&super, selector);
}

// The image's pixels over the destination of the current context's user space, bottom-up.
void DrawInRect(id self, SEL, CGRect destination, CGRect from, unsigned long operation, double fraction)
{
    id rep = Image(self).rep;
    id current = NativeUICurrentGraphicsContext();
    if (rep == nullptr || current == nullptr)
        return;
    CGContextRef port = static_cast<CGContextRef>(objc_msgSend<void*>(current, Sel("CGContext")));
    cairo_surface_t* pixels = CGBitmapContextCreateCairoSurface(Rep(rep).context);
    cairo_t* cairo = pixels != nullptr ? NativeUICreateCairoForContext(port) : nullptr;
    // Covers both a missing surface and a failed cairo context; cairo_surface_destroy accepts
    // null.
    if (cairo == nullptr) {
        cairo_surface_destroy(pixels);
        return;
    }
    const CGSize size = Image(self).size;
    // An empty source rectangle stands for the whole image.
    if (from.size.width <= 0 || from.size.height <= 0)
        from = CGRect{{0, 0}, size};
    const double pixelScale = Rep(rep).scale;
    // The clip is set in destination coordinates, before the transform. The paint below has no
    // bounds of its own, so without it pixels outside the source rectangle would spill around the
    // destination.
    cairo_rectangle(cairo, destination.origin.x, destination.origin.y, destination.size.width, destination.size.height);
    cairo_clip(cairo);
    // The source rectangle (bottom-up points of the image) onto the destination.
    cairo_translate(cairo, destination.origin.x, destination.origin.y + destination.size.height);
    // The origin now sits on the destination's upper edge and y runs downwards, matching bitmap
    // rows that start at the top while user space is bottom-up.
    cairo_scale(cairo, destination.size.width / from.size.width, -destination.size.height / from.size.height);
    // From here one unit is one pixel of the rep, so a rep at scale 2 is drawn at half its pixel
    // size.
    cairo_scale(cairo, 1 / pixelScale, 1 / pixelScale);
    // Turns the bottom-up source origin into an offset from the top row. For an image 100 points
    // high at scale 2 and a source at y 20 with height 30, the shift is -(100 - 20 - 30) * 2 =
    // -100 pixels, which skips the upper 50 points.
    cairo_set_source_surface(cairo, pixels, -from.origin.x * pixelScale,
                             -(size.height - from.origin.y - from.size.height) * pixelScale);
    // Every operation other than copy is drawn as source-over.
    cairo_set_operator(cairo, operation == NSCompositingOperationCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    cairo_paint_with_alpha(cairo, std::clamp(fraction, 0.0, 1.0));
    cairo_surface_flush(cairo_get_target(cairo));
    cairo_destroy(cairo);
    cairo_surface_destroy(pixels);
    CGContextFlush(port);
}

// Draws unscaled: the destination takes the size of the source rectangle, or the image's size when
// that rectangle is empty, the same fallback as in DrawInRect.
void DrawAtPoint(id self, SEL, CGPoint point, CGRect from, unsigned long operation, double fraction)
{
    const CGSize size = from.size.width > 0 && from.size.height > 0 ? from.size : Image(self).size;
    DrawInRect(self, nullptr, CGRect{point, size}, from, operation, fraction);
}

// A rectangle of 100 by 50 points in a window at scale 2 gives 200 by 100 pixels. A scale that is
// not positive counts as 1.
id RepForCaching(id self, SEL, CGRect rect)
{
    id window = objc_msgSend<id>(self, Sel("window"));
    const double scale = window != nullptr ? objc_msgSend<double>(window, Sel("backingScaleFactor")) : 1.0;
    return NativeUICreateBitmapImageRep(rect.size, scale > 0 ? scale : 1.0);
}

// Uses the scale stored in the rep, not the window's present one, so the drawing fits the bitmap
// even if the view has since changed windows.
void CacheDisplay(id self, SEL, CGRect rect, id rep)
{
    if (rep == nullptr || !class_isSubclassOf(object_getClass(rep), NativeUIBitmapImageRepClass()))
        return;
    NativeUIDrawViewTree(self, rect, Rep(rep).context, Rep(rep).scale);
}

} // namespace

Class NativeUIBitmapImageRepClass()
{
    // A null pair means the name is already registered, and then that class is used. The static
    // makes the registration run once.
    static const Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIRootClass(), "NSBitmapImageRep", 0);
        if (c == nullptr)
            return objc_getClass("NSBitmapImageRep");
        // The encodings give the return type, then self and the selector, then the arguments; they
        // have to follow the functions' signatures.
        class_addMethod(c, Sel("pixelsWide"), reinterpret_cast<IMP>(&PixelsWide), "q@:");
        class_addMethod(c, Sel("pixelsHigh"), reinterpret_cast<IMP>(&PixelsHigh), "q@:");
        class_addMethod(c, Sel("size"), reinterpret_cast<IMP>(&RepSize), "{CGSize}@:");
        class_addMethod(c, Sel("bitmapData"), reinterpret_cast<IMP>(&BitmapData), "^v@:");
        class_addMethod(c, Sel("bytesPerRow"), reinterpret_cast<IMP>(&BytesPerRow), "q@:");
        class_addMethod(c, Sel("dealloc"), reinterpret_cast<IMP>(&RepDealloc), "v@:");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

Class NativeUIImageClass()
{
    static const Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIRootClass(), "NSImage", 0);
        if (c == nullptr)
            return objc_getClass("NSImage");
        class_addMethod(c, Sel("initWithSize:"), reinterpret_cast<IMP>(&InitWithSize), "@@:{CGSize}");
        class_addMethod(c, Sel("addRepresentation:"), reinterpret_cast<IMP>(&AddRepresentation), "v@:@");
        class_addMethod(c, Sel("size"), reinterpret_cast<IMP>(&ImageSize), "{CGSize}@:");
        class_addMethod(c, Sel("drawInRect:fromRect:operation:fraction:"), reinterpret_cast<IMP>(&DrawInRect),
                        "v@:{CGRect}{CGRect}Qd");
        class_addMethod(c, Sel("drawAtPoint:fromRect:operation:fraction:"), reinterpret_cast<IMP>(&DrawAtPoint),
                        "v@:{CGPoint}{CGRect}Qd");
        class_addMethod(c, Sel("dealloc"), reinterpret_cast<IMP>(&ImageDealloc), "v@:");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

id NativeUICreateBitmapImageRep(const CGSize& size, double scale)
{
    // Rounds to the nearest pixel: 10.3 points at scale 1.5 are 15.45, so 15 pixels. A size that
    // rounds to 0 gives no rep.
    const auto width = static_cast<std::size_t>(std::lround(size.width * scale));
    const auto height = static_cast<std::size_t>(std::lround(size.height * scale));
    if (width == 0 || height == 0)
        return nullptr;
    CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
    // With null data the context allocates its own pixels. The stride comes from cairo, so its row
    // alignment holds; 200 pixels take 800 bytes.
    CGContextRef context = CGBitmapContextCreate(
        nullptr, width, height, 8,
        static_cast<std::size_t>(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, static_cast<int>(width))), rgb,
        kPremultipliedARGB);
    CGColorSpaceRelease(rgb);
    if (context == nullptr)
        return nullptr;
    id rep = class_createInstance(NativeUIBitmapImageRepClass(), sizeof(RepData));
    // The rep takes over the context's only reference here, and RepDealloc gives it up.
    Rep(rep) = RepData{size, scale, context};
    return rep;
}

CGContextRef NativeUIBitmapImageRepContext(id rep)
{
    if (rep == nullptr || !class_isSubclassOf(object_getClass(rep), NativeUIBitmapImageRepClass()))
        return nullptr;
    return Rep(rep).context;
}

id NativeUICreateImage(const CGSize& size)
{
    id image = class_createInstance(NativeUIImageClass(), sizeof(ImageData));
    Image(image) = ImageData{size, nullptr};
    return image;
}

void NativeUIAddViewSnapshotMethods(Class viewClass)
{
    class_addMethod(viewClass, Sel("bitmapImageRepForCachingDisplayInRect:"), reinterpret_cast<IMP>(&RepForCaching),
                    "@@:{CGRect}");
    class_addMethod(viewClass, Sel("cacheDisplayInRect:toBitmapImageRep:"), reinterpret_cast<IMP>(&CacheDisplay),
                    "v@:{CGRect}@");
}

} // namespace NativeUI
