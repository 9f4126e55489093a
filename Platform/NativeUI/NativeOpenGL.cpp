/*
 * Implements the pixel format, context and view classes of OpenGL on EGL: rendering goes into an
 * offscreen pbuffer, and a flush reads the pixels back and paints them with cairo into the
 * graphics context being drawn. A format chooses the EGL configuration; the view retains the
 * format, creates a context from it and owns that context, which points back to the view for its
 * size. Before drawing, and on later frame changes, the view compares its pixel size with the last
 * one, lets the context replace its pbuffer and then sends itself "reshape". The EGL display and
 * the record of the current context are shared by all instances.
 */
#include "Platform/NativeUI/NativeOpenGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>

#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeView.h"

namespace NativeUI {

using Detail::AsIMP;
using Detail::Sel;

namespace {

// Each name is used both to add the instance variable and to look it up, so the two uses must stay
// the same.
const char* const kFormatVariable = "NativeUIOpenGLPixelFormatState";
const char* const kContextVariable = "NativeUIOpenGLContextState";
const char* const kViewVariable = "NativeUIOpenGLViewState";

// Not owned: the caller's list must stay alive while it is set. Null means that the real EGL
// configurations decide.
const std::vector<int>* g_FakeSamples = nullptr;
// Not retained; GLContextDealloc clears it so that it does not outlive its object.
id g_CurrentGLContext = nullptr;

// One EGL display for the process, initialised on first use.
EGLDisplay GLDisplay()
{
    // The initialiser runs once, so a failure is remembered as well: later calls get
    // EGL_NO_DISPLAY without another attempt.
    static const EGLDisplay display = [] {
        EGLDisplay found = EGL_NO_DISPLAY;
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // The surfaceless platform needs no window system, which is enough for pbuffers. The
        // default display is tried when the extension is absent or does not initialise.
        if (getPlatformDisplay != nullptr)
            found = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (found != EGL_NO_DISPLAY && eglInitialize(found, &major, &minor) == EGL_TRUE)
            return found;
        found = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (found != EGL_NO_DISPLAY && eglInitialize(found, &major, &minor) == EGL_TRUE)
            return found;
        return EGL_NO_DISPLAY;
    }();
    return display;
}

// The deepest depth buffer the display offers: the platform reads a depth size as the
// wish for the best depth, EGL as a minimum.
EGLint DeepestDepth(EGLDisplay display)
{
    // The first call, without an array, just asks for the number of configurations; the second
    // fills the array and may correct the count.
    EGLint count = 0;
    if (eglGetConfigs(display, nullptr, 0, &count) != EGL_TRUE || count <= 0)
        return 0;
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    eglGetConfigs(display, configs.data(), count, &count);
    EGLint deepest = 0;
    for (EGLint i = 0; i < count; ++i) {
        EGLint depth = 0, renderable = 0;
        eglGetConfigAttrib(display, configs[i], EGL_DEPTH_SIZE, &depth);
        eglGetConfigAttrib(display, configs[i], EGL_RENDERABLE_TYPE, &renderable);
        // Configurations that cannot render desktop OpenGL are passed over, since their depth
        // could raise the limit beyond what eglChooseConfig can satisfy with EGL_OPENGL_BIT.
        if ((renderable & EGL_OPENGL_BIT) != 0)
            deepest = std::max(deepest, depth);
    }
    return deepest;
}

// What a format answers to getValues, together with the configuration from which its contexts are
// created.
struct FormatState
{
    EGLConfig config = nullptr;
    EGLint samples = 0;
    EGLint sampleBuffers = 0;
    EGLint depth = 0;
    bool doubleBuffer = false;
};

// The width and height are those of the existing pbuffer, not of the view, which may have changed
// since. The pixel vector is kept between flushes to reuse its memory.
struct GLContextState
{
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLConfig config = nullptr;
    int width = 0, height = 0;
    id view = nullptr; // not retained: the view owns the context
    std::vector<std::uint32_t> pixels;
};

struct GLViewState
{
    id format = nullptr;  // retained
    id context = nullptr; // owned
    // False until the first viewWillDraw; until then frame changes send no "reshape", and the
    // stored size means nothing.
    bool reshaped = false;
    int width = 0, height = 0;
};

FormatState* FormatOf(id object)
{
    // Makes the state on first use and gives null for an object of another class, so callers test
    // the result before touching it.
    return Detail::StateOf<FormatState>(object, NativeUIOpenGLPixelFormatClass(), kFormatVariable);
}
GLContextState* GLContextOf(id object)
{
    return Detail::StateOf<GLContextState>(object, NativeUIOpenGLContextClass(), kContextVariable);
}
GLViewState* GLViewOf(id object)
{
    return Detail::StateOf<GLViewState>(object, NativeUIOpenGLViewClass(), kViewVariable);
}

// The view's size in whole pixels of its own coordinates, as the platform's legacy surfaces
// have it: a window of a higher scale shows the frame scaled up.
void PixelSize(id view, int& width, int& height)
{
    const CGRect bounds = objc_msgSend<CGRect>(view, Sel("bounds"));
    // Rounds to the nearest pixel and cuts negative sizes to zero: 100.4 gives 100, 100.5 gives
    // 101 and -3 gives 0.
    width = std::max(0, static_cast<int>(std::lround(bounds.size.width)));
    height = std::max(0, static_cast<int>(std::lround(bounds.size.height)));
}

// --- pixel format ---

id FormatInitWithAttributes(id self, SEL, const NSOpenGLPixelFormatAttribute* attributes)
{
    // Each failure releases self and returns null, so a caller must go on with the returned object
    // and not with the one it sent the message to.
    FormatState* state = FormatOf(self);
    EGLDisplay display = GLDisplay();
    if (state == nullptr || attributes == nullptr || display == EGL_NO_DISPLAY) {
        Detail::Release(self);
        return nullptr;
    }
    // Without an attribute for it, alpha is asked for with 8 bits, while depth, stencil and
    // samples default to none.
    EGLint depth = 0, sampleBuffers = 0, samples = 0, alpha = 8, stencil = 0;
    // The list ends at a zero in attribute position. Attributes with a value step over it
    // themselves, so a value of 0 does not end the list: {NSOpenGLPFADepthSize, 0,
    // NSOpenGLPFADoubleBuffer, 0} still reaches the double buffer.
    for (const NSOpenGLPixelFormatAttribute* a = attributes; *a != 0; ++a) {
        switch (*a) {
        case NSOpenGLPFADoubleBuffer:
            state->doubleBuffer = true;
            break;
        case NSOpenGLPFADepthSize:
            depth = static_cast<EGLint>(*++a);
            break;
        case NSOpenGLPFASampleBuffers:
            sampleBuffers = static_cast<EGLint>(*++a);
            break;
        case NSOpenGLPFASamples:
            samples = static_cast<EGLint>(*++a);
            break;
        case NSOpenGLPFAAlphaSize:
            alpha = static_cast<EGLint>(*++a);
            break;
        case NSOpenGLPFAStencilSize:
            stencil = static_cast<EGLint>(*++a);
            break;
        case NSOpenGLPFAColorSize:
            // The value is skipped, or it would be read as the next attribute. The colour channels
            // are requested with 8 bits each whatever it says.
            ++a;
            break;
        default: // accelerated, no recovery: nothing to ask of a software renderer
            break;
        }
    }
    // A sample count without sample buffers has no effect: 4 samples with 0 buffers are treated,
    // and looked up in the faked list, as 0.
    if (sampleBuffers == 0)
        samples = 0;
    const bool faked = g_FakeSamples != nullptr;
    // With a faked list of {0, 4}, a request for 4 samples goes on and one for 8 is refused. A
    // plain format is accepted only if the list contains 0.
    if (faked && std::find(g_FakeSamples->begin(), g_FakeSamples->end(), samples) == g_FakeSamples->end()) {
        Detail::Release(self);
        return nullptr;
    }
    // EGL takes the depth as a minimum, so asking for 32 where the deepest buffer has 24 would
    // match nothing; the request is lowered to 24.
    depth = std::min(depth, DeepestDepth(display));
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, alpha,
                             EGL_DEPTH_SIZE, depth, EGL_STENCIL_SIZE, stencil,
                             // A faked count is rendered without multisampling: only acceptance is faked.
                             EGL_SAMPLE_BUFFERS, faked ? 0 : sampleBuffers, EGL_SAMPLES, faked ? 0 : samples,
                             EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The call also succeeds when nothing matches and then reports a count of 0, so both have to
    // be tested. The first result is the best in EGL's sorting order.
    if (eglChooseConfig(display, wanted, &config, 1, &count) != EGL_TRUE || count < 1) {
        Detail::Release(self);
        return nullptr;
    }
    state->config = config;
    state->depth = depth;
    // A faked format reports the count that was asked for; a real one reports what the chosen
    // configuration has, which can be more than the request.
    if (faked) {
        state->samples = samples;
        state->sampleBuffers = samples > 0 ? 1 : 0;
    } else {
        eglGetConfigAttrib(display, config, EGL_SAMPLES, &state->samples);
        eglGetConfigAttrib(display, config, EGL_SAMPLE_BUFFERS, &state->sampleBuffers);
        eglGetConfigAttrib(display, config, EGL_DEPTH_SIZE, &state->depth);
    }
    return self;
}

void FormatGetValues(id self, SEL, std::int32_t* values, NSOpenGLPixelFormatAttribute attribute, std::int32_t)
{
    // The result is set to zero before the state is examined, so unknown attributes and foreign
    // objects yield 0 rather than leaving the caller's variable unset. The virtual screen is
    // ignored.
    FormatState* state = FormatOf(self);
    if (values == nullptr)
        return;
    *values = 0;
    if (state == nullptr)
        return;
    switch (attribute) {
    case NSOpenGLPFASamples:
        *values = state->samples;
        break;
    case NSOpenGLPFASampleBuffers:
        *values = state->sampleBuffers;
        break;
    case NSOpenGLPFADepthSize:
        *values = state->depth;
        break;
    case NSOpenGLPFADoubleBuffer:
        *values = state->doubleBuffer ? 1 : 0;
        break;
    default: // accelerated, no recovery and the rest: nothing to report
        break;
    }
}

// The state needs no cleanup of its own: an EGLConfig belongs to the display and is not freed.
void FormatDealloc(id self, SEL) { Detail::DeallocWithState<FormatState>(self, kFormatVariable, [](FormatState&) {}); }

Class BuildFormatClass()
{
    Class cls = objc_allocateClassPair(NativeUIRootClass(), "NSOpenGLPixelFormat", 0);
    if (cls == nullptr)
        return objc_getClass("NSOpenGLPixelFormat");
    // The alignment is given as a power of two: 3 means 8 bytes, for a pointer. Instance variables
    // have to be added before the class is registered.
    class_addIvar(cls, kFormatVariable, sizeof(void*), 3, "^v");
    class_addMethod(cls, Sel("initWithAttributes:"), AsIMP(&FormatInitWithAttributes), "@@:^I");
    class_addMethod(cls, Sel("getValues:forAttribute:forVirtualScreen:"), AsIMP(&FormatGetValues), "v@:^iIi");
    class_addMethod(cls, Sel("dealloc"), AsIMP(&FormatDealloc), "v@:");
    objc_registerClassPair(cls);
    return cls;
}

// --- context ---

// The pbuffer follows the view's pixel size (at least one pixel: EGL refuses empty ones).
bool MatchSurface(GLContextState& state)
{
    EGLDisplay display = GLDisplay();
    int width = 1, height = 1;
    // A context whose view is gone keeps the 1 by 1 size set above.
    if (state.view != nullptr)
        PixelSize(state.view, width, height);
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (state.surface != EGL_NO_SURFACE && width == state.width && height == state.height)
        return true;
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, state.config, size);
    // When EGL refuses the new size, the old pbuffer and its recorded size stay, so drawing can go
    // on and the next call tries again. The result is false only when there is no pbuffer at all.
    if (surface == EGL_NO_SURFACE)
        return state.surface != EGL_NO_SURFACE;
    // The context moves to the new pbuffer before the old one is destroyed, so GL commands that
    // follow land in the new one. Callers have already checked that the context exists.
    const bool current = eglGetCurrentContext() == state.context;
    if (current)
        eglMakeCurrent(display, surface, surface, state.context);
    if (state.surface != EGL_NO_SURFACE)
        eglDestroySurface(display, state.surface);
    state.surface = surface;
    state.width = width;
    state.height = height;
    return true;
}

// Creates the pbuffer on first use or replaces it when the size changed, then binds it. If EGL
// refuses, g_CurrentGLContext keeps its earlier value.
void GLContextMakeCurrent(id self, SEL)
{
    GLContextState* state = GLContextOf(self);
    if (state == nullptr || state->context == EGL_NO_CONTEXT || !MatchSurface(*state))
        return;
    eglBindAPI(EGL_OPENGL_API);
    if (eglMakeCurrent(GLDisplay(), state->surface, state->surface, state->context) == EGL_TRUE)
        g_CurrentGLContext = self;
}

void GLContextClearCurrent(id, SEL) { NativeUIClearCurrentOpenGLContext(); }

void GLContextUpdate(id self, SEL)
{
    if (GLContextState* state = GLContextOf(self); state != nullptr && state->context != EGL_NO_CONTEXT)
        MatchSurface(*state);
}

id GLContextView(id self, SEL)
{
    GLContextState* state = GLContextOf(self);
    return state != nullptr ? state->view : nullptr;
}

// Paints the frame into the graphics context being drawn, stretched over the view's own
// rectangle in device pixels (whatever the view's flip and the pass's scale).
void PaintIntoCurrentGraphics(GLContextState& state, cairo_surface_t* frame)
{
    id graphics = NativeUICurrentGraphicsContext();
    auto port = graphics != nullptr ? static_cast<CGContextRef>(objc_msgSend<void*>(graphics, Sel("graphicsPort"))) : nullptr;
    // Outside a drawing pass there is no port, and the frame is dropped without being shown.
    if (port == nullptr || state.view == nullptr)
        return;
    cairo_t* cr = NativeUICreateCairoForContext(port);
    if (cr == nullptr)
        return;
    // Two opposite corners are taken to device space. A flipped view swaps which of them is upper,
    // so the smaller coordinates give the origin and the absolute differences the size.
    const CGRect bounds = objc_msgSend<CGRect>(state.view, Sel("bounds"));
    double x0 = bounds.origin.x, y0 = bounds.origin.y;
    double x1 = bounds.origin.x + bounds.size.width, y1 = bounds.origin.y + bounds.size.height;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    // From here on cairo works in device pixels, which lets the origin be rounded to a whole pixel
    // and keeps the transformation from being applied twice.
    cairo_identity_matrix(cr);
    cairo_translate(cr, std::round(std::min(x0, x1)), std::round(std::min(y0, y1)));
    const int width = cairo_image_surface_get_width(frame), height = cairo_image_surface_get_height(frame);
    // A frame of 100 by 50 in a pass of scale 2 covers 200 by 100 device pixels, so both factors
    // are 2. At factor 1 no scaling is set. The division relies on the pbuffer being at least one
    // pixel in each direction.
    const double sx = std::round(std::abs(x1 - x0)) / width, sy = std::round(std::abs(y1 - y0)) / height;
    if (sx != 1.0 || sy != 1.0)
        cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, frame, 0, 0);
    // Scaled edges keep the frame's own colours instead of fading into what lies around.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    cairo_destroy(cr);
    CGContextFlush(port);
}

void GLContextFlushBuffer(id self, SEL)
{
    GLContextState* state = GLContextOf(self);
    // Without a pbuffer, that is before the first "makeCurrentContext" or "update", there is
    // nothing to read.
    if (state == nullptr || state->context == EGL_NO_CONTEXT || state->surface == EGL_NO_SURFACE)
        return;
    EGLDisplay display = GLDisplay();
    // Reading needs this context current; whatever was current before comes back after.
    const EGLContext previous = eglGetCurrentContext();
    // The draw and read surfaces can differ, so both are remembered to restore the earlier binding
    // exactly.
    const EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW), previousRead = eglGetCurrentSurface(EGL_READ);
    if (previous != state->context)
        eglMakeCurrent(display, state->surface, state->surface, state->context);
    // The pbuffer's size, not the view's present one: reading beyond the pbuffer would give
    // undefined pixels.
    const int width = state->width, height = state->height;
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(frame) == CAIRO_STATUS_SUCCESS) {
        state->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        // The drawing code may have changed these settings. The vector has tightly packed rows,
        // and another row length would write past its end. The values stay set in the context
        // afterwards.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        // BGRA as 8_8_8_8_REV is ARGB32 in a 32-bit word: only the rows' order and the
        // premultiplying are left to do.
        glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, state->pixels.data());
        unsigned char* data = cairo_image_surface_get_data(frame);
        const int stride = cairo_image_surface_get_stride(frame);
        for (int row = 0; row < height; ++row) {
            // GL's first row is the bottom one and cairo's is the top one: with a height of 3,
            // target row 0 takes source row 2. The stride is in bytes, so it is added before the
            // cast.
            const std::uint32_t* source = state->pixels.data() + static_cast<std::size_t>(height - 1 - row) * width;
            auto* target = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
            for (int column = 0; column < width; ++column) {
                const std::uint32_t p = source[column];
                const std::uint32_t a = p >> 24;
                // Opaque pixels are the same with and without premultiplying and are copied
                // directly.
                if (a == 255) {
                    target[column] = p;
                } else {
                    // Cairo expects colours multiplied by alpha. Adding 127 rounds to the nearest
                    // value: a colour of 201 at alpha 128 gives (25728 + 127) / 255 = 101, where
                    // plain division would give 100.
                    const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
                    target[column] = (a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) |
                                     scale(p & 0xFF);
                }
            }
        }
        // Cairo has to be told that its memory was written directly before the surface is used as
        // a source.
        cairo_surface_mark_dirty(frame);
        PaintIntoCurrentGraphics(*state, frame);
    }
    cairo_surface_destroy(frame);
    // With no earlier context, this one is unbound again, so a flush does not leave it current
    // behind the back of g_CurrentGLContext.
    if (previous != state->context) {
        if (previous != EGL_NO_CONTEXT)
            eglMakeCurrent(display, previousDraw, previousRead, previous);
        else
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
}

void DestroyContextState(GLContextState& state)
{
    EGLDisplay display = GLDisplay();
    // EGL delays destroying a context that is still current, so it is unbound first and its
    // resources can go at once.
    if (state.context != EGL_NO_CONTEXT && eglGetCurrentContext() == state.context)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (state.surface != EGL_NO_SURFACE)
        eglDestroySurface(display, state.surface);
    if (state.context != EGL_NO_CONTEXT)
        eglDestroyContext(display, state.context);
}

void GLContextDealloc(id self, SEL)
{
    // This clears just the record; the EGL binding is undone in DestroyContextState, which still
    // needs the state.
    if (g_CurrentGLContext == self)
        g_CurrentGLContext = nullptr;
    Detail::DeallocWithState<GLContextState>(self, kContextVariable, DestroyContextState);
}

Class BuildGLContextClass()
{
    Class cls = objc_allocateClassPair(NativeUIRootClass(), "NSOpenGLContext", 0);
    if (cls == nullptr)
        return objc_getClass("NSOpenGLContext");
    class_addIvar(cls, kContextVariable, sizeof(void*), 3, "^v");
    class_addMethod(cls, Sel("makeCurrentContext"), AsIMP(&GLContextMakeCurrent), "v@:");
    class_addMethod(cls, Sel("clearCurrentContext"), AsIMP(&GLContextClearCurrent), "v@:");
    class_addMethod(cls, Sel("flushBuffer"), AsIMP(&GLContextFlushBuffer), "v@:");
    class_addMethod(cls, Sel("update"), AsIMP(&GLContextUpdate), "v@:");
    class_addMethod(cls, Sel("view"), AsIMP(&GLContextView), "@@:");
    class_addMethod(cls, Sel("dealloc"), AsIMP(&GLContextDealloc), "v@:");
    objc_registerClassPair(cls);
    return cls;
}

// A context (count 1) for the view from the format's configuration; null when EGL refuses.
id CreateContext(id format, id view)
{
    FormatState* formatState = FormatOf(format);
    EGLDisplay display = GLDisplay();
    // EGL creates a context for the API bound at that moment, and its default is OpenGL ES, so the
    // binding must come before eglCreateContext.
    if (formatState == nullptr || display == EGL_NO_DISPLAY || eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
        return nullptr;
    // The compatibility profile keeps the old fixed-function calls available, which a core profile
    // would reject.
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, formatState->config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    id object = class_createInstance(NativeUIOpenGLContextClass(), 0);
    GLContextState* state = GLContextOf(object);
    // No state took over the EGL context, so it has to be destroyed here; releasing the object
    // alone would leak it.
    if (state == nullptr) {
        eglDestroyContext(display, context);
        Detail::Release(object);
        return nullptr;
    }
    state->context = context;
    state->config = formatState->config;
    // A plain back pointer; GLViewDealloc clears it before giving up its reference to the context.
    state->view = view;
    return object;
}

// --- view ---

id GLViewInitWithFramePixelFormat(id self, SEL, CGRect frame, id format)
{
    // The parent is named outright instead of being derived from self's class: for an instance of
    // a subclass, that would lead back to this method.
    objc_super super{self, NativeUIViewClass()};
    self = objc_msgSendSuper<id, CGRect>(&super, Sel("initWithFrame:"), frame);
    GLViewState* state = GLViewOf(self);
    if (state == nullptr)
        return self;
    // With a null format the view has neither format nor context. CreateContext may also fail, so
    // a view can have a format and still return null from "openGLContext".
    if (format != nullptr) {
        Detail::Retain(format);
        state->format = format;
        state->context = CreateContext(format, self);
    }
    return self;
}

id GLViewInitWithFrame(id self, SEL, CGRect frame)
{
    // The depth of 24 is a wish: the format's initialiser lowers it when the display offers less.
    const NSOpenGLPixelFormatAttribute attributes[] = {NSOpenGLPFADepthSize, 24, 0};
    id format = NativeUICreateOpenGLPixelFormat(attributes);
    self = GLViewInitWithFramePixelFormat(self, nullptr, frame, format);
    // The view has retained the format by now, so this gives back the reference from its creation.
    Detail::Release(format);
    return self;
}

id GLViewOpenGLContext(id self, SEL)
{
    GLViewState* state = GLViewOf(self);
    return state != nullptr ? state->context : nullptr;
}

id GLViewPixelFormat(id self, SEL)
{
    GLViewState* state = GLViewOf(self);
    return state != nullptr ? state->format : nullptr;
}

// Sends "reshape" when the view shows for the first time or its pixel size changed since.
void ReshapeWhenChanged(id self, bool firstToo)
{
    GLViewState* state = GLViewOf(self);
    // A frame set before the first drawing stops here; the first viewWillDraw then reports the
    // size that is valid by that time.
    if (state == nullptr || (!state->reshaped && !firstToo))
        return;
    int width = 0, height = 0;
    PixelSize(self, width, height);
    // Moving the view, or changing its size by less than a rounded pixel, does not count: a width
    // going from 100.1 to 100.3 stays 100.
    if (state->reshaped && width == state->width && height == state->height)
        return;
    // Recorded before the messages go out, so a "reshape" method that sets the same frame again
    // does not start another round.
    state->reshaped = true;
    state->width = width;
    state->height = height;
    // The context's pbuffer is replaced first, so that "reshape" can set its viewport for a
    // surface that already has the new size.
    objc_msgSend(state->context, Sel("update"));
    objc_msgSend(self, Sel("reshape"));
}

void GLViewSetFrame(id self, SEL selector, CGRect frame)
{
    objc_super super{self, NativeUIViewClass()};
    // The parent stores the frame first, because the size check reads the resulting bounds.
    objc_msgSendSuper<void, CGRect>(&super, selector, frame);
    ReshapeWhenChanged(self, false);
}

void GLViewWillDraw(id self, SEL selector)
{
    // Runs before the parent's own preparation, so the pbuffer and "reshape" are settled by the
    // time drawing starts.
    ReshapeWhenChanged(self, true);
    objc_super super{self, NativeUIViewClass()};
    objc_msgSendSuper(&super, selector);
}

// Empty so that a subclass need not override it: ReshapeWhenChanged sends "reshape" to every view
// of this class.
void GLViewReshape(id, SEL) {}
void GLViewDrawRect(id, SEL, CGRect) {}
BOOL GLViewIsOpaque(id, SEL) { return YES; }

void GLViewDealloc(id self, SEL selector)
{
    // Reads the variable directly, since GLViewOf would make a new state just to destroy it.
    if (GLViewState* state = Detail::Variable<GLViewState>(self, kViewVariable)) {
        if (state->context != nullptr) {
            // Someone else may still hold the context. Without its view it paints nothing and
            // falls back to a pbuffer of one pixel instead of following a dangling pointer.
            if (GLContextState* context = GLContextOf(state->context))
                context->view = nullptr;
            Detail::Release(state->context);
        }
        Detail::Release(state->format);
        delete state;
        object_setInstanceVariable(self, kViewVariable, nullptr);
    }
    // Continues with the view class's dealloc. DeallocWithState would go straight to the root
    // class and skip what the view itself has to free.
    objc_super super{self, NativeUIViewClass()};
    objc_msgSendSuper(&super, selector);
}

Class BuildGLViewClass()
{
    Class cls = objc_allocateClassPair(NativeUIViewClass(), "NSOpenGLView", 0);
    if (cls == nullptr)
        return objc_getClass("NSOpenGLView");
    class_addIvar(cls, kViewVariable, sizeof(void*), 3, "^v");
    class_addMethod(cls, Sel("initWithFrame:"), AsIMP(&GLViewInitWithFrame), "@@:{CGRect}");
    class_addMethod(cls, Sel("initWithFrame:pixelFormat:"), AsIMP(&GLViewInitWithFramePixelFormat),
                    "@@:{CGRect}@");
    class_addMethod(cls, Sel("openGLContext"), AsIMP(&GLViewOpenGLContext), "@@:");
    class_addMethod(cls, Sel("pixelFormat"), AsIMP(&GLViewPixelFormat), "@@:");
    class_addMethod(cls, Sel("setFrame:"), AsIMP(&GLViewSetFrame), "v@:{CGRect}");
    class_addMethod(cls, Sel("viewWillDraw"), AsIMP(&GLViewWillDraw), "v@:");
    class_addMethod(cls, Sel("reshape"), AsIMP(&GLViewReshape), "v@:");
    class_addMethod(cls, Sel("drawRect:"), AsIMP(&GLViewDrawRect), "v@:{CGRect}");
    class_addMethod(cls, Sel("isOpaque"), AsIMP(&GLViewIsOpaque), "c@:");
    class_addMethod(cls, Sel("dealloc"), AsIMP(&GLViewDealloc), "v@:");
    objc_registerClassPair(cls);
    return cls;
}

} // namespace

Class NativeUIOpenGLViewClass()
{
    // Registration happens once; the state accessors ask for the class on each use and get the
    // stored one.
    static const Class cls = BuildGLViewClass();
    return cls;
}

Class NativeUIOpenGLPixelFormatClass()
{
    static const Class cls = BuildFormatClass();
    return cls;
}

Class NativeUIOpenGLContextClass()
{
    static const Class cls = BuildGLContextClass();
    return cls;
}

id NativeUICreateOpenGLPixelFormat(const NSOpenGLPixelFormatAttribute* attributes)
{
    // The initialiser releases the instance when it fails, so the result is either a format that
    // the caller must release or null.
    id format = class_createInstance(NativeUIOpenGLPixelFormatClass(), 0);
    return objc_msgSend<id, const NSOpenGLPixelFormatAttribute*>(format, Sel("initWithAttributes:"), attributes);
}

id NativeUICurrentOpenGLContext() { return g_CurrentGLContext; }

void NativeUIClearCurrentOpenGLContext()
{
    // The record is cleared even when there is no display to unbind from.
    g_CurrentGLContext = nullptr;
    if (EGLDisplay display = GLDisplay(); display != EGL_NO_DISPLAY)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// The pointer is stored, not the list, and it affects formats created from now on; existing ones
// keep their values. Null returns to the real sample counts.
void NativeUISetOpenGLSampleCapabilities(const std::vector<int>* sampleCounts) { g_FakeSamples = sampleCounts; }

} // namespace NativeUI
