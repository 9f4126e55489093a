#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <cairo.h>

#include "GUI/CWidgetRecursiveDrawer.h"
#include "Graphics/CairoGlue.h"
#include "Graphics/IAdaptedDrawSurface.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawTransform.h"
#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Tests/GUI/RecordingWidget.h"
#include "Tests/GUI/TestViews.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace NativeUI;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Core::CColor;
using Corvel::Test::CRecordingWidget;
using Corvel::Test::CRectsDrawer;

namespace {

constexpr int kWidth = 100, kHeight = 60;

// A bitmap of the parent's size that a surface draws into top-down, as a view's drawing does.
class CBitmap
{
public:
    CBitmap()
    {
        CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
        m_Context = CGBitmapContextCreate(nullptr, kWidth, kHeight, 8, kWidth * 4, rgb, 0x2002);
        CGColorSpaceRelease(rgb);
    }
    ~CBitmap() { CGContextRelease(m_Context); }

    // place: moves and clips the surface first, in its user space.
    void Draw(id view, const std::function<void(Graphics::IDrawSurface&)>& place = {})
    {
        CGContextSaveGState(m_Context);
        CGContextTranslateCTM(m_Context, 0, kHeight);
        CGContextScaleCTM(m_Context, 1, -1);
        std::unique_ptr<Graphics::IAdaptedDrawSurface> surface(
            Graphics::CreateAdaptedDrawSurface(m_Context, kWidth, kHeight));
        ASSERT_NE(surface, nullptr);
        if (place)
            place(*surface);
        CWidgetRecursiveDrawer::DrawView(view, *surface);
        surface->DetachNativeContext();
        surface.reset();
        CGContextRestoreGState(m_Context);
    }

    void Save(const char* name) const
    {
        const std::string folder = std::getenv("CORVEL_TEST_TMP") ? std::getenv("CORVEL_TEST_TMP") : "/tmp";
        cairo_surface_t* surface = CGBitmapContextCreateCairoSurface(m_Context);
        cairo_surface_write_to_png(surface, (folder + "/" + name).c_str());
        cairo_surface_destroy(surface);
    }

    std::uint32_t Pixel(int x, int y) const
    {
        const auto* row = static_cast<const unsigned char*>(CGBitmapContextGetData(m_Context)) +
                          y * CGBitmapContextGetBytesPerRow(m_Context);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }

private:
    CGContextRef m_Context = nullptr;
};

// White parent with a red child at (10, 15) and a hidden blue child at (50, 5).
struct CTree
{
    CTree()
    {
        root = views.Make(CGRect{{0, 0}, {200, 100}});
        Place(parent, root, {0, 0}, {kWidth, kHeight});
        Place(child, parent.GetNativeObject(), {10, 15}, {30, 20});
        Place(hidden, parent.GetNativeObject(), {50, 5}, {20, 20});
        hidden.SetVisible(false);
    }
    static void Place(CWidget& widget, void* in, C2DPoint position, C2DSize size)
    {
        widget.SetPosition(position);
        widget.SetSize(size);
        widget.Create(in);
    }

    Test::CViews views;
    id root = nullptr;
    CRectsDrawer white{true, CColor(255, 255, 255)};
    CRectsDrawer red{true, CColor(255, 0, 0)};
    CRectsDrawer blue{true, CColor(0, 0, 255)};
    CRecordingWidget parent{false, &white}, child{false, &red}, hidden{false, &blue};
};

} // namespace

TEST(CWidgetRecursiveDrawer, AnOpaqueTreeIsDrawnByItsDrawersWithShownChildrenAtTheirPlaces)
{
    CTree tree;
    CBitmap bitmap;
    bitmap.Draw(static_cast<id>(tree.parent.GetNativeObject()));
    bitmap.Save("CWidgetRecursiveDrawer_direct.png");
    const struct
    {
        int x, y;
        std::uint32_t colour;
    } probes[] = {{5, 5, 0xFFFFFF}, {10, 15, 0xFF0000}, {39, 34, 0xFF0000}, {40, 34, 0xFFFFFF},
                  {10, 35, 0xFFFFFF}, {55, 10, 0xFFFFFF}, {99, 59, 0xFFFFFF}};
    for (const auto& probe : probes)
        EXPECT_EQ(bitmap.Pixel(probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
    EXPECT_EQ(tree.blue.draws, 0);
}

TEST(CWidgetRecursiveDrawer, ATranslucentWidgetWithChildrenIsDrawnFromItsSnapshotAlike)
{
    CTree direct, translucent;
    translucent.parent.SetOpacity(0.5f);
    CBitmap expected, snapshot;
    expected.Draw(static_cast<id>(direct.parent.GetNativeObject()));
    const int drawsBefore = translucent.white.draws;
    snapshot.Draw(static_cast<id>(translucent.parent.GetNativeObject()));
    snapshot.Save("CWidgetRecursiveDrawer_snapshot.png");
    // The snapshot renders the views themselves, through their drawing.
    EXPECT_GT(translucent.white.draws, drawsBefore);
    int worst = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(static_cast<int>((expected.Pixel(x, y) >> shift) & 0xFF) -
                                                 static_cast<int>((snapshot.Pixel(x, y) >> shift) & 0xFF)));
    EXPECT_LE(worst, 1);
    EXPECT_EQ(snapshot.Pixel(20, 20), 0xFF0000u);
}

TEST(CWidgetRecursiveDrawer, ASnapshotOnAMovedOrScaledSurfaceIsClippedWhereTheDirectDrawingIs)
{
    const struct
    {
        const char* name;
        double dx, dy, sx, sy;
    } placements[] = {{"translated", 40, 20, 1, 1}, {"scaled", 0, 0, 2, 2}, {"both", 30, 10, 2, 1}};
    for (const auto& placement : placements)
    {
        // Clipped to the parent's top left 25 x 20 in its own units, after the move.
        auto place = [&](Graphics::IDrawSurface& surface) {
            surface.GetTransform().Translate(placement.dx, placement.dy);
            surface.GetTransform().Scale(placement.sx, placement.sy);
            surface.GetPath().Clear();
            surface.GetPath().Rectangle(0, 0, 25, 20);
            surface.ClipWithPath();
            surface.GetPath().Clear();
        };
        CTree direct, translucent;
        translucent.parent.SetOpacity(0.5f);
        CBitmap expected, snapshot;
        expected.Draw(static_cast<id>(direct.parent.GetNativeObject()), place);
        snapshot.Draw(static_cast<id>(translucent.parent.GetNativeObject()), place);
        snapshot.Save((std::string("CWidgetRecursiveDrawer_snapshot_") + placement.name + ".png").c_str());
        // Where something was drawn, not its colours: a scaled snapshot is a resampled bitmap.
        int drawn = 0, misplaced = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const bool inDirect = expected.Pixel(x, y) != 0;
                drawn += inDirect ? 1 : 0;
                misplaced += inDirect != (snapshot.Pixel(x, y) != 0) ? 1 : 0;
            }
        EXPECT_GT(drawn, 0) << placement.name << ": the clip left something to draw";
        EXPECT_LT(drawn, kWidth * kHeight) << placement.name << ": the clip held something back";
        EXPECT_EQ(misplaced, 0) << placement.name;
    }
}

TEST(CWidgetRecursiveDrawer, ANullViewDrawsNothingAndTheDrawerAsksItsWidgetForHits)
{
    CTree tree;
    CBitmap bitmap;
    bitmap.Draw(nullptr);
    EXPECT_EQ(bitmap.Pixel(5, 5), 0u);
    EXPECT_TRUE(tree.parent.GetRecursiveDrawer().HitTest(C2DPoint(5, 5)));
    EXPECT_FALSE(tree.parent.GetRecursiveDrawer().HitTest(C2DPoint(kWidth + 5, 5)));
}
