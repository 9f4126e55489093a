// A 400 x 300 frame of the 3D view's demonstration scene drawn by its view and read back
// into the window's backing, against the same OpenGL calls made directly on an EGL pbuffer
// of the same size and configuration followed by one glReadPixels: goal at most 1.5x.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Bench/GUI/CBenchDisplay.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "DataModel/GUIWidgets/COpenGLWidget.h"
#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeOpenGL.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/GUI/X11/CParentedWindow.h"

namespace {

using namespace Corvel;
using namespace NativeUI;

constexpr int kViewWidth = 400, kViewHeight = 300;

SEL Sel(const char* name) { return sel_registerName(name); }

// The yardstick's own pbuffer and compatibility context, with the view's configuration
// (four samples, the deepest depth).
class CPlainPbuffer
{
public:
    CPlainPbuffer()
    {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        m_Display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (eglInitialize(m_Display, nullptr, nullptr) != EGL_TRUE)
            return;
        const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8,
                                 EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24,
                                 EGL_SAMPLE_BUFFERS, 1, EGL_SAMPLES, 4, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (eglChooseConfig(m_Display, wanted, &config, 1, &count) != EGL_TRUE || count < 1)
            return;
        const EGLint size[] = {EGL_WIDTH, kViewWidth, EGL_HEIGHT, kViewHeight, EGL_NONE};
        m_Surface = eglCreatePbufferSurface(m_Display, config, size);
        eglBindAPI(EGL_OPENGL_API);
        const EGLint profile[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
        m_Context = eglCreateContext(m_Display, config, EGL_NO_CONTEXT, profile);
    }
    ~CPlainPbuffer()
    {
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_Context != EGL_NO_CONTEXT)
            eglDestroyContext(m_Display, m_Context);
        if (m_Surface != EGL_NO_SURFACE)
            eglDestroySurface(m_Display, m_Surface);
    }
    bool MakeCurrent() { return eglMakeCurrent(m_Display, m_Surface, m_Surface, m_Context) == EGL_TRUE; }
    bool IsReady() const { return m_Context != EGL_NO_CONTEXT && m_Surface != EGL_NO_SURFACE; }

private:
    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLSurface m_Surface = EGL_NO_SURFACE;
    EGLContext m_Context = EGL_NO_CONTEXT;
};

void BM_DemonstrationFrame(benchmark::State& state)
{
    Bench::CBenchDisplay display(state);
    if (!display.IsReady())
        return;
    Test::CParentedWindow window(Core::C2DSize(kViewWidth, kViewHeight), 0, 0);
    GUI::OpenGL::COpenGLWidget view;
    view.SetSize(Core::C2DSize(kViewWidth, kViewHeight));
    view.SetDefaultTz(-6.0f);
    view.ResetView();
    if (!window.IsReady() || !view.CreateInWidget(&window.parent)) {
        state.SkipWithError("no OpenGL view");
        return;
    }
    // The first display reshapes the view; later frames draw only.
    window.Display();
    id glView = static_cast<id>(view.GetNativeObject());
    CGContextRef backing = NativeUIWindowContext(window.window);
    const CGRect bounds = objc_msgSend<CGRect>(glView, Sel("bounds"));

    CPlainPbuffer plain;
    if (!plain.IsReady() || !plain.MakeCurrent()) {
        state.SkipWithError("no EGL pbuffer");
        return;
    }
    // The view's set-up, by hand.
    glViewport(0, 0, kViewWidth, kViewHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, float(kViewWidth) / float(kViewHeight), double(0.1f), 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_POLYGON_SMOOTH);
    glEnable(GL_MULTISAMPLE);
    GUI::OpenGL::COpenGLWidget scene; // the same calls, made on the plain pbuffer
    scene.SetTz(-6.0f);
    std::vector<std::uint32_t> pixels(std::size_t(kViewWidth) * kViewHeight);
    NativeUIClearCurrentOpenGLContext();

    auto drawOurs = [&] {
        NativeUIDrawViewTree(glView, bounds, backing, 1.0);
        benchmark::ClobberMemory();
    };
    auto drawPlain = [&] {
        plain.MakeCurrent();
        scene.DrawGL();
        glReadPixels(0, 0, kViewWidth, kViewHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
        NativeUIClearCurrentOpenGLContext();
    };
    // The view's frame in the backing (rows top down, 32-bit words 0xAARRGGBB) is the
    // plain frame read back (rows bottom up, bytes R, G, B, A), within a level, wherever
    // the plain frame is opaque: elsewhere the window's background shows through the view.
    drawOurs();
    drawPlain();
    {
        const auto* rows = static_cast<const unsigned char*>(CGBitmapContextGetData(backing));
        const std::size_t stride = CGBitmapContextGetBytesPerRow(backing);
        int largest = 0;
        bool lit = false;
        for (int y = 0; y < kViewHeight; ++y)
            for (int x = 0; x < kViewWidth; ++x) {
                std::uint32_t word = 0;
                std::memcpy(&word, rows + std::size_t(y) * stride + 4 * std::size_t(x), 4);
                const std::uint32_t theirs = pixels[std::size_t(kViewHeight - 1 - y) * kViewWidth + std::size_t(x)];
                if ((theirs >> 24) != 0xFF)
                    continue;
                lit = true;
                const int ours[3] = {int(word >> 16 & 0xFF), int(word >> 8 & 0xFF), int(word & 0xFF)};
                for (int c = 0; c < 3; ++c)
                    largest = std::max(largest, std::abs(ours[c] - int(theirs >> (8 * c) & 0xFF)));
            }
        state.counters["yardstick_max_channel_difference"] = largest;
        if (!Bench::CheckSameResult(state, lit && largest <= 1, "the view and the plain pbuffer drew different frames")) {
            view.DestroyNativeObject();
            return;
        }
    }
    Bench::CPairedTimes times("plain_pbuffer", 8);
    times.Run(state, drawOurs, drawPlain);
    view.DestroyNativeObject();
}
BENCHMARK(BM_DemonstrationFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace
