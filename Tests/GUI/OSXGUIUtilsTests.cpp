#include <gtest/gtest.h>

#include <vector>

#include "GUI/CIsolationWidget.h"
#include "GUI/OSXGUIUtils.h"
#include "Graphics/CSharedHandle.h"
#include "Platform/NativeUI/NativeColor.h"
#include "Platform/NativeUI/NativeString.h"
#include "Platform/NativeUI/NativeView.h"
#include "Tests/GUI/BareAppKitClasses.h"
#include "Tests/GUI/FakeWindow.h"
#include "Tests/GUI/TestViews.h"

using namespace Corvel;
using namespace Corvel::GUI::Private;
using namespace NativeUI;

using Corvel::Test::CViews;

namespace {

using Corvel::Test::AddSubview;
using Corvel::Test::FrameOf;
using Corvel::Test::Rect;

// A view class of the system's widgets: it answers whether it keeps still while resized.
BOOL KeepsStill(id self, SEL)
{
    void* still = nullptr;
    object_getInstanceVariable(self, "m_still", &still);
    return still != nullptr ? YES : NO;
}

Class UtilsWidgetViewClass()
{
    static Class cls = [] {
        Class view = OSXAllocateClass("UtilsTestsWidgetView", "NSView");
        class_addIvar(view, "m_still", sizeof(void*), 3, "^v");
        OSXAddBoolMethod(view, sel_registerName("qzxExtShouldNotMoveWhileResize"), &KeepsStill);
        OSXRegisterClass(view);
        return view;
    }();
    return cls;
}

// A foreign view class that carries the widget back-pointer.
Class BackPointerViewClass()
{
    static Class cls = [] {
        Class view = OSXAllocateClass("UtilsTestsBackPointerView", "NSView");
        class_addIvar(view, GetWidgetVariableName(), sizeof(void*), 3, "^v");
        OSXRegisterClass(view);
        return view;
    }();
    return cls;
}

id MakeWindow(const CGRect& frame, id content) { return Corvel::Test::MakeFakeWindow(frame, content); }

GUI::CWidgetBase* FakeWidget()
{
    static int marker = 0;
    return reinterpret_cast<GUI::CWidgetBase*>(&marker);
}

} // namespace

TEST(OSXGUIUtils, PointsFlipAgainstTheViewHeightAndTruncate)
{
    CViews views;
    BareAppKitClass("NSView");
    struct Case
    {
        double height;
        C2DPoint point;
        double nativeY;
    };
    const Case cases[] = {
        {100, {10, 0}, 99}, {100, {10, 99}, 0}, {100, {3, 40}, 59}, {1, {5, 7}, -7}, {0, {5, 7}, -7}, {0, {0, -3}, 3},
    };
    for (const Case& c : cases) {
        id view = views.Make(Rect(0, 0, 50, c.height));
        const CGPoint native = ToNativePointInView(view, c.point);
        EXPECT_EQ(native.x, c.point.x) << c.height;
        EXPECT_EQ(native.y, c.nativeY) << c.height << " " << c.point.y;
        const C2DPoint back = FromNativePointInView(view, native);
        EXPECT_EQ(back.x, c.point.x);
        EXPECT_EQ(back.y, c.point.y);
    }
    id view = views.Make(Rect(0, 0, 50, 100));
    // 99 - 99.6 = -0.6 truncates to 0; 99 - 10.7 = 88.3 to 88; x 4.9 to 4.
    EXPECT_EQ(FromNativePointInView(view, CGPoint{4.9, 99.6}).y, 0);
    EXPECT_EQ(FromNativePointInView(view, CGPoint{4.9, 10.7}).y, 88);
    EXPECT_EQ(FromNativePointInView(view, CGPoint{4.9, 10.7}).x, 4);
    EXPECT_EQ(FromNativePointInView(view, CGPoint{-4.9, 10.7}).x, -4);
}

TEST(OSXGUIUtils, FlippedOrMissingReferencesConvertWithoutFlipping)
{
    CViews views;
    id flipped = views.Make(OSXGetFlippedSubclass(NativeUIViewClass()), Rect(0, 0, 50, 100));
    for (id reference : {flipped, static_cast<id>(nullptr)}) {
        const CGPoint native = ToNativePointInView(reference, C2DPoint(10, 20));
        EXPECT_EQ(native.y, 20);
        const CGRect rect = ToNativeRectInView(reference, C2DRectangle(1, 2, 3, 4));
        EXPECT_EQ(rect.origin.y, 2);
        EXPECT_EQ(FromNativePointInView(reference, CGPoint{10.8, 20.8}).y, 20);
    }
}

TEST(OSXGUIUtils, RectanglesFlipTheirTopEdgeAndRoundTheirSize)
{
    CViews views;
    id view = views.Make(Rect(0, 0, 200, 100));
    // Top 10, height 20: native bottom at 99 - 10 - 19 = 70.
    const CGRect native = ToNativeRectInView(view, C2DRectangle(5, 10, 30, 20));
    EXPECT_EQ(native.origin.x, 5);
    EXPECT_EQ(native.origin.y, 70);
    EXPECT_EQ(native.size.width, 30);
    EXPECT_EQ(native.size.height, 20);
    const C2DRectangle back = FromNativeRectInView(view, native);
    EXPECT_EQ(back.x, 5);
    EXPECT_EQ(back.y, 10);
    EXPECT_EQ(back.width, 30);
    EXPECT_EQ(back.height, 20);
    const C2DRectangle rounded = FromNativeRectInView(view, Rect(0, 0, 29.5, 19.4));
    EXPECT_EQ(rounded.width, 30);
    EXPECT_EQ(rounded.height, 19);
    EXPECT_EQ(rounded.y, 99 - 18);
}

TEST(OSXGUIUtils, SetViewSizeKeepsTheTopEdgeInABottomUpSuperview)
{
    CViews views;
    id parent = views.Make(Rect(0, 0, 300, 200));
    id child = views.Make(UtilsWidgetViewClass(), Rect(10, 100, 40, 50));
    AddSubview(parent, child);
    const C2DPoint before = GetViewPosition(child);
    EXPECT_EQ(before.x, 10);
    EXPECT_EQ(before.y, 199 - 100 - 49);

    SetViewSize(child, C2DSize(40, 80));
    EXPECT_EQ(FrameOf(child).origin.y, 70);  // lowered by 30
    EXPECT_EQ(FrameOf(child).size.height, 80);
    EXPECT_EQ(GetViewPosition(child).y, before.y);
    EXPECT_EQ(GetViewSize(child).height, 80);
    EXPECT_TRUE(objc_msgSend<BOOL>(child, sel_registerName("needsDisplay")));
}

TEST(OSXGUIUtils, SetViewSizeSetsOnlyTheSizeOfViewsThatKeepStillOrHaveNoWidget)
{
    CViews views;
    id parent = views.Make(Rect(0, 0, 300, 200));
    id still = views.Make(UtilsWidgetViewClass(), Rect(10, 100, 40, 50));
    object_setInstanceVariable(still, "m_still", still);
    id foreign = views.Make(Rect(60, 100, 40, 50));
    id adopted = views.Make(BackPointerViewClass(), Rect(110, 100, 40, 50));
    SetWidgetOfView(adopted, FakeWidget());
    for (id view : {still, foreign, adopted})
        AddSubview(parent, view);
    for (id view : {still, foreign, adopted})
        SetViewSize(view, C2DSize(40, 80));
    EXPECT_EQ(FrameOf(still).origin.y, 100);
    EXPECT_EQ(FrameOf(foreign).origin.y, 100);
    EXPECT_EQ(FrameOf(adopted).origin.y, 70);  // a widget of its own: moves
    for (id view : {still, foreign, adopted})
        EXPECT_EQ(FrameOf(view).size.height, 80);
    EXPECT_EQ(GetWidgetOfView(adopted), FakeWidget());
    EXPECT_EQ(GetWidgetOfView(foreign), nullptr);
}

TEST(OSXGUIUtils, ABottomUpForeignViewMovesItsWidgetSubviewsWithItsTopEdge)
{
    CViews views;
    id host = views.Make(Rect(0, 0, 300, 100));
    id widget = views.Make(UtilsWidgetViewClass(), Rect(0, 60, 20, 20));
    id still = views.Make(UtilsWidgetViewClass(), Rect(30, 60, 20, 20));
    object_setInstanceVariable(still, "m_still", still);
    id foreign = views.Make(Rect(60, 60, 20, 20));
    for (id view : {widget, still, foreign})
        AddSubview(host, view);
    const C2DPoint widgetTop = GetViewPosition(widget);
    SetViewSize(host, C2DSize(300, 130));
    EXPECT_EQ(FrameOf(widget).origin.y, 90);
    EXPECT_EQ(GetViewPosition(widget).y, widgetTop.y);
    EXPECT_EQ(FrameOf(still).origin.y, 60);
    EXPECT_EQ(FrameOf(foreign).origin.y, 60);

    // A flipped host's subviews already keep their distance from its top.
    id flipped = views.Make(OSXGetFlippedSubclass(NativeUIViewClass()), Rect(0, 0, 300, 100));
    id inner = views.Make(UtilsWidgetViewClass(), Rect(0, 10, 20, 20));
    AddSubview(flipped, inner);
    SetViewSize(flipped, C2DSize(300, 130));
    EXPECT_EQ(FrameOf(inner).origin.y, 10);
}

TEST(OSXGUIUtils, PositionsMovesAndReparentingKeepTheFrameworkPosition)
{
    CViews views;
    id first = views.Make(Rect(0, 0, 300, 200));
    id second = views.Make(OSXGetFlippedSubclass(NativeUIViewClass()), Rect(0, 0, 300, 400));
    id view = views.Make(Rect(0, 0, 40, 50));
    AddSubview(first, view);
    SetViewPosition(view, C2DPoint(12, 30));
    EXPECT_EQ(FrameOf(view).origin.y, 199 - 30 - 49);
    MoveViewBy(view, C2DPoint(3, 5));
    EXPECT_EQ(GetViewPosition(view).x, 15);
    EXPECT_EQ(GetViewPosition(view).y, 35);
    ReparentView(view, second);
    EXPECT_EQ(objc_msgSend<id>(view, sel_registerName("superview")), second);
    EXPECT_EQ(NativeUIViewSubviewCount(first), 0u);
    EXPECT_EQ(FrameOf(view).origin.y, 35);  // flipped parent: no flip
    EXPECT_EQ(GetViewPosition(view).y, 35);
    EXPECT_EQ(objc_msgSend<std::uint64_t>(view, sel_registerName("retainCount")), 2u);
}

TEST(OSXGUIUtils, OrderingVisibilityAndHitTests)
{
    CViews views;
    id parent = views.Make(Rect(0, 0, 100, 100));
    id a = views.Make(Rect(0, 0, 10, 10));
    id b = views.Make(Rect(0, 0, 10, 10));
    id c = views.Make(Rect(0, 0, 10, 10));
    for (id view : {a, b, c})
        AddSubview(parent, view);
    BringViewToFront(a);
    EXPECT_EQ(NativeUIViewSubviewAt(parent, 2), a);
    SendViewToBack(c);
    EXPECT_EQ(NativeUIViewSubviewAt(parent, 0), c);
    PlaceViewAbove(c, b);  // order b, a -> b, c, a
    EXPECT_EQ(NativeUIViewSubviewAt(parent, 0), b);
    EXPECT_EQ(NativeUIViewSubviewAt(parent, 1), c);
    PlaceViewBelow(a, b);
    EXPECT_EQ(NativeUIViewSubviewAt(parent, 0), a);
    EXPECT_EQ(NativeUIViewSubviewCount(parent), 3u);

    EXPECT_TRUE(IsViewVisible(a));
    SetViewVisible(parent, false);
    EXPECT_FALSE(IsViewVisible(a));
    SetViewVisible(parent, true);
    EXPECT_FALSE(IsViewOpaque(a));

    // a's frame (0,0,10,10) in a bottom-up parent of height 100: framework rows 90..99.
    EXPECT_TRUE(HitTestView(parent, C2DPoint(5, 95)));
    EXPECT_TRUE(HitTestView(a, C2DPoint(5, 5)));
    EXPECT_FALSE(HitTestView(a, C2DPoint(50, 5)));
    SetViewVisible(a, false);
    EXPECT_FALSE(HitTestView(a, C2DPoint(5, 5)));
}

TEST(OSXGUIUtils, InvalidatedRectanglesAreMarkedInNativeCoordinates)
{
    CViews views;
    id view = views.Make(Rect(0, 0, 200, 100));
    InvalidateViewRect(view, C2DRectangle(5, 10, 30, 20));
    std::vector<CGRect> dirty = NativeUITakeViewDirtyRects(view);
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_EQ(dirty[0].origin.y, 70);
    EXPECT_EQ(dirty[0].size.width, 30);
    InvalidateView(view);
    dirty = NativeUITakeViewDirtyRects(view);
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_EQ(dirty[0].size.width, 200);
    EXPECT_EQ(dirty[0].size.height, 100);
    EXPECT_TRUE(NativeUITakeViewDirtyRects(view).empty());
}

TEST(OSXGUIUtils, WrongKindsAndNullsGiveNeutralValues)
{
    id cursorLike = class_createInstance(NativeUIRootClass(), 0);
    for (id object : {static_cast<id>(nullptr), cursorLike}) {
        EXPECT_EQ(GetViewSize(object).width, 0);
        EXPECT_EQ(GetViewPosition(object).x, 0);
        EXPECT_FALSE(IsViewVisible(object));
        EXPECT_FALSE(HitTestView(object, C2DPoint()));
        EXPECT_EQ(GetViewWindow(object), nullptr);
        EXPECT_EQ(GetViewScaleFactor(object), 1.0);
        EXPECT_EQ(GetWidgetOfView(object), nullptr);
        EXPECT_EQ(GetWindowSize(object).width, 0);
        SetViewSize(object, C2DSize(5, 5));
        MoveViewBy(object, C2DPoint(1, 1));
        ReparentView(object, nullptr);
    }
    objc_msgSend(cursorLike, sel_registerName("release"));
    EXPECT_EQ(MakeClientRect(C2DSize(7, 8)).width, 7);
    EXPECT_EQ(MakeClientRect(C2DSize(7, 8)).x, 0);
    EXPECT_EQ(ClientToView(nullptr, C2DPoint(3, 4)).y, 4);
    EXPECT_EQ(GetPlatformCursorHandle(nullptr), nullptr);
}

TEST(OSXGUIUtils, WindowsKeepTheirTopEdgeWhenResizedAndContentViewsResizeTheirWindow)
{
    CViews views;
    id window = MakeWindow(Rect(10, 300, 200, 100), nullptr);
    SetWindowSize(window, C2DSize(220, 150));
    // new y = old y - max(0, 150 - 1) + max(0, 100 - 1)
    EXPECT_EQ(FrameOf(window).origin.y, 250);
    EXPECT_EQ(GetWindowSize(window).width, 220);
    SetWindowContentSize(window, C2DSize(220, 60));
    EXPECT_EQ(FrameOf(window).origin.y, 340);
    EXPECT_EQ(GetWindowContentRect(window).height, 60);
    EXPECT_EQ(GetWindowContentRect(window).y, 340);  // the platform's origin, not flipped

    const C2DPoint before = GetWindowScreenPosition(window);
    MoveWindowBy(window, C2DPoint(5, 7));
    EXPECT_EQ(GetWindowScreenPosition(window).x, before.x + 5);
    EXPECT_EQ(GetWindowScreenPosition(window).y, before.y + 7);
    SetWindowPosition(window, C2DPoint(40, 30));
    EXPECT_EQ(GetWindowScreenPosition(window).x, 40);
    EXPECT_EQ(GetWindowScreenPosition(window).y, 30);
    objc_msgSend(window, sel_registerName("release"));

    // A content view has no parent: its position is (0, 0) and sizing it sizes the window.
    id content = views.Make(Rect(0, 0, 200, 100));
    id owner = MakeWindow(Rect(0, 500, 200, 100), content);
    EXPECT_EQ(GetViewPosition(content).x, 0);
    EXPECT_EQ(GetViewWindow(content), owner);
    SetViewSize(content, C2DSize(200, 130));
    EXPECT_EQ(FrameOf(content).size.height, 130);
    EXPECT_EQ(FrameOf(content).origin.y, 0);
    EXPECT_EQ(FrameOf(owner).size.height, 130);
    EXPECT_EQ(FrameOf(owner).origin.y, 470);
    NativeUISetViewWindow(content, nullptr);
    objc_msgSend(owner, sel_registerName("release"));
}

TEST(OSXGUIUtils, SystemColoursAreFixed)
{
    EXPECT_EQ(GUI::Private::GetSystemColor(0).GetRGB(), Core::CColor(0, 0, 0).GetRGB());
    EXPECT_EQ(GUI::Private::GetSystemColor(1).GetRGB(), Core::CColor(255, 255, 255).GetRGB());
    EXPECT_EQ(GUI::Private::GetSystemColor(2).GetRGB(), Core::CColor(0xEC, 0xEC, 0xEC).GetRGB());
    EXPECT_EQ(GUI::Private::GetSystemColor(3).GetRGB(), Core::CColor(255, 255, 255).GetRGB());
    EXPECT_EQ(GUI::Private::GetSystemColor(9).GetRGB(), Core::CColor().GetRGB());
}

TEST(OSXGUIUtils, ColoursRoundTripThroughTheirRGBBytes)
{
    for (int value : {0, 1, 127, 128, 200, 254, 255}) {
        const auto byte = static_cast<std::uint8_t>(value);
        id colour = RGBToNSColor(Core::CColor(byte, static_cast<std::uint8_t>(255 - value), byte));
        const Core::CColor back = NSColorToRGB(colour);
        EXPECT_EQ(back.r, value);
        EXPECT_EQ(back.g, 255 - value);
        EXPECT_EQ(objc_msgSend<double>(colour, sel_registerName("alphaComponent")), 1.0);
        objc_msgSend(colour, sel_registerName("release"));
    }
    struct Case
    {
        double component;
        int byte;
    } cases[] = {{0.5, 128}, {0.499, 127}, {1.2, 255}, {-0.3, 0}, {0.002, 1}, {0.001, 0}};
    for (const Case& c : cases) {
        id colour = NativeUICreateColor(c.component, 0, 0, 1);
        EXPECT_EQ(NSColorToRGB(colour).r, c.byte) << c.component;
        objc_msgSend(colour, sel_registerName("release"));
    }
    // What is no colour has none to give.
    id notAColour = class_createInstance(NativeUIRootClass(), 0);
    EXPECT_EQ(NSColorToRGB(notAColour).GetRGB(), Core::CColor().GetRGB());
    EXPECT_EQ(NSColorToRGB(nullptr).GetRGB(), Core::CColor().GetRGB());
    objc_msgSend(notAColour, sel_registerName("release"));
}

TEST(OSXGUIUtils, NewStringsHoldTheirUTF8Text)
{
    const std::int64_t live = NativeUILiveObjectCount();
    id text = NewNSString("Gain \xC3\xA9");
    EXPECT_STREQ(objc_msgSend<const char*>(text, sel_registerName("UTF8String")), "Gain \xC3\xA9");
    EXPECT_EQ(objc_msgSend<unsigned long>(text, sel_registerName("length")), 6u);
    id empty = NewNSString(nullptr);
    EXPECT_STREQ(NativeUIStringText(empty), "");
    EXPECT_EQ(NativeUIStringText(nullptr), nullptr);
    objc_msgSend(text, sel_registerName("release"));
    objc_msgSend(empty, sel_registerName("release"));
    EXPECT_EQ(NativeUILiveObjectCount(), live);
}

namespace {

id g_Owning = nullptr;
id AnswerOwning(id, SEL) { return g_Owning; }

GUI::CWindowBase* g_AdoptedWindow = nullptr;
GUI::CWindowBase* FindAdopted(id) { return g_AdoptedWindow; }

// A window of the platform's kind with the back-pointer and null-mark variables.
Class MarkedWindowClass(bool owning)
{
    auto build = [](const char* name, bool answersOwning) {
        BareAppKitClass("NSWindow");
        Class cls = OSXAllocateClass(name, "NSWindow");
        class_addIvar(cls, GetWindowVariableName(), sizeof(void*), 3, "^v");
        class_addIvar(cls, kNullWindowVariableName, sizeof(void*), 3, "^v");
        if (answersOwning)
            class_addMethod(cls, sel_registerName("CWindowBase_GetOwningWindow"), reinterpret_cast<IMP>(&AnswerOwning),
                            "@@:");
        OSXRegisterClass(cls);
        return cls;
    };
    static Class plain = build("UtilsTestsMarkedWindow", false);
    static Class answering = build("UtilsTestsOwningWindow", true);
    return owning ? answering : plain;
}

} // namespace

TEST(OSXGUIUtils, WindowBackPointersMarksAndOwnersReadWhatWasStored)
{
    id window = class_createInstance(MarkedWindowClass(false), 0);
    id owning = class_createInstance(MarkedWindowClass(true), 0);
    id parent = class_createInstance(MarkedWindowClass(false), 0);
    auto* owner = reinterpret_cast<GUI::CWindowBase*>(&g_Owning);

    EXPECT_EQ(GetWindowOfNative(window), nullptr);
    SetAdoptedWindowLookup(&FindAdopted);
    g_AdoptedWindow = owner;
    EXPECT_EQ(GetWindowOfNative(window), owner) << "an adopted window is found through the hook";
    g_AdoptedWindow = nullptr;
    SetWindowOwner(window, owner);
    EXPECT_EQ(GetWindowOfNative(window), owner);
    SetAdoptedWindowLookup(nullptr);

    EXPECT_FALSE(IsNullWindow(window));
    SetNullWindowMark(window, true);
    EXPECT_TRUE(IsNullWindow(window));
    SetNullWindowMark(window, false);
    EXPECT_FALSE(IsNullWindow(window));

    // The owner a window names itself wins over its parent window.
    objc_msgSend<void, id, long>(parent, sel_registerName("addChildWindow:ordered:"), window, 1l);
    EXPECT_EQ(GetOwningWindow(window), parent);
    g_Owning = parent;
    objc_msgSend<void, id, long>(window, sel_registerName("addChildWindow:ordered:"), owning, 1l);
    g_Owning = window;
    EXPECT_EQ(GetOwningWindow(owning), window);
    g_Owning = nullptr;
    EXPECT_EQ(GetOwningWindow(owning), nullptr);

    Graphics::CSharedHandle* record = Graphics::CSharedHandle::Make(window, nullptr);
    EXPECT_EQ(GUI::Private::GetNativeHandle(record), window);
    EXPECT_EQ(GUI::Private::GetNativeHandle(nullptr), nullptr);
    Graphics::CSharedHandle::Release(record);
    for (id object : {owning, window, parent})
        objc_msgSend(object, sel_registerName("release"));
}

TEST(OSXGUIUtils, WindowQueriesOnWrongKindsGiveNeutralValues)
{
    id notAWindow = class_createInstance(NativeUIRootClass(), 0);
    for (id object : {static_cast<id>(nullptr), notAWindow}) {
        EXPECT_FALSE(IsKeyWindow(object));
        EXPECT_FALSE(IsWindowVisible(object));
        EXPECT_FALSE(IsWindowOpaque(object));
        EXPECT_EQ(GetWindowScaleFactor(object), 1.0);
        EXPECT_EQ(GetOwningWindow(object), nullptr);
        EXPECT_EQ(GetWindowOfNative(object), nullptr);
        EXPECT_FALSE(IsNullWindow(object));
        Core::CCharString title("stale");
        GetWindowTitle(object, title);
        EXPECT_STREQ(title, "");
        SetWindowTitle(object, "x");
        SetWindowOpacity(object, 0.5);
        ShowWindowTopmost(object);
        CloseWindow(object);
        SetNullWindowMark(object, true);
    }
    objc_msgSend(notAWindow, sel_registerName("release"));
    EXPECT_EQ(GetDefaultScaleFactor(), 1.0);
}

TEST(OSXGUIUtils, OnlyViewsThatAnswerTheKeepPositionMessageAreAskedToKeepTheirPlace)
{
    CViews views;
    id host = views.Make(Rect(0, 0, 200, 100));
    GUI::CIsolationWidget widget;
    widget.SetSize(Core::C2DSize(50, 40));
    ASSERT_TRUE(widget.CreateInParentView(host));
    id widgetView = static_cast<id>(widget.GetNativeObject());
    SEL getter = sel_registerName("qzxExtShouldNotMoveWhileResize");
    ASSERT_EQ(objc_msgSend<BOOL>(widgetView, getter), NO);

    SetViewKeepsPositionWhileResizing(widgetView);
    EXPECT_EQ(objc_msgSend<BOOL>(widgetView, getter), YES);

    // The message goes to no other view: a plain view and no view at all are left alone.
    id plain = views.Make(Rect(0, 0, 10, 10));
    SetViewKeepsPositionWhileResizing(plain);
    SetViewKeepsPositionWhileResizing(nullptr);
    const BOOL plainAnswers =
        objc_msgSend<BOOL, SEL>(plain, sel_registerName("respondsToSelector:"), getter);
    EXPECT_EQ(plainAnswers, NO);
    widget.DestroyNativeObject();
}
