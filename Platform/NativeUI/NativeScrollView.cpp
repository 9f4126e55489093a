#include "Platform/NativeUI/NativeScrollView.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeNotification.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeView.h"

namespace NativeUI {

namespace {

using Detail::AsIMP;
using Detail::Sel;

const char* const g_ClipVariable = "m_nativeClipViewState";
const char* const g_ScrollVariable = "m_nativeScrollViewState";
constexpr double kDefaultLineScroll = 10;

struct ClipState
{
    id document = nullptr; // retained, and a subview while set
    CGPoint scroll{0, 0};  // the document point at the clip view's origin corner
};

enum class EDrag { None, Vertical, Horizontal };

struct ScrollState
{
    id content = nullptr; // the clip view, a subview
    bool hasVertical = false;
    bool hasHorizontal = false;
    bool autohides = false;
    bool showsVertical = false;
    bool showsHorizontal = false;
    double verticalLine = kDefaultLineScroll;
    double horizontalLine = kDefaultLineScroll;
    EDrag drag = EDrag::None;
    double grab = 0; // where on the thumb the press landed
};

ClipState* ClipOf(id view) { return Detail::StateOf<ClipState>(view, NativeUIClipViewClass(), g_ClipVariable); }
ScrollState* ScrollOf(id view) { return Detail::StateOf<ScrollState>(view, NativeUIScrollViewClass(), g_ScrollVariable); }

CGSize SizeOf(id view)
{
    return view != nullptr ? objc_msgSend<CGRect>(view, Sel("frame")).size : CGSize{0, 0};
}

bool IsFlipped(id view) { return objc_msgSend<BOOL>(view, Sel("isFlipped")) == YES; }

CGSize MaxScroll(id clip, const ClipState& state)
{
    const CGSize clipSize = SizeOf(clip), document = SizeOf(state.document);
    return CGSize{std::max(0.0, document.width - clipSize.width), std::max(0.0, document.height - clipSize.height)};
}

void SetSource(cairo_t* cairo, unsigned rgb)
{
    cairo_set_source_rgb(cairo, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// --- the clip view ---

void MarkScrollers(id scrollView);

// Keeps the scroll point inside the document and moves the document to it.
void ApplyScroll(id clip, ClipState& state)
{
    const CGSize max = MaxScroll(clip, state);
    state.scroll.x = std::clamp(state.scroll.x, 0.0, max.width);
    state.scroll.y = std::clamp(state.scroll.y, 0.0, max.height);
    if (state.document != nullptr)
        objc_msgSend<void, CGPoint>(state.document, Sel("setFrameOrigin:"), CGPoint{-state.scroll.x, -state.scroll.y});
    MarkScrollers(objc_msgSend<id>(clip, Sel("superview")));
}

void TileSuperview(id clip)
{
    id superview = objc_msgSend<id>(clip, Sel("superview"));
    if (Detail::IsKind(superview, NativeUIScrollViewClass()))
        objc_msgSend(superview, Sel("tile"));
}

void ClipDealloc(id self, SEL)
{
    objc_msgSend<void, id>(NativeUIDefaultNotificationCenter(), Sel("removeObserver:"), self);
    if (ClipState* state = Detail::Variable<ClipState>(self, g_ClipVariable)) {
        Detail::Release(state->document);
        delete state;
        object_setInstanceVariable(self, g_ClipVariable, nullptr);
    }
    objc_super super{self, NativeUIViewClass()};
    objc_msgSendSuper(&super, Sel("dealloc"));
}

id ClipDocumentView(id self, SEL) { return ClipOf(self)->document; }

void ClipSetDocumentView(id self, SEL, id document)
{
    ClipState* state = ClipOf(self);
    if (document == state->document)
        return;
    id center = NativeUIDefaultNotificationCenter();
    static const SEL changed = Sel("documentFrameChanged:");
    if (id old = state->document) {
        objc_msgSend<void, id, const char*, id>(center, Sel("removeObserver:name:object:"), self,
                                                NSViewFrameDidChangeNotification, old);
        if (objc_msgSend<id>(old, Sel("superview")) == self)
            objc_msgSend(old, Sel("removeFromSuperview"));
        state->document = nullptr;
        Detail::Release(old);
    }
    state->scroll = CGPoint{0, 0};
    if (document != nullptr) {
        Detail::Retain(document);
        objc_msgSend(document, Sel("removeFromSuperview"));
        state->document = document;
        objc_msgSend<void, id>(self, Sel("addSubview:"), document);
        objc_msgSend<void, id, SEL, const char*, id>(center, Sel("addObserver:selector:name:object:"), self, changed,
                                                     NSViewFrameDidChangeNotification, document);
    }
    ApplyScroll(self, *state);
    objc_msgSend<void, BOOL>(self, Sel("setNeedsDisplay:"), YES);
    TileSuperview(self);
}

void ClipDocumentFrameChanged(id self, SEL, id)
{
    ApplyScroll(self, *ClipOf(self));
    TileSuperview(self);
}

void ClipScrollToPoint(id self, SEL, CGPoint point)
{
    ClipState* state = ClipOf(self);
    state->scroll = point;
    ApplyScroll(self, *state);
}

CGRect ClipDocumentVisibleRect(id self, SEL)
{
    const ClipState* state = ClipOf(self);
    return CGRect{state->scroll, SizeOf(self)};
}

void ClipSetFrame(id self, SEL selector, CGRect frame)
{
    objc_super super{self, NativeUIViewClass()};
    objc_msgSendSuper<void, CGRect>(&super, selector, frame);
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
    return Detail::IsKind(state.content, NativeUIClipViewClass()) ? ClipOf(state.content) : nullptr;
}

// Scroller rectangles in the scroll view's own points.
CGRect VerticalTrack(id self, const ScrollState& state)
{
    const CGSize size = SizeOf(self);
    return CGRect{{size.width - kNativeUIScrollerWidth, 0},
                  {kNativeUIScrollerWidth, size.height - (state.showsHorizontal ? kNativeUIScrollerWidth : 0)}};
}

CGRect HorizontalTrack(id self, const ScrollState& state)
{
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
    if (clip == nullptr || clip->document == nullptr)
        return {0, track};
    const CGSize visible = SizeOf(state.content), document = SizeOf(clip->document);
    const double shown = vertical ? visible.height : visible.width, whole = vertical ? document.height : document.width;
    if (whole <= shown || whole <= 0)
        return {0, track};
    const double length = std::min(track, std::max(kNativeUIScrollerMinThumb, std::round(track * shown / whole)));
    const double max = whole - shown;
    double fraction = (vertical ? clip->scroll.y : clip->scroll.x) / max;
    if (vertical && !IsFlipped(state.content))
        fraction = 1 - fraction;
    return {std::round((track - length) * std::clamp(fraction, 0.0, 1.0)), length};
}

CGRect ThumbRect(id self, const ScrollState& state, bool vertical)
{
    const CGRect track = vertical ? VerticalTrack(self, state) : HorizontalTrack(self, state);
    const ThumbPlace place = Thumb(state, vertical, vertical ? track.size.height : track.size.width);
    return vertical ? CGRect{{track.origin.x, place.start}, {track.size.width, place.length}}
                    : CGRect{{place.start, track.origin.y}, {place.length, track.size.height}};
}

void MarkScrollers(id scrollView)
{
    if (!Detail::IsKind(scrollView, NativeUIScrollViewClass()))
        return;
    const ScrollState* state = ScrollOf(scrollView);
    static const SEL mark = Sel("setNeedsDisplayInRect:");
    if (state->showsVertical)
        objc_msgSend<void, CGRect>(scrollView, mark, VerticalTrack(scrollView, *state));
    if (state->showsHorizontal)
        objc_msgSend<void, CGRect>(scrollView, mark, HorizontalTrack(scrollView, *state));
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
        vertical = state->hasVertical && document.height > size.height;
        horizontal = state->hasHorizontal && document.width > size.width - (vertical ? kNativeUIScrollerWidth : 0);
        if (horizontal && !vertical)
            vertical = state->hasVertical && document.height > size.height - kNativeUIScrollerWidth;
    }
    if (vertical != state->showsVertical || horizontal != state->showsHorizontal)
        objc_msgSend<void, BOOL>(self, Sel("setNeedsDisplay:"), YES);
    state->showsVertical = vertical;
    state->showsHorizontal = horizontal;
    const CGRect frame{{0, 0},
                       {std::max(0.0, size.width - (vertical ? kNativeUIScrollerWidth : 0)),
                        std::max(0.0, size.height - (horizontal ? kNativeUIScrollerWidth : 0))}};
    objc_msgSend<void, CGRect>(state->content, Sel("setFrame:"), frame);
}

id InitWithFrame(id self, SEL selector, CGRect frame)
{
    objc_super super{self, NativeUIViewClass()};
    self = objc_msgSendSuper<id, CGRect>(&super, selector, frame);
    if (ScrollState* state = ScrollOf(self)) {
        state->content = objc_msgSend<id, CGRect>(objc_alloc(NativeUIClipViewClass()), Sel("initWithFrame:"),
                                                  CGRect{{0, 0}, frame.size});
        objc_msgSend<void, id>(self, Sel("addSubview:"), state->content);
        Detail::Release(state->content);
    }
    return self;
}

void Dealloc(id self, SEL)
{
    delete Detail::Variable<ScrollState>(self, g_ScrollVariable);
    object_setInstanceVariable(self, g_ScrollVariable, nullptr);
    objc_super super{self, NativeUIViewClass()};
    objc_msgSendSuper(&super, Sel("dealloc"));
}

void SetFrame(id self, SEL selector, CGRect frame)
{
    objc_super super{self, NativeUIViewClass()};
    objc_msgSendSuper<void, CGRect>(&super, selector, frame);
    if (ScrollOf(self) != nullptr)
        Tile(self, nullptr);
}

id ContentView(id self, SEL) { return ScrollOf(self)->content; }

void SetContentView(id self, SEL, id content)
{
    ScrollState* state = ScrollOf(self);
    if (content == state->content || content == nullptr)
        return;
    objc_msgSend(state->content, Sel("removeFromSuperview"));
    state->content = content;
    objc_msgSend<void, id>(self, Sel("addSubview:"), content);
    Tile(self, nullptr);
}

id DocumentView(id self, SEL) { return objc_msgSend<id>(ScrollOf(self)->content, Sel("documentView")); }
void SetDocumentView(id self, SEL, id document)
{
    objc_msgSend<void, id>(ScrollOf(self)->content, Sel("setDocumentView:"), document);
    Tile(self, nullptr);
}
CGRect DocumentVisibleRect(id self, SEL)
{
    return objc_msgSend<CGRect>(ScrollOf(self)->content, Sel("documentVisibleRect"));
}

template <bool ScrollState::*Flag>
BOOL GetFlag(id self, SEL)
{
    return ScrollOf(self)->*Flag ? YES : NO;
}

template <bool ScrollState::*Flag>
void SetFlag(id self, SEL, BOOL value)
{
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
    ScrollOf(self)->*Step = step;
}

// By points toward the document's bottom and right; false when the clip view did not move.
bool ScrollBy(ScrollState& state, double down, double right)
{
    ClipState* clip = ContentClip(state);
    if (clip == nullptr || clip->document == nullptr)
        return false;
    const CGPoint before = clip->scroll;
    clip->scroll.x += right;
    clip->scroll.y += IsFlipped(state.content) ? down : -down;
    ApplyScroll(state.content, *clip);
    return clip->scroll.x != before.x || clip->scroll.y != before.y;
}

// The wheel's steps are lines; what moves nothing goes on to the superview.
void ScrollWheel(id self, SEL selector, id event)
{
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    ScrollState* state = ScrollOf(self);
    if (record == nullptr)
        return;
    if (ScrollBy(*state, -record->deltaY * state->verticalLine, -record->deltaX * state->horizontalLine))
        return;
    objc_super super{self, NativeUIViewClass()};
    objc_msgSendSuper<void, id>(&super, selector, event);
}

bool Inside(const CGRect& r, CGPoint p)
{
    return p.x >= r.origin.x && p.y >= r.origin.y && p.x < r.origin.x + r.size.width && p.y < r.origin.y + r.size.height;
}

CGPoint EventPoint(id self, id event)
{
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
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
    if (room <= 0)
        return;
    const CGSize max = MaxScroll(state.content, *clip);
    double fraction = std::clamp(start / room, 0.0, 1.0);
    if (vertical) {
        if (!IsFlipped(state.content))
            fraction = 1 - fraction;
        clip->scroll.y = fraction * max.height;
    } else {
        clip->scroll.x = fraction * max.width;
    }
    ApplyScroll(state.content, *clip);
}

void MouseDown(id self, SEL, id event)
{
    ScrollState* state = ScrollOf(self);
    const CGPoint point = EventPoint(self, event);
    state->drag = EDrag::None;
    for (bool vertical : {true, false}) {
        if (!(vertical ? state->showsVertical : state->showsHorizontal))
            continue;
        const CGRect track = vertical ? VerticalTrack(self, *state) : HorizontalTrack(self, *state);
        if (!Inside(track, point))
            continue;
        const CGRect thumb = ThumbRect(self, *state, vertical);
        const double at = vertical ? point.y : point.x, thumbStart = vertical ? thumb.origin.y : thumb.origin.x;
        if (Inside(thumb, point)) {
            state->drag = vertical ? EDrag::Vertical : EDrag::Horizontal;
            state->grab = at - thumbStart;
            return;
        }
        // A press beside the thumb pages toward it by the visible size less a line.
        const CGSize visible = SizeOf(state->content);
        const double line = vertical ? state->verticalLine : state->horizontalLine;
        const double page = std::max(line, (vertical ? visible.height : visible.width) - line);
        const double toward = at < thumbStart ? -page : page;
        ScrollBy(*state, vertical ? toward : 0, vertical ? 0 : toward);
        return;
    }
}

void MouseDragged(id self, SEL, id event)
{
    ScrollState* state = ScrollOf(self);
    if (state->drag == EDrag::None)
        return;
    const bool vertical = state->drag == EDrag::Vertical;
    const CGPoint point = EventPoint(self, event);
    DragThumb(self, *state, vertical, (vertical ? point.y : point.x) - state->grab);
}

void MouseUp(id self, SEL, id) { ScrollOf(self)->drag = EDrag::None; }

BOOL AnswerYes(id, SEL) { return YES; }

void DrawRect(id self, SEL, CGRect)
{
    ScrollState* state = ScrollOf(self);
    if (!state->showsVertical && !state->showsHorizontal)
        return;
    id graphics = NativeUICurrentGraphicsContext();
    auto port = static_cast<CGContextRef>(objc_msgSend<void*>(graphics, Sel("graphicsPort")));
    cairo_t* cairo = NativeUICreateCairoForContext(port);
    if (cairo == nullptr)
        return;
    const CGSize size = SizeOf(self);
    SetSource(cairo, kNativeUIScrollerTrack);
    if (state->showsVertical)
        cairo_rectangle(cairo, size.width - kNativeUIScrollerWidth, 0, kNativeUIScrollerWidth, size.height);
    if (state->showsHorizontal)
        cairo_rectangle(cairo, 0, size.height - kNativeUIScrollerWidth, size.width, kNativeUIScrollerWidth);
    cairo_fill(cairo);
    SetSource(cairo, kNativeUIScrollerThumb);
    for (bool vertical : {true, false}) {
        if (!(vertical ? state->showsVertical : state->showsHorizontal))
            continue;
        const CGRect thumb = ThumbRect(self, *state, vertical);
        const double inset = 3, x = thumb.origin.x + inset, y = thumb.origin.y + inset;
        const double w = std::max(0.0, thumb.size.width - 2 * inset), h = std::max(0.0, thumb.size.height - 2 * inset);
        const double r = std::min(w, h) / 2;
        cairo_new_sub_path(cairo);
        cairo_arc(cairo, x + w - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cairo, x + w - r, y + h - r, r, 0, M_PI / 2);
        cairo_arc(cairo, x + r, y + h - r, r, M_PI / 2, M_PI);
        cairo_arc(cairo, x + r, y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cairo);
        cairo_fill(cairo);
    }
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
    class_addMethod(cls, Sel("initWithFrame:"), AsIMP(&InitWithFrame), "@@:{CGRect}");
    class_addMethod(cls, Sel("dealloc"), AsIMP(&Dealloc), "v@:");
    class_addMethod(cls, Sel("setFrame:"), AsIMP(&SetFrame), "v@:{CGRect}");
    class_addMethod(cls, Sel("isFlipped"), AsIMP(&AnswerYes), "c@:");
    class_addMethod(cls, Sel("tile"), AsIMP(&Tile), "v@:");
    class_addMethod(cls, Sel("contentView"), AsIMP(&ContentView), "@@:");
    class_addMethod(cls, Sel("setContentView:"), AsIMP(&SetContentView), "v@:@");
    class_addMethod(cls, Sel("documentView"), AsIMP(&DocumentView), "@@:");
    class_addMethod(cls, Sel("setDocumentView:"), AsIMP(&SetDocumentView), "v@:@");
    class_addMethod(cls, Sel("documentVisibleRect"), AsIMP(&DocumentVisibleRect), "{CGRect}@:");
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
    class_addMethod(cls, Sel("mouseDown:"), AsIMP(&MouseDown), "v@:@");
    class_addMethod(cls, Sel("mouseDragged:"), AsIMP(&MouseDragged), "v@:@");
    class_addMethod(cls, Sel("mouseUp:"), AsIMP(&MouseUp), "v@:@");
    class_addMethod(cls, Sel("drawRect:"), AsIMP(&DrawRect), "v@:{CGRect}");
    objc_registerClassPair(cls);
    return cls;
}

} // namespace

Class NativeUIScrollViewClass()
{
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
    if (!NativeUIScrollViewShowsScroller(scrollView, vertical))
        return CGRect{};
    return ThumbRect(scrollView, *ScrollOf(scrollView), vertical);
}

} // namespace NativeUI
