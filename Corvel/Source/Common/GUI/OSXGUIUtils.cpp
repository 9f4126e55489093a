/*
 * Gives the native layer's views, windows, cursors and colours an interface in whole pixels,
 * mostly counted from the top left. The functions generally cast the object first and turn a
 * failed cast into no action or a neutral value. Coordinates go out through FlipPoint and FlipRect
 * and come back through UnflipPoint and UnflipRect, with the height of the view, window or main
 * screen they are measured in. Views and windows lead back to their C++ owners through an instance
 * variable or, failing that, a lookup function set from outside. Mouse and key state is read
 * straight from the X display.
 */
#include "GUI/OSXGUIUtils.h"

#include <algorithm>
#include <cstdint>

#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include "Graphics/CSharedHandle.h"
#include "Platform/NativeUI/NativeColor.h"
#include "Platform/NativeUI/NativeCursor.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeString.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"

namespace Corvel::GUI::Private {

using namespace NativeUI;

namespace {

using NativeUI::Detail::Sel;

// Guards messages that not every class implements, such as setEnabled:, which a plain view lacks.
bool Answers(id object, SEL selector)
{
    return objc_msgSend<BOOL, SEL>(object, Sel("respondsToSelector:"), selector) == YES;
}

CGRect FrameOf(id object) { return objc_msgSend<CGRect>(object, Sel("frame")); }

// max(0, H - 1), the flip base of a reference of height H.
double FlipBase(double height) { return std::max(0.0, height - 1.0); }

// Truncation toward zero, and sizes to the nearest integer (plus one half, truncated).
std::int32_t Truncate(double value) { return static_cast<std::int32_t>(value); }
// A width of 99.5 becomes 100 and 99.4 becomes 99. The rule is meant for sizes of zero and more,
// as truncation pulls a negative sum upwards.
std::int32_t RoundSize(double value) { return static_cast<std::int32_t>(value + 0.5); }

// No view counts as flipped, so coordinates without a reference view, such as those of a content
// view whose ParentOf is null, pass through unchanged.
bool IsFlippedView(id view) { return view == nullptr || objc_msgSend<BOOL>(view, Sel("isFlipped")) == YES; }

CGPoint FlipPoint(double height, const C2DPoint& point)
{
    // Rows are counted from 0 to H - 1: at height 100, y 0 becomes 99 and y 99 becomes 0.
    return CGPoint{static_cast<double>(point.x), FlipBase(height) - point.y};
}

C2DPoint UnflipPoint(double height, const CGPoint& point)
{
    // The fraction is dropped after the flip: at height 100, a native y of 10.5 gives 88.5 and
    // then 88.
    return C2DPoint(Truncate(point.x), Truncate(FlipBase(height) - point.y));
}

CGRect FlipRect(double height, const C2DRectangle& rect)
{
    // A native rectangle starts at its lower edge, so its own height is taken off as well. At
    // reference height 100, y 10 with height 20 gives 99 - 10 - 19 = 70.
    const double top = FlipBase(height) - rect.y - std::max(0, rect.height - 1);
    return CGRect{{static_cast<double>(rect.x), top}, {static_cast<double>(rect.width), static_cast<double>(rect.height)}};
}

C2DRectangle UnflipRect(double height, const CGRect& rect)
{
    const std::int32_t w = RoundSize(rect.size.width);
    // Rounded before the flip, so that the position agrees with the height returned. At reference
    // height 100, native y 70 with height 20 gives 99 - 70 - 19 = 10.
    const std::int32_t h = RoundSize(rect.size.height);
    return C2DRectangle(Truncate(rect.origin.x), Truncate(FlipBase(height) - rect.origin.y - std::max(0, h - 1)), w, h);
}

id WindowOf(id view) { return objc_msgSend<id>(view, Sel("window")); }

bool IsContentView(id view)
{
    // The window is tested first: a view outside a window is an ordinary view here.
    id window = WindowOf(view);
    return window != nullptr && objc_msgSend<id>(window, Sel("contentView")) == view;
}

// The superview, except that a content view has no parent.
id ParentOf(id view) { return IsContentView(view) ? nullptr : objc_msgSend<id>(view, Sel("superview")); }

void Redisplay(id view) { objc_msgSend<void, BOOL>(view, Sel("setNeedsDisplay:"), YES); }

// Re-adds a view to its superview at a place relative to another (null: all).
void Reorder(id view, long place, id other)
{
    // Null for a content view and for a view without a superview, so neither is taken out of its
    // place.
    id parent = ParentOf(view);
    if (parent == nullptr)
        return;
    // Removal gives up the superview's reference; this one keeps the view alive until it has been
    // added again.
    objc_msgSend(view, Sel("retain"));
    objc_msgSend(view, Sel("removeFromSuperview"));
    objc_msgSend<void, id, long, id>(parent, Sel("addSubview:positioned:relativeTo:"), view, place, other);
    objc_msgSend(view, Sel("release"));
}

// A view that answers this message decides for itself in SetViewSize whether its origin stays. The
// others are judged by whether they have a widget.
SEL ShouldNotMoveSelector() { return Sel("qzxExtShouldNotMoveWhileResize"); }

void SetFrameKeepingTop(id window, CGRect frame, const C2DSize& size)
{
    const double newHeight = RoundSize(size.height);
    // The native origin is the bottom edge, so it must drop as the window grows. From y 200 and
    // height 100 to height 150, it becomes 200 - 149 + 99 = 150, and the top edge stays at 300.
    frame.origin.y = frame.origin.y - FlipBase(newHeight) + FlipBase(RoundSize(frame.size.height));
    frame.size = CGSize{static_cast<double>(RoundSize(size.width)), newHeight};
    objc_msgSend<void, CGRect, BOOL>(window, Sel("setFrame:display:"), frame, YES);
}

unsigned CursorShapeOfKind(int kind)
{
    switch (kind) {
    case 1: return XC_hand2;
    case 2: return XC_crosshair;
    case 4: return XC_sb_up_arrow;
    case 5:
    case 6: return XC_sb_h_double_arrow;
    case 7: return XC_sb_v_double_arrow;
    case 10: return XC_X_cursor;
    case 12: return XC_xterm;
    case 13: return XC_fleur;
    // Kinds 0, 3, 8, 9 and 11 get the arrow here, as does any number outside the list.
    default: return XC_left_ptr;
    }
}

} // namespace

CGPoint ToNativePointInView(id view, const C2DPoint& point)
{
    view = OSXCastToView(view);
    if (IsFlippedView(view))
        return CGPoint{static_cast<double>(point.x), static_cast<double>(point.y)};
    // The point is in the view's own coordinates, so the view's own height is the base of the
    // flip. A flipped view already counts from the top and has returned above.
    return FlipPoint(FrameOf(view).size.height, point);
}

C2DPoint FromNativePointInView(id view, const CGPoint& point)
{
    view = OSXCastToView(view);
    if (IsFlippedView(view))
        return C2DPoint(Truncate(point.x), Truncate(point.y));
    return UnflipPoint(FrameOf(view).size.height, point);
}

// The view is the one whose coordinates the rectangle is in. To convert a view's frame, pass its
// superview, as SetViewPosition does.
CGRect ToNativeRectInView(id view, const C2DRectangle& rect)
{
    view = OSXCastToView(view);
    if (IsFlippedView(view))
        return CGRect{{static_cast<double>(rect.x), static_cast<double>(rect.y)},
                      {static_cast<double>(rect.width), static_cast<double>(rect.height)}};
    return FlipRect(FrameOf(view).size.height, rect);
}

C2DRectangle FromNativeRectInView(id view, const CGRect& rect)
{
    view = OSXCastToView(view);
    if (IsFlippedView(view))
        return C2DRectangle(Truncate(rect.origin.x), Truncate(rect.origin.y), RoundSize(rect.size.width),
                            RoundSize(rect.size.height));
    return UnflipRect(FrameOf(view).size.height, rect);
}

CGPoint ToNativePointInWindow(id window, const C2DPoint& point)
{
    window = OSXCastToWindow(window);
    // Without a window the height is 0 and the flip base too, so y is only negated.
    return FlipPoint(window != nullptr ? FrameOf(window).size.height : 0, point);
}

C2DPoint FromNativePointInWindow(id window, const CGPoint& point)
{
    window = OSXCastToWindow(window);
    return UnflipPoint(window != nullptr ? FrameOf(window).size.height : 0, point);
}

// Screen points are flipped about the main screen: at a height of 1080, y 0 is 1079 in native
// coordinates. All three conversions use this same frame, so they agree with each other.
CGPoint ToNativePointOnScreen(const C2DPoint& point) { return FlipPoint(GetMainScreenFrame().size.height, point); }
C2DPoint FromNativePointOnScreen(const CGPoint& point) { return UnflipPoint(GetMainScreenFrame().size.height, point); }
CGRect ToNativeRectOnScreen(const C2DRectangle& rect) { return FlipRect(GetMainScreenFrame().size.height, rect); }

CGRect GetMainScreenFrame() { return NativeUIMainScreenFrame(); }

void InvalidateViewRect(id view, const C2DRectangle& rect)
{
    view = OSXCastToView(view);
    // The rectangle comes in the view's own top-left coordinates and is flipped if the view counts
    // from the bottom.
    if (view != nullptr)
        objc_msgSend<void, CGRect>(view, Sel("setNeedsDisplayInRect:"), ToNativeRectInView(view, rect));
}

void InvalidateView(id view)
{
    if ((view = OSXCastToView(view)) != nullptr)
        Redisplay(view);
}

void MoveViewBy(id view, const C2DPoint& offset)
{
    view = OSXCastToView(view);
    // A zero offset sends nothing, not even a request to redraw.
    if (view == nullptr || (offset.x == 0 && offset.y == 0))
        return;
    CGPoint origin = FrameOf(view).origin;
    origin.x += offset.x;
    origin.y -= offset.y;
    objc_msgSend<void, CGPoint>(view, Sel("setFrameOrigin:"), origin);
    Redisplay(view);
}

void SetViewPosition(id view, const C2DPoint& point)
{
    view = OSXCastToView(view);
    // A content view is placed by its window, so it is left where it is; GetViewPosition gives (0,
    // 0) for it to match.
    if (view == nullptr || IsContentView(view))
        return;
    // The size is needed even for a plain move, because the native origin of a bottom-up superview
    // is the view's lower edge and so depends on its height.
    const C2DSize size = GetViewSize(view);
    objc_msgSend<void, CGRect>(view, Sel("setFrame:"), ToNativeRectInView(ParentOf(view), C2DRectangle(point, size)));
    Redisplay(view);
}

C2DPoint GetViewPosition(id view)
{
    view = OSXCastToView(view);
    if (view == nullptr || IsContentView(view))
        return C2DPoint();
    // A frame is in the superview's coordinates, so the superview decides whether and by what
    // height it is flipped.
    const C2DRectangle rect = FromNativeRectInView(ParentOf(view), FrameOf(view));
    return C2DPoint(rect.x, rect.y);
}

C2DSize GetViewSize(id view)
{
    view = OSXCastToView(view);
    if (view == nullptr)
        return C2DSize();
    const CGSize size = FrameOf(view).size;
    return C2DSize(RoundSize(size.width), RoundSize(size.height));
}

// Works in a fixed order: read the old frame and position, resize the view, shift its widget
// subviews, and last resize the window of a content view. The readings must come first, since the
// target frame and the shift are worked out from the old state.
void SetViewSize(id view, const C2DSize& size)
{
    view = OSXCastToView(view);
    if (view == nullptr)
        return;
    const CGRect frame = FrameOf(view);
    // How far the top edge moves in bottom-up coordinates: growing from 100 to 150 gives 149 - 99
    // = 50.
    const double shift = FlipBase(size.height) - FlipBase(frame.size.height);
    const bool contentView = IsContentView(view);
    const C2DPoint position = contentView ? C2DPoint() : GetViewPosition(view);
    const CGRect target = ToNativeRectInView(ParentOf(view), C2DRectangle(position, size));

    const bool answersShouldNotMove = Answers(view, ShouldNotMoveSelector());
    // A view that answers the message decides itself. Otherwise a view without a widget changes
    // only its size and keeps its native origin, while a widget's view gets a whole new frame, so
    // that its top edge stays in a bottom-up superview.
    const bool sizeOnly = answersShouldNotMove
                              ? objc_msgSend<BOOL>(view, ShouldNotMoveSelector()) == YES
                              : GetWidgetOfView(view) == nullptr;
    if (sizeOnly || contentView)
        objc_msgSend<void, CGSize>(view, Sel("setFrameSize:"), target.size);
    else
        objc_msgSend<void, CGRect>(view, Sel("setFrame:"), target);

    // A bottom-up view that is not a widget keeps its widget subviews' distance from its top.
    if (shift != 0 && objc_msgSend<BOOL>(view, Sel("isFlipped")) == NO && !answersShouldNotMove) {
        const std::size_t count = NativeUIViewSubviewCount(view);
        for (std::size_t i = 0; i < count; ++i) {
            id child = NativeUIViewSubviewAt(view, i);
            // A child that answers the message moves when it says NO; one that does not answer
            // moves only if it has a widget.
            const bool moves = Answers(child, ShouldNotMoveSelector())
                                   ? objc_msgSend<BOOL>(child, ShouldNotMoveSelector()) == NO
                                   : GetWidgetOfView(child) != nullptr;
            if (!moves)
                continue;
            CGPoint origin = FrameOf(child).origin;
            // With a shift of 50, a child at y 20 goes to 70 and is as far from the top as before.
            origin.y += shift;
            objc_msgSend<void, CGPoint>(child, Sel("setFrameOrigin:"), origin);
            Redisplay(child);
        }
    }
    // The window has to follow its content. It is resized after the subviews have moved, as their
    // shift was measured from the old height.
    if (contentView)
        SetWindowContentSize(WindowOf(view), size);
    Redisplay(view);
}

void SetViewVisible(id view, bool visible)
{
    if ((view = OSXCastToView(view)) != nullptr)
        objc_msgSend<void, BOOL>(view, Sel("setHidden:"), visible ? NO : YES);
}

void SetViewEnabled(id view, bool enabled)
{
    view = OSXCastToView(view);
    // A plain view has no enabled state; the message goes only to views that implement it, such as
    // controls.
    if (view != nullptr && Answers(view, Sel("setEnabled:")))
        objc_msgSend<void, BOOL>(view, Sel("setEnabled:"), enabled ? YES : NO);
}

bool IsViewVisible(id view)
{
    view = OSXCastToView(view);
    // A hidden ancestor hides the view too. The window is not asked, so a view outside any window
    // can count as visible.
    return view != nullptr && objc_msgSend<BOOL>(view, Sel("isHiddenOrHasHiddenAncestor")) == NO;
}

bool IsViewOpaque(id view)
{
    view = OSXCastToView(view);
    return view != nullptr && objc_msgSend<BOOL>(view, Sel("isOpaque")) == YES;
}

void RemoveViewFromSuperview(id view)
{
    if ((view = OSXCastToView(view)) != nullptr)
        objc_msgSend(view, Sel("removeFromSuperview"));
}

void BringViewToFront(id view)
{
    // Null as the other view means above all its siblings; the view is taken out and added again
    // to get there.
    if ((view = OSXCastToView(view)) != nullptr)
        Reorder(view, NSWindowAbove, nullptr);
}

void SendViewToBack(id view)
{
    if ((view = OSXCastToView(view)) != nullptr)
        Reorder(view, NSWindowBelow, nullptr);
}

void PlaceViewAbove(id view, id other)
{
    // The two must differ: Reorder takes the view out of its superview first, so it cannot serve
    // as its own reference.
    if ((view = OSXCastToView(view)) != nullptr && OSXCastToView(other) != nullptr && other != view)
        Reorder(view, NSWindowAbove, other);
}

void PlaceViewBelow(id view, id other)
{
    if ((view = OSXCastToView(view)) != nullptr && OSXCastToView(other) != nullptr && other != view)
        Reorder(view, NSWindowBelow, other);
}

void SetViewKeepsPositionWhileResizing(id view)
{
    SEL setter = Sel("qzxExtSetShouldNotMoveWhileResize:");
    // No cast is needed, since the view only has to answer the setter. Views without it are left
    // alone.
    if (view != nullptr && Answers(view, setter))
        objc_msgSend<void, BOOL>(view, setter, YES);
}

void ReparentView(id view, id newParent)
{
    view = OSXCastToView(view);
    newParent = OSXCastToView(newParent);
    // The real superview is compared, not ParentOf. A view that is already there keeps its place
    // among its siblings.
    if (view == nullptr || newParent == nullptr || objc_msgSend<id>(view, Sel("superview")) == newParent)
        return;
    // Read while the old superview is still there to measure against. The same top-left offset is
    // then set in the new one, so (10, 20) stays (10, 20) even if the two differ in height or
    // direction.
    const C2DPoint position = GetViewPosition(view);
    // Keeps the view alive between the two superviews, when neither holds a reference.
    objc_msgSend(view, Sel("retain"));
    objc_msgSend(view, Sel("removeFromSuperview"));
    objc_msgSend<void, id>(newParent, Sel("addSubview:"), view);
    objc_msgSend(view, Sel("release"));
    SetViewPosition(view, position);
    Redisplay(view);
    Redisplay(newParent);
}

void SetFocusToView(id view)
{
    view = OSXCastToView(view);
    id window = WindowOf(view);
    if (window == nullptr)
        return;
    // The view becomes first responder before its window becomes key, so the keys go to it from
    // the start.
    objc_msgSend<BOOL, id>(window, Sel("makeFirstResponder:"), view);
    objc_msgSend(window, Sel("makeKeyWindow"));
}

bool HasViewFocus(id view)
{
    view = OSXCastToView(view);
    id window = WindowOf(view);
    // Both are needed: each window remembers a first responder of its own, but keys go to the key
    // window.
    return window != nullptr && objc_msgSend<id>(window, Sel("firstResponder")) == view &&
           objc_msgSend<BOOL>(window, Sel("isKeyWindow")) == YES;
}

bool HitTestView(id view, const C2DPoint& point)
{
    view = OSXCastToView(view);
    if (view == nullptr)
        return false;
    // "hitTest:" takes the point in the superview's system.
    const CGPoint local = ToNativePointInView(view, point);
    const CGPoint inSuper = objc_msgSend<CGPoint, CGPoint, id>(view, Sel("convertPoint:toView:"), local,
                                                               objc_msgSend<id>(view, Sel("superview")));
    // A hit on a subview counts as well, because the message returns the deepest view under the
    // point.
    return objc_msgSend<id, CGPoint>(view, Sel("hitTest:"), inSuper) != nullptr;
}

id GetViewWindow(id view)
{
    view = OSXCastToView(view);
    return view != nullptr ? WindowOf(view) : nullptr;
}

id GetParentView(id view)
{
    view = OSXCastToView(view);
    return view != nullptr ? ParentOf(view) : nullptr;
}

double GetViewScaleFactor(id view)
{
    id window = GetViewWindow(view);
    const double scale = window != nullptr ? objc_msgSend<double>(window, Sel("backingScaleFactor")) : 0.0;
    // A scale of zero or less counts as missing, so callers can divide by the result.
    return scale > 0 ? scale : 1.0;
}

// Goes through four systems: top-left screen, native screen, window, view. Without a window there
// is no such path, and the point comes back unchanged.
C2DPoint ScreenToView(id view, const C2DPoint& point)
{
    view = OSXCastToView(view);
    id window = WindowOf(view);
    if (window == nullptr)
        return point;
    const CGPoint screen = ToNativePointOnScreen(point);
    const CGPoint base = objc_msgSend<CGPoint, CGPoint>(window, Sel("convertPointFromScreen:"), screen);
    // A null view here stands for the window's own coordinates.
    const CGPoint local = objc_msgSend<CGPoint, CGPoint, id>(view, Sel("convertPoint:fromView:"), base, nullptr);
    return FromNativePointInView(view, local);
}

// Runs the steps of ScreenToView backwards; the view's flip comes first here and the screen's
// last.
C2DPoint ViewToScreen(id view, const C2DPoint& point)
{
    view = OSXCastToView(view);
    id window = WindowOf(view);
    if (window == nullptr)
        return point;
    const CGPoint local = ToNativePointInView(view, point);
    const CGPoint base = objc_msgSend<CGPoint, CGPoint, id>(view, Sel("convertPoint:toView:"), local, nullptr);
    const CGPoint screen = objc_msgSend<CGPoint, CGPoint>(window, Sel("convertPointToScreen:"), base);
    return FromNativePointOnScreen(screen);
}

C2DPoint GetViewScreenPosition(id view) { return ViewToScreen(view, C2DPoint()); }

C2DRectangle MakeClientRect(const C2DSize& size) { return C2DRectangle(0, 0, size.width, size.height); }

// Both systems start at the same corner, so nothing has to change.
C2DPoint ClientToView(id, const C2DPoint& point) { return point; }

const char* GetWidgetVariableName()
{
    // Made once and kept, because storing and finding the widget must use the very same name.
    static const Core::CCharString name(OSXMakeUniqueClassName("m_GUIWidgetBaseMember"), true);
    return name;
}

namespace {
// Null until set; asked for views whose instance variable gives no widget.
AdoptedWidgetLookup g_AdoptedWidgetLookup = nullptr; // main thread only
AdoptedWindowLookup g_AdoptedWindowLookup = nullptr;
} // namespace

void SetAdoptedWidgetLookup(AdoptedWidgetLookup lookup) { g_AdoptedWidgetLookup = lookup; }

CWidgetBase* GetWidgetOfView(id view)
{
    void* widget = nullptr;
    view = OSXCastToView(view);
    if (view == nullptr)
        return nullptr;
    // The variable wins. A view whose class lacks it, or in which it is empty, goes on to the
    // lookup, and without a lookup has no widget.
    if (object_getInstanceVariable(view, GetWidgetVariableName(), &widget) && widget != nullptr)
        return static_cast<CWidgetBase*>(widget);
    return g_AdoptedWidgetLookup != nullptr ? g_AdoptedWidgetLookup(view) : nullptr;
}

void SetWidgetOfView(id view, CWidgetBase* widget)
{
    // A null widget cuts the link, which should be done before the widget is destroyed, as the
    // view holds only its address.
    if ((view = OSXCastToView(view)) != nullptr)
        object_setInstanceVariable(view, GetWidgetVariableName(), widget);
}

void VisitNativeObject(id object, NativeObjectVisitor visitor, void* argument)
{
    // The visitor runs at once, and the argument is handed to it untouched.
    if (object != nullptr && visitor != nullptr)
        visitor(object, argument);
}

// Asks the window how large a frame this content needs, borders included. A window that cannot say
// gets the content size as its frame size.
void SetWindowContentSize(id window, const C2DSize& size)
{
    window = OSXCastToWindow(window);
    if (window == nullptr)
        return;
    CGRect frame = FrameOf(window);
    if (Answers(window, Sel("frameRectForContentRect:"))) {
        // The origin only completes the rectangle: just the size of the answer is used, and
        // SetFrameKeepingTop works out the new origin.
        const CGRect content{frame.origin, {static_cast<double>(size.width), static_cast<double>(size.height)}};
        const CGRect wanted = objc_msgSend<CGRect, CGRect>(window, Sel("frameRectForContentRect:"), content);
        SetFrameKeepingTop(window, frame, C2DSize(RoundSize(wanted.size.width), RoundSize(wanted.size.height)));
        return;
    }
    SetFrameKeepingTop(window, frame, size);
}

void SetWindowSize(id window, const C2DSize& size)
{
    if ((window = OSXCastToWindow(window)) != nullptr)
        SetFrameKeepingTop(window, FrameOf(window), size);
}

C2DSize GetWindowSize(id window)
{
    window = OSXCastToWindow(window);
    if (window == nullptr)
        return C2DSize();
    const CGSize size = FrameOf(window).size;
    return C2DSize(RoundSize(size.width), RoundSize(size.height));
}

void SetWindowPosition(id window, const C2DPoint& point)
{
    window = OSXCastToWindow(window);
    if (window == nullptr)
        return;
    // The native origin is the lower left corner, so the height is part of the sum. On a screen
    // 1080 high, a window 200 high at y 100 gets 1079 - 100 - 199 = 780.
    const C2DSize size = GetWindowSize(window);
    const CGRect frame = ToNativeRectOnScreen(C2DRectangle(point, size));
    objc_msgSend<void, CGPoint>(window, Sel("setFrameOrigin:"), frame.origin);
}

void MoveWindowBy(id window, const C2DPoint& offset)
{
    window = OSXCastToWindow(window);
    if (window == nullptr)
        return;
    CGPoint origin = FrameOf(window).origin;
    origin.x += offset.x;
    // Native screen coordinates grow upwards, so a downward offset is subtracted.
    origin.y -= offset.y;
    objc_msgSend<void, CGPoint>(window, Sel("setFrameOrigin:"), origin);
}

C2DRectangle GetWindowContentRect(id window)
{
    window = OSXCastToWindow(window);
    if (window == nullptr)
        return C2DRectangle();
    CGRect content = FrameOf(window);
    if (Answers(window, Sel("contentRectForFrameRect:")))
        content = objc_msgSend<CGRect, CGRect>(window, Sel("contentRectForFrameRect:"), content);
    // The position stays in native coordinates and is only truncated, whereas
    // GetWindowScreenPosition flips its own to the top-left system.
    return C2DRectangle(Truncate(content.origin.x), Truncate(content.origin.y), RoundSize(content.size.width),
                        RoundSize(content.size.height));
}

C2DPoint GetWindowScreenPosition(id window)
{
    window = OSXCastToWindow(window);
    if (window == nullptr)
        return C2DPoint();
    // The frame's height goes into the flip, which makes the result the upper left corner rather
    // than the native lower one.
    const C2DRectangle rect = UnflipRect(GetMainScreenFrame().size.height, FrameOf(window));
    return C2DPoint(rect.x, rect.y);
}

void SetWindowVisible(id window, bool visible)
{
    if ((window = OSXCastToWindow(window)) != nullptr)
        objc_msgSend<void, id>(window, Sel(visible ? "orderFront:" : "orderOut:"), nullptr);
}

void ShowWindowFront(id window)
{
    if ((window = OSXCastToWindow(window)) != nullptr)
        objc_msgSend<void, id>(window, Sel("makeKeyAndOrderFront:"), nullptr);
}

void ShowWindowTopmost(id window)
{
    if ((window = OSXCastToWindow(window)) == nullptr)
        return;
    // The level is set first, so the window is already floating when it comes to the front.
    objc_msgSend<void, long>(window, Sel("setLevel:"), kNativeUIFloatingLevel);
    objc_msgSend<void, id>(window, Sel("makeKeyAndOrderFront:"), nullptr);
}

void MakeWindowKey(id window)
{
    if ((window = OSXCastToWindow(window)) != nullptr)
        objc_msgSend(window, Sel("makeKeyWindow"));
}

bool IsKeyWindow(id window)
{
    window = OSXCastToWindow(window);
    return window != nullptr && objc_msgSend<BOOL>(window, Sel("isKeyWindow")) == YES;
}

bool IsWindowVisible(id window)
{
    window = OSXCastToWindow(window);
    return window != nullptr && objc_msgSend<BOOL>(window, Sel("isVisible")) == YES;
}

bool IsWindowOpaque(id window)
{
    window = OSXCastToWindow(window);
    // Judged by the window's alpha alone and compared exactly: 0.99 is no longer opaque.
    return window != nullptr && objc_msgSend<double>(window, Sel("alphaValue")) == 1.0;
}

void SetWindowOpacity(id window, double alpha)
{
    if ((window = OSXCastToWindow(window)) != nullptr)
        objc_msgSend<void, double>(window, Sel("setAlphaValue:"), alpha);
}

void SetWindowTitle(id window, const char* text)
{
    if ((window = OSXCastToWindow(window)) != nullptr)
        objc_msgSend<void, const char*>(window, Sel("setTitle:"), text != nullptr ? text : "");
}

void GetWindowTitle(id window, Core::CCharString& text)
{
    window = OSXCastToWindow(window);
    const char* title = window != nullptr ? objc_msgSend<const char*>(window, Sel("title")) : nullptr;
    // The text is replaced in every case, so a missing window or title gives an empty text and not
    // the caller's old one.
    text.SetText(title != nullptr ? title : "");
}

void CloseWindow(id window)
{
    if ((window = OSXCastToWindow(window)) == nullptr)
        return;
    // A child window is taken from its parent first, so that the parent does not go on listing a
    // closed window among its children.
    if (id parent = objc_msgSend<id>(window, Sel("parentWindow")))
        objc_msgSend<void, id>(parent, Sel("removeChildWindow:"), window);
    objc_msgSend(window, Sel("close"));
}

id GetOwningWindow(id window)
{
    if ((window = OSXCastToWindow(window)) == nullptr)
        return nullptr;
    SEL owning = Sel("CWindowBase_GetOwningWindow");
    // A window class with this method names its owner itself; for the others the native parent is
    // the owner, or null if there is none.
    if (Answers(window, owning))
        return objc_msgSend<id>(window, owning);
    return objc_msgSend<id>(window, Sel("parentWindow"));
}

id GetKeyWindow() { return NativeUIKeyWindow(); }

double GetWindowScaleFactor(id window)
{
    window = OSXCastToWindow(window);
    // The same rule as in GetViewScaleFactor, starting from the window itself.
    const double scale = window != nullptr ? objc_msgSend<double>(window, Sel("backingScaleFactor")) : 0.0;
    return scale > 0 ? scale : 1.0;
}

double GetDefaultScaleFactor() { return 1.0; }

const char* GetWindowVariableName()
{
    // One name for the whole run, shared by SetWindowOwner and GetWindowOfNative. It differs from
    // the widget variable's name, so a view and a window are never mixed up.
    static const Core::CCharString name(OSXMakeUniqueClassName("m_GUIWindowBaseMember"), true);
    return name;
}

void SetWindowOwner(id window, CWindowBase* owner)
{
    if ((window = OSXCastToWindow(window)) != nullptr)
        object_setInstanceVariable(window, GetWindowVariableName(), owner);
}

void SetAdoptedWindowLookup(AdoptedWindowLookup lookup) { g_AdoptedWindowLookup = lookup; }

CWindowBase* GetWindowOfNative(id window)
{
    void* owner = nullptr;
    if ((window = OSXCastToWindow(window)) == nullptr)
        return nullptr;
    // Same order as in GetWidgetOfView: the instance variable, then the lookup, then null.
    if (object_getInstanceVariable(window, GetWindowVariableName(), &owner) && owner != nullptr)
        return static_cast<CWindowBase*>(owner);
    return g_AdoptedWindowLookup != nullptr ? g_AdoptedWindowLookup(window) : nullptr;
}

const char* const kNullWindowVariableName = "m_CorvelGuiIsNullWindow";

namespace {
// Its address is the mark.
const char g_NullWindowMarker = 0;
} // namespace

void SetNullWindowMark(id window, bool mark)
{
    // Any pointer but null marks the window, so the address of a constant is enough. Nothing here
    // writes through it or frees it, which is why the const can be cast away.
    if ((window = OSXCastToWindow(window)) != nullptr)
        object_setInstanceVariable(window, kNullWindowVariableName,
                                   mark ? const_cast<char*>(&g_NullWindowMarker) : nullptr);
}

bool IsNullWindow(id window)
{
    void* mark = nullptr;
    window = OSXCastToWindow(window);
    // A window whose class has no such variable counts as unmarked.
    return window != nullptr && object_getInstanceVariable(window, kNullWindowVariableName, &mark) && mark != nullptr;
}

id GetNativeHandle(const Graphics::CSharedHandle* record)
{
    return record != nullptr ? static_cast<id>(record->GetHandle()) : nullptr;
}

// The flag is accepted and has no effect here.
void ApplyWindowCreationFlag(id, int) {}

id GetSystemCursor(int kind) { return NativeUIFontCursor(CursorShapeOfKind(kind)); }

id CreateSystemCursor(int kind)
{
    id cursor = GetSystemCursor(kind);
    // This reference belongs to the caller, who has to release it; GetSystemCursor gives the
    // cursor without one.
    objc_msgSend(cursor, Sel("retain"));
    return cursor;
}

id GetCurrentCursor() { return NativeUICurrentCursor(); }

void SetCurrentCursor(id cursor)
{
    cursor = OSXCastToCursor(cursor);
    // Setting the cursor that is already current is skipped, as is anything that is not a cursor.
    if (cursor != nullptr && cursor != NativeUICurrentCursor())
        objc_msgSend(cursor, Sel("set"));
}

void* GetPlatformCursorHandle(id) { return nullptr; }

// Gives (0, 0) without a display, and also when the query fails because the pointer is on another
// X screen.
C2DPoint GetMouseScreenPosition()
{
    Display* display = Platform::CX11Display::Get();
    if (display == nullptr)
        return C2DPoint();
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    // Root coordinates are already top-left based on the main screen.
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask))
        return C2DPoint();
    return C2DPoint(rootX, rootY);
}

bool IsMouseButtonPressed(int index)
{
    Display* display = Platform::CX11Display::Get();
    // The range test keeps the index inside the table of three masks below.
    if (display == nullptr || index < 0 || index > 2)
        return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
    // The platform's order: left, right, then the others.
    static const unsigned buttonMasks[] = {Button1Mask, Button3Mask, Button2Mask};
    // X numbers the buttons left 1, middle 2 and right 3, so index 1 reads Button3Mask and index 2
    // reads Button2Mask.
    return (mask & buttonMasks[index]) != 0;
}

bool IsModifierKeyDown(int index)
{
    static const KeySym pairs[4][2] = {
        {XK_Alt_L, XK_Alt_R}, {XK_Shift_L, XK_Shift_R}, {XK_Super_L, XK_Super_R}, {XK_Control_L, XK_Control_R}};
    Display* display = Platform::CX11Display::Get();
    if (display == nullptr || index < 0 || index > 3)
        return false;
    char keys[32] = {};
    // Fills one bit for each key code, 256 in 32 bytes: code 50 is bit 2 of byte 6.
    XQueryKeymap(display, keys);
    for (KeySym keysym : pairs[index]) {
        const KeyCode code = XKeysymToKeycode(display, keysym);
        // Code 0 means that no key carries the symbol, so it must not be looked up. One pressed
        // key of the pair is enough.
        if (code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0)
            return true;
    }
    return false;
}

Core::CColor GetSystemColor(int index)
{
    // Fixed colours: X has no system palette of its own.
    switch (index) {
    case 0: return Core::CColor(0x00, 0x00, 0x00);
    case 1: return Core::CColor(0xFF, 0xFF, 0xFF);
    case 2: return Core::CColor(0xEC, 0xEC, 0xEC);
    case 3: return Core::CColor(0xFF, 0xFF, 0xFF);
    // Any index outside 0 to 3 gives a default-made colour.
    default: return Core::CColor();
    }
}

Core::CColor NSColorToRGB(id colour)
{
    if (colour == nullptr)
        return Core::CColor();
    // The components can be read only from an RGB colour, so the colour is converted first: to
    // calibrated RGB or, if that fails, to device RGB. The alpha is not read.
    SEL convert = Sel("colorUsingColorSpaceName:");
    id rgb = objc_msgSend<id, const char*>(colour, convert, NSCalibratedRGBColorSpace);
    if (rgb == nullptr)
        rgb = objc_msgSend<id, const char*>(colour, convert, NSDeviceRGBColorSpace);
    // Every colour of this platform is RGB; anything else has no colour to give.
    if (rgb == nullptr)
        return Core::CColor();
    auto byte = [](double component) {
        // Clamped before the half is added, so 1.0 gives 255.5 and truncates to 255, which still
        // fits a byte; 0.5 gives 128.
        return static_cast<std::uint8_t>(std::clamp(static_cast<float>(component) * 255.0f, 0.0f, 255.0f) + 0.5f);
    };
    return Core::CColor(byte(objc_msgSend<double>(rgb, Sel("redComponent"))),
                        byte(objc_msgSend<double>(rgb, Sel("greenComponent"))),
                        byte(objc_msgSend<double>(rgb, Sel("blueComponent"))));
}

id RGBToNSColor(const Core::CColor& colour)
{
    const float scale = 1.0f / 255.0f;
    // The result is fully opaque. A component of 128 becomes about 0.502, which NSColorToRGB turns
    // back into 128.
    return NativeUICreateColor(colour.r * scale, colour.g * scale, colour.b * scale, 1.0);
}

id NewNSString(const char* text) { return NativeUICreateString(text); }

} // namespace Corvel::GUI::Private
