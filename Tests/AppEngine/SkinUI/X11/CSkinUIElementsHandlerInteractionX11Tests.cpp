/*
 * Sends pointer, button and key input through the X server to a skin element's widget and checks
 * the values and events the element publishes. SetUp builds the element with its interaction
 * attributes first, then hosts its widget in a window through an adapter. Input goes out on the
 * separate connection m_Input, and the test waits by pumping the layer until a published value
 * changes. The steps of the test build on each other: the click gives the focus that the later key
 * presses need.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <memory>
#include <string>

#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "GUI/CLightWidgetAdapter.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/AppEngine/SkinUI/AttributesFixture.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "Tests/Support/CEventCounter.h"
#include "X11/LayerLoop.h"
#include "X11/XTestInput.h"

using namespace Corvel;
using namespace NativeUI;
namespace CT = Corvel::Test;

namespace
{

// A window at (100, 100) whose content is an adapter over the element's light widget, the
// element built with "scaling" 2 and the key and mouse objects the skin refers to.
class CSkinUIInteractionX11 : public CT::CLayerDisplayTest
{
protected:
    void SetUp() override
    {
        CT::CLayerDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Input = XOpenDisplay(m_Server.GetDisplayName().c_str());
        ASSERT_NE(m_Input, nullptr);
        ASSERT_TRUE(CT::HasXTest(m_Input)) << "the test's Xvfb has no XTest extension";

        m_Skin = std::make_unique<CT::SAttributesFixture>();
        // The objects are asked for before ApplyWidgetInteraction builds the element that supplies
        // them.
        m_Skin->Require({"k.key_pressed", "k.key_pressed.characters", "k.mouse_position.x", "k.mouse_position.y",
                         "k.mouse_down"});
        m_Skin->handler.SetScaling(2.0);
        m_Skin->widget.graphics.SetSize(Core::C2DSize(400, 200));
        ASSERT_TRUE(m_Skin->handler.ApplyWidgetInteraction(
            m_Skin->widget, CT::Attributes({{"id", "k"}, {"handled_keys", "Enter;Esc;a"}, {"accept_focus", "1"}}),
            true, nullptr));

        // One point is then one pixel, so window positions and the server's pointer positions use
        // the same units.
        NativeUISetBackingScaleOverride(1);
        const double screenHeight = NativeUIMainScreenFrame().size.height;
        // The frame's origin is the bottom left of the screen, while X counts from the top. On a
        // screen 768 high the y is 468, the top edge is at 668, and that is 100 below the top of
        // the screen.
        m_Window = NativeUICreateWindow(NativeUIWindowClass(), CGRect{{100, screenHeight - 100 - 200}, {400, 200}},
                                        NSWindowStyleMaskTitled);
        ASSERT_NE(m_Window, nullptr);
        m_Adapter = std::make_unique<GUI::CLightWidgetAdapter>(&m_Skin->widget, 0);
        ASSERT_TRUE(m_Adapter->IsConstructed());
        ASSERT_TRUE(m_Adapter->Create(objc_msgSend<id>(m_Window, sel_registerName("contentView"))));
        objc_msgSend<void, id>(m_Window, sel_registerName("makeKeyAndOrderFront:"), nullptr);
        Pump();
    }

    void TearDown() override
    {
        // The model lets go of the widget's events while the widget still has its host.
        m_Adapter.reset();
        m_Skin.reset();
        if (m_Window != nullptr)
            objc_msgSend(m_Window, sel_registerName("release"));
        // The override is set by a free function and would outlast the fixture, so it is put back
        // to 0 here.
        NativeUISetBackingScaleOverride(0);
        if (m_Input != nullptr)
            XCloseDisplay(m_Input);
        CT::CLayerDisplayTest::TearDown();
    }

    void Pump()
    {
        XSync(m_Input, False);
        CT::DrainLayer();
    }

    double Value(const char* name)
    {
        auto* param = m_Skin->ConstParam(name);
        // A missing parameter reads as -1, which none of the expected values equals, so it fails a
        // comparison instead of crashing.
        return param != nullptr ? param->GetValue() : -1;
    }

    Display* m_Input = nullptr;
    id m_Window = nullptr;
    std::unique_ptr<CT::SAttributesFixture> m_Skin;
    // Built over the address of the widget inside m_Skin, and reset before m_Skin in TearDown.
    std::unique_ptr<GUI::CLightWidgetAdapter> m_Adapter;
};

} // namespace

TEST_F(CSkinUIInteractionX11, ThePointerAndTheKeyboardOfTheServerReachTheElementsObjects)
{
    // The point is (100, 40) inside the window, and the scaling of 2 halves it to the published
    // position (50, 20).
    ASSERT_TRUE(CT::MovePointer(m_Input, 100 + 100, 100 + 40));
    ASSERT_TRUE(CT::PumpLayerUntil([&] { return Value("k.mouse_position.y") == 20.0; }))
        << Value("k.mouse_position.x") << ", " << Value("k.mouse_position.y");
    EXPECT_EQ(Value("k.mouse_position.x"), 50.0);

    // A click gives the widget the keyboard focus; the second button joins the first.
    ASSERT_TRUE(CT::PressButton(m_Input, 1, true));
    // The value is a sum over the held buttons: button 1 counts 1 and button 3 counts 2, so both
    // together give 3, and releasing button 3 leaves 1.
    ASSERT_TRUE(CT::PumpLayerUntil([&] { return Value("k.mouse_down") == 1.0; }));

    ASSERT_TRUE(CT::PressButton(m_Input, 3, true));
    EXPECT_TRUE(CT::PumpLayerUntil([&] { return Value("k.mouse_down") == 3.0; }));
    ASSERT_TRUE(CT::PressButton(m_Input, 3, false));
    EXPECT_TRUE(CT::PumpLayerUntil([&] { return Value("k.mouse_down") == 1.0; }));
    ASSERT_TRUE(CT::PressButton(m_Input, 1, false));
    EXPECT_TRUE(CT::PumpLayerUntil([&] { return Value("k.mouse_down") == 0.0; })) << Value("k.mouse_down");
    // Keys reach the widget through the focus, so typing waits until it has arrived.
    ASSERT_TRUE(CT::PumpLayerUntil([&] { return m_Skin->widget.HasFocus(); }));

    Core::IEventProvider* pressed = m_Skin->Event("k.key_pressed");
    ASSERT_NE(pressed, nullptr);
    // Counts from here on, so the clicks above play no part in it.
    CT::CEventCounter fired(*pressed);
    auto* characters = m_Skin->ConstString("k.key_pressed.characters");
    ASSERT_NE(characters, nullptr);
    ASSERT_TRUE(CT::TypeKey(m_Input, XK_a));
    ASSERT_TRUE(CT::PumpLayerUntil([&] { return fired.Count() == 1; }));
    EXPECT_STREQ(characters->GetValue(), "a");
    // A character key is told by its characters, "a", with the key value 0. Escape below is the
    // reverse: key value 4 and empty characters.
    EXPECT_EQ(Value("k.key_pressed.key"), 0.0);

    // b is not among the handled keys "Enter;Esc;a" and must not fire. It is typed before Escape,
    // so a wrong event for it would come first and end the wait early.
    ASSERT_TRUE(CT::TypeKey(m_Input, XK_b));
    ASSERT_TRUE(CT::TypeKey(m_Input, XK_Escape));
    ASSERT_TRUE(CT::PumpLayerUntil([&] { return fired.Count() >= 2; }));
    // Lets a late third event arrive before the count is compared with exactly 2, one for a and
    // one for Escape.
    Pump();
    EXPECT_EQ(fired.Count(), 2);
    EXPECT_EQ(Value("k.key_pressed.key"), 4.0);
    EXPECT_STREQ(characters->GetValue(), "");
}
