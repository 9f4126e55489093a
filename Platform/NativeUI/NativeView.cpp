/*
 * Implements the "NSView" class: a tree of rectangles that convert points between each other, find
 * the view under a point and collect the parts that need drawing. Each view's data is a C++
 * ViewState behind one instance variable, made when first asked for. Changes to the tree or to a
 * frame mark the affected part of the superview, schedule the window's display and send hooks that
 * subclasses can override. Marks pile up per view until NativeUITakeViewDirtyRects takes them. A
 * superview retains its subviews, while links upwards are bare pointers that are cleared when
 * views part.
 */
#include "Platform/NativeUI/NativeView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Platform/NativeUI/NativeDragging.h"

#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeNotification.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeSnapshot.h"
#include "Platform/NativeUI/NativeToolTips.h"
#include "Platform/NativeUI/NativeTracking.h"
#include "Platform/NativeUI/NativeWindow.h"

namespace NativeUI {

namespace {

using Detail::AnswerNoToEvent;
using Detail::AnswerYes;
using Detail::AsIMP;
using Detail::DoNothing;
using Detail::Sel;

const char* const g_ViewVariable = "m_nativeViewState";

// Later subviews lie in front of earlier ones, and dirty rectangles are in the view's own system.
struct ViewState
{
    CGRect frame;
    id superview = nullptr; // not retained: the superview retains its subviews
    id window = nullptr;    // not retained; set on a content view only
    std::vector<id> subviews;
    std::vector<CGRect> dirty;
    bool hidden = false;
    bool postsFrameChanges = true;
    bool redrawsFirst = false;
    std::vector<std::string> draggedTypes;
    // These pointers reach into the strings above, so the list has to be rebuilt whenever
    // draggedTypes changes.
    std::vector<const char*> draggedTypeList; // draggedTypes' texts, null-terminated
};

// Makes the state on first access, so a view works even before "initWithFrame:" has run. Null
// comes back only for an object without the slot.
ViewState* ViewStateOf(id view)
{
    // Looked up once; the variable's place is the same in subclasses.
    static const long slot = NativeUIVariableSlot(NativeUIViewClass(), g_ViewVariable);
    void** state = NativeUIObjectSlot(view, slot);
    if (state == nullptr)
        return nullptr;
    if (*state == nullptr)
        *state = new ViewState;
    return static_cast<ViewState*>(*state);
}

bool IsView(id object)
{
    return object != nullptr && class_isSubclassOf(object_getClass(object), NativeUIViewClass());
}

// Asked by message so that a subclass's own "isFlipped" decides.
bool Flipped(id view)
{
    static const SEL isFlipped = Sel("isFlipped");
    return objc_msgSend<BOOL>(view, isFlipped) == YES;
}

// Gives up the superview's reference, which may be the last, so callers hold one of their own.
// Redrawing and telling the window are left to them as well, and must come first while the
// superview is still known.
void Detach(id view)
{
    ViewState* state = ViewStateOf(view);
    if (state == nullptr || state->superview == nullptr)
        return;
    ViewState* parent = ViewStateOf(state->superview);
    state->superview = nullptr;
    auto& list = parent->subviews;
    auto found = std::find(list.begin(), list.end(), view);
    if (found != list.end()) {
        list.erase(found);
        objc_msgSend(view, Sel("release"));
    }
}

id ViewInitWithFrame(id self, SEL, CGRect frame)
{
    if (ViewState* state = ViewStateOf(self))
        state->frame = frame;
    return self;
}

void ViewDealloc(id self, SEL)
{
    // Both keep the view's bare address in lists of their own, so they have to let go before the
    // memory does.
    NativeUIForgetTrackingAreas(self);
    NativeUIForgetToolTips(self);
    void* raw = nullptr;
    // Read directly, because ViewStateOf would create a state for a view that never had one.
    object_getInstanceVariable(self, g_ViewVariable, &raw);
    if (auto* state = static_cast<ViewState*>(raw)) {
        for (id child : state->subviews) {
            // A child that others still retain lives on, and must not point at a dead superview.
            ViewStateOf(child)->superview = nullptr;
            objc_msgSend(child, Sel("release"));
        }
        delete state;
        object_setInstanceVariable(self, g_ViewVariable, nullptr);
    }
    // The root class is named outright. Taking the superclass of self's class would lead back here
    // for an instance of a subclass.
    objc_super super{self, NativeUIRootClass()};
    objc_msgSendSuper(&super, Sel("dealloc"));
}

CGRect ViewFrame(id self, SEL) { return ViewStateOf(self)->frame; }
// The origin stays at zero, so a view's own system always starts at its corner.
CGRect ViewBounds(id self, SEL) { return CGRect{{0, 0}, ViewStateOf(self)->frame.size}; }

void MarkInSuperview(id view);

// Where the view was and where it is now need drawing; observers hear of the change.
void ViewSetFrame(id self, SEL, CGRect frame)
{
    ViewState* state = ViewStateOf(self);
    const CGRect old = state->frame;
    if (old.origin.x == frame.origin.x && old.origin.y == frame.origin.y && old.size.width == frame.size.width &&
        old.size.height == frame.size.height)
        return;
    // The frame is read inside the call, so the old place has to be marked before the change and
    // the new one after it.
    MarkInSuperview(self);
    state->frame = frame;
    MarkInSuperview(self);
    // A plain move leaves the view's own picture valid; a new size does not.
    if (old.size.width != frame.size.width || old.size.height != frame.size.height)
        objc_msgSend<void, BOOL>(self, Sel("setNeedsDisplay:"), YES);
    // Sent last, so observers already read the new frame.
    if (state->postsFrameChanges)
        NativeUIPostNotification(NSViewFrameDidChangeNotification, self);
}
// Goes through "setFrame:" as a message, so a subclass that overrides it sees origin and size
// changes too.
void ViewSetFrameOrigin(id self, SEL, CGPoint origin)
{
    CGRect frame = ViewStateOf(self)->frame;
    frame.origin = origin;
    objc_msgSend<void, CGRect>(self, Sel("setFrame:"), frame);
}
void ViewSetFrameSize(id self, SEL, CGSize size)
{
    CGRect frame = ViewStateOf(self)->frame;
    frame.size = size;
    objc_msgSend<void, CGRect>(self, Sel("setFrame:"), frame);
}
void SetPostsFrameChanges(id self, SEL, BOOL posts) { ViewStateOf(self)->postsFrameChanges = posts != NO; }
BOOL PostsFrameChanges(id self, SEL) { return ViewStateOf(self)->postsFrameChanges ? YES : NO; }
BOOL AnswerNo(id, SEL) { return NO; }
id ViewSuperview(id self, SEL) { return ViewStateOf(self)->superview; }

// Only a content view stores its window, so the search climbs until it meets one. Null means that
// the tree is in no window.
id ViewWindow(id self, SEL)
{
    for (id view = self; view != nullptr; view = ViewStateOf(view)->superview)
        if (ViewStateOf(view)->window != nullptr)
            return ViewStateOf(view)->window;
    return nullptr;
}

id ViewWindow(id self, SEL);

// Tells a tree that its window changed ("viewDidMoveToWindow"), each view once.
void TellMovedToWindow(id view)
{
    objc_msgSend(view, Sel("viewDidMoveToWindow"));
    ViewState* state = ViewStateOf(view);
    // Copied because a hook may add or remove subviews while the loop runs.
    const std::vector<id> children = state->subviews;
    for (id child : children)
        TellMovedToWindow(child);
}

void AddSubviewPositioned(id self, SEL, id child, long place, id other)
{
    // Things that are not views, and the view itself, are ignored.
    if (!IsView(child) || child == self)
        return;
    // Keeps the child alive while Detach releases the old superview's reference.
    objc_msgSend(child, Sel("retain"));
    id oldWindow = ViewWindow(child, nullptr);
    // A child that only changes place within its window does not count as leaving. The window is
    // told while the child is still in its old tree.
    if (oldWindow != nullptr && ViewWindow(self, nullptr) != oldWindow)
        NativeUIWindowViewLeaving(oldWindow, child);
    // Needs the old superview, which Detach clears.
    MarkInSuperview(child);
    Detach(child);
    ViewState* state = ViewStateOf(self);
    auto& list = state->subviews;
    // Searched after Detach, since removing the child from this same list would make an earlier
    // position invalid. With a, b, c and b as `other`, above gives a, b, child, c and below gives
    // a, child, b, c. If `other` is not found, above means the very front and below the very back.
    auto at = std::find(list.begin(), list.end(), other);
    if (at == list.end())
        at = place == NSWindowBelow ? list.begin() : list.end();
    else if (place != NSWindowBelow)
        ++at;
    list.insert(at, child);
    ViewStateOf(child)->superview = self;
    // The retain above is the superview's reference.
    objc_msgSend<void, BOOL>(child, Sel("setNeedsDisplay:"), YES);
    // Compared with the window from before the move, so reordering or moving within one window
    // sends no hooks.
    if (ViewWindow(child, nullptr) != oldWindow)
        TellMovedToWindow(child);
}

void AddSubview(id self, SEL selector, id child) { AddSubviewPositioned(self, selector, child, NSWindowAbove, nullptr); }

void RemoveFromSuperview(id self, SEL)
{
    if (ViewStateOf(self)->superview == nullptr)
        return;
    // Detach may drop the last reference, yet the view is still needed for the hooks.
    objc_msgSend(self, Sel("retain"));
    id oldWindow = ViewWindow(self, nullptr);
    // Comes before Detach, so the window can still find the view in its tree.
    if (oldWindow != nullptr)
        NativeUIWindowViewLeaving(oldWindow, self);
    MarkInSuperview(self);
    Detach(self);
    // Now without a window, the view and its subviews are told so.
    if (oldWindow != nullptr)
        TellMovedToWindow(self);
    objc_msgSend(self, Sel("release"));
}

BOOL IsHidden(id self, SEL) { return ViewStateOf(self)->hidden ? YES : NO; }

// The view and those of its subviews that are not hidden themselves learn of it.
void TellHidden(id view, bool hidden)
{
    objc_msgSend(view, Sel(hidden ? "viewDidHide" : "viewDidUnhide"));
    // A copy, as hooks may change the subviews. A child hidden in its own right is skipped, since
    // its visibility did not change.
    const std::vector<id> children = ViewStateOf(view)->subviews;
    for (id child : children)
        if (!ViewStateOf(child)->hidden)
            TellHidden(child, hidden);
}

void SetHidden(id self, SEL, BOOL hidden)
{
    ViewState* state = ViewStateOf(self);
    // Setting the same value again neither redraws nor sends hooks.
    if (state->hidden == (hidden != NO))
        return;
    state->hidden = hidden != NO;
    MarkInSuperview(self);
    // A hook might release the view.
    objc_msgSend(self, Sel("retain"));
    // Under a hidden ancestor the view was invisible before and stays so, and no hooks are sent.
    if (objc_msgSend<BOOL>(state->superview, Sel("isHiddenOrHasHiddenAncestor")) == NO)
        TellHidden(self, hidden != NO);
    objc_msgSend(self, Sel("release"));
}
BOOL IsHiddenOrHasHiddenAncestor(id self, SEL)
{
    for (id view = self; view != nullptr; view = ViewStateOf(view)->superview)
        if (ViewStateOf(view)->hidden)
            return YES;
    return NO;
}

void SetNeedsDisplayInRect(id self, SEL, CGRect rect)
{
    // An empty rectangle has nothing to draw and would only take up a place in the list.
    if (rect.size.width <= 0 || rect.size.height <= 0)
        return;
    auto& dirty = ViewStateOf(self)->dirty;
    // True when an existing mark already contains the new one, which then need not be stored.
    auto covers = [&rect](const CGRect& r) {
        return r.origin.x <= rect.origin.x && r.origin.y <= rect.origin.y &&
               r.origin.x + r.size.width >= rect.origin.x + rect.size.width &&
               r.origin.y + r.size.height >= rect.origin.y + rect.size.height;
    };
    if (std::none_of(dirty.begin(), dirty.end(), covers)) {
        // Many marks become the one rectangle around them.
        if (dirty.size() >= 16) {
            for (const CGRect& r : dirty) {
                // The right and top ends are worked out before the origin moves, because the width
                // depends on the old origin. Merging x 10, width 10 with x 0, width 5 gives an end
                // of 20, an origin of 0 and a width of 20.
                const double x1 = std::max(rect.origin.x + rect.size.width, r.origin.x + r.size.width);
                const double y1 = std::max(rect.origin.y + rect.size.height, r.origin.y + r.size.height);
                rect.origin.x = std::min(rect.origin.x, r.origin.x);
                rect.origin.y = std::min(rect.origin.y, r.origin.y);
                rect.size = CGSize{x1 - rect.origin.x, y1 - rect.origin.y};
            }
            dirty.clear();
        }
        dirty.push_back(rect);
    }
    // Runs even when the mark was already covered.
    NativeUIScheduleWindowDisplay(ViewWindow(self, nullptr), ViewStateOf(self)->redrawsFirst);
}
void SetNeedsDisplay(id self, SEL, BOOL needed)
{
    ViewState* state = ViewStateOf(self);
    // NO forgets this view's marks but does not call off a display already scheduled, nor touch
    // its subviews.
    if (needed == NO)
        state->dirty.clear();
    else
        SetNeedsDisplayInRect(self, nullptr, CGRect{{0, 0}, state->frame.size});
}
BOOL NeedsDisplay(id self, SEL) { return ViewStateOf(self)->dirty.empty() ? NO : YES; }

// The view's frame in its superview needs drawing there (it moves, goes or hides).
void MarkInSuperview(id view)
{
    ViewState* state = ViewStateOf(view);
    // A root or an empty view covers nothing of a superview.
    if (state->superview == nullptr || state->frame.size.width <= 0 || state->frame.size.height <= 0)
        return;
    // Converted rather than taken from the frame alone, so it goes through the same flip handling
    // as other points.
    const CGRect inSuper =
        objc_msgSend<CGRect, CGRect, id>(view, Sel("convertRect:toView:"), CGRect{{0, 0}, state->frame.size}, state->superview);
    SetNeedsDisplayInRect(state->superview, nullptr, inSuper);
}

// A point of the view's own system in its superview's (or, at the root, in the system its
// frame is given in, unflipped).
CGPoint ToSuperview(id view, CGPoint point)
{
    // Works through the height above the view's lower edge. With frame origin y 20, height 50 and
    // point y 10: neither flipped gives 20 + 10 = 30; only the view flipped gives 20 + 40 = 60;
    // only the superview flipped gives 20 + 50 - 10 = 60; both flipped gives 30 again.
    const ViewState* state = ViewStateOf(view);
    const CGRect& frame = state->frame;
    const double bottomUp = Flipped(view) ? frame.size.height - point.y : point.y;
    const bool superFlipped = state->superview != nullptr && Flipped(state->superview);
    return CGPoint{frame.origin.x + point.x,
                   superFlipped ? frame.origin.y + frame.size.height - bottomUp : frame.origin.y + bottomUp};
}

// The exact inverse of ToSuperview, undoing the superview's flip first and then the view's; the
// two must be changed together.
CGPoint FromSuperview(id view, CGPoint point)
{
    const ViewState* state = ViewStateOf(view);
    const CGRect& frame = state->frame;
    const bool superFlipped = state->superview != nullptr && Flipped(state->superview);
    const double bottomUp = superFlipped ? frame.origin.y + frame.size.height - point.y : point.y - frame.origin.y;
    return CGPoint{point.x - frame.origin.x, Flipped(view) ? frame.size.height - bottomUp : bottomUp};
}

// To the base system of the view's tree (its window's, or its root's superview's).
CGPoint ToBase(id view, CGPoint point)
{
    // The root's own frame is applied too, so the result is in the system around the root.
    for (id v = view; v != nullptr; v = ViewStateOf(v)->superview)
        point = ToSuperview(v, point);
    return point;
}

CGPoint FromBase(id view, CGPoint point)
{
    // Outermost first; trees are shallow, so recursion costs less than a list.
    if (id superview = ViewStateOf(view)->superview)
        point = FromBase(superview, point);
    return FromSuperview(view, point);
}

// An argument that is not a view, null included, stands for the base system. Views of different
// trees are converted as if their bases coincided.
CGPoint ConvertPointFromView(id self, SEL, CGPoint point, id from)
{
    return FromBase(self, IsView(from) ? ToBase(from, point) : point);
}

CGPoint ConvertPointToView(id self, SEL, CGPoint point, id to)
{
    const CGPoint base = ToBase(self, point);
    return IsView(to) ? FromBase(to, base) : base;
}

// Both corners converted; the origin is the lower one, so flips keep a positive size.
CGRect ConvertRect(CGRect rect, CGPoint (*convert)(id, SEL, CGPoint, id), id self, id other)
{
    // In a flipped view of height 50, a rectangle at y 0 with height 5 has corners at 50 and 45 in
    // an unflipped superview, so the result starts at 45 and keeps height 5.
    const CGPoint a = convert(self, nullptr, rect.origin, other);
    const CGPoint b = convert(self, nullptr, CGPoint{rect.origin.x + rect.size.width, rect.origin.y + rect.size.height}, other);
    return CGRect{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
}
CGRect ConvertRectFromView(id self, SEL, CGRect rect, id from) { return ConvertRect(rect, &ConvertPointFromView, self, from); }
CGRect ConvertRectToView(id self, SEL, CGRect rect, id to) { return ConvertRect(rect, &ConvertPointToView, self, to); }

// The point is in the superview's system; the frontmost visible view under it.
id HitTest(id self, SEL, CGPoint point)
{
    ViewState* state = ViewStateOf(self);
    if (state->hidden)
        return nullptr;
    const CGPoint local = FromSuperview(self, point);
    // The far edges are outside. Subviews are not asked beyond this view's own area, even where
    // they stick out of it.
    if (local.x < 0 || local.y < 0 || local.x >= state->frame.size.width || local.y >= state->frame.size.height)
        return nullptr;
    static const SEL hitTest = Sel("hitTest:");
    // Goes from the front backwards. `local` is passed as it is, because this view's own system is
    // the one its subviews' frames are given in.
    for (auto child = state->subviews.rbegin(); child != state->subviews.rend(); ++child)
        if (id found = objc_msgSend<id, CGPoint>(*child, hitTest, local))
            return found;
    // No subview took the point, so the view itself is hit.
    return self;
}

// As the platform's responders: a wheel nobody below handles goes up the view tree.
void ViewScrollWheel(id self, SEL selector, id event)
{
    // At the root the event is dropped.
    if (id superview = ViewStateOf(self)->superview)
        objc_msgSend<void, id>(superview, selector, event);
}

// Types cross as null-terminated arrays of UTF-8 C strings; a type is registered once.
void RegisterForDraggedTypes(id self, SEL, const char* const* types)
{
    ViewState* state = ViewStateOf(self);
    // Adds to the types registered earlier; a null array adds none.
    for (const char* const* type = types; type != nullptr && *type != nullptr; ++type)
        if (std::find(state->draggedTypes.begin(), state->draggedTypes.end(), *type) == state->draggedTypes.end())
            state->draggedTypes.emplace_back(*type);
    // Rebuilt from scratch, because growing the vector may have moved the strings that the old
    // pointers led to.
    state->draggedTypeList.clear();
    for (const std::string& type : state->draggedTypes)
        state->draggedTypeList.push_back(type.c_str());
    state->draggedTypeList.push_back(nullptr);
}

void UnregisterDraggedTypes(id self, SEL)
{
    ViewState* state = ViewStateOf(self);
    state->draggedTypes.clear();
    // Leaves just the terminator, so readers still get a valid, empty array.
    state->draggedTypeList.assign(1, nullptr);
}

// Valid until the registered types change.
const char* const* RegisteredDraggedTypes(id self, SEL)
{
    ViewState* state = ViewStateOf(self);
    // Empty only before the first registration or removal; the terminator spares callers a null
    // check.
    if (state->draggedTypeList.empty())
        state->draggedTypeList.push_back(nullptr);
    return state->draggedTypeList.data();
}

id BeginDraggingSession(id self, SEL, const id* items, id event, id source)
{
    return NativeUIBeginDraggingSession(self, items, event, source);
}

Class BuildViewClass()
{
    Class cls = objc_allocateClassPair(NativeUIRootClass(), "NSView", 0);
    // Null means that the name is taken already, and the class registered under it is used.
    if (cls == nullptr)
        return objc_getClass("NSView");
    // Variables can be added only between allocating and registering a class. The 3 is the
    // alignment as a power of two, 8 bytes.
    class_addIvar(cls, g_ViewVariable, sizeof(void*), 3, "^v");
    class_addMethod(cls, Sel("initWithFrame:"), AsIMP(&ViewInitWithFrame), "@@:{CGRect}");
    class_addMethod(cls, Sel("dealloc"), AsIMP(&ViewDealloc), "v@:");
    class_addMethod(cls, Sel("frame"), AsIMP(&ViewFrame), "{CGRect}@:");
    class_addMethod(cls, Sel("bounds"), AsIMP(&ViewBounds), "{CGRect}@:");
    class_addMethod(cls, Sel("setFrame:"), AsIMP(&ViewSetFrame), "v@:{CGRect}");
    class_addMethod(cls, Sel("setFrameOrigin:"), AsIMP(&ViewSetFrameOrigin), "v@:{CGPoint}");
    class_addMethod(cls, Sel("setFrameSize:"), AsIMP(&ViewSetFrameSize), "v@:{CGSize}");
    // Defaults for subclasses to override: unflipped, not opaque and no wish for the keyboard.
    class_addMethod(cls, Sel("isFlipped"), AsIMP(&AnswerNo), "c@:");
    class_addMethod(cls, Sel("isOpaque"), AsIMP(&AnswerNo), "c@:");
    class_addMethod(cls, Sel("acceptsFirstResponder"), AsIMP(&AnswerNo), "c@:");
    class_addMethod(cls, Sel("becomeFirstResponder"), AsIMP(&AnswerYes), "c@:");
    class_addMethod(cls, Sel("resignFirstResponder"), AsIMP(&AnswerYes), "c@:");
    class_addMethod(cls, Sel("superview"), AsIMP(&ViewSuperview), "@@:");
    class_addMethod(cls, Sel("window"), AsIMP(&ViewWindow), "@@:");
    class_addMethod(cls, Sel("addSubview:"), AsIMP(&AddSubview), "v@:@");
    class_addMethod(cls, Sel("addSubview:positioned:relativeTo:"), AsIMP(&AddSubviewPositioned), "v@:@q@");
    class_addMethod(cls, Sel("removeFromSuperview"), AsIMP(&RemoveFromSuperview), "v@:");
    class_addMethod(cls, Sel("isHidden"), AsIMP(&IsHidden), "c@:");
    class_addMethod(cls, Sel("setHidden:"), AsIMP(&SetHidden), "v@:c");
    class_addMethod(cls, Sel("isHiddenOrHasHiddenAncestor"), AsIMP(&IsHiddenOrHasHiddenAncestor), "c@:");
    class_addMethod(cls, Sel("setNeedsDisplay:"), AsIMP(&SetNeedsDisplay), "v@:c");
    class_addMethod(cls, Sel("setNeedsDisplayInRect:"), AsIMP(&SetNeedsDisplayInRect), "v@:{CGRect}");
    class_addMethod(cls, Sel("needsDisplay"), AsIMP(&NeedsDisplay), "c@:");
    class_addMethod(cls, Sel("convertPoint:fromView:"), AsIMP(&ConvertPointFromView), "{CGPoint}@:{CGPoint}@");
    class_addMethod(cls, Sel("convertPoint:toView:"), AsIMP(&ConvertPointToView), "{CGPoint}@:{CGPoint}@");
    class_addMethod(cls, Sel("convertRect:fromView:"), AsIMP(&ConvertRectFromView), "{CGRect}@:{CGRect}@");
    class_addMethod(cls, Sel("convertRect:toView:"), AsIMP(&ConvertRectToView), "{CGRect}@:{CGRect}@");
    class_addMethod(cls, Sel("hitTest:"), AsIMP(&HitTest), "@@:{CGPoint}");
    class_addMethod(cls, Sel("performKeyEquivalent:"), AsIMP(&AnswerNoToEvent), "c@:@");
    class_addMethod(cls, Sel("scrollWheel:"), AsIMP(&ViewScrollWheel), "v@:@");
    class_addMethod(cls, Sel("setPostsFrameChangedNotifications:"), AsIMP(&SetPostsFrameChanges), "v@:c");
    class_addMethod(cls, Sel("postsFrameChangedNotifications"), AsIMP(&PostsFrameChanges), "c@:");
    // Empty hooks, so TellMovedToWindow and TellHidden can send them without asking whether a view
    // implements them.
    for (const char* name : {"viewDidMoveToWindow", "viewDidHide", "viewDidUnhide"})
        class_addMethod(cls, Sel(name), AsIMP(&DoNothing), "v@:");
    // These put further methods on the class while it is being built and are handed `cls`
    // directly. They must not call NativeUIViewClass, since entering a static's initialisation a
    // second time is undefined.
    NativeUIAddViewDisplayMethods(cls);
    NativeUIAddViewSnapshotMethods(cls);
    NativeUIAddTrackingMethods(cls);
    NativeUIAddToolTipMethods(cls);
    class_addMethod(cls, Sel("registerForDraggedTypes:"), AsIMP(&RegisterForDraggedTypes), "v@:^*");
    class_addMethod(cls, Sel("unregisterDraggedTypes"), AsIMP(&UnregisterDraggedTypes), "v@:");
    class_addMethod(cls, Sel("registeredDraggedTypes"), AsIMP(&RegisteredDraggedTypes), "^*@:");
    class_addMethod(cls, Sel("beginDraggingSessionWithItems:event:source:"), AsIMP(&BeginDraggingSession), "@@:^@@@");
    objc_registerClassPair(cls);
    return cls;
}

} // namespace

Class NativeUIViewClass()
{
    static const Class cls = BuildViewClass();
    return cls;
}

id NativeUICreateView(const CGRect& frame)
{
    // The caller owns the one reference.
    id view = objc_alloc(NativeUIViewClass());
    return objc_msgSend<id, CGRect>(view, Sel("initWithFrame:"), frame);
}

std::size_t NativeUIViewSubviewCount(id view)
{
    return IsView(view) ? ViewStateOf(view)->subviews.size() : 0;
}

id NativeUIViewSubviewAt(id view, std::size_t index)
{
    if (!IsView(view) || index >= ViewStateOf(view)->subviews.size())
        return nullptr;
    // Not retained for the caller; it stays valid while the superview keeps it.
    return ViewStateOf(view)->subviews[index];
}

std::vector<CGRect> NativeUITakeViewDirtyRects(id view)
{
    std::vector<CGRect> taken;
    // Swapping empties the view's list in the same step, so marks made while drawing wait for the
    // next round.
    if (IsView(view))
        taken.swap(ViewStateOf(view)->dirty);
    return taken;
}

void NativeUISetViewRedrawsFirst(id view, bool first)
{
    if (IsView(view))
        ViewStateOf(view)->redrawsFirst = first;
}

bool NativeUIViewRedrawsFirst(id view) { return IsView(view) && ViewStateOf(view)->redrawsFirst; }

// A copy, unaffected by later registrations.
std::vector<std::string> NativeUIViewRegisteredDraggedTypes(id view)
{
    return IsView(view) ? ViewStateOf(view)->draggedTypes : std::vector<std::string>();
}

void NativeUISetViewWindow(id view, id window)
{
    if (!IsView(view) || ViewStateOf(view)->window == window)
        return;
    // Stored before the hooks go out, so a view that asks for its window in "viewDidMoveToWindow"
    // gets the new one.
    ViewStateOf(view)->window = window;
    // Guards against a hook that releases the view while its tree is still being told.
    objc_msgSend(view, Sel("retain"));
    TellMovedToWindow(view);
    objc_msgSend(view, Sel("release"));
}

} // namespace NativeUI
