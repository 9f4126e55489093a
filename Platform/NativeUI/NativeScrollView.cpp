/*
 * Implements a clip view that shows part of a document view, and a scroll view that surrounds it
 * with drawn scrollers. The clip view's scroll point is the state they share: the wheel, thumb
 * drags and track presses change it, and ApplyScroll then clamps it, moves the document's frame
 * and marks the thumbs that moved. User scrolls first try to shift pixels already in the window's
 * backing, and fall back to an ordinary frame move. Changes of document or of its size go from the
 * clip view up to Tile, which decides which scrollers show and resizes the clip view, which clamps
 * the scroll point again.
 */
#include "Platform/NativeUI/NativeScrollView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <cairo.h>

#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Platform/NativeUI/NativeControlFont.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeNotification.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"

namespace NativeUI {

namespace {

using Detail::AnswerYes;
using Detail::AsIMP;
using Detail::Sel;

const char* const g_ClipVariable = "m_nativeClipViewState";
const char* const g_ScrollVariable = "m_nativeScrollViewState";
constexpr double kDefaultLineScroll = 10;

// The document's frame origin is the scroll point negated: a scroll of (0, 40) puts the document
// at (0, -40).
struct ClipState
{
    id document = nullptr; // retained, and a subview while set
    CGPoint scroll{0, 0};  // the document point at the clip view's origin corner
};

enum class EDrag { Idle, Vertical, Horizontal };

// The has flags are what the caller asked for; the shows flags are what Tile decided. Drawing and
// hit testing go by the shows flags.
struct ScrollState
{
    // No reference of its own is kept: the subview list keeps the view alive.
    id content = nullptr; // the clip view, a subview
    bool hasVertical = false;
    bool hasHorizontal = false;
    bool autohides = false;
    bool showsVertical = false;
    bool showsHorizontal = false;
    double verticalLine = kDefaultLineScroll;
    double horizontalLine = kDefaultLineScroll;
    EDrag drag = EDrag::Idle;
    double grab = 0; // where on the thumb the press landed
};

ClipState* ClipOf(id view) { return Detail::StateOf<ClipState>(view, NativeUIClipViewClass(), g_ClipVariable); }
ScrollState* ScrollOf(id view) { return Detail::StateOf<ScrollState>(view, NativeUIScrollViewClass(), g_ScrollVariable); }

CGSize SizeOf(id view)
{
    return view != nullptr ? objc_msgSend<CGRect>(view, Sel("frame")).size : CGSize{0, 0};
}

bool IsFlipped(id view) { return objc_msgSend<BOOL>(view, Sel("isFlipped")) == YES; }

// A document 300 high in a clip view 100 high can scroll by 200; one that fits gives 0, never a
// negative range.
CGSize MaxScroll(id clip, const ClipState& state)
{
    const CGSize clipSize = SizeOf(clip), document = SizeOf(state.document);
    return CGSize{std::max(0.0, document.width - clipSize.width), std::max(0.0, document.height - clipSize.height)};
}

// --- the clip view ---

// Where the thumbs were before a scroll, so that only the track between old and new is drawn.
struct Thumbs
{
    CGRect vertical{};
    CGRect horizontal{};
};
// Declared early because the clip view's scrolling needs them, while their geometry depends on the
// scroll view below.
Thumbs ThumbsOf(id scrollView);
void MarkScrollers(id scrollView, const Thumbs& before);

// A null target view means window coordinates, the common ground for comparing views at different
// depths.
CGRect InWindow(id view)
{
    return objc_msgSend<CGRect, CGRect, id>(view, Sel("convertRect:toView:"), objc_msgSend<CGRect>(view, Sel("bounds")),
                                            nullptr);
}

bool ContainsRect(const CGRect& outer, const CGRect& inner)
{
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height;
}

// Rectangles that only touch do not overlap: 0 to 10 and 10 to 20 share no area.
bool Overlap(const CGRect& a, const CGRect& b)
{
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

// The clip view shows whole in its window, with no view drawn over it.
bool ShowsWhole(id clip, const CGRect& rect)
{
    static const SEL hidden = Sel("isHidden"), superviewSel = Sel("superview");
    if (objc_msgSend<BOOL>(clip, Sel("isHiddenOrHasHiddenAncestor")) == YES)
        return false;
    // Climbs from the clip view to the root. At each level the parent must contain the rectangle,
    // or part of it would be cut off, and no later sibling may reach into it.
    for (id child = clip, parent = objc_msgSend<id>(clip, superviewSel); parent != nullptr;
         child = parent, parent = objc_msgSend<id>(parent, superviewSel)) {
        if (!ContainsRect(InWindow(parent), rect))
            return false;
        // Subviews are drawn in order, so only visible siblings that come after the current child
        // can cover it.
        bool after = false;
        for (std::size_t i = 0; i < NativeUIViewSubviewCount(parent); ++i) {
            id sibling = NativeUIViewSubviewAt(parent, i);
            if (sibling == child)
                after = true;
            else if (after && objc_msgSend<BOOL>(sibling, hidden) == NO && Overlap(InWindow(sibling), rect))
                return false;
        }
    }
    return true;
}

// Moves the rows and columns of a device rectangle of the backing by (dx, dy) pixels.
void ShiftPixels(cairo_surface_t* backing, int x, int y, int width, int height, int dx, int dy)
{
    // Cairo must finish its pending drawing before the bytes are touched directly, and must be
    // told afterwards which area changed.
    cairo_surface_flush(backing);
    unsigned char* data = cairo_image_surface_get_data(backing);
    const int stride = cairo_image_surface_get_stride(backing);
    // Only the part that stays inside the rectangle is copied, at 4 bytes a pixel. The caller
    // makes sure that the shift is smaller than the rectangle, so both counts stay positive.
    const int rows = height - std::abs(dy), bytes = (width - std::abs(dx)) * 4;
    // With dx = -10 the copy reads from x + 10 and writes to x; with dx = 10 it is the other way
    // round.
    const int fromX = x + std::max(0, -dx), toX = x + std::max(0, dx);
    for (int i = 0; i < rows; ++i) {
        // Rows go in the order that reads each one before it is written over.
        const int row = dy > 0 ? rows - 1 - i : i;
        // For a height of 100 and dy = 10, 90 rows move and the first copy goes from row 89 to row
        // 99. With dy = -10 it goes from row 10 to row 0.
        const int from = y + row + std::max(0, -dy), to = y + row + std::max(0, dy);
        // In a purely sideways move the source and target share a row and overlap, which memmove
        // allows and memcpy does not.
        std::memmove(data + to * stride + toX * 4, data + from * stride + fromX * 4, bytes);
    }
    cairo_surface_mark_dirty_rectangle(backing, x, y, width, height);
}

// Moves the document by moving what already shows of it in the window's backing: only
// what comes into view is drawn. False where that cannot be done (no window, the clip view
// partly hidden or covered, a move of no whole device pixels or of the whole view).
bool CopyOnScroll(id clip, id document, CGPoint origin)
{
    id window = objc_msgSend<id>(clip, Sel("window"));
    cairo_surface_t* backing = window != nullptr ? NativeUIWindowBacking(window) : nullptr;
    if (backing == nullptr)
        return false;
    const CGRect rect = InWindow(clip);
    if (rect.size.width <= 0 || rect.size.height <= 0 || !ShowsWhole(clip, rect))
        return false;
    const CGRect old = objc_msgSend<CGRect>(document, Sel("frame"));
    static const SEL toView = Sel("convertPoint:toView:");
    // Both origins go through the clip view into the window, so that the difference has the
    // window's direction whether or not the clip view is flipped.
    const CGPoint a = objc_msgSend<CGPoint, CGPoint, id>(clip, toView, old.origin, nullptr);
    const CGPoint b = objc_msgSend<CGPoint, CGPoint, id>(clip, toView, origin, nullptr);
    const double scale = objc_msgSend<double>(window, Sel("backingScaleFactor"));
    // At scale 2, a document that moves 5 points up in the window gives dy = -10.
    const double dx = (b.x - a.x) * scale, dy = (a.y - b.y) * scale; // device rows grow downwards
    // Pixels can only be copied by whole steps. Half a point is refused at scale 1 but is one
    // pixel at scale 2. The tolerance absorbs floating-point error.
    if (std::abs(dx - std::round(dx)) > 1e-9 || std::abs(dy - std::round(dy)) > 1e-9)
        return false;
    const double height = objc_msgSend<CGRect>(window, Sel("frame")).size.height;
    const int x = static_cast<int>(std::lround(rect.origin.x * scale));
    // Window points count from the bottom and backing rows from the top. In a window 400 high, a
    // view at y = 100 with height 200 starts at row 100 at scale 1.
    const int y = static_cast<int>(std::lround((height - rect.origin.y - rect.size.height) * scale));
    const int width = static_cast<int>(std::lround(rect.size.width * scale));
    const int rows = static_cast<int>(std::lround(rect.size.height * scale));
    const int shiftX = static_cast<int>(std::lround(dx)), shiftY = static_cast<int>(std::lround(dy));
    // A shift by the full width or height leaves nothing to reuse. The bounds are checked because
    // ShiftPixels writes to raw memory without checks of its own.
    if (std::abs(shiftX) >= width || std::abs(shiftY) >= rows || x < 0 || y < 0 ||
        x + width > cairo_image_surface_get_width(backing) || y + rows > cairo_image_surface_get_height(backing))
        return false;
    // What is waiting to be drawn is drawn first, so that the pixels moved are current.
    NativeUIDisplayWindow(window, false);
    ShiftPixels(backing, x, y, width, rows, shiftX, shiftY);
    // The frame follows only after the pixels have moved, because the drawing pass before them had
    // to show the document at its old place.
    objc_msgSend<void, CGPoint>(document, Sel("setFrameOrigin:"), origin);
    // Takes away the areas marked so far, so that the move does not redraw the whole view. This
    // must come before the strips are marked, or they would be lost too.
    NativeUITakeViewDirtyRects(clip);
    // What came into view, in window points: the strips the move uncovered.
    const double px = (b.x - a.x), py = (b.y - a.y);
    const SEL mark = Sel("setNeedsDisplayInRect:"), fromView = Sel("convertRect:fromView:");
    auto markInWindow = [&](const CGRect& r) {
        if (r.size.width > 0 && r.size.height > 0)
            objc_msgSend<void, CGRect>(clip, mark, objc_msgSend<CGRect, CGRect, id>(clip, fromView, r, nullptr));
    };
    // Content that moves right uncovers the left edge, and content that moves left the right edge.
    // With the view from 0 to 100 and px = -10, the strip starts at 90 and is 10 wide.
    markInWindow(CGRect{{px > 0 ? rect.origin.x : rect.origin.x + rect.size.width + px, rect.origin.y},
                        {std::abs(px), rect.size.height}});
    // Window y grows upwards, so content that moves up uncovers the bottom. In a diagonal move the
    // two strips overlap in a corner.
    markInWindow(CGRect{{rect.origin.x, py > 0 ? rect.origin.y : rect.origin.y + rect.size.height + py},
                        {rect.size.width, std::abs(py)}});
    // The moved part goes to the screen now; the strips with the next pass.
    const CGRect kept{{rect.origin.x + std::max(0.0, px), rect.origin.y + std::max(0.0, py)},
                      {rect.size.width - std::abs(px), rect.size.height - std::abs(py)}};
    // Only the part of the view whose pixels are already right is sent; the uncovered strips still
    // hold old content.
    NativeUIFlushWindowRect(window, kept);
    return true;
}

// Keeps the scroll point inside the document and moves the document to it; a scroll of
// the user's (`copy`) moves the pixels already shown where it can.
void ApplyScroll(id clip, ClipState& state, bool copy = false)
{
    id scrollView = objc_msgSend<id>(clip, Sel("superview"));
    // The thumbs stand where the document still does.
    const CGPoint wanted = state.scroll;
    // Thumb positions are worked out from the scroll point, which the caller has already changed.
    // It is set back to where the document's frame really is while the old thumbs are measured.
    if (state.document != nullptr) {
        const CGPoint shown = objc_msgSend<CGRect>(state.document, Sel("frame")).origin;
        state.scroll = CGPoint{-shown.x, -shown.y};
    }
    const Thumbs before = ThumbsOf(scrollView);
    state.scroll = wanted;
    const CGSize max = MaxScroll(clip, state);
    // With a maximum of 200, a request for 250 ends at 200 and one for -5 at 0. Callers may
    // therefore store any point first and read the corrected one afterwards.
    state.scroll.x = std::clamp(state.scroll.x, 0.0, max.width);
    state.scroll.y = std::clamp(state.scroll.y, 0.0, max.height);
    if (state.document != nullptr) {
        const CGPoint origin{-state.scroll.x, -state.scroll.y};
        const CGPoint now = objc_msgSend<CGRect>(state.document, Sel("frame")).origin;
        // CopyOnScroll sets the frame origin itself when it succeeds, so the plain move is only
        // for when it was not wanted or not possible. An unchanged origin sends nothing, so a
        // frame notification that leads back here finds no move to make.
        if ((origin.x != now.x || origin.y != now.y) && !(copy && CopyOnScroll(clip, state.document, origin)))
            objc_msgSend<void, CGPoint>(state.document, Sel("setFrameOrigin:"), origin);
    }
    // Comes last, since the new thumbs must be measured from the clamped point.
    MarkScrollers(scrollView, before);
}

void TileSuperview(id clip)
{
    id superview = objc_msgSend<id>(clip, Sel("superview"));
    // A clip view can also stand alone or in another kind of view, where there are no scrollers to
    // lay out.
    if (Detail::IsKind(superview, NativeUIScrollViewClass()))
        objc_msgSend(superview, Sel("tile"));
}

void ClipDealloc(id self, SEL)
{
    // Observation ends first, so that a change of the document's frame cannot reach a view that is
    // being torn down.
    objc_msgSend<void, id>(NativeUIDefaultNotificationCenter(), Sel("removeObserver:"), self);
    if (ClipState* state = Detail::Variable<ClipState>(self, g_ClipVariable)) {
        Detail::Release(state->document);
        delete state;
        // Cleared so that the superclass's dealloc cannot come upon the deleted state.
        object_setInstanceVariable(self, g_ClipVariable, nullptr);
    }
    objc_super super{self, NativeUIViewClass()};
    objc_msgSendSuper(&super, Sel("dealloc"));
}

id ClipDocumentView(id self, SEL) { return ClipOf(self)->document; }

void ClipSetDocumentView(id self, SEL, id document)
{
    ClipState* state = ClipOf(self);
    // Setting the same document again keeps the scroll position.
    if (document == state->document)
        return;
    id center = NativeUIDefaultNotificationCenter();
    static const SEL changed = Sel("documentFrameChanged:");
    if (id old = state->document) {
        objc_msgSend<void, id, const char*, id>(center, Sel("removeObserver:name:object:"), self,
                                                NSViewFrameDidChangeNotification, old);
        // The old document may have been moved to another view in the meantime; it is only taken
        // out if it is still here.
        if (objc_msgSend<id>(old, Sel("superview")) == self)
            objc_msgSend(old, Sel("removeFromSuperview"));
        state->document = nullptr;
        Detail::Release(old);
    }
    // A new document starts at its origin, not at the old one's position.
    state->scroll = CGPoint{0, 0};
    if (document != nullptr) {
        // Retained before it leaves its old superview, which may hold the last reference to it.
        Detail::Retain(document);
        objc_msgSend(document, Sel("removeFromSuperview"));
        state->document = document;
        objc_msgSend<void, id>(self, Sel("addSubview:"), document);
        objc_msgSend<void, id, SEL, const char*, id>(center, Sel("addObserver:selector:name:object:"), self, changed,
                                                     NSViewFrameDidChangeNotification, document);
    }
    // Uses the plain move: the pixels on show belong to the old document, so there is nothing to
    // reuse.
    ApplyScroll(self, *state);
    objc_msgSend<void, BOOL>(self, Sel("setNeedsDisplay:"), YES);
    // The new document's size may bring hiding scrollers in or send them away.
    TileSuperview(self);
}

void ClipDocumentFrameChanged(id self, SEL, id)
{
    // The stored scroll point wins over the document's own frame origin: a document moved by
    // someone else is put back, and one that shrank is clamped to its new range.
    ApplyScroll(self, *ClipOf(self));
    TileSuperview(self);
}

void ClipScrollToPoint(id self, SEL, CGPoint point)
{
    ClipState* state = ClipOf(self);
    // Stored as given, even outside the document; ApplyScroll brings it into range.
    state->scroll = point;
    ApplyScroll(self, *state, true);
}

CGRect ClipDocumentVisibleRect(id self, SEL)
{
    const ClipState* state = ClipOf(self);
    // The size is the clip view's, so the rectangle reaches past a document that is smaller.
    return CGRect{state->scroll, SizeOf(self)};
}

void ClipSetFrame(id self, SEL selector, CGRect frame)
{
    objc_super super{self, NativeUIViewClass()};
    objc_msgSendSuper<void, CGRect>(&super, selector, frame);
    // A larger clip view has less to scroll. With a document 300 high scrolled to 200, growing
    // from 100 to 150 lowers the maximum to 150, and the document moves with it.
    ApplyScroll(self, *ClipOf(self));
}

Class BuildClipClass()
{
    Class cls = objc_allocateClassPair(NativeUIViewClass(), "NSClipView", 0);
    if (cls == nullptr)
        return objc_getClass("NSClipView");
    class_addIvar(cls, g_ClipVariable, sizeof(void*), 3, "^v");
    class_addMethod(cls, Sel("dealloc"), AsIMP(&ClipDealloc), "v@:");
    class_addMethod(cls, Sel("documentView"), AsIMP(&ClipDocumentView), "@@:");
    class_addMethod(cls, Sel("setDocumentView:"), AsIMP(&ClipSetDocumentView), "v@:@");
    // The name must match the selector given to the notification center when a document is set.
    class_addMethod(cls, Sel("documentFrameChanged:"), AsIMP(&ClipDocumentFrameChanged), "v@:@");
    class_addMethod(cls, Sel("scrollToPoint:"), AsIMP(&ClipScrollToPoint), "v@:{CGPoint}");
    class_addMethod(cls, Sel("documentVisibleRect"), AsIMP(&ClipDocumentVisibleRect), "{CGRect}@:");
    class_addMethod(cls, Sel("setFrame:"), AsIMP(&ClipSetFrame), "v@:{CGRect}");
    objc_registerClassPair(cls);
    return cls;
}

// --- the scroll view ---

ClipState* ContentClip(const ScrollState& state)
{
    // The content view may be set to another kind of view, which has no clip state; callers then
    // treat the document as absent.
    return Detail::IsKind(state.content, NativeUIClipViewClass()) ? ClipOf(state.content) : nullptr;
}

// Scroller rectangles in the scroll view's own points.
CGRect VerticalTrack(id self, const ScrollState& state)
{
    // When both scrollers show, each track stops short of the corner where they would cross.
    const CGSize size = SizeOf(self);
    return CGRect{{size.width - kNativeUIScrollerWidth, 0},
                  {kNativeUIScrollerWidth, size.height - (state.showsHorizontal ? kNativeUIScrollerWidth : 0)}};
}

CGRect HorizontalTrack(id self, const ScrollState& state)
{
    // The scroll view is flipped, so its full height less the scroller width is the strip along
    // the bottom.
    const CGSize size = SizeOf(self);
    return CGRect{{0, size.height - kNativeUIScrollerWidth},
                  {size.width - (state.showsVertical ? kNativeUIScrollerWidth : 0), kNativeUIScrollerWidth}};
}

// How far along its track a thumb stands (0 at the document's top or left) and how long it is.
struct ThumbPlace
{
    double start;
    double length;
};

ThumbPlace Thumb(const ScrollState& state, bool vertical, double track)
{
    ClipState* clip = ContentClip(state);
    // Without a document, or with one that fits, the thumb fills the track and there is nothing to
    // drag.
    if (clip == nullptr || clip->document == nullptr)
        return {0, track};
    const CGSize visible = SizeOf(state.content), document = SizeOf(clip->document);
    const double shown = vertical ? visible.height : visible.width, whole = vertical ? document.height : document.width;
    if (whole <= shown || whole <= 0)
        return {0, track};
    // A track of 200 with 100 of 400 points showing gives a length of 50, raised to the minimum if
    // that is larger. The outer limit keeps the thumb inside a track shorter than the minimum.
    const double length = std::min(track, std::max(kNativeUIScrollerMinThumb, std::round(track * shown / whole)));
    const double max = whole - shown;
    // The division is sound because a document that fits has already returned, so max is above
    // zero.
    double fraction = (vertical ? clip->scroll.y : clip->scroll.x) / max;
    // In an unflipped clip view a scroll of 0 shows the document's bottom, so the fraction is
    // turned round to count from the top.
    if (vertical && !IsFlipped(state.content))
        fraction = 1 - fraction;
    // With a track of 200, a thumb of 50 and a fraction of 0.5, the thumb starts at 75.
    return {std::round((track - length) * std::clamp(fraction, 0.0, 1.0)), length};
}

// Places the thumb along its track and gives it the track's full thickness; drawing insets it, but
// presses count on the whole rectangle.
CGRect ThumbRect(id self, const ScrollState& state, bool vertical)
{
    const CGRect track = vertical ? VerticalTrack(self, state) : HorizontalTrack(self, state);
    const ThumbPlace place = Thumb(state, vertical, vertical ? track.size.height : track.size.width);
    return vertical ? CGRect{{track.origin.x, place.start}, {track.size.width, place.length}}
                    : CGRect{{place.start, track.origin.y}, {place.length, track.size.height}};
}

CGRect Union(const CGRect& a, const CGRect& b)
{
    const double x0 = std::min(a.origin.x, b.origin.x), y0 = std::min(a.origin.y, b.origin.y);
    const double x1 = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const double y1 = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return CGRect{{x0, y0}, {x1 - x0, y1 - y0}};
}

Thumbs ThumbsOf(id scrollView)
{
    if (!Detail::IsKind(scrollView, NativeUIScrollViewClass()))
        return {};
    const ScrollState* state = ScrollOf(scrollView);
    // A scroller that does not show gives an empty rectangle.
    return {state->showsVertical ? ThumbRect(scrollView, *state, true) : CGRect{},
            state->showsHorizontal ? ThumbRect(scrollView, *state, false) : CGRect{}};
}

void MarkScrollers(id scrollView, const Thumbs& before)
{
    if (!Detail::IsKind(scrollView, NativeUIScrollViewClass()))
        return;
    const ScrollState* state = ScrollOf(scrollView);
    const Thumbs after = ThumbsOf(scrollView);
    static const SEL mark = Sel("setNeedsDisplayInRect:");
    // Only the position and length along the track are compared, since the other axis follows the
    // view's size. The union covers both the place the thumb left and the one it took.
    if (state->showsVertical && (before.vertical.origin.y != after.vertical.origin.y ||
                                 before.vertical.size.height != after.vertical.size.height))
        objc_msgSend<void, CGRect>(scrollView, mark, Union(before.vertical, after.vertical));
    if (state->showsHorizontal && (before.horizontal.origin.x != after.horizontal.origin.x ||
                                   before.horizontal.size.width != after.horizontal.size.width))
        objc_msgSend<void, CGRect>(scrollView, mark, Union(before.horizontal, after.horizontal));
}

// Scrollers take their room from the clip view; a hiding one shows only when the document
// does not fit beside the other.
void Tile(id self, SEL)
{
    ScrollState* state = ScrollOf(self);
    const CGSize size = SizeOf(self);
    const ClipState* clip = ContentClip(*state);
    const CGSize document = clip != nullptr ? SizeOf(clip->document) : CGSize{0, 0};
    bool vertical = state->hasVertical, horizontal = state->hasHorizontal;
    if (state->autohides) {
        // The vertical scroller is judged against the full height, then the horizontal one against
        // the width that is left.
        vertical = state->hasVertical && document.height > size.height;
        horizontal = state->hasHorizontal && document.width > size.width - (vertical ? kNativeUIScrollerWidth : 0);
        // A horizontal scroller takes height, so the vertical one is judged again. If scrollers
        // were 15 wide, a 120 by 95 document in a 100 by 100 view would fit in height at first,
        // but not in the 85 left beside the horizontal scroller.
        if (horizontal && !vertical)
            vertical = state->hasVertical && document.height > size.height - kNativeUIScrollerWidth;
    }
    // A scroller that comes or goes also changes the length of the other's track, so the whole
    // view is redrawn.
    if (vertical != state->showsVertical || horizontal != state->showsHorizontal)
        objc_msgSend<void, BOOL>(self, Sel("setNeedsDisplay:"), YES);
    // Stored before the clip view is resized, because its setFrame: measures and marks the thumbs
    // by these flags.
    state->showsVertical = vertical;
    state->showsHorizontal = horizontal;
    const CGRect frame{{0, 0},
                       {std::max(0.0, size.width - (vertical ? kNativeUIScrollerWidth : 0)),
                        std::max(0.0, size.height - (horizontal ? kNativeUIScrollerWidth : 0))}};
    objc_msgSend<void, CGRect>(state->content, Sel("setFrame:"), frame);
}

id ScrollInitWithFrame(id self, SEL selector, CGRect frame)
{
    objc_super super{self, NativeUIViewClass()};
    // The superclass may answer with another object, or none, so self is taken from its result.
    self = objc_msgSendSuper<id, CGRect>(&super, selector, frame);
    if (ScrollState* state = ScrollOf(self)) {
        state->content = objc_msgSend<id, CGRect>(objc_alloc(NativeUIClipViewClass()), Sel("initWithFrame:"),
                                                  CGRect{{0, 0}, frame.size});
        objc_msgSend<void, id>(self, Sel("addSubview:"), state->content);
        // The subview list holds the clip view now, so the reference from its creation is given
        // up.
        Detail::Release(state->content);
    }
    return self;
}

void ScrollDealloc(id self, SEL)
{
    // The content view is not released here, as this state never owned a reference to it.
    delete Detail::Variable<ScrollState>(self, g_ScrollVariable);
    object_setInstanceVariable(self, g_ScrollVariable, nullptr);
    objc_super super{self, NativeUIViewClass()};
    objc_msgSendSuper(&super, Sel("dealloc"));
}

void ScrollSetFrame(id self, SEL selector, CGRect frame)
{
    objc_super super{self, NativeUIViewClass()};
    objc_msgSendSuper<void, CGRect>(&super, selector, frame);
    // Layout needs the state; without it only the superclass's frame change is made.
    if (ScrollOf(self) != nullptr)
        Tile(self, nullptr);
}

id ScrollContentView(id self, SEL) { return ScrollOf(self)->content; }

void ScrollSetContentView(id self, SEL, id content)
{
    ScrollState* state = ScrollOf(self);
    // Null is ignored, so a scroll view cannot lose its content view this way.
    if (content == state->content || content == nullptr)
        return;
    objc_msgSend(state->content, Sel("removeFromSuperview"));
    // The old view may be freed once it is removed, so the pointer is replaced before anything
    // else uses it.
    state->content = content;
    objc_msgSend<void, id>(self, Sel("addSubview:"), content);
    Tile(self, nullptr);
}

id ScrollDocumentView(id self, SEL) { return objc_msgSend<id>(ScrollOf(self)->content, Sel("documentView")); }
void ScrollSetDocumentView(id self, SEL, id document)
{
    // The content view owns the document, so the scroll view keeps no second pointer that could
    // fall out of step.
    objc_msgSend<void, id>(ScrollOf(self)->content, Sel("setDocumentView:"), document);
    Tile(self, nullptr);
}
CGRect ScrollDocumentVisibleRect(id self, SEL)
{
    return objc_msgSend<CGRect>(ScrollOf(self)->content, Sel("documentVisibleRect"));
}

// The field is a template argument, so each flag gets a plain function of its own whose address
// can serve as a method.
template <bool ScrollState::*Flag>
BOOL GetFlag(id self, SEL)
{
    return ScrollOf(self)->*Flag ? YES : NO;
}

template <bool ScrollState::*Flag>
void SetFlag(id self, SEL, BOOL value)
{
    // Any non-zero BOOL counts as true. The layout is done again at once, since each of these
    // flags can change which scrollers show.
    ScrollOf(self)->*Flag = value != NO;
    Tile(self, nullptr);
}

template <double ScrollState::*Step>
double GetStep(id self, SEL)
{
    return ScrollOf(self)->*Step;
}

template <double ScrollState::*Step>
void SetStep(id self, SEL, double step)
{
    // No new layout is needed: a step only matters to the next wheel turn or page.
    ScrollOf(self)->*Step = step;
}

// By points toward the document's bottom and right; false when the clip view did not move.
bool ScrollBy(ScrollState& state, double down, double right)
{
    ClipState* clip = ContentClip(state);
    if (clip == nullptr || clip->document == nullptr)
        return false;
    // Compared after clamping, so a scroll at the document's end reports that nothing moved.
    const CGPoint before = clip->scroll;
    clip->scroll.x += right;
    // Toward the document's bottom means a growing y in a flipped clip view and a falling y in an
    // unflipped one.
    clip->scroll.y += IsFlipped(state.content) ? down : -down;
    ApplyScroll(state.content, *clip, true);
    return clip->scroll.x != before.x || clip->scroll.y != before.y;
}

// The wheel's steps are lines; what moves nothing goes on to the superview.
void ScrollWheel(id self, SEL selector, id event)
{
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    ScrollState* state = ScrollOf(self);
    if (record == nullptr)
        return;
    // A positive delta goes toward the top or left: a deltaY of 3 with a line of 10 scrolls by
    // -30.
    if (ScrollBy(*state, -record->deltaY * state->verticalLine, -record->deltaX * state->horizontalLine))
        return;
    // Reached at the end of the range or without a document, so that a scroll view around this one
    // can take the wheel instead.
    objc_super super{self, NativeUIViewClass()};
    objc_msgSendSuper<void, id>(&super, selector, event);
}

bool PointInRect(const CGRect& r, CGPoint p)
{
    // The left and top edges belong to the rectangle and the right and bottom edges do not, so a
    // point between two adjoining rectangles counts in just one.
    return p.x >= r.origin.x && p.y >= r.origin.y && p.x < r.origin.x + r.size.width && p.y < r.origin.y + r.size.height;
}

CGPoint EventPoint(id self, id event)
{
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    // The point comes back in the scroll view's flipped coordinates, the same as the tracks. An
    // event without a record gives a point outside any rectangle that starts at 0 or beyond.
    return record != nullptr ? objc_msgSend<CGPoint, CGPoint, id>(self, Sel("convertPoint:fromView:"),
                                                                  record->locationInWindow, nullptr)
                             : CGPoint{-1, -1};
}

// Moves the thumb's start to `start` along its track.
void DragThumb(id self, ScrollState& state, bool vertical, double start)
{
    ClipState* clip = ContentClip(state);
    if (clip == nullptr || clip->document == nullptr)
        return;
    const CGRect track = vertical ? VerticalTrack(self, state) : HorizontalTrack(self, state);
    const double length = vertical ? track.size.height : track.size.width;
    const ThumbPlace place = Thumb(state, vertical, length);
    const double room = length - place.length;
    // A thumb that fills its track has no room to move, and the division below would be by zero.
    if (room <= 0)
        return;
    const CGSize max = MaxScroll(state.content, *clip);
    // The reverse of Thumb: with a track of 200 and a thumb of 50, a start of 75 gives 0.5, which
    // is a scroll of 150 where the maximum is 300. A start outside the track is held at its ends.
    double fraction = std::clamp(start / room, 0.0, 1.0);
    if (vertical) {
        if (!IsFlipped(state.content))
            fraction = 1 - fraction;
        clip->scroll.y = fraction * max.height;
    } else {
        clip->scroll.x = fraction * max.width;
    }
    ApplyScroll(state.content, *clip, true);
}

void ScrollMouseDown(id self, SEL, id event)
{
    ScrollState* state = ScrollOf(self);
    const CGPoint point = EventPoint(self, event);
    // A new press ends any drag whose release was not seen.
    state->drag = EDrag::Idle;
    for (bool vertical : {true, false}) {
        if (!(vertical ? state->showsVertical : state->showsHorizontal))
            continue;
        const CGRect track = vertical ? VerticalTrack(self, *state) : HorizontalTrack(self, *state);
        if (!PointInRect(track, point))
            continue;
        const CGRect thumb = ThumbRect(self, *state, vertical);
        const double at = vertical ? point.y : point.x, thumbStart = vertical ? thumb.origin.y : thumb.origin.x;
        if (PointInRect(thumb, point)) {
            state->drag = vertical ? EDrag::Vertical : EDrag::Horizontal;
            // Remembered so that the thumb does not jump to the pointer: pressed at 80 on a thumb
            // that starts at 75, the grab is 5, and dragging to 100 puts the start at 95.
            state->grab = at - thumbStart;
            return;
        }
        // A press beside the thumb pages toward it by the visible size less a line.
        const CGSize visible = SizeOf(state->content);
        const double line = vertical ? state->verticalLine : state->horizontalLine;
        // With 100 showing and a line of 10, a page is 90, so one line stays in view. In a very
        // small view it is at least one line.
        const double page = std::max(line, (vertical ? visible.height : visible.width) - line);
        // Smaller coordinates are nearer the document's top or left, so a press before the thumb
        // pages backwards.
        const double toward = at < thumbStart ? -page : page;
        ScrollBy(*state, vertical ? toward : 0, vertical ? 0 : toward);
        return;
    }
}

void ScrollMouseDragged(id self, SEL, id event)
{
    ScrollState* state = ScrollOf(self);
    if (state->drag == EDrag::Idle)
        return;
    const bool vertical = state->drag == EDrag::Vertical;
    const CGPoint point = EventPoint(self, event);
    // Only the coordinate along the track counts, so the drag goes on when the pointer strays off
    // the scroller sideways.
    DragThumb(self, *state, vertical, (vertical ? point.y : point.x) - state->grab);
}

void ScrollMouseUp(id self, SEL, id) { ScrollOf(self)->drag = EDrag::Idle; }

void ScrollDrawRect(id self, SEL, CGRect dirty)
{
    ScrollState* state = ScrollOf(self);
    // Most passes draw only what the clip view covers.
    if (!(state->showsVertical && Overlap(dirty, VerticalTrack(self, *state))) &&
        !(state->showsHorizontal && Overlap(dirty, HorizontalTrack(self, *state))))
        return;
    id graphics = NativeUICurrentGraphicsContext();
    auto port = static_cast<CGContextRef>(objc_msgSend<void*>(graphics, Sel("graphicsPort")));
    cairo_t* cairo = NativeUICreateCairoForContext(port);
    // Without a cairo context for the port there is nothing to draw on.
    if (cairo == nullptr)
        return;
    const CGSize size = SizeOf(self);
    NativeUISetSourceRGB(cairo, kNativeUIScrollerTrack);
    // Unlike the track used for hit testing, this runs the full height, so the corner between two
    // scrollers is painted too.
    if (state->showsVertical)
        cairo_rectangle(cairo, size.width - kNativeUIScrollerWidth, 0, kNativeUIScrollerWidth, size.height);
    if (state->showsHorizontal)
        cairo_rectangle(cairo, 0, size.height - kNativeUIScrollerWidth, size.width, kNativeUIScrollerWidth);
    cairo_fill(cairo);
    NativeUISetSourceRGB(cairo, kNativeUIScrollerThumb);
    for (bool vertical : {true, false}) {
        if (!(vertical ? state->showsVertical : state->showsHorizontal))
            continue;
        const CGRect thumb = ThumbRect(self, *state, vertical);
        const double inset = 3, x = thumb.origin.x + inset, y = thumb.origin.y + inset;
        const double w = std::max(0.0, thumb.size.width - 2 * inset), h = std::max(0.0, thumb.size.height - 2 * inset);
        // Half the shorter side gives fully round ends: a thumb of 15 by 50 is drawn 9 by 44 with
        // a radius of 4.5.
        const double r = std::min(w, h) / 2;
        // Starts afresh, so that no line joins this outline to an earlier point. The four arcs
        // then go round the corners from the top right, and cairo joins them with straight sides.
        cairo_new_sub_path(cairo);
        cairo_arc(cairo, x + w - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cairo, x + w - r, y + h - r, r, 0, M_PI / 2);
        cairo_arc(cairo, x + r, y + h - r, r, M_PI / 2, M_PI);
        cairo_arc(cairo, x + r, y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cairo);
        cairo_fill(cairo);
    }
    // The drawing is completed and the cairo context given up before the graphics context is
    // flushed in turn.
    cairo_surface_flush(cairo_get_target(cairo));
    cairo_destroy(cairo);
    CGContextFlush(port);
}

Class BuildScrollClass()
{
    Class cls = objc_allocateClassPair(NativeUIViewClass(), "NSScrollView", 0);
    if (cls == nullptr)
        return objc_getClass("NSScrollView");
    class_addIvar(cls, g_ScrollVariable, sizeof(void*), 3, "^v");
    class_addMethod(cls, Sel("initWithFrame:"), AsIMP(&ScrollInitWithFrame), "@@:{CGRect}");
    class_addMethod(cls, Sel("dealloc"), AsIMP(&ScrollDealloc), "v@:");
    class_addMethod(cls, Sel("setFrame:"), AsIMP(&ScrollSetFrame), "v@:{CGRect}");
    // The track, thumb and paging arithmetic all count y from the top, which holds only while this
    // answers yes.
    class_addMethod(cls, Sel("isFlipped"), AsIMP(&AnswerYes), "c@:");
    // Registered by name because the clip view sends this message when its document changes.
    class_addMethod(cls, Sel("tile"), AsIMP(&Tile), "v@:");
    class_addMethod(cls, Sel("contentView"), AsIMP(&ScrollContentView), "@@:");
    class_addMethod(cls, Sel("setContentView:"), AsIMP(&ScrollSetContentView), "v@:@");
    class_addMethod(cls, Sel("documentView"), AsIMP(&ScrollDocumentView), "@@:");
    class_addMethod(cls, Sel("setDocumentView:"), AsIMP(&ScrollSetDocumentView), "v@:@");
    class_addMethod(cls, Sel("documentVisibleRect"), AsIMP(&ScrollDocumentVisibleRect), "{CGRect}@:");
    class_addMethod(cls, Sel("hasVerticalScroller"), AsIMP(&GetFlag<&ScrollState::hasVertical>), "c@:");
    class_addMethod(cls, Sel("setHasVerticalScroller:"), AsIMP(&SetFlag<&ScrollState::hasVertical>), "v@:c");
    class_addMethod(cls, Sel("hasHorizontalScroller"), AsIMP(&GetFlag<&ScrollState::hasHorizontal>), "c@:");
    class_addMethod(cls, Sel("setHasHorizontalScroller:"), AsIMP(&SetFlag<&ScrollState::hasHorizontal>), "v@:c");
    class_addMethod(cls, Sel("autohidesScrollers"), AsIMP(&GetFlag<&ScrollState::autohides>), "c@:");
    class_addMethod(cls, Sel("setAutohidesScrollers:"), AsIMP(&SetFlag<&ScrollState::autohides>), "v@:c");
    class_addMethod(cls, Sel("verticalLineScroll"), AsIMP(&GetStep<&ScrollState::verticalLine>), "d@:");
    class_addMethod(cls, Sel("setVerticalLineScroll:"), AsIMP(&SetStep<&ScrollState::verticalLine>), "v@:d");
    class_addMethod(cls, Sel("horizontalLineScroll"), AsIMP(&GetStep<&ScrollState::horizontalLine>), "d@:");
    class_addMethod(cls, Sel("setHorizontalLineScroll:"), AsIMP(&SetStep<&ScrollState::horizontalLine>), "v@:d");
    class_addMethod(cls, Sel("scrollWheel:"), AsIMP(&ScrollWheel), "v@:@");
    class_addMethod(cls, Sel("mouseDown:"), AsIMP(&ScrollMouseDown), "v@:@");
    class_addMethod(cls, Sel("mouseDragged:"), AsIMP(&ScrollMouseDragged), "v@:@");
    class_addMethod(cls, Sel("mouseUp:"), AsIMP(&ScrollMouseUp), "v@:@");
    class_addMethod(cls, Sel("drawRect:"), AsIMP(&ScrollDrawRect), "v@:{CGRect}");
    objc_registerClassPair(cls);
    return cls;
}

} // namespace

Class NativeUIScrollViewClass()
{
    // The static makes the class once, on first use, which also builds the view class it derives
    // from if need be.
    static const Class cls = BuildScrollClass();
    return cls;
}

Class NativeUIClipViewClass()
{
    static const Class cls = BuildClipClass();
    return cls;
}

bool NativeUIScrollViewShowsScroller(id scrollView, bool vertical)
{
    if (!Detail::IsKind(scrollView, NativeUIScrollViewClass()))
        return false;
    const ScrollState* state = ScrollOf(scrollView);
    return vertical ? state->showsVertical : state->showsHorizontal;
}

CGRect NativeUIScrollViewThumbRect(id scrollView, bool vertical)
{
    // A hidden scroller gives an empty rectangle; otherwise the result is in the scroll view's own
    // points, from the top.
    if (!NativeUIScrollViewShowsScroller(scrollView, vertical))
        return CGRect{};
    return ThumbRect(scrollView, *ScrollOf(scrollView), vertical);
}

} // namespace NativeUI
