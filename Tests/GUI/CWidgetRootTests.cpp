#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GUI/CCursor.h"
#include "GUI/OSXGUIUtils.h"
#include "GUI/WidgetNativeHelpers.h"
#include "Platform/NativeUI/NativeView.h"
#include "Tests/GUI/FakeWindow.h"
#include "Tests/GUI/TestViews.h"
#include "Tests/GUI/TestWidget.h"
#include "Tests/Support/CEventCounter.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace NativeUI;
using Corvel::Test::CEventCounter;
using Corvel::Test::CTestWidget;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

using Corvel::Test::CViews;

namespace {

// A view class of the toolkit's widgets: it carries the widget back-pointer.
Class RootWidgetViewClass()
{
    static Class cls = [] {
        NativeUIViewClass();
        Class view = Private::OSXAllocateClass("RootTestsWidgetView", "NSView");
        class_addIvar(view, Private::GetWidgetVariableName(), sizeof(void*), 3, "^v");
        Private::OSXRegisterClass(view);
        return view;
    }();
    return cls;
}

using Corvel::Test::AddSubview;
using Corvel::Test::FrameOf;
using Corvel::Test::Rect;

// A widget over a new view of the toolkit's class inside the parent.
void AttachNew(CViews& views, CTestWidget& widget, id parent, const CGRect& frame)
{
    id view = views.Make(RootWidgetViewClass(), frame);
    if (parent != nullptr)
        AddSubview(parent, view);
    // The native widget classes store themselves; this root stands for one.
    Private::SetWidgetOfView(view, reinterpret_cast<CWidgetBase*>(static_cast<CWidgetRoot*>(&widget)));
    widget.Attach(view);
}

} // namespace

TEST(CWidgetRoot, WithoutAViewEverySettingIsKeptAndQueriesAnswerNeutrally)
{
    // Other suites of this binary install the widget layer's hooks.
    CWidgetRoot::SetAdoptViewHook(nullptr);
    CWidgetRoot::SetChildIteratorHook(nullptr);
    const C2DSize sizes[] = {{0, 0}, {30, 20}, {1, 500}};
    for (const C2DSize& size : sizes) {
        CTestWidget widget;
        widget.SetSize(size);
        EXPECT_EQ(widget.GetSize(), size);
        EXPECT_EQ(widget.GetClientSize(), size);
        EXPECT_EQ(widget.GetClientRect(), C2DRectangle(0, 0, size.width, size.height));
        EXPECT_EQ(widget.GetScaleFactor(), 1.0);
        EXPECT_TRUE(widget.IsShown());
        EXPECT_TRUE(widget.IsTransparent());
        EXPECT_FALSE(widget.HasFocus());
        EXPECT_FALSE(widget.HitTest(C2DPoint(1, 1)));
        EXPECT_FALSE(widget.IsCreated());
        EXPECT_EQ(widget.GetNativeParent(), nullptr);
        EXPECT_EQ(widget.GetOwningWindow(), nullptr);
        EXPECT_EQ(widget.CreateChildIterator(0), nullptr);
        EXPECT_EQ(widget.SetPosition(C2DPoint(4, 5)), C2DPoint(4, 5));
        widget.Move(C2DPoint(1, -2));
        EXPECT_EQ(widget.GetPosition(), C2DPoint(5, 3));
        widget.SetFocus(true);
        widget.InvalidateAll();
        EXPECT_TRUE(widget.invalidated.empty());
    }
}

TEST(CWidgetRoot, OpacityIsClampedAndOnlyAChangeIsAnnounced)
{
    struct Case
    {
        float set;
        float stored;
        int notifications;
    };
    const Case cases[] = {{1.5f, 1.0f, 0}, {-2.0f, 0.0f, 1}, {0.25f, 0.25f, 1}, {0.25f, 0.25f, 0}, {NAN, 0.0f, 1}};
    CTestWidget widget;
    for (const Case& c : cases) {
        CEventCounter counter(widget.GetOpacityChangedEvent());
        widget.SetOpacity(c.set);
        EXPECT_EQ(widget.GetOpacity(), c.stored) << c.set;
        EXPECT_EQ(counter.Count(), c.notifications) << c.set;
    }
}

TEST(CWidgetRoot, AnOpacityChangeRedrawsTheWholeView)
{
    CViews views;
    CTestWidget widget;
    AttachNew(views, widget, nullptr, Rect(0, 0, 40, 30));
    widget.SetSize(C2DSize(40, 30));
    widget.SetOpacity(0.5f);
    ASSERT_EQ(widget.invalidated.size(), 1u);
    EXPECT_EQ(widget.invalidated[0], C2DRectangle(0, 0, 40, 30));
    widget.SetOpacity(0.5f);
    EXPECT_EQ(widget.invalidated.size(), 1u);
}

TEST(CWidgetRoot, SettingTheCurrentVisibilityOrEnablingFiresAndSendsNothing)
{
    CViews views;
    CTestWidget widget;
    AttachNew(views, widget, nullptr, Rect(0, 0, 40, 30));
    id view = static_cast<id>(widget.GetNativeObject());
    objc_msgSend<void, BOOL>(view, sel_registerName("setHidden:"), YES);
    CEventCounter visibility(widget.GetVisibilityChangedEvent());
    CEventCounter enabling(widget.GetEnableChangedEvent());
    widget.SetVisible(true);
    widget.SetEnabled(true);
    EXPECT_EQ(visibility.Count(), 0);
    EXPECT_EQ(enabling.Count(), 0);
    EXPECT_TRUE(objc_msgSend<BOOL>(view, sel_registerName("isHidden")));

    widget.SetVisible(false);
    widget.SetVisible(true);
    widget.SetEnabled(false);
    EXPECT_EQ(visibility.Count(), 2);
    EXPECT_EQ(enabling.Count(), 1);
    EXPECT_FALSE(objc_msgSend<BOOL>(view, sel_registerName("isHidden")));
    EXPECT_FALSE(widget.IsEnabled());
}

TEST(CWidgetRoot, ACreatingParentsPositionOffsetsTheFrame)
{
    // The parent at (5, 7) in its host; the child's own position (10, 10) lands at (15, 17).
    for (bool flipped : {false, true}) {
        CViews views;
        Class hostClass = flipped ? Private::OSXGetFlippedSubclass(NativeUIViewClass()) : NativeUIViewClass();
        id host = views.Make(hostClass, Rect(0, 0, 200, 100));
        CTestWidget parent;
        parent.SetPosition(C2DPoint(5, 7));
        CTestWidget widget;
        widget.SetCreatingParent(&parent);
        AttachNew(views, widget, host, Rect(0, 0, 20, 10));
        widget.SetSize(C2DSize(20, 10));
        widget.SetPosition(C2DPoint(10, 10));
        id view = static_cast<id>(widget.GetNativeObject());
        EXPECT_EQ(Private::GetViewPosition(view), C2DPoint(15, 17)) << flipped;
        EXPECT_EQ(FrameOf(view).origin.y, flipped ? 17 : 99 - 17 - 9) << flipped;
        EXPECT_EQ(widget.GetPosition(), C2DPoint(10, 10));
        EXPECT_EQ(widget.GetAbsolutePosition(), C2DPoint(15, 17));
        EXPECT_EQ(widget.PositionFromNative(C2DPoint(15, 17)), C2DPoint(10, 10));
    }
}

TEST(CWidgetRoot, MovingByNothingLeavesTheViewAlone)
{
    CViews views;
    id host = views.Make(Rect(0, 0, 200, 100));
    CTestWidget widget;
    AttachNew(views, widget, host, Rect(10, 20, 30, 40));
    id view = static_cast<id>(widget.GetNativeObject());
    NativeUITakeViewDirtyRects(view);
    widget.Move(C2DPoint(0, 0));
    EXPECT_TRUE(NativeUITakeViewDirtyRects(view).empty());
    EXPECT_EQ(FrameOf(view).origin.x, 10);
    widget.Move(C2DPoint(3, 4));
    EXPECT_EQ(FrameOf(view).origin.x, 13);
    EXPECT_EQ(FrameOf(view).origin.y, 16);  // down in a bottom-up superview
    EXPECT_EQ(widget.GetPosition(), C2DPoint(3, 4));
}

TEST(CWidgetRoot, AContentViewIsNeverMovedAndHasNoNativeParent)
{
    CViews views;
    CTestWidget widget;
    AttachNew(views, widget, nullptr, Rect(0, 0, 200, 100));
    id view = static_cast<id>(widget.GetNativeObject());
    id window = Corvel::Test::MakeFakeWindow(Rect(0, 300, 200, 100), view);
    widget.SetPosition(C2DPoint(12, 13));
    EXPECT_EQ(FrameOf(view).origin.x, 0);
    EXPECT_EQ(FrameOf(view).origin.y, 0);
    EXPECT_EQ(widget.GetPosition(), C2DPoint(12, 13));
    EXPECT_EQ(widget.GetNativeParent(), nullptr);
    EXPECT_EQ(widget.GetOwningWindow(), window);
    NativeUISetViewWindow(view, nullptr);
    objc_msgSend(window, sel_registerName("release"));
}

namespace {
CTestWidget g_AdoptedWidget;
IWidget* AdoptForTest(void*) { return &g_AdoptedWidget; }
} // namespace

TEST(CWidgetRoot, TheNativeParentIsTheSuperviewsWidgetOrWhatTheAdoptionHookMakes)
{
    // Other suites of this binary install the widget layer's hooks.
    CWidgetRoot::SetAdoptViewHook(nullptr);
    CWidgetRoot::SetChildIteratorHook(nullptr);
    CViews views;
    CTestWidget parent, child;
    AttachNew(views, parent, nullptr, Rect(0, 0, 200, 100));
    AttachNew(views, child, static_cast<id>(parent.GetNativeObject()), Rect(0, 0, 20, 10));
    EXPECT_EQ(child.GetNativeParent(), &parent);
    EXPECT_EQ(CWidgetRoot::FromNativeObject(child.GetNativeObject()), &child);

    id host = views.Make(Rect(0, 0, 300, 300));  // a view the toolkit does not know
    CTestWidget hosted;
    AttachNew(views, hosted, host, Rect(0, 0, 20, 10));
    EXPECT_EQ(CWidgetRoot::FromNativeObject(host), nullptr);
    EXPECT_EQ(hosted.GetNativeParent(), nullptr);
    CWidgetRoot::SetAdoptViewHook(&AdoptForTest);
    EXPECT_EQ(hosted.GetNativeParent(), &g_AdoptedWidget);
    CWidgetRoot::SetAdoptViewHook(nullptr);
}

TEST(CWidgetRoot, ReparentingKeepsThePositionAndDestroyingRemovesTheView)
{
    CViews views;
    CTestWidget first, second, child;
    AttachNew(views, first, nullptr, Rect(0, 0, 200, 100));
    AttachNew(views, second, nullptr, Rect(0, 0, 300, 300));
    AttachNew(views, child, static_cast<id>(first.GetNativeObject()), Rect(0, 0, 20, 10));
    child.SetPosition(C2DPoint(8, 9));
    child.SetParent(&second);
    EXPECT_EQ(child.GetNativeParent(), &second);
    EXPECT_EQ(Private::GetViewPosition(static_cast<id>(child.GetNativeObject())), C2DPoint(8, 9));

    child.DestroyNativeObject();
    EXPECT_FALSE(child.IsCreated());
    EXPECT_EQ(NativeUIViewSubviewCount(static_cast<id>(second.GetNativeObject())), 0u);
}

TEST(CWidgetRoot, TheCursorIsAHeldCloneAndDestructionAnnouncesItselfFirst)
{
    CCursor cursor;
    int deletingSeen = 0;
    bool cursorHeldWhileDeleting = false;
    CTestWidget* seen = nullptr;
    // Made before the widget, so that it outlives it.
    Corvel::Test::CLambdaCommand onDeleting([&] {
        ++deletingSeen;
        cursorHeldWhileDeleting = seen->GetCursor() != nullptr;
    });
    {
        CTestWidget widget;
        seen = &widget;
        widget.SetCursor(&cursor);
        ASSERT_NE(widget.GetCursor(), nullptr);
        EXPECT_NE(widget.GetCursor(), &cursor);
        widget.SetCursor(widget.GetCursor());  // its own cursor again
        ASSERT_NE(widget.GetCursor(), nullptr);
        widget.GetDeletingEvent().Connect(onDeleting);
        widget.SetCursor(nullptr);
        EXPECT_EQ(widget.GetCursor(), nullptr);
        widget.SetCursor(&cursor);
    }
    EXPECT_EQ(deletingSeen, 1);
    EXPECT_TRUE(cursorHeldWhileDeleting);
}

TEST(CWidgetRoot, KeyDownAndKeyUpHaveTheirOwnManagers)
{
    CTestWidget widget;
    EXPECT_NE(&widget.GetKeyDownEvent(nullptr), &widget.GetKeyUpEvent(nullptr));
    EXPECT_EQ(&widget.GetKeyDownEvent(nullptr), &widget.GetKeyDownEvent(nullptr));
}

TEST(WidgetNativeHelpers, AToolkitWidgetAnswersForItsViewAndABareViewForItself)
{
    CViews views;
    id host = views.Make(Rect(0, 0, 200, 100));
    CTestWidget widget;
    AttachNew(views, widget, host, Rect(10, 20, 30, 40));
    // The widget's stored values differ from the frame until the native class syncs them.
    widget.SetPosition(C2DPoint(1, 2));
    widget.SetSize(C2DSize(7, 8));
    objc_msgSend<void, CGSize>(static_cast<id>(widget.GetNativeObject()), sel_registerName("setFrameSize:"), CGSize{30, 40});
    id bare = views.Make(Rect(10, 20, 30, 40));
    AddSubview(host, bare);
    objc_msgSend<void, BOOL>(host, sel_registerName("setHidden:"), YES);

    EXPECT_EQ(GetWidgetNativeSize(widget.GetNativeObject()), C2DSize(7, 8));
    EXPECT_EQ(GetWidgetNativeSize(bare), C2DSize(30, 40));
    EXPECT_EQ(GetWidgetPosition(widget.GetNativeObject()), C2DPoint(1, 2));
    EXPECT_EQ(GetWidgetPosition(bare), C2DPoint(10, 99 - 20 - 39));
    EXPECT_FALSE(IsWidgetVisible(bare));
    EXPECT_FALSE(IsWidgetVisible(widget.GetNativeObject()));
    EXPECT_EQ(GetWidgetNativeSize(nullptr), C2DSize());
    EXPECT_EQ(GetWidgetPosition(nullptr), C2DPoint());
}

TEST(WidgetNativeHelpers, ReparentingGoesThroughTheWidgetsOrTheBareViews)
{
    CViews views;
    CTestWidget first, second, child;
    AttachNew(views, first, nullptr, Rect(0, 0, 200, 100));
    AttachNew(views, second, nullptr, Rect(0, 0, 200, 100));
    AttachNew(views, child, static_cast<id>(first.GetNativeObject()), Rect(5, 5, 20, 10));
    SetParentNativeView(child.GetNativeObject(), second.GetNativeObject());
    EXPECT_EQ(child.GetNativeParent(), &second);

    id bareParent = views.Make(Rect(0, 0, 50, 50));
    id bare = views.Make(Rect(1, 2, 3, 4));
    SetParentNativeView(bare, bareParent);
    EXPECT_EQ(objc_msgSend<id>(bare, sel_registerName("superview")), bareParent);
    SetParentNativeView(nullptr, bareParent);
}
