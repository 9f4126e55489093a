/*
 * Binds a native push button to an action and checks both the widget object and the platform view
 * behind it. The action's name and enabled state travel to the view, which the tests read back
 * through Objective-C messages. A click travels the other way, through the button's action control
 * to the action's command, inside one capture. Each button gets its view from CreateInWidget on
 * the fixture's parent and gives it up with DestroyNativeObject before it leaves scope.
 */
#include <gtest/gtest.h>

#include <string>

#include "DataModel/CAction.h"
#include "DataModel/GUIWidgets/CGUISysActionButton.h"
#include "Tests/DataModel/GUIWidgets/SysControlFakes.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CLambdaCommand.h"

using namespace Corvel;
using DataModel::GUIWidgets::CGUISysActionButton;
using DataModel::Objects::CAction;
using NativeUI::id;
using NativeUI::objc_msgSend;
using Corvel::Test::Sel;

namespace {

// An action that counts its runs, named as a skin would name it.
struct SCountedAction
{
    explicit SCountedAction(const char* name) { action.GetInfo().SetName(name); }
    int runs = 0;
    // The lambda holds this, so the struct has to stay at the address where it was built. The
    // command stands before the action because members are built in declaration order and the
    // action is given its address.
    Corvel::Test::CLambdaCommand command{[this] { ++runs; }};
    CAction action{&command, 0};
};

class CGUISysActionButtonTest : public ::testing::Test
{
protected:
    static id View(CGUISysActionButton& button) { return static_cast<id>(button.GetNativeObject()); }
    static bool ViewEnabled(CGUISysActionButton& button)
    {
        return objc_msgSend<NativeUI::BOOL>(View(button), Sel("isEnabled")) == NativeUI::YES;
    }
    static std::string ViewTitle(CGUISysActionButton& button)
    {
        return objc_msgSend<const char*>(View(button), Sel("title"));
    }

    Corvel::Test::SControlParent m_Parent;
    SCountedAction m_Load{"Load Preset"};
};

} // namespace

TEST_F(CGUISysActionButtonTest, TheButtonTakesTheActionsNameAndFollowsItsEnabledStateAtOnce)
{
    CGUISysActionButton button(&m_Load.action);
    EXPECT_TRUE(button.IsEnabled());
    EXPECT_STREQ(button.GetText(), "Load Preset");
    ASSERT_TRUE(button.CreateInWidget(&m_Parent.widget));
    EXPECT_TRUE(ViewEnabled(button));
    EXPECT_EQ(ViewTitle(button), "Load Preset");

    // The view is read straight after the change, with no event loop turn between, so the state
    // has to reach it synchronously.
    m_Load.action.SetEnabled(false);
    EXPECT_FALSE(button.IsEnabled());
    EXPECT_FALSE(ViewEnabled(button));
    m_Load.action.SetEnabled(true);
    EXPECT_TRUE(ViewEnabled(button));

    // This action is declared after the button and so dies first. The Connect(nullptr) below
    // releases it from the button in time.
    SCountedAction save("Save Preset");
    button.GetActionControl().Connect(&save.action);
    EXPECT_EQ(ViewTitle(button), "Save Preset");
    button.GetActionControl().Connect(nullptr);
    EXPECT_EQ(ViewTitle(button), "Save Preset") << "no action leaves the title";
    button.DestroyNativeObject();
}

TEST_F(CGUISysActionButtonTest, AnUnboundButtonIsDisabledAndKeepsItsTitle)
{
    CGUISysActionButton button;
    // The text is set while there is no view yet, so creation has to carry it over.
    button.SetText("Apply");
    EXPECT_FALSE(button.IsEnabled());
    ASSERT_TRUE(button.CreateInWidget(&m_Parent.widget));
    EXPECT_FALSE(ViewEnabled(button));
    EXPECT_EQ(ViewTitle(button), "Apply");
    button.DestroyNativeObject();
}

TEST_F(CGUISysActionButtonTest, AClickRunsAnEnabledBoundActionOnceInsideOneCapture)
{
    struct Case
    {
        const char* name;
        bool bound, enabled;
        // Both numbers are per click. The loop tries two clicks, so the bound and enabled case
        // expects 2 * 1 = 2 of each, and the others stay at 0.
        int runs, captures;
    } cases[] = {
        {"enabled and bound", true, true, 1, 1},
        {"disabled", true, false, 0, 0},
        {"unbound", false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCountedAction action("Reset");
        action.action.SetEnabled(c.enabled);
        CGUISysActionButton button(c.bound ? &action.action : nullptr);
        ASSERT_TRUE(button.CreateInWidget(&m_Parent.widget));
        // The counters are attached after the view is created, so only captures from the two
        // clicks are counted.
        Corvel::Test::CEventCounter begun(button.GetActionControl().GetCaptureBegunEvent());
        Corvel::Test::CEventCounter ended(button.GetActionControl().GetCaptureEndedEvent());
        bool capturedWhileRunning = false;
        // The probe samples the capture state from inside the action's execution event. If the
        // action never runs, the flag keeps its false, which is why it is compared with runs > 0.
        Corvel::Test::CLambdaCommand probe{[&] { capturedWhileRunning = button.GetActionControl().IsCaptured(); }};
        action.action.GetExecutionEvent().Connect(probe);
        // The platform refuses clicks on a disabled button: the hook is tried directly too.
        button.Click();
        button.OnClicked();
        EXPECT_EQ(action.runs, 2 * c.runs);
        EXPECT_EQ(begun.Count(), 2 * c.captures);
        EXPECT_EQ(ended.Count(), 2 * c.captures);
        EXPECT_EQ(capturedWhileRunning, c.runs > 0);
        EXPECT_FALSE(button.GetActionControl().IsCaptured());
        // The probe is destroyed before the action whose event refers to it, so it has to be
        // disconnected here.
        action.action.GetExecutionEvent().DisconnectAll(&probe);
        button.DestroyNativeObject();
    }
}
