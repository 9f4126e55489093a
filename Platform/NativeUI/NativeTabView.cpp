/*
 * Builds a tab view and its items as runtime classes, with their C++ state behind a pointer
 * variable. Label geometry is computed afresh from the items by one function, which drawing, mouse
 * hits and the exported read-out share, so they agree. Selecting swaps the item's view inside a
 * content subview, asks for a redraw and then tells the delegate. The tab view retains its items,
 * they point back without retaining, and an item belongs to at most one tab view. Adding an item
 * does not select it; a caller or a click has to.
 */
#include "Platform/NativeUI/NativeTabView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <cairo.h>
#include <glib-object.h>
#include <pango/pangocairo.h>

#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Platform/NativeUI/NativeControlFont.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeView.h"

namespace NativeUI {

namespace {

using Detail::AnswerYes;
using Detail::AsIMP;
using Detail::BoundsSize;
using Detail::DoNothingWithEvent;
using Detail::Redraw;
using Detail::Sel;

const char* const g_TabViewVariable = "m_nativeTabViewState";
const char* const g_TabItemVariable = "m_nativeTabViewItemState";
const char* const g_Family = "DejaVu Sans";
constexpr double kLabelFontPixels = 12;

// The tabView pointer is set when the item is added and cleared when it is removed or the tab view
// goes away, so it does not outlive its target. A non-null value also marks the item as taken.
struct TabItemState
{
    std::string label;
    id identifier = nullptr; // retained
    id view = nullptr;       // retained
    id tabView = nullptr;    // not retained: the tab view retains its items
};

// The selected item is null or a member of items and has no reference of its own. The content
// pointer is not counted either: the subview relation keeps that view alive.
struct TabViewState
{
    std::vector<id> items; // retained
    id selected = nullptr; // one of the items
    id delegate = nullptr; // not retained
    id content = nullptr;  // the content area, a subview
};

TabItemState* TabItemOf(id item)
{
    return Detail::StateOf<TabItemState>(item, NativeUITabViewItemClass(), g_TabItemVariable);
}
TabViewState* TabsOf(id view) { return Detail::StateOf<TabViewState>(view, NativeUITabViewClass(), g_TabViewVariable); }

// Measuring and drawing both build their layouts here, so the same font settings apply to both.
// The caller releases the layout.
PangoLayout* NewLayout(PangoContext* context, const std::string& text)
{
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = pango_font_description_from_string(g_Family);
    // An absolute size is in device units and ignores the font resolution: 12 pixels are 12 * 1024
    // = 12288 Pango units.
    pango_font_description_set_absolute_size(description, kLabelFontPixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    // Keeps a label with a line break on one line instead of letting it grow out of the strip.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    return layout;
}

// Pango units become points, rounded up so that the text is not wider than its slot: 41165 / 1024
// is about 40.2 and gives 41.
double LabelTextWidth(const std::string& text)
{
    PangoLayout* layout = NewLayout(NativeUIMeasuringContext(), text);
    int width = 0;
    pango_layout_get_size(layout, &width, nullptr);
    g_object_unref(layout);
    return std::ceil(static_cast<double>(width) / PANGO_SCALE);
}

// The labels side by side from the left, each as wide as its text and padding.
std::vector<CGRect> LabelRects(const TabViewState& state)
{
    std::vector<CGRect> rects;
    double x = kNativeUITabStripIndent;
    for (id item : state.items) {
        const TabItemState* own = TabItemOf(item);
        // The rectangles keep the order of the items, so one index serves both lists. If the
        // indent were 8 and the padding 10, texts 30 and 40 wide would give labels at x 8 with
        // width 50 and at x 58 with width 60.
        const double width = (own != nullptr ? LabelTextWidth(own->label) : 0) + 2 * kNativeUITabLabelPadding;
        rects.push_back(CGRect{{x, 0}, {width, kNativeUITabStripHeight}});
        x += width;
    }
    return rects;
}

// Inside the content area's one-point border.
CGRect ContentRect(id self)
{
    // One point goes on each side for the border: a view 200 points wide has a content width of
    // 198. The sizes stop at 0 for views smaller than strip and border.
    const CGSize size = BoundsSize(self);
    return CGRect{{1, kNativeUITabStripHeight + 1},
                  {std::max(0.0, size.width - 2), std::max(0.0, size.height - kNativeUITabStripHeight - 2)}};
}

// Takes the content area's present bounds, so that area must have its new frame before this runs.
void FitSelectedView(TabViewState& state)
{
    if (state.selected == nullptr)
        return;
    if (id view = TabItemOf(state.selected)->view)
        objc_msgSend<void, CGRect>(view, Sel("setFrame:"), objc_msgSend<CGRect>(state.content, Sel("bounds")));
}

// Shows the item's view in the content area and tells the delegate.
void SelectTabItem(id self, TabViewState& state, id item)
{
    // Selecting the shown item again neither redraws nor calls the delegate.
    if (item == state.selected)
        return;
    if (state.selected != nullptr)
        objc_msgSend(TabItemOf(state.selected)->view, Sel("removeFromSuperview"));
    // Set before fitting, because FitSelectedView works on the selected item. The view gets its
    // size before it is added, so it enters the content area already fitted.
    state.selected = item;
    if (item != nullptr) {
        if (id view = TabItemOf(item)->view) {
            FitSelectedView(state);
            objc_msgSend<void, id>(state.content, Sel("addSubview:"), view);
        }
    }
    Redraw(self);
    static const SEL didSelect = Sel("tabView:didSelectTabViewItem:");
    // Told last, when the selection and the subviews are already in their new state and the
    // delegate can query them. A delegate without the method is passed over.
    if (item != nullptr && state.delegate != nullptr &&
        objc_msgSend<BOOL, SEL>(state.delegate, Sel("respondsToSelector:"), didSelect) == YES)
        objc_msgSend<void, id, id>(state.delegate, didSelect, self, item);
}

// Gives -1 for an item that is not in this tab view, which the callers use as the membership test.
long IndexOf(const TabViewState& state, id item)
{
    const auto found = std::find(state.items.begin(), state.items.end(), item);
    return found == state.items.end() ? -1 : static_cast<long>(found - state.items.begin());
}

// --- the item ---

id ItemInitWithIdentifier(id self, SEL, id identifier)
{
    // The root class's init may give back another object or null, so self is replaced before its
    // state is looked up.
    objc_super super{self, NativeUIRootClass()};
    self = objc_msgSendSuper<id>(&super, Sel("init"));
    if (TabItemState* state = TabItemOf(self)) {
        Detail::Retain(identifier);
        state->identifier = identifier;
    }
    return self;
}

// The back pointer is not released, since it was not retained. An item still in a tab view does
// not get here, as the tab view holds a reference.
void TabItemDealloc(id self, SEL)
{
    Detail::DeallocWithState<TabItemState>(self, g_TabItemVariable, [](TabItemState& state) {
        Detail::Release(state.view);
        Detail::Release(state.identifier);
    });
}

// The pointer leads into the stored label and is good until the label is set again or the item
// goes away.
const char* ItemLabel(id self, SEL) { return TabItemOf(self)->label.c_str(); }
// A null label becomes empty. The whole tab view is redrawn, because a new text width also moves
// the labels to the right of this one.
void ItemSetLabel(id self, SEL, const char* label)
{
    TabItemState* state = TabItemOf(self);
    state->label = label != nullptr ? label : "";
    Redraw(state->tabView);
}
id ItemIdentifier(id self, SEL) { return TabItemOf(self)->identifier; }
id ItemView(id self, SEL) { return TabItemOf(self)->view; }
id ItemTabView(id self, SEL) { return TabItemOf(self)->tabView; }

// For the selected item of a tab view the new view replaces the old one on screen at once;
// otherwise it is only stored and appears when the item is selected.
void ItemSetView(id self, SEL, id view)
{
    TabItemState* state = TabItemOf(self);
    if (view == state->view)
        return;
    TabViewState* tabs = state->tabView != nullptr ? TabsOf(state->tabView) : nullptr;
    const bool shown = tabs != nullptr && tabs->selected == self;
    if (shown)
        objc_msgSend(state->view, Sel("removeFromSuperview"));
    // The old view is released only after it has left the content area and the new one is
    // retained.
    Detail::Retain(view);
    Detail::Release(state->view);
    state->view = view;
    if (shown && view != nullptr) {
        FitSelectedView(*tabs);
        objc_msgSend<void, id>(tabs->content, Sel("addSubview:"), view);
    }
}

Class BuildTabItemClass()
{
    Class cls = objc_allocateClassPair(NativeUIRootClass(), "NSTabViewItem", 0);
    if (cls == nullptr)
        return objc_getClass("NSTabViewItem");
    class_addIvar(cls, g_TabItemVariable, sizeof(void*), 3, "^v");
    class_addMethod(cls, Sel("initWithIdentifier:"), AsIMP(&ItemInitWithIdentifier), "@@:@");
    class_addMethod(cls, Sel("dealloc"), AsIMP(&TabItemDealloc), "v@:");
    class_addMethod(cls, Sel("label"), AsIMP(&ItemLabel), "*@:");
    class_addMethod(cls, Sel("setLabel:"), AsIMP(&ItemSetLabel), "v@:*");
    class_addMethod(cls, Sel("identifier"), AsIMP(&ItemIdentifier), "@@:");
    class_addMethod(cls, Sel("view"), AsIMP(&ItemView), "@@:");
    class_addMethod(cls, Sel("setView:"), AsIMP(&ItemSetView), "v@:@");
    class_addMethod(cls, Sel("tabView"), AsIMP(&ItemTabView), "@@:");
    objc_registerClassPair(cls);
    return cls;
}

// --- the content area: a flipped plain view ---

Class ContentClass()
{
    static const Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIViewClass(), "NativeUITabContentView", 0);
        if (c == nullptr)
            return objc_getClass("NativeUITabContentView");
        // Flipped like the tab view itself, so item views are laid out from the top left corner.
        class_addMethod(c, Sel("isFlipped"), AsIMP(&AnswerYes), "c@:");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

// --- the tab view ---

id TabViewInitWithFrame(id self, SEL selector, CGRect frame)
{
    // The view class has to set up the frame first, since ContentRect is computed from the bounds.
    objc_super super{self, NativeUIViewClass()};
    self = objc_msgSendSuper<id, CGRect>(&super, selector, frame);
    if (TabViewState* state = TabsOf(self)) {
        state->content = objc_msgSend<id, CGRect>(objc_alloc(ContentClass()), Sel("initWithFrame:"), ContentRect(self));
        objc_msgSend<void, id>(self, Sel("addSubview:"), state->content);
        // Drops the reference from alloc; the one taken by the superview keeps the content view
        // alive from here on.
        Detail::Release(state->content);
    }
    return self;
}

void TabViewDealloc(id self, SEL)
{
    if (TabViewState* state = Detail::Variable<TabViewState>(self, g_TabViewVariable)) {
        for (id item : state->items) {
            // Cleared before the release, because an item that others still retain lives on and
            // must not point at a dead tab view.
            TabItemOf(item)->tabView = nullptr;
            Detail::Release(item);
        }
        delete state;
        // Cleared before the super call, so that code running during the view class's dealloc does
        // not find the deleted state.
        object_setInstanceVariable(self, g_TabViewVariable, nullptr);
    }
    objc_super super{self, NativeUIViewClass()};
    objc_msgSendSuper(&super, Sel("dealloc"));
}

void TabViewSetFrame(id self, SEL selector, CGRect frame)
{
    objc_super super{self, NativeUIViewClass()};
    // The order matters: the view class changes the bounds, the content area is computed from
    // them, and the selected view is then fitted to the content area.
    objc_msgSendSuper<void, CGRect>(&super, selector, frame);
    if (TabViewState* state = TabsOf(self)) {
        objc_msgSend<void, CGRect>(state->content, Sel("setFrame:"), ContentRect(self));
        FitSelectedView(*state);
    }
}

void AddTabViewItem(id self, SEL, id item)
{
    TabViewState* state = TabsOf(self);
    TabItemState* own = TabItemOf(item);
    // Refuses objects that are not tab view items and items that already have a tab view, this one
    // included. So items holds no duplicates, and IndexOf finds the single place of an item.
    if (own == nullptr || own->tabView != nullptr)
        return;
    Detail::Retain(item);
    state->items.push_back(item);
    own->tabView = self;
    Redraw(self);
}

// The next item takes the place of a removed selected one, else the one before it.
void RemoveTabViewItem(id self, SEL, id item)
{
    TabViewState* state = TabsOf(self);
    const long index = IndexOf(*state, item);
    if (index < 0)
        return;
    const bool wasSelected = state->selected == item;
    if (wasSelected) {
        objc_msgSend(TabItemOf(item)->view, Sel("removeFromSuperview"));
        // With no selection left, SelectTabItem below does not try to take the removed item's view
        // out a second time.
        state->selected = nullptr;
    }
    state->items.erase(state->items.begin() + index);
    TabItemOf(item)->tabView = nullptr;
    Redraw(self);
    if (wasSelected && !state->items.empty()) {
        // The index now names the follower. Of A, B, C, removing selected B (index 1) leaves A, C
        // and selects C; removing selected C (index 2) gives min(2, 1) = 1 and selects B. When the
        // last item goes, nothing is selected and the delegate hears nothing.
        const std::size_t next = std::min(static_cast<std::size_t>(index), state->items.size() - 1);
        SelectTabItem(self, *state, state->items[next]);
    }
    // Released at the very end, since this may be the last reference and the item's state is used
    // above.
    Detail::Release(item);
}

long NumberOfItems(id self, SEL) { return static_cast<long>(TabsOf(self)->items.size()); }

// An index below 0 or past the end gives null.
id ItemAtIndex(id self, SEL, long index)
{
    const TabViewState* state = TabsOf(self);
    return index >= 0 && static_cast<std::size_t>(index) < state->items.size() ? state->items[index] : nullptr;
}

long IndexOfItem(id self, SEL, id item) { return IndexOf(*TabsOf(self), item); }
id SelectedItem(id self, SEL) { return TabsOf(self)->selected; }

// An item of another tab view is ignored, which keeps the selection a member of items.
void SelectItem(id self, SEL, id item)
{
    TabViewState* state = TabsOf(self);
    if (IndexOf(*state, item) >= 0)
        SelectTabItem(self, *state, item);
}

void SelectItemAtIndex(id self, SEL, long index)
{
    TabViewState* state = TabsOf(self);
    if (index >= 0 && static_cast<std::size_t>(index) < state->items.size())
        SelectTabItem(self, *state, state->items[index]);
}

id Delegate(id self, SEL) { return TabsOf(self)->delegate; }
void SetDelegate(id self, SEL, id delegate) { TabsOf(self)->delegate = delegate; }
CGRect ContentRectMethod(id self, SEL) { return ContentRect(self); }

void TabViewMouseDown(id self, SEL, id event)
{
    TabViewState* state = TabsOf(self);
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    if (record == nullptr)
        return;
    // A null view means window coordinates; the result is in the tab view's flipped system, the
    // same as the label rectangles.
    const CGPoint point =
        objc_msgSend<CGPoint, CGPoint, id>(self, Sel("convertPoint:fromView:"), record->locationInWindow, nullptr);
    const std::vector<CGRect> rects = LabelRects(*state);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const CGRect& r = rects[i];
        // The right and bottom edges do not count, so a shared edge belongs to one label: with
        // labels from 8 to 58 and from 58 to 118, a press at x 58 selects the second.
        if (point.x >= r.origin.x && point.x < r.origin.x + r.size.width && point.y >= r.origin.y &&
            point.y < r.origin.y + r.size.height) {
            // The delegate runs inside this call and may change the items, so the loop has to end
            // here: the rectangles might no longer match them.
            SelectTabItem(self, *state, state->items[i]);
            return;
        }
    }
}

void TabViewDrawRect(id self, SEL, CGRect)
{
    TabViewState* state = TabsOf(self);
    id graphics = NativeUICurrentGraphicsContext();
    auto port = static_cast<CGContextRef>(objc_msgSend<void*>(graphics, Sel("graphicsPort")));
    cairo_t* cairo = NativeUICreateCairoForContext(port);
    if (cairo == nullptr)
        return;
    const CGSize size = BoundsSize(self);
    const double top = kNativeUITabStripHeight;
    cairo_set_line_width(cairo, 1);
    NativeUISetSourceRGB(cairo, kNativeUITabContentFill);
    cairo_rectangle(cairo, 0, top, size.width, std::max(0.0, size.height - top));
    cairo_fill(cairo);
    NativeUISetSourceRGB(cairo, kNativeUITabBorder);
    // A line one unit wide is centred on its path, so the half-point inset makes it cover whole
    // points: at width 200 the path runs from 0.5 to 199.5 and the border fills 0 to 200.
    cairo_rectangle(cairo, 0.5, top + 0.5, std::max(0.0, size.width - 1), std::max(0.0, size.height - top - 1));
    cairo_stroke(cairo);
    const std::vector<CGRect> rects = LabelRects(*state);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const CGRect& r = rects[i];
        const bool selected = state->items[i] == state->selected;
        NativeUISetSourceRGB(cairo, selected ? kNativeUITabSelectedFill : kNativeUITabFill);
        // The bottom edge lands at 2.5 + height - 2, half a point below the strip, exactly on the
        // content area's top border. Neighbouring labels and the content area thus join without a
        // gap.
        cairo_rectangle(cairo, r.origin.x + 0.5, r.origin.y + 2.5, r.size.width - 1, r.size.height - 2);
        // Keeps the path so that the border stroke below can use it again.
        cairo_fill_preserve(cairo);
        NativeUISetSourceRGB(cairo, kNativeUITabBorder);
        cairo_stroke(cairo);
        // The selected label opens onto the content area.
        if (selected) {
            NativeUISetSourceRGB(cairo, kNativeUITabSelectedFill);
            // Paints over the shared border line, one point in from both sides so that the label's
            // side strokes stay.
            cairo_rectangle(cairo, r.origin.x + 1, top, r.size.width - 2, 1);
            cairo_fill(cairo);
        }
        PangoLayout* layout = NewLayout(pango_cairo_create_context(cairo), TabItemOf(state->items[i])->label);
        int height = 0;
        pango_layout_get_size(layout, nullptr, &height);
        NativeUISetSourceRGB(cairo, 0);
        // Centres the text in the part below the 2-point gap at the top and rounds down to a whole
        // point: a label 24 high with text 14 high gives 2 + (22 - 14) / 2 = 6.
        cairo_move_to(cairo, r.origin.x + kNativeUITabLabelPadding,
                      std::floor(2 + (r.size.height - 2 - static_cast<double>(height) / PANGO_SCALE) / 2));
        pango_cairo_show_layout(cairo, layout);
        // The context was created for this label alone and the layout holds its own reference, so
        // both are released. The context is fetched through the layout and therefore has to go
        // first. LabelTextWidth, in contrast, leaves its measuring context alone.
        g_object_unref(pango_layout_get_context(layout));
        g_object_unref(layout);
    }
    // Cairo's pending drawing has to reach the surface before the graphics context itself is
    // flushed.
    cairo_surface_flush(cairo_get_target(cairo));
    cairo_destroy(cairo);
    CGContextFlush(port);
}

Class BuildTabViewClass()
{
    Class cls = objc_allocateClassPair(NativeUIViewClass(), "NSTabView", 0);
    if (cls == nullptr)
        return objc_getClass("NSTabView");
    class_addIvar(cls, g_TabViewVariable, sizeof(void*), 3, "^v");
    class_addMethod(cls, Sel("initWithFrame:"), AsIMP(&TabViewInitWithFrame), "@@:{CGRect}");
    class_addMethod(cls, Sel("dealloc"), AsIMP(&TabViewDealloc), "v@:");
    // Overridden so that the content area and the selected view follow each change of the frame.
    class_addMethod(cls, Sel("setFrame:"), AsIMP(&TabViewSetFrame), "v@:{CGRect}");
    class_addMethod(cls, Sel("isFlipped"), AsIMP(&AnswerYes), "c@:");
    class_addMethod(cls, Sel("addTabViewItem:"), AsIMP(&AddTabViewItem), "v@:@");
    class_addMethod(cls, Sel("removeTabViewItem:"), AsIMP(&RemoveTabViewItem), "v@:@");
    class_addMethod(cls, Sel("numberOfTabViewItems"), AsIMP(&NumberOfItems), "q@:");
    class_addMethod(cls, Sel("tabViewItemAtIndex:"), AsIMP(&ItemAtIndex), "@@:q");
    class_addMethod(cls, Sel("indexOfTabViewItem:"), AsIMP(&IndexOfItem), "q@:@");
    class_addMethod(cls, Sel("selectedTabViewItem"), AsIMP(&SelectedItem), "@@:");
    class_addMethod(cls, Sel("selectTabViewItem:"), AsIMP(&SelectItem), "v@:@");
    class_addMethod(cls, Sel("selectTabViewItemAtIndex:"), AsIMP(&SelectItemAtIndex), "v@:q");
    class_addMethod(cls, Sel("delegate"), AsIMP(&Delegate), "@@:");
    class_addMethod(cls, Sel("setDelegate:"), AsIMP(&SetDelegate), "v@:@");
    class_addMethod(cls, Sel("contentRect"), AsIMP(&ContentRectMethod), "{CGRect}@:");
    class_addMethod(cls, Sel("mouseDown:"), AsIMP(&TabViewMouseDown), "v@:@");
    // Selection happens on the press, so the release is taken and does nothing.
    class_addMethod(cls, Sel("mouseUp:"), AsIMP(&DoNothingWithEvent), "v@:@");
    class_addMethod(cls, Sel("drawRect:"), AsIMP(&TabViewDrawRect), "v@:{CGRect}");
    objc_registerClassPair(cls);
    return cls;
}

} // namespace

Class NativeUITabViewClass()
{
    static const Class cls = BuildTabViewClass();
    return cls;
}

Class NativeUITabViewItemClass()
{
    static const Class cls = BuildTabItemClass();
    return cls;
}

// The rectangle is in the tab view's own flipped points. It is empty for an object of another
// class or an index past the last item.
CGRect NativeUITabViewLabelRect(id tabView, std::size_t index)
{
    const TabViewState* state = Detail::IsKind(tabView, NativeUITabViewClass()) ? TabsOf(tabView) : nullptr;
    if (state == nullptr)
        return CGRect{};
    const std::vector<CGRect> rects = LabelRects(*state);
    return index < rects.size() ? rects[index] : CGRect{};
}

} // namespace NativeUI
