/*
 * Drives the drop-down dialog with synthetic keys and clicks, then checks its answer, the index it
 * reports and its layout. ShowModal blocks the test, so the input comes from a timer on the main
 * run loop: Run takes steps from a queue and starts one at a time while the modal loop turns. The
 * steps look up the dialog's controls through CDialogParts when they need them, because the
 * widgets are there only while the dialog is open. A step that picks from the list leaves its menu
 * hook in the fixture, where it outlives the step.
 */
#include "GUI/CDropDownDialog.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GUI/CButton.h"
#include "GUI/CDropDownList.h"
#include "GUI/CLightWidgetAdapter.h"
#include "GUI/CWidgetAdapter.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "System/COSXTimerProvider.h"
#include "Tests/GUI/X11/CMenuItemClicker.h"
#include "Tests/Support/CLambdaCommand.h"
#include "X11/CLayerInputTest.h"
#include "X11/XTestInput.h"

using namespace Corvel;
using namespace NativeUI;
using Corvel::GUI::Dialogs::CDropDownDialog;
using Corvel::Test::CLambdaCommand;

namespace
{

using NativeUI::Detail::Sel;

// The dialog's native controls, found among its content view's subviews.
struct CDialogParts
{
    explicit CDialogParts(id window)
    {
        id content = objc_msgSend<id>(window, Sel("contentView"));
        for (std::size_t i = 0; i < NativeUIViewSubviewCount(content); ++i)
        {
            GUI::IWidget* widget = GUI::GetWidgetForView(NativeUIViewSubviewAt(content, i));
            // A button with a caption other than "Ok" is taken for Cancel, so with a third button
            // the last one found would win.
            if (auto* button = dynamic_cast<GUI::Widgets::CButton*>(widget))
                (std::string(button->GetText()) == "Ok" ? ok : cancel) = button;
            else if (auto* found = dynamic_cast<GUI::Widgets::CDropDownList*>(widget))
                list = found;
            else if (auto* host = dynamic_cast<GUI::CLightWidgetAdapter*>(widget))
                message = host;
        }
        contentWidget = GUI::GetWidgetForView(content);
    }
    // Nothing here is owned. A part that was not found stays null, so the tests assert on a
    // pointer before they use it.
    GUI::Widgets::CButton* ok = nullptr;
    GUI::Widgets::CButton* cancel = nullptr;
    GUI::Widgets::CDropDownList* list = nullptr;
    GUI::CLightWidgetAdapter* message = nullptr;
    GUI::IWidget* contentWidget = nullptr;
};

class CDropDownDialogX11 : public Corvel::Test::CLayerInputTest
{
public:
    using Step = std::function<void(CDropDownDialog&)>;

    void TearDown() override
    {
        // The hook is registered by raw pointer, so it is taken out before the object behind it is
        // destroyed.
        NativeUISetMenuTrackingHook(nullptr);
        m_Hook.reset();
        CLayerInputTest::TearDown();
    }

    // Creates the dialog and runs it modally; once it is the key window, each step runs in
    // turn from a timer inside the modal loop.
    bool Run(CDropDownDialog& dialog, std::deque<Step> steps, int& index)
    {
        GUI::EnsureActivationPolicy();
        if (!dialog.Create(nullptr))
        {
            ADD_FAILURE() << "no window";
            return false;
        }
        // Starting at the present time lets the first step run as soon as the dialog is the key
        // window.
        auto next = std::chrono::steady_clock::now();
        CLambdaCommand tick(
            [&]
            {
                // Clicks apart, so that no two make a double click. The last step is
                // given as long as a crowded machine needs to close the dialog.
                const auto now = std::chrono::steady_clock::now();
                // After the last step next lies 600 ms ahead, so this fires about 20.6 seconds
                // after that step began. It records the failure and destroys the window instead of
                // waiting on.
                if (steps.empty() && now > next + std::chrono::seconds(20))
                {
                    ADD_FAILURE() << "still open after the last step";
                    dialog.DestroyNativeObject();
                    return;
                }
                // An open menu holds back the next step, so a click on Ok that follows a choice in
                // the list is not spent on the menu.
                if (steps.empty() || NativeUIKeyWindow() != dialog.GetNativeObject() || NativeUIIsTrackingMenu() ||
                    now < next)
                    return;
                // The gap counts from the start of a step: one begun at 0 ms lets the next run on
                // the first tick at or after 600 ms.
                next = now + std::chrono::milliseconds(600);
                // Clears the hook of an earlier Choose, so that it cannot answer a later menu and
                // is no longer registered when the next Choose replaces and destroys it.
                NativeUISetMenuTrackingHook(nullptr);
                // The step is copied out and removed before it is called, so a tick that arrives
                // while it is still running cannot start it twice.
                Step step = steps.front();
                steps.pop_front();
                step(dialog);
            });
        GUI::COSXTimerProvider timers(&Platform::CThreadRunLoop::GetMain());
        timers.AddTimer(50, &tick);
        const bool accepted = dialog.ShowModal(index);
        // The command refers to locals of this function, so the timer must let go of it before
        // they go out of scope.
        timers.RemoveTimer(&tick, false);
        // Catches a dialog that closes too soon: if the first of two steps already ends it, one
        // step is left in the queue.
        EXPECT_TRUE(steps.empty()) << "the dialog closed before every step ran";
        EXPECT_FALSE(dialog.IsCreated());
        return accepted;
    }

    // Kept in the fixture because the menu may open after the step that installed the hook has
    // returned.
    std::unique_ptr<Corvel::Test::CMenuItemClicker> m_Hook;

    Step Key(unsigned long keysym)
    {
        return [this, keysym](CDropDownDialog&) { Corvel::Test::TypeKey(m_Input, keysym); };
    }
    Step Click(const char* caption)
    {
        // The caption is captured as a pointer, so it has to outlive the step; the tests pass
        // string literals.
        return [this, caption](CDropDownDialog& dialog)
        {
            CDialogParts parts(static_cast<id>(dialog.GetNativeObject()));
            GUI::Widgets::CButton* button = std::string(caption) == "Ok" ? parts.ok : parts.cancel;
            ASSERT_NE(button, nullptr);
            const Core::C2DPoint at = button->GetScreenPosition();
            // Aims at the middle of the button in screen coordinates: a button 80 wide at x 200 is
            // clicked at x 240.
            Corvel::Test::MovePointer(m_Input, at.x + button->GetSize().width / 2,
                                      at.y + button->GetSize().height / 2);
            Corvel::Test::ClickButton(m_Input, 1);
        };
    }
    // Opens the focused list with Space; the item is clicked in the menu when it opens.
    Step Choose(long item)
    {
        return [this, item](CDropDownDialog&)
        {
            m_Hook = std::make_unique<Corvel::Test::CMenuItemClicker>(m_Input, item);
            // Installed before the key is typed, so the hook is in place by the time the menu
            // opens.
            NativeUISetMenuTrackingHook(m_Hook.get());
            Corvel::Test::TypeKey(m_Input, XK_space);
        };
    }
};

void AddAmps(CDropDownDialog& dialog)
{
    for (const char* item : {"Clean Amp", "Crunch Amp", "Lead Amp"})
        dialog.AddItem(item);
}

} // namespace

// The return value and the index are separate answers. Cancel returns false but still reports the
// chosen item 2, while Escape returns false and reports -1 even though item 1 was chosen before
// it. Ok with an empty list is accepted, with index -1.
TEST_F(CDropDownDialogX11, TheAnswerFollowsHowTheUserLeaves)
{
    struct Case
    {
        const char* name;
        bool items;
        // A function and not a ready queue, because the steps capture the fixture, which the
        // table's entries get only when their case runs.
        std::function<std::deque<Step>(CDropDownDialogX11&)> steps;
        bool accepted;
        int index;
    } cases[] = {
        {"Return accepts the first item", true,
         [](CDropDownDialogX11& t) { return std::deque<Step>{t.Key(XK_Return)}; }, true, 0},
        {"the third item then Cancel", true,
         [](CDropDownDialogX11& t) {
             return std::deque<Step>{t.Choose(2), t.Click("Cancel")};
         },
         false, 2},
        {"the third item then Ok", true,
         [](CDropDownDialogX11& t) {
             return std::deque<Step>{t.Choose(2), t.Click("Ok")};
         },
         true, 2},
        {"Escape", true,
         [](CDropDownDialogX11& t) {
             return std::deque<Step>{t.Choose(1), t.Key(XK_Escape)};
         },
         false, -1},
        {"Ok without items", false, [](CDropDownDialogX11& t) { return std::deque<Step>{t.Click("Ok")}; },
         true, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDropDownDialog dialog;
        dialog.SetTitle("Amp Shell Plug-In Shell - Select");
        dialog.SetText("Please select the plug-in to insert:");
        if (c.items)
            AddAmps(dialog);
        // No case expects 99, so a dialog that leaves the index untouched fails in each of them.
        int index = 99;
        EXPECT_EQ(Run(dialog, c.steps(*this), index), c.accepted);
        EXPECT_EQ(index, c.index);
    }
}

// The checks run as a step inside the modal loop, since the controls can be measured only while
// the dialog is shown.
TEST_F(CDropDownDialogX11, ShowsTheMessageAboveTheListAndTheButtonsRightAlignedInACentredWindow)
{
    CDropDownDialog dialog;
    dialog.SetTitle("Amp Shell Plug-In Shell - Select");
    dialog.SetText("Please select the plug-in to insert:");
    AddAmps(dialog);
    int index = 0;
    const Step look = [this](CDropDownDialog& shown)
    {
        auto* window = static_cast<id>(shown.GetNativeObject());
        const char* folder = std::getenv("CORVEL_TEST_TMP");
        const std::string where = folder != nullptr ? folder : "/tmp";
        std::filesystem::create_directories(where);
        const std::string path = where + "/CDropDownDialogX11.png";
        ASSERT_TRUE(Corvel::Test::SaveWindowPNG(m_Input, NativeUIWindowXID(window), path));
        EXPECT_STREQ(objc_msgSend<const char*>(window, Sel("title")), "Amp Shell Plug-In Shell - Select");
        CDialogParts parts(window);
        ASSERT_NE(parts.ok, nullptr);
        ASSERT_NE(parts.cancel, nullptr);
        ASSERT_NE(parts.list, nullptr);
        ASSERT_NE(parts.message, nullptr);
        ASSERT_NE(parts.contentWidget, nullptr);
        EXPECT_EQ(parts.list->GetItemCount(), 3);
        // Nothing has been chosen yet, so the first item is selected by default. The focus on the
        // list is what lets Choose open it with Space alone.
        EXPECT_EQ(parts.list->GetSelectedIndex(), 0);
        EXPECT_TRUE(parts.list->HasFocus());

        // The margins are 20 at the sides and 10 at top and bottom. With a content width of 300
        // the list spans 20 to 280, Cancel ends at 280, and Ok ends 10 before Cancel begins.
        const int width = parts.contentWidget->GetSize().width;
        const Core::C2DPoint message = parts.message->GetPosition(), list = parts.list->GetPosition();
        const Core::C2DPoint ok = parts.ok->GetPosition(), cancel = parts.cancel->GetPosition();
        EXPECT_GT(parts.message->GetSize().width, 100) << "the message's text has its width";
        EXPECT_EQ(message.y, 10);
        EXPECT_EQ(message.x + parts.message->GetSize().width / 2, width / 2) << "centred";
        EXPECT_EQ(list.y, message.y + parts.message->GetSize().height + 5) << "the list below the message";
        EXPECT_EQ(list.x, 20);
        EXPECT_EQ(parts.list->GetSize().width, width - 40) << "across the column";
        EXPECT_EQ(ok.y, list.y + parts.list->GetSize().height + 10);
        EXPECT_EQ(cancel.y, ok.y);
        EXPECT_EQ(cancel.x + parts.cancel->GetSize().width, width - 20) << "right-aligned";
        EXPECT_EQ(ok.x + parts.ok->GetSize().width + 10, cancel.x);
        EXPECT_EQ(parts.contentWidget->GetSize().height, ok.y + parts.ok->GetSize().height + 10);

        const CGRect screen = NativeUIMainScreenFrame();
        const Core::C2DPoint at = shown.GetPosition();
        // Only the horizontal centre is checked; the tolerance of 2 leaves room for the integer
        // halving of the width.
        EXPECT_NEAR(at.x + shown.GetSize().width / 2, screen.size.width / 2, 2) << "centred on the screen";

        // The message's text is drawn: dark pixels inside its rectangle, none above it.
        cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
        // Cairo reports a failed load through the status of the surface and not with a null
        // pointer, so this must come before the pixels are read.
        ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
        cairo_surface_flush(picture);
        const auto* data = cairo_image_surface_get_data(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        // Rows are stride bytes apart and a pixel takes four bytes. All three colour channels must
        // be below 100: 0x202020 counts as dark, 0x808080 does not.
        const auto isDark = [&](int x, int y)
        {
            const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + 4 * x);
            return ((pixel >> 16) & 0xFF) < 100 && ((pixel >> 8) & 0xFF) < 100 && (pixel & 0xFF) < 100;
        };
        int dark = 0, darkAbove = 0;
        const Core::C2DSize size = parts.message->GetSize();
        // Starts at the top of the picture, not of the message, so that the 10 rows above the
        // message go into darkAbove and the rest into dark.
        for (int y = 0; y < message.y + size.height; ++y)
            for (int x = message.x; x < message.x + size.width; ++x)
                (y < message.y ? darkAbove : dark) += isDark(x, y) ? 1 : 0;
        cairo_surface_destroy(picture);
        EXPECT_EQ(darkAbove, 0);
        EXPECT_GT(dark, 20);
        // Closes the dialog. An assertion that fails earlier returns from this step without typing
        // the key, and the time limit in Run then has to end it.
        Corvel::Test::TypeKey(m_Input, XK_Escape);
    };
    EXPECT_FALSE(Run(dialog, {look}, index));
    // The index started at 0, so -1 shows that the dialog wrote it.
    EXPECT_EQ(index, -1);
}
