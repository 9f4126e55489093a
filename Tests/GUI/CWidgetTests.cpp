/*
 * Drives widgets through messages sent to their native views and checks what comes out: recorded
 * target calls, event listeners, hit testing and the number of live native objects. Apart from the
 * null-parent test, a test makes a CWidgetFixture, calls Place to put a recording widget on the
 * root view, and then works with the view from GetNativeObject. The fixture is declared before the
 * widgets, so they are destroyed while the holder of the root view still exists. Recorded calls
 * pile up in a widget, so repeated sends are compared by whole list or by growth.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUI/CWidgetAdapter.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeView.h"
#include "Tests/GUI/RecordingWidget.h"
#include "Tests/GUI/TestViews.h"
#include "Tests/Support/CEventCounter.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace NativeUI;
using Core::C2DPoint;
using Core::C2DSize;
using Corvel::Test::CRecordingWidget;
using Corvel::Test::CRectsDrawer;
using Corvel::Test::CViews;
using Corvel::Test::SendViewEvent;

namespace {

using NativeUI::Detail::Sel;

// A 200 x 100 plain view holding the widgets under test.
struct CWidgetFixture
{
    CWidgetFixture() { root = views.Make(CGRect{{0, 0}, {200, 100}}); }

    // A widget at (10, 10) of the root, 100 x 50.
    bool Place(CWidget& widget, C2DPoint position = {10, 10}, C2DSize size = {100, 50})
    {
        // Geometry goes in first, so Create runs on a widget that already has its place. The
        // answer is Create's own, which the refusal test expects to be false.
        widget.SetPosition(position);
        widget.SetSize(size);
        return widget.Create(root);
    }

    CViews views;
    id root = nullptr;
};

// One event to send: its type and the click count that goes with it, which is 2 for the second
// press and release of a double click.
struct CClick
{
    NSEventType type;
    long clicks;
};

} // namespace

TEST(CWidget, PressesAndReleasesReachTheMouseTargetByTheirClickCount)
{
    const CClick leftDown1{NSEventTypeLeftMouseDown, 1}, leftUp1{NSEventTypeLeftMouseUp, 1};
    const CClick leftDown2{NSEventTypeLeftMouseDown, 2}, leftUp2{NSEventTypeLeftMouseUp, 2};
    const CClick leftDown3{NSEventTypeLeftMouseDown, 3}, leftUp3{NSEventTypeLeftMouseUp, 3};
    const CClick rightDown1{NSEventTypeRightMouseDown, 1}, rightUp1{NSEventTypeRightMouseUp, 1};
    const CClick rightDown2{NSEventTypeRightMouseDown, 2}, rightUp2{NSEventTypeRightMouseUp, 2};
    const CClick rightDown4{NSEventTypeRightMouseDown, 4}, rightUp4{NSEventTypeRightMouseUp, 4};
    struct Case
    {
        const char* name;
        std::vector<CClick> events;
        std::vector<std::string> expected;
    };
    // An even click count gives no press call: in the double click the second press is silent, and
    // its release gives OnMouseUp and then OnDoubleClick. A count of 3 acts like 1 again, with a
    // press, a release and a click. A release alone is still reported but makes no click, and a
    // right press and release of count 4 yields just OnRightMouseUp, not a second kind of double
    // click.
    const Case cases[] = {
        {"single click", {leftDown1, leftUp1}, {"OnMouseDown", "OnMouseUp", "OnClick"}},
        {"double click",
         {leftDown1, leftUp1, leftDown2, leftUp2},
         {"OnMouseDown", "OnMouseUp", "OnClick", "OnMouseUp", "OnDoubleClick"}},
        {"triple click",
         {leftDown1, leftUp1, leftDown2, leftUp2, leftDown3, leftUp3},
         {"OnMouseDown", "OnMouseUp", "OnClick", "OnMouseUp", "OnDoubleClick", "OnMouseDown", "OnMouseUp", "OnClick"}},
        {"release without a press on the widget", {leftUp1}, {"OnMouseUp"}},
        {"right double click",
         {rightDown1, rightUp1, rightDown2, rightUp2},
         {"OnRightMouseDown", "OnRightMouseUp", "OnRightClick", "OnRightMouseUp", "OnRightDoubleClick"}},
        {"right quadruple press", {rightDown4, rightUp4}, {"OnRightMouseUp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new widget for each case keeps a press remembered from one case from turning the lone
        // release of a later one into a click.
        CWidgetFixture fixture;
        CRecordingWidget widget;
        ASSERT_TRUE(fixture.Place(widget));
        int buttonListener = 0;
        Corvel::Test::TLambdaArgCommand<const IMouseEvent&> countButtons([&](const IMouseEvent&) { ++buttonListener; });
        widget.GetMouseButtonEvent().Connect(countButtons);
        for (const CClick& click : c.events)
            SendViewEvent(static_cast<id>(widget.GetNativeObject()), click.type, C2DPoint(30, 20), click.clicks);
        EXPECT_EQ(widget.mouse.Names(), c.expected);
        for (const Corvel::Test::CRecordedCall& call : widget.mouse.calls)
            EXPECT_EQ(call.position, C2DPoint(30, 20)) << call.name;
        // The exact number of listener calls is left open; the test needs just one to show that
        // the listener is served beside the target.
        EXPECT_GT(buttonListener, 0);
        // The command is declared after the widget and so is destroyed before it. Disconnecting
        // here takes it off the event while both still exist.
        widget.GetMouseButtonEvent().DisconnectAll(&countButtons);
    }
}

TEST(CWidget, ModifierChangesBecomeKeyDownAndUpForTheTargetAndTheListeners)
{
    struct Case
    {
        unsigned long flag;
        int keyCode;
    };
    const Case cases[] = {
        {NSEventModifierFlagShift, 5},
        {NSEventModifierFlagOption, 6},
        {NSEventModifierFlagCommand, 7},
        {NSEventModifierFlagControl, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyCode);
        CWidgetFixture fixture;
        CRecordingWidget widget;
        ASSERT_TRUE(fixture.Place(widget));
        std::vector<int> downs, ups;
        // The command hands over a const event, but the getters of IKeyEvent are not const, hence
        // the cast.
        Corvel::Test::TLambdaArgCommand<const IKeyEvent&> down(
            [&](const IKeyEvent& e) { downs.push_back(const_cast<IKeyEvent&>(e).GetKeyCode()); });
        Corvel::Test::TLambdaArgCommand<const IKeyEvent&> up(
            [&](const IKeyEvent& e) { ups.push_back(const_cast<IKeyEvent&>(e).GetKeyCode()); });
        widget.GetKeyDownEvent(nullptr).Connect(down);
        widget.GetKeyUpEvent(nullptr).Connect(up);
        id view = static_cast<id>(widget.GetNativeObject());
        // Two flag changes make one key stroke: the first has the modifier set and must become a
        // key down, the second has no flags and must become a key up with the same code. Only the
        // flags are passed here, so the expected code has to follow from which flag changed.
        SendViewEvent(view, NSEventTypeFlagsChanged, {}, 0, c.flag);
        SendViewEvent(view, NSEventTypeFlagsChanged, {}, 0, 0);
        ASSERT_EQ(widget.keyboard.calls.size(), 2u);
        EXPECT_EQ(widget.keyboard.calls[0].name, "OnKeyDown");
        EXPECT_EQ(widget.keyboard.calls[0].keyCode, c.keyCode);
        EXPECT_EQ(widget.keyboard.calls[1].name, "OnKeyUp");
        EXPECT_EQ(widget.keyboard.calls[1].keyCode, c.keyCode);
        EXPECT_EQ(downs, std::vector<int>{c.keyCode});
        EXPECT_EQ(ups, std::vector<int>{c.keyCode});
        widget.GetKeyDownEvent(nullptr).DisconnectAll(&down);
        widget.GetKeyUpEvent(nullptr).DisconnectAll(&up);
    }
}

TEST(CWidget, ATransparentWidgetLetsClicksOutsideItsDrawingReachTheViewBelow)
{
    CWidgetFixture fixture;
    CRectsDrawer below(true, Core::CColor(0, 0, 255));
    // The upper widget paints just a 20 x 20 square in its top-left corner; the rest of it has to
    // let the pointer through.
    CRectsDrawer spot(false, Core::CColor(), {{Core::C2DRectangle(0, 0, 20, 20), Core::CColor(255, 0, 0)}});
    CRecordingWidget lower(true, &below), upper(true, &spot);
    ASSERT_TRUE(fixture.Place(lower));
    // Both widgets cover the same area, and the one placed later lies in front, so the upper one
    // is asked about a point first.
    ASSERT_TRUE(fixture.Place(upper));
    ASSERT_TRUE(upper.IsTransparent());
    struct Case
    {
        C2DPoint inRoot; // top-left pixels of the root
        CRecordingWidget* expected;
    };
    // The widgets start at (10, 10), so the square covers root pixels 10 to 29 on both axes. (29,
    // 29) is its last pixel and (30, 30) the first one outside, which pins the edge exactly.
    const Case cases[] = {{{15, 15}, &upper}, {{29, 29}, &upper}, {{30, 30}, &lower}, {{100, 50}, &lower}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inRoot.x << "," << c.inRoot.y);
        // The cases count rows from the top, hitTest: from the bottom of the 100-high root. Adding
        // 0.5 aims at the pixel's centre, away from its borders: (15, 15) becomes (15.5, 84.5).
        const CGPoint point{c.inRoot.x + 0.5, 100 - 1 - c.inRoot.y + 0.5};
        id hit = objc_msgSend<id, CGPoint>(fixture.root, Sel("hitTest:"), point);
        EXPECT_EQ(hit, c.expected->GetNativeObject());
        // Each widget is expected in two of the cases and keeps its calls between them, so the
        // growth is checked and not the total.
        const std::size_t before = c.expected->mouse.calls.size();
        // Subtracting the widgets' offset of 10 turns the root position into one inside the widget
        // hit.
        SendViewEvent(hit, NSEventTypeLeftMouseDown, C2DPoint(c.inRoot.x - 10, c.inRoot.y - 10), 1);
        ASSERT_EQ(c.expected->mouse.calls.size(), before + 1);
        EXPECT_EQ(c.expected->mouse.calls.back().name, "OnMouseDown");
    }
}

TEST(CWidget, OwnTargetsMakeTheViewAcceptFirstResponderAndBuiltInOnesAskTheNativeClass)
{
    CWidgetFixture fixture;
    CRecordingWidget own(true), builtIn(false);
    ASSERT_TRUE(fixture.Place(own));
    ASSERT_TRUE(fixture.Place(builtIn));
    EXPECT_EQ(objc_msgSend<BOOL>(static_cast<id>(own.GetNativeObject()), Sel("acceptsFirstResponder")), YES);
    // A plain view supplies the expected answer, so the test holds whatever the native class
    // itself replies.
    id plain = fixture.views.Make(CGRect{{0, 0}, {10, 10}});
    EXPECT_EQ(objc_msgSend<BOOL>(static_cast<id>(builtIn.GetNativeObject()), Sel("acceptsFirstResponder")),
              objc_msgSend<BOOL>(plain, Sel("acceptsFirstResponder")));
}

TEST(CWidget, AParentThatIsNoViewLeavesTheWidgetWithoutOneAfterTheCreationEvents)
{
    CRecordingWidget widget;
    Corvel::Test::CEventCounter created(widget.GetNativeCreatedEvent());
    Corvel::Test::CEventCounter sized(widget.GetSizeChangedEvent());
    // Both counters are connected before this call, so the single size event expected below covers
    // this change and the failed creation together.
    widget.SetSize(C2DSize(10, 10));
    EXPECT_FALSE(widget.Create(nullptr));
    EXPECT_FALSE(widget.IsCreated());
    EXPECT_EQ(created.Count(), 1);
    EXPECT_EQ(sized.Count(), 1);
}

TEST(CWidget, ARefusedCreationDestroysTheNewView)
{
    class CRefusing : public CRecordingWidget
    {
    public:
        // Refusing here comes after the native view exists, which is why the test looks for a
        // destroyed event and not merely for a missing view.
        bool OnCreateQuery(IWindowCreateEvent&) override { return false; }
    };
    CWidgetFixture fixture;
    CRefusing widget;
    Corvel::Test::CEventCounter destroyed(widget.GetNativeDestroyedEvent());
    // Counted after the fixture has made its root, so an equal count at the end means that the
    // refused view was freed and not just taken off its parent.
    const std::int64_t live = NativeUILiveObjectCount();
    EXPECT_FALSE(fixture.Place(widget));
    EXPECT_EQ(NativeUIViewSubviewCount(fixture.root), 0u);
    EXPECT_EQ(destroyed.Count(), 1);
    EXPECT_EQ(NativeUILiveObjectCount(), live);
}

TEST(CWidget, AViewOfASubclassOfAWidgetClassWithoutAWidgetPassesItsCallsToThePlatformClass)
{
    CWidgetFixture fixture;
    CRecordingWidget widget;
    ASSERT_TRUE(fixture.Place(widget));
    // An instance of this subclass inherits the widget class's methods but is created directly,
    // with no widget behind it. Those methods must then cope with the missing widget.
    Class sub = Private::OSXGetFlippedSubclass(object_getClass(static_cast<id>(widget.GetNativeObject())));
    ASSERT_NE(sub, nullptr);
    const std::int64_t live = NativeUILiveObjectCount();
    id view = objc_msgSend<id, CGRect>(objc_alloc(sub), Sel("initWithFrame:"), CGRect{{0, 0}, {10, 10}});
    id plain = fixture.views.Make(CGRect{{0, 0}, {10, 10}});
    EXPECT_EQ(objc_msgSend<BOOL>(view, Sel("isOpaque")), objc_msgSend<BOOL>(plain, Sel("isOpaque")));
    // There is no result to compare; the call just has to return.
    objc_msgSend(view, Sel("viewWillDraw"));
    EXPECT_EQ(objc_msgSend<BOOL>(view, Sel("acceptsFirstResponder")), NO);
    objc_msgSend(view, Sel("release"));
    // The one object more is the plain view, which the fixture still holds; the view made by hand
    // must be gone after its release.
    EXPECT_EQ(NativeUILiveObjectCount(), live + 1);
}
