// "Load VST3..." on a module of two audio classes: the slot asks which one in the toolkit's
// drop-down dialog, under the test's own Xvfb.

#include "Audio/PluginHost/Actions/CSlotLoadDialogs.h"
#include "Audio/PluginHost/PluginShellSelection.h"
#include "GUI/CButton.h"
#include "GUI/CDropDownList.h"
#include "GUI/CWidgetAdapter.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "System/COSXTimerProvider.h"
#include "Tests/Audio/PluginHost/Actions/X11/CRealModuleSlotTest.h"
#include "Tests/GUI/TestPictures.h"
#include "Tests/GUI/X11/CMenuItemClicker.h"
#include "Tests/Support/CLambdaCommand.h"
#include "X11/XTestInput.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#if defined(CORVEL_VST3_FAKE_TWINS)

namespace Corvel::Audio::PluginHost::TestSupport
{
namespace
{

using NativeUI::id;
using NativeUI::Detail::Sel;

// LoadAnswering knows the dialog by this exact title; with another text no step would run.
constexpr const char* kShellTitle = "VST3 Plug-In Shell - Select";

// Answers a modal dialog from inside the call that shows it. Click, Pick and Look each make a
// step, a function that gets the dialog's window, and LoadAnswering runs them in order.
class CSlotLoadDialogsX11 : public CRealModuleSlotTest
{
protected:
    using Step = std::function<void(id dialog)>;

    std::string FindModule() const override { return CORVEL_VST3_FAKE_TWINS; }
    const char* MissingModuleMessage() const override { return "the fake module of two classes was not built"; }

    void TearDown() override
    {
        // The toolkit was given a plain pointer to the hook, so it is unregistered before the hook
        // is destroyed.
        NativeUI::NativeUISetMenuTrackingHook(nullptr);
        m_Hook.reset();
        CRealModuleSlotTest::TearDown();
    }

    // Loads the module through the slot menu; once the shell dialog is the key window, the
    // steps run in turn from a timer inside its modal loop. Answers how often it was seen.
    int LoadAnswering(std::deque<Step> steps)
    {
        int seen = 0;
        id lastSeen = nullptr;
        auto next = std::chrono::steady_clock::now();
        Corvel::Test::CLambdaCommand tick(
            [&]
            {
                id key = NativeUI::NativeUIKeyWindow();
                const char* title = key != nullptr ? NativeUI::objc_msgSend<const char*>(key, Sel("title")) : nullptr;
                // Skips ticks while another window or none has the keys, and while a menu is open,
                // so that no step runs into the menu the step before it opened.
                if (title == nullptr || std::string(title) != kShellTitle || NativeUI::NativeUIIsTrackingMenu())
                    return;
                // Counted per window and not per tick: a dialog that stays up counts once, a
                // second one would make it 2.
                if (key != lastSeen)
                {
                    lastSeen = key;
                    ++seen;
                }
                const auto now = std::chrono::steady_clock::now();
                if (steps.empty() || now < next)
                    return;
                // Clicks apart, so that no two make a double click.
                next = now + std::chrono::milliseconds(600);
                NativeUI::NativeUISetMenuTrackingHook(nullptr);
                // Taken off the queue before it runs, so a tick arriving during the step would not
                // find the same step again.
                Step step = steps.front();
                steps.pop_front();
                step(key);
            });
        GUI::COSXTimerProvider timers(&Platform::CThreadRunLoop::GetMain());
        // Has to be running before Choose, which does not return until the dialog is closed.
        timers.AddTimer(50, &tick);
        {
            AppEngine::GUIActions::Test::CScriptedDialogs files({"accept " + m_Module});
            EXPECT_TRUE(Choose("Load VST3..."));
        }
        // The command refers to locals of this call, so the timer must let go of it before they
        // end.
        timers.RemoveTimer(&tick, false);
        EXPECT_TRUE(steps.empty()) << "the dialog closed before every step ran";
        EXPECT_EQ(GetPluginLoadDialogs(), nullptr) << "the slot's dialogs are taken out after the load";
        return seen;
    }

    // Looks at the direct children of the content view only. A null caption finds the first
    // drop-down list, any other the button with exactly that text; null means no match.
    GUI::IWidget* FindControl(id dialog, const char* caption)
    {
        id content = NativeUI::objc_msgSend<id>(dialog, Sel("contentView"));
        for (std::size_t i = 0; i < NativeUI::NativeUIViewSubviewCount(content); ++i)
        {
            GUI::IWidget* widget = GUI::GetWidgetForView(NativeUI::NativeUIViewSubviewAt(content, i));
            auto* button = dynamic_cast<GUI::Widgets::CButton*>(widget);
            if (caption == nullptr ? dynamic_cast<GUI::Widgets::CDropDownList*>(widget) != nullptr
                                   : button != nullptr && std::string(button->GetText()) == caption)
                return widget;
        }
        return nullptr;
    }

    Step Click(const char* caption)
    {
        return [this, caption](id dialog)
        {
            GUI::IWidget* button = FindControl(dialog, caption);
            ASSERT_NE(button, nullptr) << caption;
            // Read when the step runs and not when it is made, since the dialog does not exist
            // earlier. Half the size is added to hit the middle of the button.
            const Core::C2DPoint at = button->GetScreenPosition();
            Corvel::Test::MovePointer(m_Input, at.x + button->GetSize().width / 2, at.y + button->GetSize().height / 2);
            Corvel::Test::ClickButton(m_Input, 1);
        };
    }
    // Opens the focused list with Space; the item is clicked in the menu when it opens.
    Step Pick(long item)
    {
        return [this, item](id)
        {
            // In place before Space is typed, because the key opens the menu in which the hook
            // clicks. The member keeps the hook alive after the step has returned.
            m_Hook = std::make_unique<Corvel::Test::CMenuItemClicker>(m_Input, item);
            NativeUI::NativeUISetMenuTrackingHook(m_Hook.get());
            Corvel::Test::TypeKey(m_Input, XK_space);
        };
    }
    Step Look()
    {
        return [this](id dialog)
        {
            // The picture is saved before the checks, so it exists when one of them fails.
            const std::string path = Corvel::Test::PicturePath("SlotShellDialog.png");
            EXPECT_TRUE(Corvel::Test::SaveWindowPNG(m_Input, NativeUI::NativeUIWindowXID(dialog), path));
            auto* list = dynamic_cast<GUI::Widgets::CDropDownList*>(FindControl(dialog, nullptr));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetItemCount(), 2);
            EXPECT_EQ(list->GetSelectedIndex(), 0);
        };
    }

    std::unique_ptr<Corvel::Test::CMenuItemClicker> m_Hook;
};

TEST_F(CSlotLoadDialogsX11, TheUserPicksOneOfTheModulesClassesOrCancelsAndNothingLoads)
{
    CRecordingMessageBoxes alerts;
    // Cancelled: the slot stays empty and no error is shown.
    EXPECT_EQ(LoadAnswering({Look(), Click("Cancel")}), 1);
    EXPECT_EQ(SlotPluginName(), "");
    EXPECT_TRUE(alerts.boxes.empty());

    // The list starts on index 0, so picking item 1 shows that the choice is used and not the
    // preselected class.
    EXPECT_EQ(LoadAnswering({Pick(1), Click("Ok")}), 1);
    EXPECT_EQ(SlotPluginName(), "Fake Twin B");
    // Reported with title and text, so that a failed load tells its reason.
    for (const auto& box : alerts.boxes)
        ADD_FAILURE() << box.title << ": " << box.text;
    Drain();
}

} // namespace
} // namespace Corvel::Audio::PluginHost::TestSupport

#endif
