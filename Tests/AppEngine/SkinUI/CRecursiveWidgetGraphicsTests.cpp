/*
 * Checks that a graphics object wrapped around a native widget is only a view of that widget.
 * Size, transparency and the size event are compared with the widget's own, and drawing must put
 * the widget's pixels on a bitmap. Each test builds its widget in a fresh native view, which is
 * released when the test's scope ends.
 */
#include <gtest/gtest.h>

#include "AppEngine/SkinUI/CRecursiveWidgetGraphics.h"
#include "Graphics/CBitmap.h"
#include "Graphics/IDrawSurface.h"
#include "Platform/NativeUI/NativeView.h"
#include "Tests/GUI/RecordingWidget.h"

#include <cstdint>
#include <memory>

namespace Corvel::AppEngine
{
namespace
{

// A 30 x 20 native widget painted by a drawer, in a view of its own.
struct SNativeWidget
{
    explicit SNativeWidget(bool background) : drawer(background, Core::CColor(255, 0, 0)), widget(false, &drawer)
    {
        host = NativeUI::NativeUICreateView(CGRect{{0, 0}, {100, 100}});
        widget.Create(host);
        widget.SetSize(Core::C2DSize(30, 20));
        drawer.SetSize(Core::C2DSize(30, 20));
    }
    ~SNativeWidget()
    {
        // The widget's native object goes first, while the view that hosts it still exists; the
        // release then gives up the view made in the constructor.
        widget.DestroyNativeObject();
        NativeUI::objc_msgSend(host, NativeUI::sel_registerName("release"));
    }
    SNativeWidget(const SNativeWidget&) = delete;
    SNativeWidget& operator=(const SNativeWidget&) = delete;

    // Declared before the widget, which is constructed with its address and is destroyed before
    // it.
    Corvel::Test::CRectsDrawer drawer;
    Corvel::Test::CRecordingWidget widget;
    NativeUI::id host = nullptr;
};

TEST(CRecursiveWidgetGraphics, HasTheWidgetsSizeAndTransparencyAndResizesTheWidget)
{
    for (const bool background : {true, false})
    {
        SCOPED_TRACE(background);
        SNativeWidget native(background);
        CRecursiveWidgetGraphics graphics(native.widget);
        EXPECT_EQ(graphics.GetSize(), Core::C2DSize(30, 20));
        EXPECT_EQ(graphics.IsTransparent(), !background);
        graphics.SetSize(Core::C2DSize(12, 8));
        EXPECT_EQ(native.widget.GetSize(), Core::C2DSize(12, 8));
        EXPECT_EQ(&graphics.GetSizeChangedEvent(), &native.widget.GetSizeChangedEvent());
    }
}

TEST(CRecursiveWidgetGraphics, DrawsTheWidgetItself)
{
    SNativeWidget native(true);
    CRecursiveWidgetGraphics graphics(native.widget);
    Graphics::CDIBBitmap bitmap(Core::C2DSize(40, 30), 32);
    {
        // The surface is destroyed at the end of this block, so drawing is over before the pixels
        // are read.
        std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
        graphics.Draw(*surface);
    }
    const auto* pixels = static_cast<const std::uint32_t*>(bitmap.GetPixels());
    // A pixel's index is y * 40 + x: 5 * 40 + 5 is (5, 5), inside the 30 x 20 widget, and 25 * 40
    // + 35 is (35, 25), outside it. The mask leaves out the top byte.
    EXPECT_EQ(pixels[5 * 40 + 5] & 0xFFFFFFu, 0xFF0000u) << "inside the widget";
    EXPECT_NE(pixels[25 * 40 + 35] & 0xFFFFFFu, 0xFF0000u) << "outside the widget";
    EXPECT_GE(native.drawer.draws, 1);
}

} // namespace
} // namespace Corvel::AppEngine
