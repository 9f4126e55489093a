#include <gtest/gtest.h>

#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "Tests/GUI/RecordingWidget.h"
#include "Tests/GUI/TestViews.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CLambdaCommand.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace NativeUI;
using Core::C2DPoint;
using Core::C2DSize;
using Corvel::Test::CEventCounter;
using Corvel::Test::CRecordingWidget;
using Corvel::Test::CViews;

namespace {

using NativeUI::Detail::Sel;
using Corvel::Test::FrameOf;
id ViewOf(IWidget& widget) { return static_cast<id>(widget.GetNativeObject()); }

// A 300 x 200 plain view holding the widgets under test; drains the main loop before
// and after so that a test counts only its own posts.
struct CBaseFixture
{
    CBaseFixture()
    {
        Platform::CThreadRunLoop::GetMain().RunPending();
        root = views.Make(CGRect{{0, 0}, {300, 200}});
    }
    ~CBaseFixture() { Platform::CThreadRunLoop::GetMain().RunPending(); }

    static bool Place(CWidget& widget, void* parent, C2DPoint position, C2DSize size)
    {
        widget.SetPosition(position);
        widget.SetSize(size);
        return widget.Create(parent);
    }

    CViews views;
    id root = nullptr;
};

} // namespace

TEST(CWidgetBase, AGrowingBottomUpParentMovesChildWidgetsUpUnlessTheyAskToStay)
{
    CBaseFixture fixture;
    CRecordingWidget parent, moving, staying;
    ASSERT_TRUE(CBaseFixture::Place(parent, fixture.root, {0, 0}, {200, 100}));
    ASSERT_TRUE(CBaseFixture::Place(moving, parent.GetNativeObject(), {10, 10}, {40, 20}));
    ASSERT_TRUE(CBaseFixture::Place(staying, parent.GetNativeObject(), {60, 10}, {40, 20}));
    id plain = fixture.views.Make(CGRect{{100, 5}, {10, 10}});
    objc_msgSend<void, id>(ViewOf(parent), Sel("addSubview:"), plain);
    objc_msgSend<void, char>(ViewOf(staying), Sel("qzxExtSetShouldNotMoveWhileResize:"), 1);
    ASSERT_EQ(objc_msgSend<BOOL>(ViewOf(staying), Sel("qzxExtShouldNotMoveWhileResize")), YES);
    ASSERT_EQ(objc_msgSend<BOOL>(ViewOf(moving), Sel("qzxExtShouldNotMoveWhileResize")), NO);

    const double movingY = FrameOf(ViewOf(moving)).origin.y, stayingY = FrameOf(ViewOf(staying)).origin.y;
    CEventCounter resized(parent.GetSizeChangedEvent());
    parent.SetSize(C2DSize(200, 120));
    EXPECT_EQ(FrameOf(ViewOf(parent)).size.height, 120);
    EXPECT_EQ(resized.Count(), 1);
    EXPECT_EQ(FrameOf(ViewOf(moving)).origin.y, movingY + 20);
    EXPECT_EQ(moving.GetPosition(), C2DPoint(10, 10));
    EXPECT_EQ(FrameOf(ViewOf(staying)).origin.y, stayingY);
    EXPECT_EQ(FrameOf(plain).origin.y, 5);
}

TEST(CWidgetBase, HidingTheViewFromOutsideFiresTheVisibilityEventOnceEachWay)
{
    CBaseFixture fixture;
    CRecordingWidget widget;
    ASSERT_TRUE(CBaseFixture::Place(widget, fixture.root, {0, 0}, {50, 50}));
    CEventCounter visibility(widget.GetVisibilityChangedEvent());
    const struct
    {
        BOOL hidden;
        bool visible;
        int events;
    } steps[] = {{YES, false, 1}, {YES, false, 1}, {NO, true, 2}, {NO, true, 2}};
    for (const auto& step : steps) {
        objc_msgSend<void, BOOL>(ViewOf(widget), Sel("setHidden:"), step.hidden);
        EXPECT_EQ(widget.IsVisible(), step.visible);
        EXPECT_EQ(visibility.Count(), step.events);
    }
    // The widget's own setter does not announce the change twice.
    widget.SetVisible(false);
    EXPECT_EQ(visibility.Count(), 3);
}

TEST(CWidgetBase, BecomingAndResigningFirstResponderTwiceFiresTheFocusEventOnceEach)
{
    CBaseFixture fixture;
    CRecordingWidget widget;
    ASSERT_TRUE(CBaseFixture::Place(widget, fixture.root, {0, 0}, {50, 50}));
    CEventCounter focus(widget.GetFocusChangedEvent());
    const struct
    {
        const char* selector;
        bool focused;
        int events;
    } steps[] = {{"becomeFirstResponder", true, 1},
                 {"becomeFirstResponder", true, 1},
                 {"resignFirstResponder", false, 2},
                 {"resignFirstResponder", false, 2}};
    for (const auto& step : steps) {
        EXPECT_EQ(objc_msgSend<BOOL>(ViewOf(widget), Sel(step.selector)), YES);
        EXPECT_EQ(widget.HasFocus(), step.focused);
        EXPECT_EQ(focus.Count(), step.events);
    }
    EXPECT_EQ(widget.keyboard.calls.size(), 4u);
}

TEST(CWidgetBase, InvalidationsWithImmediateDisplayPostOneDisplayStepUntilItRuns)
{
    struct Case
    {
        bool immediate;
        int invalidations;
        std::size_t posts;
    };
    const Case cases[] = {{true, 10, 1}, {true, 1, 1}, {false, 10, 0}, {true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.immediate << " " << c.invalidations);
        CBaseFixture fixture;
        CRecordingWidget widget;
        ASSERT_TRUE(CBaseFixture::Place(widget, fixture.root, {0, 0}, {50, 50}));
        widget.SetImmediateDisplay(c.immediate);
        for (int i = 0; i < c.invalidations; ++i)
            (i % 2 == 0 ? static_cast<void>(widget.Invalidate(Core::C2DRectangle(i, i, 5, 5))) : widget.InvalidateAll());
        EXPECT_EQ(Platform::CThreadRunLoop::GetMain().RunPending(), c.posts);
        // Once run, the next request posts again.
        widget.InvalidateAll();
        EXPECT_EQ(Platform::CThreadRunLoop::GetMain().RunPending(), c.immediate ? 1u : 0u);
    }
}

TEST(CWidgetBase, AViewDeallocatedFromOutsideEndsTheWidgetOnceAndALaterDestroyDoesNothing)
{
    CBaseFixture fixture;
    CRecordingWidget widget;
    // The view and its tracking area are the widget's only objects that go with the view.
    const std::int64_t live = NativeUILiveObjectCount();
    ASSERT_TRUE(CBaseFixture::Place(widget, fixture.root, {0, 0}, {50, 50}));
    CEventCounter destroyed(widget.GetNativeDestroyedEvent());
    objc_msgSend(ViewOf(widget), Sel("removeFromSuperview"));
    EXPECT_FALSE(widget.IsCreated());
    EXPECT_EQ(destroyed.Count(), 1);
    EXPECT_EQ(NativeUILiveObjectCount(), live);
    widget.DestroyNativeObject();
    EXPECT_EQ(destroyed.Count(), 1);
    // The widget can be created again.
    EXPECT_TRUE(widget.Create(fixture.root));
}

TEST(CWidgetBase, WorkPostedBeforeTheDeallocationRunsButCannotDestroyTheGoingViewAgain)
{
    CBaseFixture fixture;
    CRecordingWidget widget;
    const std::int64_t live = NativeUILiveObjectCount();
    ASSERT_TRUE(CBaseFixture::Place(widget, fixture.root, {0, 0}, {50, 50}));
    CEventCounter destroyed(widget.GetNativeDestroyedEvent());
    int ran = 0;
    Corvel::Test::CLambdaCommand destroy([&] {
        ++ran;
        widget.DestroyNativeObject();
    });
    ASSERT_TRUE(widget.GetThreadInvoker().Post(&destroy, 0));
    objc_msgSend(ViewOf(widget), Sel("removeFromSuperview"));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(destroyed.Count(), 1);
    // The view's own deallocation still ran.
    EXPECT_EQ(NativeUILiveObjectCount(), live);
    EXPECT_FALSE(widget.IsCreated());
}

TEST(CWidgetBase, DestroyTakesTheViewOutAndFiresTheDestroyedEventOnce)
{
    CBaseFixture fixture;
    CRecordingWidget widget;
    ASSERT_TRUE(CBaseFixture::Place(widget, fixture.root, {0, 0}, {50, 50}));
    CEventCounter destroyed(widget.GetNativeDestroyedEvent());
    widget.DestroyNativeObject();
    widget.DestroyNativeObject();
    EXPECT_EQ(destroyed.Count(), 1);
    EXPECT_EQ(NativeUIViewSubviewCount(fixture.root), 0u);
}

TEST(CWidgetBase, EnablingFromOutsideFollowsTheNativeCallOnce)
{
    CBaseFixture fixture;
    CRecordingWidget widget;
    ASSERT_TRUE(CBaseFixture::Place(widget, fixture.root, {0, 0}, {50, 50}));
    CEventCounter enabled(widget.GetEnableChangedEvent());
    for (BOOL value : {NO, NO, YES})
        objc_msgSend<void, BOOL>(ViewOf(widget), Sel("setEnabled:"), value);
    EXPECT_TRUE(widget.IsEnabled());
    EXPECT_EQ(enabled.Count(), 2);
}
