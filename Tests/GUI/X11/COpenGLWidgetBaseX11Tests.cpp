#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <GL/gl.h>
#include <cairo.h>
#include <string>
#include <vector>

#include "GUI/COpenGLWidgetBase.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeOpenGL.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/GUI/X11/CParentedWindow.h"
#include "Tests/GUI/TestPictures.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"

using namespace Corvel;
using namespace NativeUI;
using Core::C2DSize;
using Corvel::Test::PicturePath;
using Corvel::Test::PixelAt;

namespace {

using NativeUI::Detail::Sel;

// Clears to one colour and records what the view asked of it, with the size of the surface
// current when InitGL came.
class CRecordingGLWidget : public GUI::OpenGL::COpenGLWidgetBase
{
public:
    void InitGL() override
    {
        EGLint width = 0, height = 0;
        EGLDisplay display = eglGetCurrentDisplay();
        eglQuerySurface(display, eglGetCurrentSurface(EGL_DRAW), EGL_WIDTH, &width);
        eglQuerySurface(display, eglGetCurrentSurface(EGL_DRAW), EGL_HEIGHT, &height);
        initSizes.push_back(C2DSize(width, height));
        glViewport(0, 0, width, height);
    }
    void DrawGL() override
    {
        ++draws;
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    std::vector<C2DSize> initSizes;
    int draws = 0;
};

class COpenGLWidgetBaseX11 : public Corvel::Test::CLayerDisplayTest
{
protected:
    void TearDown() override
    {
        NativeUISetOpenGLSampleCapabilities(nullptr);
        m_Widget.reset();
        m_Window.reset();
        Corvel::Test::CLayerDisplayTest::TearDown();
    }

    // A window of the given size whose content holds a plain parent widget, and the GL widget
    // at (10, 10).
    void MakeWidget(C2DSize windowSize, C2DSize size)
    {
        m_Window = std::make_unique<Corvel::Test::CParentedWindow>(windowSize, 50, 50);
        ASSERT_TRUE(m_Window->IsReady());
        m_Parent = &m_Window->parent;
        m_Widget = std::make_unique<CRecordingGLWidget>();
        m_Widget->SetPosition(Core::C2DPoint(10, 10));
        m_Widget->SetSize(size);
    }

    void Display() { m_Window->Display(); }

    int ViewSamples()
    {
        id format = objc_msgSend<id>(static_cast<id>(m_Widget->GetNativeObject()), Sel("pixelFormat"));
        std::int32_t samples = -1;
        objc_msgSend<void, std::int32_t*, NSOpenGLPixelFormatAttribute, std::int32_t>(
            format, Sel("getValues:forAttribute:forVirtualScreen:"), &samples, NSOpenGLPFASamples, 0);
        return samples;
    }

    std::unique_ptr<Corvel::Test::CParentedWindow> m_Window;
    GUI::CWidget* m_Parent = nullptr;
    std::unique_ptr<CRecordingGLWidget> m_Widget;
};

struct CCapabilityCase
{
    std::vector<int> offered;
    int expectedSamples;
};

class COpenGLWidgetBasePixelFormat : public COpenGLWidgetBaseX11,
                                     public ::testing::WithParamInterface<CCapabilityCase>
{
};

TEST_P(COpenGLWidgetBasePixelFormat, TheViewTakesTheFirstFormatTheRendererAccepts)
{
    const std::vector<int> offered = GetParam().offered;
    NativeUISetOpenGLSampleCapabilities(&offered);
    MakeWidget(C2DSize(100, 80), C2DSize(40, 30));
    ASSERT_TRUE(m_Widget->CreateInWidget(m_Parent));
    EXPECT_EQ(ViewSamples(), GetParam().expectedSamples);
    EXPECT_NE(objc_msgSend<id>(static_cast<id>(m_Widget->GetNativeObject()), Sel("openGLContext")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Capabilities, COpenGLWidgetBasePixelFormat,
                         ::testing::Values(CCapabilityCase{{0, 2, 4}, 4}, CCapabilityCase{{0, 2}, 2},
                                           CCapabilityCase{{0}, 0}));

TEST_F(COpenGLWidgetBaseX11, WithoutAnyFormatTheViewHasNoContextAndAReshapeCallsNoInitGL)
{
    const std::vector<int> none{8};
    NativeUISetOpenGLSampleCapabilities(&none);
    MakeWidget(C2DSize(100, 80), C2DSize(40, 30));
    ASSERT_TRUE(m_Widget->CreateInWidget(m_Parent));
    EXPECT_EQ(objc_msgSend<id>(static_cast<id>(m_Widget->GetNativeObject()), Sel("openGLContext")), nullptr);
    Display();
    EXPECT_TRUE(m_Widget->initSizes.empty());
    EXPECT_EQ(m_Widget->draws, 0);
    EXPECT_STREQ(m_Widget->GetGLVendor(), "");
}

TEST_F(COpenGLWidgetBaseX11, TheRealRendererGivesAFormatAndRecordsItsSampleCount)
{
    MakeWidget(C2DSize(100, 80), C2DSize(40, 30));
    ASSERT_TRUE(m_Widget->CreateInWidget(m_Parent));
    const int samples = ViewSamples();
    RecordProperty("samples", samples);
    EXPECT_TRUE(samples == 0 || samples == 2 || samples == 4) << samples;
}

TEST_F(COpenGLWidgetBaseX11, DriverTextsAreEmptyBeforeCreationAndTheRenderersAfter)
{
    MakeWidget(C2DSize(100, 80), C2DSize(40, 30));
    EXPECT_STREQ(m_Widget->GetGLVendor(), "");
    EXPECT_STREQ(m_Widget->GetGLRenderer(), "");
    EXPECT_STREQ(m_Widget->GetGLVersion(), "");
    ASSERT_TRUE(m_Widget->CreateInWidget(m_Parent));
    // The texts are the ones the view's own context answers.
    ASSERT_TRUE(m_Widget->MakeGLContextCurrent());
    const std::string vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    GUI::OpenGL::COpenGLWidgetBase::ClearGLContext();
    EXPECT_FALSE(vendor.empty());
    EXPECT_EQ(m_Widget->GetGLVendor(), vendor);
    EXPECT_EQ(m_Widget->GetGLRenderer(), renderer);
    EXPECT_EQ(m_Widget->GetGLVersion(), version);
    EXPECT_NE(version.find("Mesa"), std::string::npos) << version;
    // Creation leaves no context current.
    EXPECT_EQ(NativeUICurrentOpenGLContext(), nullptr);
}

TEST_F(COpenGLWidgetBaseX11, EveryReshapeCallsInitGLOnceWithTheContextAtTheViewsNewSize)
{
    MakeWidget(C2DSize(200, 160), C2DSize(40, 30));
    ASSERT_TRUE(m_Widget->CreateInWidget(m_Parent));
    EXPECT_TRUE(m_Widget->initSizes.empty());
    Display();
    ASSERT_EQ(m_Widget->initSizes.size(), 1u);
    EXPECT_EQ(m_Widget->initSizes[0], C2DSize(40, 30));
    Display();
    EXPECT_EQ(m_Widget->initSizes.size(), 1u);
    m_Widget->SetSize(C2DSize(64, 48));
    ASSERT_EQ(m_Widget->initSizes.size(), 2u);
    EXPECT_EQ(m_Widget->initSizes[1], C2DSize(64, 48));
    Display();
    EXPECT_EQ(m_Widget->initSizes.size(), 2u);
    EXPECT_GE(m_Widget->draws, 3);
}

class COpenGLWidgetBaseScale : public COpenGLWidgetBaseX11, public ::testing::WithParamInterface<int>
{
};

TEST_P(COpenGLWidgetBaseScale, TheFrameDrawnShowsInTheViewsPartOfTheWindowBacking)
{
    const int scale = GetParam();
    NativeUISetBackingScaleOverride(scale);
    MakeWidget(C2DSize(100, 80), C2DSize(40, 30));
    ASSERT_TRUE(m_Widget->CreateInWidget(m_Parent));
    Display();
    NativeUISetBackingScaleOverride(0);
    cairo_surface_t* backing = m_Window->Backing();
    ASSERT_NE(backing, nullptr);
    ASSERT_EQ(cairo_image_surface_get_width(backing), 100 * scale);
    cairo_surface_write_to_png(backing, PicturePath(("COpenGLWidgetBaseX11_blue" + std::to_string(scale) + ".png").c_str()).c_str());
    // The view spans (10, 10) to (50, 40) in points.
    for (auto [x, y] : {std::pair{10, 10}, std::pair{49, 10}, std::pair{10, 39}, std::pair{49, 39}, std::pair{30, 25}})
        EXPECT_EQ(PixelAt(backing, x * scale + scale - 1, y * scale + scale - 1), 0x0000FFu) << x << "," << y;
    for (auto [x, y] : {std::pair{9, 25}, std::pair{50, 25}, std::pair{30, 9}, std::pair{30, 40}})
        EXPECT_NE(PixelAt(backing, x * scale, y * scale), 0x0000FFu) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Scales, COpenGLWidgetBaseScale, ::testing::Values(1, 2));

} // namespace
