#include <gtest/gtest.h>

#include <memory>

#include "GUI/CBitmapLightWidget.h"
#include "LightWidgetFakes.h"
#include "Tests/Graphics/ImageResourceFakes.h"

using namespace Corvel;
using Core::C2DSize;
using GUI::LightWidgets::CBitmapLightWidget;
namespace CT = Corvel::Test;

TEST(CBitmapLightWidget, ItTakesItsPicturesSizeAndDrawsIt)
{
    CBitmapLightWidget widget;
    CT::CTestLightWidget parent(C2DSize(20, 20), 0, 0, 1);
    parent.AddChild(&widget, 0, nullptr);
    widget.SetPosition(Core::C2DPoint(2, 2));
    widget.GetImage().SetImage(
        new CorvelTest::BitmapResource(CorvelTest::MakeQuadrantBitmap(8, 6, 0xFFFF0000u, 0xFF00FF00u, 0xFF00FF00u,
                                                                       0xFFFF0000u)),
        nullptr);
    widget.GetImage().FitToImage();
    EXPECT_EQ(widget.GetSize(), C2DSize(8, 6));
    std::unique_ptr<Graphics::CDIBBitmap> picture(CT::DrawIntoBitmap(*parent.GetRecursiveGraphics(), C2DSize(20, 20)));
    EXPECT_EQ(CT::PixelAt(*picture, 3, 3), 0xFFFF0000u);
    EXPECT_EQ(CT::PixelAt(*picture, 8, 3), 0xFF00FF00u);
    EXPECT_EQ(CT::PixelAt(*picture, 15, 15), 0xFF0000FFu) << "the parent around it";
    parent.RemoveChild(&widget);
}
