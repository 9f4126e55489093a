/*
 * Types keys at a window whose content is watched for Escape and counts how often the watcher runs
 * its command. Keys are sent only after the X server has given the window the input focus.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "GUI/CEscapeKeyWatcher.h"
#include "Tests/GUI/X11/CControlWindowTest.h"
#include "Tests/Support/CLambdaCommand.h"

using namespace Corvel;

namespace {

class CEscapeKeyWatcherX11 : public Corvel::Test::CControlWindowTest
{
protected:
    // Shows the window and waits until the server hands it the keys.
    void ShowWithFocus()
    {
        Show();
        // Being the key window is not enough: typed keys go to the window that holds the server's
        // focus, which may arrive later.
        ASSERT_TRUE(Corvel::Test::PumpLayerUntil([&] {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(m_Input, &focus, &revert);
            return focus == XWindow();
        }));
    }
    void Type(unsigned long keysym)
    {
        ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, keysym));
        Corvel::Test::DrainLayer();
    }

    int m_Escapes = 0;
    Corvel::Test::CLambdaCommand m_OnEscape{[this] { ++m_Escapes; }};
};

} // namespace

TEST_F(CEscapeKeyWatcherX11, EscapeTypedToTheWatchedContentRunsTheCommandUntilTheWatchStops)
{
    GUI::CEscapeKeyWatcher watcher(m_OnEscape);
    watcher.Watch(m_Content);
    ShowWithFocus();
    EXPECT_TRUE(m_Content.HasFocus()) << "the content takes the keys";
    Type(XK_a);
    Type(XK_Return);
    EXPECT_EQ(m_Escapes, 0) << "other keys";
    Type(XK_Escape);
    EXPECT_EQ(m_Escapes, 1);
    watcher.Stop();
    // A watcher that still listened would raise the count to 2.
    Type(XK_Escape);
    EXPECT_EQ(m_Escapes, 1) << "after the watch stopped";
}
