#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GUI/NativePlatform.h"
#include "GUI/OSXMessageBox.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Tests/GUI/FakeWindow.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace NativeUI;
using Platform::CX11MainLoop;

namespace {

id MakeView(const CGRect& frame) { return NativeUICreateView(frame); }
using NativeUI::Detail::Release;

// Answers each box shown with the test's function, with the main loop's clock moved on.
class CScriptedBoxes : public Private::IMessageBoxTestHook
{
public:
    explicit CScriptedBoxes(std::function<void(Private::CMessageBoxDialog&)> answer) : m_Answer(std::move(answer))
    {
        Private::SetMessageBoxTestHook(this);
    }
    ~CScriptedBoxes() override
    {
        Private::SetMessageBoxTestHook(nullptr);
        CX11MainLoop::GetMain().GetRunLoop().SetClockOffsetForTesting({});
    }
    void MessageBoxShown(Private::CMessageBoxDialog& box) override { m_Answer(box); }

private:
    std::function<void(Private::CMessageBoxDialog&)> m_Answer;
};

CMessageBoxRequest TwoButtons(std::int32_t timeOut)
{
    CMessageBoxRequest request;
    request.text = "Body";
    request.title = "Headline";
    request.buttons[0] = "Yes";
    request.buttons[1] = "No";
    request.buttonCount = 2;
    request.autoCloseDelay = timeOut;
    return request;
}

} // namespace

TEST(NativePlatform, AViewInNoWindowHasScaleOneAndAContentViewHasNoParent)
{
    id parent = MakeView(CGRect{{0, 0}, {100, 100}});
    id child = MakeView(CGRect{{10, 10}, {20, 20}});
    objc_msgSend<void, id>(parent, sel_registerName("addSubview:"), child);
    EXPECT_EQ(GUI::GetWindowScaleFactor(child), 1.0);
    EXPECT_EQ(GUI::GetWindowScaleFactor(nullptr), 1.0);
    EXPECT_EQ(GetMainScreenScaleFactor(), 1.0);
    EXPECT_EQ(GetParentNativeView(child), parent);
    EXPECT_EQ(GetParentNativeView(parent), nullptr);

    id window = Corvel::Test::MakeFakeWindow(CGRect{{0, 300}, {100, 100}}, parent);
    EXPECT_EQ(GetParentNativeView(parent), nullptr);  // the content view of its window
    EXPECT_EQ(GetParentNativeView(child), parent);
    NativeUISetViewWindow(parent, nullptr);
    Release(window);
    Release(child);
    Release(parent);
}

TEST(NativePlatform, SizesComeFromTheViewAndConversionsLeaveThePointWithoutOne)
{
    id view = MakeView(CGRect{{0, 0}, {40.4, 29.5}});
    EXPECT_EQ(GetNativeViewSize(view), Core::C2DSize(40, 30));
    SetNativeViewSize(view, Core::C2DSize(60, 70));
    EXPECT_EQ(GetNativeViewSize(view), Core::C2DSize(60, 70));
    EXPECT_EQ(GetNativeViewSize(nullptr), Core::C2DSize());
    SetNativeViewSize(nullptr, Core::C2DSize(1, 1));
    Release(view);

    Core::C2DPoint point(3, 4);
    ScreenToView(nullptr, point);
    ViewToScreen(nullptr, point);
    WindowToScreen(nullptr, point);
    EXPECT_EQ(point, Core::C2DPoint(3, 4));
    EXPECT_EQ(GetMouseWindow(), nullptr);
    EXPECT_EQ(GUI::GetNativeHandle(nullptr), nullptr);
}

TEST(NativePlatform, WindowPointsBecomeScreenPointsFromTheWindowsTopLeftCorner)
{
    // Without a display the screen has height 0: a frame at native y = -199 of height 100
    // has its top-left corner at screen y = 0 - (-199) - 99 = 100.
    id window = Corvel::Test::MakeFakeWindow(CGRect{{30, -199}, {200, 100}}, nullptr);
    Core::C2DPoint point(5, 6);
    WindowToScreen(window, point);
    EXPECT_EQ(point, Core::C2DPoint(35, 106));
    Release(window);
}

TEST(NativePlatform, MessageBoxesAnswerTheirButtonTheirDefaultOrMinusOneAtTheirTimeOut)
{
    {
        CScriptedBoxes boxes([](Private::CMessageBoxDialog&) {
            CX11MainLoop::GetMain().GetRunLoop().SetClockOffsetForTesting(std::chrono::seconds(5));
        });
        EXPECT_EQ(ShowMessageBox(TwoButtons(5)), -1);
    }
    {
        CScriptedBoxes boxes([](Private::CMessageBoxDialog& box) { box.Answer(1); });
        EXPECT_EQ(ShowMessageBox(TwoButtons(5)), 1);
    }
    {
        CScriptedBoxes boxes([](Private::CMessageBoxDialog& box) { box.Answer(0); });
        CMessageBoxRequest none;
        EXPECT_EQ(ShowMessageBox(none), 0);
    }
}

TEST(NativePlatform, TheThreeAlertsShowTheirStyleWithOneButton)
{
    struct Case
    {
        void (*show)(void*, const char*, const char*);
        Private::ENativeAlertStyle style;
    };
    const Case cases[] = {{&ShowInformationMessageBox, Private::kAlertStyleInformational},
                          {&ShowWarningMessageBox, Private::kAlertStyleWarning},
                          {&ShowErrorMessageBox, Private::kAlertStyleCritical}};
    for (const Case& c : cases) {
        std::vector<Private::ENativeAlertStyle> styles;
        std::size_t buttons = 0;
        std::string title;
        CScriptedBoxes boxes([&](Private::CMessageBoxDialog& box) {
            styles.push_back(box.GetStyle());
            buttons = box.GetButtons().size();
            title = static_cast<const char*>(box.GetTitle());
            box.Answer(0);
        });
        c.show(nullptr, "text", "title");
        EXPECT_EQ(styles, std::vector<Private::ENativeAlertStyle>{c.style});
        EXPECT_EQ(buttons, 1u);
        EXPECT_EQ(title, "title");
    }
}
