/*
 * Checks a light widget that shows a drawer as its background and runs a right-click action from
 * its mouse target. The first test follows the size and one drawn pixel while a background is set
 * and taken away. The second sends presses and clicks to the mouse target, and counts the action's
 * runs apart from the widget's own button events.
 */
#include "AppEngine/SkinUI/CInternalSkinLightWidget.h"

#include "DataModel/CAction.h"
#include "Graphics/CColorDrawer.h"
#include "Graphics/CairoDrawSurface.h"
#include "Tests/AppEngine/SkinUI/CClickEvent.h"
#include "Tests/AppEngine/SkinUI/DrawnPixel.h"
#include "Tests/GUI/FakeInputEvents.h"
#include "Tests/Support/CLambdaCommand.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <memory>

using namespace Corvel;
namespace CT = Corvel::Test;
using Corvel::AppEngine::CInternalSkinLightWidget;

using Corvel::Test::DrawnPixel;

TEST(CInternalSkinLightWidget, ItShowsItsBackgroundAndNothingWithoutOne)
{
    CInternalSkinLightWidget widget;
    EXPECT_EQ(widget.GetBackground(), nullptr);
    EXPECT_EQ(widget.GetGraphics()->GetSize(), Core::C2DSize(0, 0));
    widget.SetSize(Core::C2DSize(8, 6));
    EXPECT_EQ(DrawnPixel(widget, 8, 6, 3, 3), 0u);

    Graphics::CColorDrawer red(Core::CColor(255, 0, 0), true);
    widget.SetBackground(&red);
    EXPECT_EQ(widget.GetBackground(), &red);
    EXPECT_EQ(red.GetSize(), Core::C2DSize(8, 6)); // the widget's size goes with it
    EXPECT_EQ(widget.GetSize(), Core::C2DSize(8, 6));
    // The pixel reads as alpha, red, green, blue, so 0xFFFF0000 is opaque red and 0 is a pixel
    // left untouched.
    EXPECT_EQ(DrawnPixel(widget, 8, 6, 3, 3), 0xFFFF0000u);

    // The drawer is declared after the widget and destroyed before it, so the widget lets go of it
    // here.
    widget.SetBackground(nullptr);
    EXPECT_EQ(DrawnPixel(widget, 8, 6, 3, 3), 0u);
}

TEST(CInternalSkinLightWidget, AControlClickRunsTheRightClickActionAndPressesReachTheWidget)
{
    CInternalSkinLightWidget widget;
    int runs = 0;
    widget.SetRightClickAction(new DataModel::Objects::CAction(new CT::CLambdaCommand([&runs] { ++runs; })), 1);
    int buttonEvents = 0;
    struct CCount : Core::TIArgCommand<const GUI::IMouseEvent&>
    {
        int* count;
        void Execute(const GUI::IMouseEvent&) override { ++*count; }
    } counter;
    counter.count = &buttonEvents;
    widget.GetMouseButtonEvent().Connect(counter);

    GUI::IMouseTarget* target = widget.GetMouseTarget();
    CT::CClickEvent control(true);
    CT::CClickEvent plain(false);
    target->OnLeftButtonDown(control);
    EXPECT_EQ(buttonEvents, 1); // the widget's own handling still sees presses
    target->OnLeftClick(control);
    EXPECT_EQ(runs, 1);
    target->OnRightClick(plain);
    EXPECT_EQ(runs, 2);
    // Neither a right click nor a click with control held, so the count stays at 2.
    target->OnLeftClick(plain);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(buttonEvents, 1); // clicks stop at the skin's target
    EXPECT_NE(widget.GetRightClickAction(), nullptr);
    // The counter is destroyed before the widget, so it is disconnected while both exist.
    widget.GetMouseButtonEvent().DisconnectAll(&counter);
}
