#pragma once
// "NSOpenGLView", "NSOpenGLPixelFormat" and "NSOpenGLContext" over EGL: each view's context
// renders offscreen into a pbuffer of the view's size in whole pixels (Mesa's software
// renderer through the surfaceless platform), with a compatibility context for fixed-function
// GL. "flushBuffer" reads the pixels back into the view's part of the window backing being
// drawn, scaled to the window's scale; "reshape" comes on the first display and on every
// change of that size.
#include <cstdint>
#include <vector>

#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

// The platform's pixel-format attribute list: zero-terminated, each attribute followed by
// its value where it takes one.
using NSOpenGLPixelFormatAttribute = std::uint32_t;
enum : NSOpenGLPixelFormatAttribute {
    NSOpenGLPFADoubleBuffer = 5,
    NSOpenGLPFAColorSize = 8,
    NSOpenGLPFAAlphaSize = 11,
    NSOpenGLPFADepthSize = 12,
    NSOpenGLPFAStencilSize = 13,
    NSOpenGLPFASampleBuffers = 55,
    NSOpenGLPFASamples = 56,
    NSOpenGLPFANoRecovery = 72,
    NSOpenGLPFAAccelerated = 73,
};

Class NativeUIOpenGLViewClass();
Class NativeUIOpenGLPixelFormatClass();
Class NativeUIOpenGLContextClass();

// A new pixel format (count 1) for the attributes, null when the renderer offers none.
id NativeUICreateOpenGLPixelFormat(const NSOpenGLPixelFormatAttribute* attributes);

// The context current on this thread ("currentContext"), null when none; "clearCurrentContext".
id NativeUICurrentOpenGLContext();
void NativeUIClearCurrentOpenGLContext();

// Tests: while set, formats are accepted only for these sample counts (0 for none) and report
// the count asked for, as a renderer with those capabilities would; null restores the renderer's.
void NativeUISetOpenGLSampleCapabilities(const std::vector<int>* sampleCounts);

} // namespace NativeUI
