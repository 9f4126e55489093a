/*
 * Checks a window object in three situations: with no native window, attached to a fake one whose
 * frame can be read back, and holding a content widget that it owns or borrows. Tests that attach
 * a fake window detach it with Attach(nullptr) before releasing it, so the window object is not
 * left with a freed native one. The lifetime tests use inner scopes to choose whether the window
 * or its widget or button is destroyed first, and then look for leftover connections or pointers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GUI/NativePlatform.h"
#include "GUI/OSXGUIUtils.h"
#include "GUI/WidgetNativeHelpers.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Tests/GUI/FakeWindow.h"
#include "Tests/GUI/TestViews.h"
#include "Tests/GUI/TestWidget.h"
#include "Tests/GUI/TestWindow.h"
#include "Tests/Support/CEventCounter.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace NativeUI;
using Corvel::Test::CEventCounter;
using Corvel::Test::CTestWidget;
using Corvel::Test::CTestWindow;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

namespace {
using Corvel::Test::FrameOf;
using NativeUI::Detail::Release;
} // namespace

TEST(CWindowRoot, WithoutAWindowSizesStayZeroAndSettingsAreKept)
{
    const C2DSize sizes[] = {{0, 0}, {200, 100}, {1, 1}};
    for (const C2DSize& size : sizes) {
        CTestWindow window;
        window.SetSize(size);
        // With no native window a size has nowhere to go and is dropped, while the position below
        // is kept: (40, 30) moved by (2, -5) reads back as (42, 25).
        EXPECT_EQ(window.GetSize(), C2DSize());
        EXPECT_EQ(window.GetClientSize(), C2DSize());
        EXPECT_EQ(window.GetClientRect(), C2DRectangle());
        EXPECT_EQ(window.GetScaleFactor(), 1.0);
        EXPECT_TRUE(window.IsShown());
        EXPECT_TRUE(window.IsTransparent());
        EXPECT_FALSE(window.HasFocus());
        EXPECT_FALSE(window.IsCreated());
        EXPECT_EQ(window.GetOwningWindow(), nullptr);
        window.SetPosition(C2DPoint(40, 30));
        window.Move(C2DPoint(2, -5));
        EXPECT_EQ(window.GetPosition(), C2DPoint(42, 25));
        // A null title is taken as an empty one, so GetTitle still answers a usable string.
        window.SetTitle(nullptr);
        EXPECT_STREQ(window.GetTitle(), "");
        window.SetTitle("Settings");
        EXPECT_STREQ(window.GetTitle(), "Settings");
        // These four calls have nothing native to act on and just have to return.
        window.BringToFront();
        window.ShowOnTop();
        window.SetFocus(true);
        window.DestroyNativeObject();
    }
}

TEST(CWindowRoot, OpacityIsClampedAndOnlyAChangeIsAnnounced)
{
    struct Case
    {
        float set;
        float stored;
        int notifications;
    };
    // The cases build on each other because they share one window. It starts at 1, so 1.5 clamps
    // to the stored value and announces nothing, while -2 changes 1 to 0 and is announced once.
    // NAN compares false with both limits, so it needs its own handling to end at 0; coming after
    // 0.75, it counts as a change.
    const Case cases[] = {{1.5f, 1.0f, 0}, {-2.0f, 0.0f, 1}, {0.0f, 0.0f, 0}, {0.75f, 0.75f, 1}, {NAN, 0.0f, 1}};
    CTestWindow window;
    for (const Case& c : cases) {
        // A new counter for each case sees just the notifications of that one call.
        CEventCounter counter(window.GetOpacityChangedEvent());
        window.SetOpacity(c.set);
        EXPECT_EQ(window.GetOpacity(), c.stored) << c.set;
        EXPECT_EQ(counter.Count(), c.notifications) << c.set;
    }
}

TEST(CWindowRoot, ResizingKeepsTheTopEdgeAndMovingPlacesTheTopLeftCorner)
{
    id native = Corvel::Test::MakeFakeWindow(CGRect{{10, 300}, {200, 100}}, nullptr);
    CTestWindow window;
    window.Attach(native);
    EXPECT_EQ(window.GetSize(), C2DSize(200, 100));
    // Read back and not written as a number, so the checks below work with offsets from it.
    const C2DPoint top = window.GetPosition();
    window.SetSize(C2DSize(200, 150));
    EXPECT_EQ(window.GetSize(), C2DSize(200, 150));
    // The native origin is the bottom-left corner with y going up, so 50 more in height must lower
    // it by 50: 300 - 149 + 99 is 250, and 250 + 150 is the old top edge of 300 + 100.
    EXPECT_EQ(FrameOf(native).origin.y, 300 - 149 + 99);
    EXPECT_EQ(window.GetPosition(), top);

    window.SetPosition(C2DPoint(top.x + 30, top.y + 20));
    EXPECT_EQ(window.GetPosition(), C2DPoint(top.x + 30, top.y + 20));
    window.Move(C2DPoint(-5, 4));
    EXPECT_EQ(window.GetPosition(), C2DPoint(top.x + 25, top.y + 24));
    window.Attach(nullptr);
    Release(native);
}

TEST(CWindowRoot, TheWindowFitsItsContentWidgetKeepingTheTopEdge)
{
    id native = Corvel::Test::MakeFakeWindow(CGRect{{0, 500}, {200, 100}}, nullptr);
    CTestWindow window;
    window.Attach(native);
    const C2DPoint top = window.GetPosition();
    CTestWidget content;
    window.SetContentWidget(&content, false);
    content.SetSize(C2DSize(300, 200));
    // The window follows the content's announcement, so the test fires it once the new size is in
    // place.
    content.FireSizeChanged();
    EXPECT_EQ(window.GetClientSize(), C2DSize(300, 200));
    EXPECT_EQ(window.GetPosition(), top);
    window.Attach(nullptr);
    Release(native);
}

TEST(CWindowRoot, ABorrowedContentWidgetOutlivingTheWindowNoLongerResizesIt)
{
    CTestWidget content;
    {
        CTestWindow window;
        window.SetContentWidget(&content, false);
    }
    content.SetSize(C2DSize(30, 20));
    // The window is gone by now. Had it left its connection on the content's event, this would
    // call into a destroyed object.
    content.FireSizeChanged();
    EXPECT_EQ(content.GetSize(), C2DSize(30, 20));
}

TEST(CWindowRoot, AnOwnedContentWidgetGoesWithTheWindow)
{
    int deleted = 0;
    Corvel::Test::CLambdaCommand onDeleting([&] { ++deleted; });
    {
        CTestWindow window;
        auto* content = new CTestWidget;
        content->GetDeletingEvent().Connect(onDeleting);
        window.SetContentWidget(content, true);
    }
    EXPECT_EQ(deleted, 1);
}

namespace {
// Counts how often it is told about being the default button, so a test can see whether a manager
// still reaches it.
class CQuietButton : public CTestWidget, public IButton
{
public:
    void SetDefault(bool) override { ++told; }
    void Click() override {}
    int told = 0;
};
} // namespace

TEST(CWindowRoot, DestructionEmptiesTheButtonManagerAndAnnouncesItself)
{
    int seen = 0;
    Corvel::Test::CLambdaCommand onDeleting([&] { ++seen; });
    CQuietButton button;
    {
        CTestWindow window;
        window.GetDeletingEvent().Connect(onDeleting);
        window.GetDefaultButtonManager().AddButton(&button);
    }
    EXPECT_EQ(seen, 1);
    button.FireFocusChanged();  // no manager left to hear it
    EXPECT_EQ(button.told, 0);
}

// The reverse order of destruction: the content goes while the window lives on, so the window must
// drop its pointer before its own destructor could use it.
TEST(CWindowRoot, ABorrowedContentWidgetDestroyedFirstIsForgotten)
{
    CTestWindow window;
    {
        CTestWidget content;
        window.SetContentWidget(&content, false);
        EXPECT_EQ(window.GetContentWidget(), &content);
    }
    EXPECT_EQ(window.GetContentWidget(), nullptr);
}

TEST(CWindowRoot, ReplacingAnOwnedContentWidgetDestroysIt)
{
    int deleted = 0;
    Corvel::Test::CLambdaCommand onDeleting([&] { ++deleted; });
    CTestWindow window;
    auto* first = new CTestWidget;
    first->GetDeletingEvent().Connect(onDeleting);
    window.SetContentWidget(first, true);
    // Handing in the widget already held must not run the replacing path, which would delete the
    // very object being set.
    window.SetContentWidget(first, true);  // the same one again stays
    EXPECT_EQ(deleted, 0);
    // Declared after the window and thus destroyed before it, so the end of this test also relies
    // on the window forgetting borrowed content.
    CTestWidget second;
    window.SetContentWidget(&second, false);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(window.GetContentWidget(), &second);
}

TEST(CWindowRoot, BareWindowsAnswerTheOpacityHelpersThemselves)
{
    id native = Corvel::Test::MakeFakeWindow(CGRect{{0, 0}, {10, 10}}, nullptr);
    // A native window to which no window object was attached has none to find, and a null one is
    // answered the same way.
    EXPECT_EQ(CWindowRoot::FromNativeObject(native), nullptr);
    EXPECT_EQ(CWindowRoot::FromNativeObject(nullptr), nullptr);
    EXPECT_FALSE(GUI::IsWindowOpaque(nullptr));
    GUI::SetWindowOpacity(nullptr, 0.5f);
    Release(native);
}
