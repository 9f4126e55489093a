#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "DataModel/IConstAction.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "GUI/ILightWidgetIterator.h"
#include "GUI/IMouseEvent.h"
#include "Platform/NativeUI/NativeDragging.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Tests/AppEngine/SkinUI/ParamSkinFixture.h"
#include "Tests/AppEngine/SkinUI/X11/CAdapterWindow.h"
#include "Tests/GUI/TestPictures.h"
#include "Tests/Support/CEventCounter.h"
#include "X11/CLayerInputTest.h"
#include "X11/MenuClicks.h"
#include "X11/WindowQueries.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <string>

using namespace Corvel;
namespace CT = Corvel::Test;

namespace
{

constexpr const char* kTwoParams = R"(<PARAM id="gain" min="-24" max="24" default="0"/>)"
                                   R"(<PARAM id="wide" min="-24" max="24" default="0"/>)";

// A skin under the suite's own X server, in a 200 x 100 window at (100, 100).
class SkinWidgetsX11 : public CT::CLayerInputTest
{
protected:
    // The window first, then the skin: its widgets join a tree that is already hosted.
    bool Show(const std::string& elements)
    {
        m_Window = std::make_unique<CT::CAdapterWindow>(m_Skin.root, Core::C2DSize(200, 100));
        if (!m_Window->IsReady() || !m_Skin.Load(elements, kTwoParams))
            return false;
        Pump();
        return true;
    }

    void TearDown() override
    {
        m_Window.reset();
        CT::CLayerInputTest::TearDown();
    }

    // A few passes: a drag's session reads the pointer after its own window moved.
    void Pump()
    {
        for (int pass = 0; pass < 5; ++pass)
        {
            XSync(m_Input, False);
            Drain();
        }
    }

    // Shows the source element beside a knob "to" on wide with the given drop attributes,
    // presses over the source (with Command held at the press when asked), moves over the
    // knob in a few steps and releases there: gain's value must arrive in wide by copy.
    void ExpectDragCopiesGainToWide(const std::string& source, const std::string& dropAttributes, bool command)
    {
        ASSERT_TRUE(Show("<ROW>" + source +
                         R"(<INVISIBLE_PARAM_KNOB id="to" param_id="wide" width="40" height="40" )"
                         R"(drop_target_ids="wide" )" +
                         dropAttributes + "/></ROW>"))
            << ::testing::PrintToString(m_Skin.Messages(0));
        GUI::ILightWidget* from = WidgetAt(0);
        GUI::ILightWidget* to = WidgetAt(1);
        ASSERT_NE(from, nullptr);
        ASSERT_NE(to, nullptr);
        ASSERT_NE(ScreenX(*from), ScreenX(*to));
        m_Skin.Gain().SetValue(-6.0);

        ASSERT_TRUE(CT::MovePointer(m_Input, ScreenX(*from), ScreenY(*from)));
        Pump();
        if (command)
            ASSERT_TRUE(CT::PressKey(m_Input, XK_Super_L, true));
        ASSERT_TRUE(CT::PressButton(m_Input, 1, true));
        Pump();
        // Command narrows the drag to every operation; only the press needs it.
        if (command)
            ASSERT_TRUE(CT::PressKey(m_Input, XK_Super_L, false));
        const int steps = 6;
        for (int step = 1; step <= steps; ++step)
        {
            ASSERT_TRUE(CT::MovePointer(m_Input, ScreenX(*from) + (ScreenX(*to) - ScreenX(*from)) * step / steps,
                                        ScreenY(*from)));
            Pump();
        }
        EXPECT_NE(NativeUI::NativeUICurrentDraggingSession(), nullptr);
        EXPECT_EQ(m_Skin.ConstParam("to.dropping")->GetValue(), 1.0);
        EXPECT_EQ(m_Skin.ConstParam("to.drop_operation")->GetValue(), 1.0);
        ASSERT_TRUE(CT::PressButton(m_Input, 1, false));
        Pump();

        EXPECT_EQ(NativeUI::NativeUICurrentDraggingSession(), nullptr);
        EXPECT_DOUBLE_EQ(m_Skin.Param("wide")->GetValue(), -6.0);
        EXPECT_DOUBLE_EQ(m_Skin.Gain().GetValue(), -6.0) << "a copy leaves the source";
        EXPECT_FALSE(m_Skin.skinData.IsCaptured());
    }

    GUI::ILightWidget* WidgetAt(std::size_t index)
    {
        std::unique_ptr<GUI::ILightWidgetIterator> it(m_Skin.root.CreateChildIterator());
        std::size_t i = 0;
        for (it->First(); !it->IsDone(); it->Next(), ++i)
            if (i == index)
                return it->Current();
        return nullptr;
    }

    // The centre of a 40 x 40 widget on the screen.
    static int ScreenX(GUI::ILightWidget& widget) { return 100 + widget.GetPosition().x + 20; }
    static int ScreenY(GUI::ILightWidget& widget) { return 100 + widget.GetPosition().y + 20; }

    CT::SParamSkin m_Skin;
    std::unique_ptr<CT::CAdapterWindow> m_Window;
};

TEST_F(SkinWidgetsX11, AClickOnAnActionButtonPopsThePopupMenuAsAnOverrideRedirectWindowAndAClickOnAnEntryRunsItsActionOnce)
{
    ASSERT_TRUE(Show(R"(<INVISIBLE_ACTION_BUTTON action_id="menu.Popup" width="40" height="40"/>)"
                     R"(<POPUP_MENU id="menu"><MENU_ITEM action_id="gain.ResetValue"/>)"
                     R"(<MENU_ITEM name="Other"/></POPUP_MENU>)"))
        << ::testing::PrintToString(m_Skin.Messages(0));
    GUI::ILightWidget* button = WidgetAt(0);
    ASSERT_NE(button, nullptr);
    CT::CEventCounter selected(*m_Skin.Event("menu.item_selected"));
    m_Skin.Gain().SetValue(12.0);
    CT::CEventCounter changes(m_Skin.Gain().GetValueChangedEvent());

    bool overrideRedirect = false;
    CT::CMenuOpened opened([&](NativeUI::id menu, unsigned long window) {
        XWindowAttributes attributes{};
        ASSERT_NE(XGetWindowAttributes(m_Input, window, &attributes), 0);
        overrideRedirect = attributes.override_redirect != 0;
        EXPECT_TRUE(CT::SaveWindowPNG(m_Input, window, CT::PicturePath("SkinWidgetsX11_popup.png")));
        EXPECT_TRUE(CT::ClickMenuItem(m_Input, menu, 0));
    });
    ASSERT_TRUE(CT::MovePointer(m_Input, ScreenX(*button), ScreenY(*button)));
    Pump();
    ASSERT_TRUE(CT::ClickButton(m_Input, 1));
    Pump();

    EXPECT_EQ(opened.opened, 1);
    EXPECT_TRUE(overrideRedirect);
    EXPECT_DOUBLE_EQ(m_Skin.Gain().GetValue(), 0.0);
    EXPECT_EQ(changes.Count(), 1) << "the entry's action ran once";
    EXPECT_EQ(selected.Count(), 1);
    EXPECT_FALSE(m_Skin.skinData.IsCaptured());
    EXPECT_FALSE(NativeUI::NativeUIIsTrackingMenu());
}

// A plain text carries the value as text.
TEST_F(SkinWidgetsX11, AParameterDraggedFromATextOntoAKnobCopiesItsValueAsText)
{
    ExpectDragCopiesGainToWide(R"(<TEXT value="Gain" width="40" height="40" drag_source_ids="gain" )"
                               R"(drag_operations="copy" drag_applicative_types="system::text"/>)",
                               R"(drop_applicative_types="system::text")", false);
}

// Command at the press leaves the knob's own drag alone; the parameter travels under its own
// private type.
TEST_F(SkinWidgetsX11, AKnobDraggedWithCommandOntoAnotherKnobCopiesItsParametersValue)
{
    ExpectDragCopiesGainToWide(R"(<INVISIBLE_PARAM_KNOB param_id="gain" width="40" height="40" )"
                               R"(drag_source_ids="gain" drag_operations="copy"/>)",
                               "", true);
}

} // namespace
