/*
 * Builds push buttons, check boxes and pop-up buttons as runtime classes whose methods are free
 * functions, with one ButtonState per object kept behind an instance variable. Mouse and key input
 * ends in PerformClick, which toggles the state and sends the action, or for a pop-up goes on to
 * TrackItems to open the menu. Setters that change the look ask for a redraw, and ButtonDrawRect
 * paints from the state, asking the window about the default button and the cell about a pop-up's
 * selection. The pop-up class inherits drawing, mouse handling and teardown, and the shared
 * functions branch on IsPopUp where the two kinds differ.
 */
#include "Platform/NativeUI/NativeButton.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <cairo.h>
#include <glib-object.h>
#include <pango/pangocairo.h>

#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Platform/NativeUI/NativeControlFont.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeString.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/TThreadHeapCache.h"

namespace NativeUI {

namespace {

using Detail::AddMethod;
using Detail::AnswerYes;
using Detail::AsIMP;
using Detail::Bounds;
using Detail::DoNothingWithEvent;
using Detail::Redraw;
using Detail::Sel;

const char* const g_ButtonVariable = "m_nativeButtonState";
constexpr double kTextInset = 8;
constexpr double kArrowWidth = 16;

// One struct serves both classes: a plain button leaves the pop-up fields at their defaults, so a
// null cell is what makes Menu, PopUpItemCount and SelectedIndex answer null, 0 and -1.
struct ButtonState
{
    std::string title;
    unsigned long bezel = NSBezelStyleRounded;
    unsigned long type = NSButtonTypeMomentaryLight;
    long state = NSControlStateValueOff;
    bool mixed = false;
    bool enabled = true;
    bool focused = false;
    // Dragging in and out changes highlight alone; pressed lasts until the mouse is released or
    // the button is disabled, so a press can leave the button and come back.
    bool pressed = false;   // a press inside is held
    bool highlight = false; // the pressed look, while the held press is inside
    id target = nullptr;    // not retained
    SEL action = nullptr;
    // Null until "setFont:" supplies one; the reference is dropped in ButtonDealloc.
    PangoFont* font = nullptr; // referenced
    // Pop-up buttons: their cell holds the menu and the selection.
    id cell = nullptr; // retained
    bool pullsDown = false;
    unsigned long arrow = NSPopUpArrowAtCenter;
};

ButtonState* ButtonOf(id button)
{
    return Detail::StateOf<ButtonState>(button, NativeUIButtonClass(), g_ButtonVariable);
}

// Calls the pop-up class's accessor, so the first check on a plain button also registers
// "NSPopUpButton". The class builders must not reach this, since each class is made inside its
// accessor's static initializer.
bool IsPopUp(id self) { return Detail::IsKind(self, NativeUIPopUpButtonClass()); }

// Whether the window treats this button as its default button.
bool IsDefault(id self)
{
    // The comparison with self works because "cell" answers the button itself (ButtonCell), so a
    // window given the button's cell holds this same pointer.
    id window = objc_msgSend<id>(self, Sel("window"));
    return window != nullptr && objc_msgSend<id>(window, Sel("defaultButtonCell")) == self;
}

// The menu is reached through the cell each time and not cached, so a menu replaced by
// PopUpSetMenu is seen at once. The result is borrowed: callers here don't release it.
id Menu(const ButtonState& state) { return state.cell != nullptr ? objc_msgSend<id>(state.cell, Sel("menu")) : nullptr; }

long PopUpItemCount(const ButtonState& state)
{
    id menu = Menu(state);
    return menu != nullptr ? objc_msgSend<long>(menu, Sel("numberOfItems")) : 0;
}

// The selection of a pop-up: its first item once it has items and nothing was chosen.
long SelectedIndex(ButtonState& state)
{
    if (state.cell == nullptr)
        return -1;
    long index = objc_msgSend<long>(state.cell, Sel("indexOfSelectedItem"));
    const long count = PopUpItemCount(state);
    // Asking for the selection can change it: with 3 items and a cell index of -1 or 5, item 0 is
    // selected in the cell and 0 is returned. Drawing and "title" come through here too, so they
    // have the same effect. A pull-down is left without a selection.
    if ((index < 0 || index >= count) && count > 0 && !state.pullsDown) {
        objc_msgSend<void, long>(state.cell, Sel("selectItemAtIndex:"), 0);
        index = 0;
    }
    // Covers what was not corrected above: an index past the end, in a pull-down or an empty menu,
    // becomes -1, so ShownTitle never asks the menu for an item beyond its count.
    return index < count ? index : -1;
}

// A pop-up's own title field is not consulted: the text comes from the selected item, and is empty
// when nothing is selected or the item has no text.
std::string ShownTitle(id self, ButtonState& state)
{
    if (!IsPopUp(self))
        return state.title;
    const long index = SelectedIndex(state);
    id item = index >= 0 ? objc_msgSend<id, long>(Menu(state), Sel("itemAtIndex:"), index) : nullptr;
    const char* text = item != nullptr ? NativeUIStringText(objc_msgSend<id>(item, Sel("title"))) : nullptr;
    return text != nullptr ? text : "";
}

// The caller owns the layout and must unref it. The font description can be freed here because
// Pango copies it into the layout, and single paragraph mode keeps a title with line breaks on one
// line.
PangoLayout* MakeTitleLayout(cairo_t* cairo, const ButtonState& state, const std::string& text)
{
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    PangoFontDescription* description = NativeUIControlFontDescription(state.font);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    return layout;
}

void BezelPath(cairo_t* cairo, double x, double y, double width, double height, bool rounded)
{
    if (!rounded) {
        cairo_rectangle(cairo, x, y, width, height);
        return;
    }
    // The radius shrinks so that opposite corners can't overlap: a 100 by 8 bezel gets 4 instead
    // of 5.
    const double r = std::min({kNativeUIButtonCornerRadius, width / 2, height / 2});
    // Starts without a current point, otherwise cairo would draw a line from the previous one to
    // the first arc. The arcs run clockwise from the top right corner, and cairo joins each to the
    // next with the straight edge between them.
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x + width - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cairo, x + width - r, y + height - r, r, 0, M_PI / 2);
    cairo_arc(cairo, x + r, y + height - r, r, M_PI / 2, M_PI);
    cairo_arc(cairo, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cairo);
}

// Text in the box, centred vertically; greyed when disabled.
void DrawText(cairo_t* cairo, const ButtonState& state, const std::string& text, double left, double width,
              double height, bool centred, unsigned colour)
{
    if (text.empty())
        return;
    PangoLayout* layout = MakeTitleLayout(cairo, state, text);
    int textWidth = 0, textHeight = 0;
    pango_layout_get_size(layout, &textWidth, &textHeight);
    // Pango measures in units of 1/1024, so a text width of 51200 is 50 here.
    const double w = static_cast<double>(textWidth) / PANGO_SCALE, h = static_cast<double>(textHeight) / PANGO_SCALE;
    // With left 4 and width 84, a text 50 wide starts at 4 + 17 = 21. One 100 wide would start at
    // -4, which the move below raises back to 4, so a long title keeps its beginning and loses its
    // end to the clip.
    const double x = centred ? left + std::floor((width - w) / 2) : left;
    // Save and restore confine the clip to this text; without them DrawArrow, which runs next for
    // a pop-up, would be cut off by the text box. The box's width is held at 0 or more for buttons
    // narrower than their margins.
    cairo_save(cairo);
    cairo_rectangle(cairo, left, 0, std::max(0.0, width), height);
    cairo_clip(cairo);
    NativeUISetSourceRGB(cairo, state.enabled ? colour : 0x9A9A9A);
    cairo_move_to(cairo, std::max(left, x), std::floor((height - h) / 2));
    pango_cairo_show_layout(cairo, layout);
    cairo_restore(cairo);
    g_object_unref(layout);
}

void DrawCheckBox(cairo_t* cairo, const ButtonState& state, const CGSize& size)
{
    // In a height of 20 the square's top is at 3. The half-point offsets put the 1-wide outline on
    // whole pixels, here from 1.5 to 14.5 across, covering columns 1 to 15.
    const double top = std::floor((size.height - kNativeUICheckBoxSquare) / 2);
    BezelPath(cairo, 1.5, top + 0.5, kNativeUICheckBoxSquare - 1, kNativeUICheckBoxSquare - 1, false);
    NativeUISetSourceRGB(cairo, state.highlight ? kNativeUIButtonPressedFace : 0xFFFFFF);
    // Preserves the path so the same square can be outlined after it is filled.
    cairo_fill_preserve(cairo);
    NativeUISetSourceRGB(cairo, state.focused ? kNativeUIButtonDefaultFace : kNativeUIButtonBorder);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
    if (state.state == NSControlStateValueOn) {
        NativeUISetSourceRGB(cairo, state.enabled ? 0x000000 : 0x9A9A9A);
        cairo_set_line_width(cairo, 2);
        cairo_move_to(cairo, 4, top + 7);
        cairo_line_to(cairo, 7, top + 10.5);
        cairo_line_to(cairo, 12.5, top + 3.5);
        cairo_stroke(cairo);
    }
    // The label starts 6 past the square's size, at 20, and takes the rest of the width.
    const double left = kNativeUICheckBoxSquare + 6;
    DrawText(cairo, state, state.title, left, size.width - left, size.height, false, 0x000000);
}

void DrawArrow(cairo_t* cairo, const ButtonState& state, const CGSize& size)
{
    // Keeps the arrow clear of the title: in a button 100 wide the text box runs from 8 to 84,
    // while the arrow is centred on 90 and spans at most 86 to 94. A position that matches neither
    // branch below draws no arrow.
    const double cx = size.width - kArrowWidth / 2 - 2;
    NativeUISetSourceRGB(cairo, state.enabled ? 0x000000 : 0x9A9A9A);
    if (state.arrow == NSPopUpArrowAtBottom) {
        const double y = size.height - 8;
        cairo_move_to(cairo, cx - 4, y);
        cairo_line_to(cairo, cx + 4, y);
        cairo_line_to(cairo, cx, y + 4);
        cairo_close_path(cairo);
        cairo_fill(cairo);
    } else if (state.arrow == NSPopUpArrowAtCenter) {
        // Two triangles, pointing up and down, go into one path and are filled together. For a
        // height of 24 the middle is 12, the upper one reaches from 10 to 6 and the lower one from
        // 14 to 18.
        const double y = std::floor(size.height / 2);
        cairo_move_to(cairo, cx - 3.5, y - 2);
        cairo_line_to(cairo, cx, y - 6);
        cairo_line_to(cairo, cx + 3.5, y - 2);
        cairo_close_path(cairo);
        cairo_move_to(cairo, cx - 3.5, y + 2);
        cairo_line_to(cairo, cx, y + 6);
        cairo_line_to(cairo, cx + 3.5, y + 2);
        cairo_close_path(cairo);
        cairo_fill(cairo);
    }
}

void DrawButton(id self, cairo_t* cairo, ButtonState& state, const CGSize& size)
{
    const bool rounded = state.bezel != NSBezelStyleRegularSquare;
    // Only an enabled momentary button can look like the default one; the cheap tests come first,
    // so the window is asked only when the answer matters.
    const bool isDefault = state.enabled && !IsPopUp(self) && state.type == NSButtonTypeMomentaryLight && IsDefault(self);
    // A push-on/push-off button that is on looks the same as one being held. The pressed look wins
    // over the default fill, so a default button loses its blue face and white text while held.
    const bool down = state.highlight || (state.type == NSButtonTypePushOnPushOff && state.state == NSControlStateValueOn);
    unsigned face = kNativeUIButtonFace, text = 0x000000;
    if (down)
        face = kNativeUIButtonPressedFace;
    else if (isDefault) {
        face = kNativeUIButtonDefaultFace;
        text = 0xFFFFFF;
    }
    // Insetting by half a point makes the border fill the outermost pixel ring exactly. The focus
    // ring below, inset by 2 and 2 wide, covers 1 to 3 and so sits directly inside that border.
    BezelPath(cairo, 0.5, 0.5, size.width - 1, size.height - 1, rounded);
    NativeUISetSourceRGB(cairo, face);
    cairo_fill_preserve(cairo);
    NativeUISetSourceRGB(cairo, isDefault && !down ? kNativeUIButtonDefaultFace : kNativeUIButtonBorder);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
    if (state.focused) {
        BezelPath(cairo, 2, 2, size.width - 4, size.height - 4, rounded);
        NativeUISetSourceRGB(cairo, kNativeUIButtonFocusRing);
        cairo_set_line_width(cairo, 2);
        cairo_stroke(cairo);
    }
    if (IsPopUp(self)) {
        DrawText(cairo, state, ShownTitle(self, state), kTextInset, size.width - kTextInset - kArrowWidth, size.height,
                 false, text);
        DrawArrow(cairo, state, size);
        return;
    }
    DrawText(cairo, state, state.title, 4, size.width - 8, size.height, true, text);
}

// --- methods ---

id ButtonInitWithFrame(id self, SEL selector, CGRect frame)
{
    // Names the superclass outright instead of deriving it from the object's class: for a pop-up,
    // the latter would be "NSButton" and the send would come back to this function without end.
    objc_super super{self, NativeUIViewClass()};
    self = objc_msgSendSuper<id, CGRect>(&super, selector, frame);
    ButtonOf(self);
    return self;
}

// Also serves pop-ups, which register no "dealloc" of their own: the cell is released here. The
// target isn't, as it was never retained. The variable is cleared after the delete so that nothing
// reached from the superclass's "dealloc" finds the freed state, and that call comes last because
// it ends the object.
void ButtonDealloc(id self, SEL selector)
{
    if (ButtonState* state = Detail::Variable<ButtonState>(self, g_ButtonVariable)) {
        if (state->font != nullptr)
            g_object_unref(state->font);
        Detail::Release(state->cell);
        delete state;
        object_setInstanceVariable(self, g_ButtonVariable, nullptr);
    }
    objc_super super{self, NativeUIViewClass()};
    objc_msgSendSuper(&super, selector);
}

// The text is shared by all buttons on the thread, so a caller comparing two titles must copy the
// first before asking for the second.
const char* ButtonTitle(id self, SEL)
{
    // Lives until the next call on this thread, as the platform's autoreleased text would.
    std::string* shown = TThreadHeapCache<std::string>::Get();
    if (shown == nullptr)
        return "";
    *shown = ShownTitle(self, *ButtonOf(self));
    return shown->c_str();
}

void ButtonSetTitle(id self, SEL, const char* title)
{
    ButtonOf(self)->title = title != nullptr ? title : "";
    Redraw(self);
}

unsigned long BezelStyle(id self, SEL) { return ButtonOf(self)->bezel; }
void SetBezelStyle(id self, SEL, unsigned long style)
{
    ButtonOf(self)->bezel = style;
    Redraw(self);
}
unsigned long ButtonType(id self, SEL) { return ButtonOf(self)->type; }
void SetButtonType(id self, SEL, unsigned long type)
{
    ButtonOf(self)->type = type;
    Redraw(self);
}
long StateValue(id self, SEL) { return ButtonOf(self)->state; }
void SetStateValue(id self, SEL, long value)
{
    // Any value other than off is stored as on, so the state has just two values and PerformClick
    // can flip between them.
    ButtonOf(self)->state = value != NSControlStateValueOff ? NSControlStateValueOn : NSControlStateValueOff;
    Redraw(self);
}
BOOL AllowsMixedState(id self, SEL) { return ButtonOf(self)->mixed ? YES : NO; }
void SetAllowsMixedState(id self, SEL, BOOL mixed) { ButtonOf(self)->mixed = mixed != NO; }
BOOL ButtonIsEnabled(id self, SEL) { return ButtonOf(self)->enabled ? YES : NO; }
void ButtonSetEnabled(id self, SEL, BOOL enabled)
{
    ButtonState* state = ButtonOf(self);
    state->enabled = enabled != NO;
    // Disabling in the middle of a press cancels it: the later mouse-up finds pressed false and
    // sends no action.
    if (!state->enabled)
        state->pressed = state->highlight = false;
    Redraw(self);
}
id ButtonTarget(id self, SEL) { return ButtonOf(self)->target; }
void ButtonSetTarget(id self, SEL, id target) { ButtonOf(self)->target = target; }
SEL ButtonAction(id self, SEL) { return ButtonOf(self)->action; }
void ButtonSetAction(id self, SEL, SEL action) { ButtonOf(self)->action = action; }
void* ButtonFont(id self, SEL) { return ButtonOf(self)->font; }
void ButtonSetFont(id self, SEL, void* font)
{
    // Redraws only when the helper answers true.
    if (NativeUIKeepControlFont(ButtonOf(self)->font, font))
        Redraw(self);
}
id ButtonCell(id self, SEL) { return self; }
BOOL ButtonAcceptsFirstResponder(id self, SEL) { return ButtonOf(self)->enabled ? YES : NO; }

// A disabled button refuses the focus, so it gets no focus ring; giving the focus up is always
// allowed.
BOOL ButtonBecomeFirstResponder(id self, SEL)
{
    ButtonState* state = ButtonOf(self);
    if (!state->enabled)
        return NO;
    state->focused = true;
    Redraw(self);
    return YES;
}

BOOL ButtonResignFirstResponder(id self, SEL)
{
    ButtonOf(self)->focused = false;
    Redraw(self);
    return YES;
}

// Needs both a target and an action, else the click has no effect beyond the state change. As the
// target isn't retained, its owner must clear it with "setTarget:" before the target goes away.
void SendButtonAction(id self, ButtonState& state)
{
    if (state.target != nullptr && state.action != nullptr)
        objc_msgSend<void, id>(state.target, state.action, self);
}

// Opens the items under the button; a choice reaches its item's target and becomes the
// selection.
void TrackItems(id self, ButtonState& state)
{
    if (state.cell == nullptr || PopUpItemCount(state) == 0)
        return;
    // Choosing an item runs other code, which may drop the last outside reference to the button.
    // Both references are held until the menu call returns, and the cell has its own because the
    // call is running inside it.
    objc_msgSend(self, Sel("retain"));
    id cell = state.cell;
    objc_msgSend(cell, Sel("retain"));
    state.highlight = true;
    Redraw(self);
    objc_msgSend<void, CGRect, id>(cell, Sel("performClickWithFrame:inView:"), Bounds(self), self);
    // Looks the state up again instead of using the reference passed in, then ends the pressed
    // look that was shown while the menu was open.
    if (ButtonState* after = ButtonOf(self)) {
        after->highlight = after->pressed = false;
        Redraw(self);
    }
    objc_msgSend(cell, Sel("release"));
    // Must come last: this may free the button and its state.
    objc_msgSend(self, Sel("release"));
}

// The common end of mouse clicks, keys and "performClick:". The state flips before the action is
// sent, so a target that reads a check box which was off already finds it on.
void PerformClick(id self, SEL, id)
{
    ButtonState* state = ButtonOf(self);
    if (!state->enabled)
        return;
    if (IsPopUp(self)) {
        TrackItems(self, *state);
        return;
    }
    if (state->type == NSButtonTypePushOnPushOff || state->type == NSButtonTypeSwitch)
        state->state = state->state == NSControlStateValueOn ? NSControlStateValueOff : NSControlStateValueOn;
    Redraw(self);
    // Keeps the button alive if its action releases it, for instance by closing the window that
    // holds it.
    objc_msgSend(self, Sel("retain"));
    SendButtonAction(self, *state);
    objc_msgSend(self, Sel("release"));
}

bool IsInside(id self, id event)
{
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    if (record == nullptr)
        return false;
    // Passing a null view converts from window coordinates. The test below includes the left and
    // top edges and excludes the right and bottom ones: in an 80 by 20 button (0, 0) is inside and
    // (80, 10) is not.
    const CGPoint point =
        objc_msgSend<CGPoint, CGPoint, id>(self, Sel("convertPoint:fromView:"), record->locationInWindow, nullptr);
    const CGRect bounds = Bounds(self);
    return point.x >= 0 && point.y >= 0 && point.x < bounds.size.width && point.y < bounds.size.height;
}

void ButtonMouseDown(id self, SEL, id event)
{
    ButtonState* state = ButtonOf(self);
    if (!state->enabled)
        return;
    // A pop-up opens on the press, not on the release. It leaves pressed false, so the drag and
    // mouse-up handlers ignore the rest of that click.
    if (IsPopUp(self)) {
        PerformClick(self, nullptr, event);
        return;
    }
    state->pressed = state->highlight = true;
    Redraw(self);
}

void ButtonMouseDragged(id self, SEL, id event)
{
    ButtonState* state = ButtonOf(self);
    if (!state->pressed)
        return;
    const bool inside = IsInside(self, event);
    // Redraws only when the pointer crosses the edge, not on every move.
    if (inside != state->highlight) {
        state->highlight = inside;
        Redraw(self);
    }
}

void ButtonMouseUp(id self, SEL, id event)
{
    ButtonState* state = ButtonOf(self);
    if (!state->pressed)
        return;
    // The press ends before the action runs, so an action that redraws or runs its own event loop
    // sees the button released. Letting go outside the button ends the press without a click.
    state->pressed = state->highlight = false;
    Redraw(self);
    if (IsInside(self, event))
        PerformClick(self, nullptr, event);
}

void ButtonKeyDown(id self, SEL, id event)
{
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    // Keys with Command held are left alone, so Command with Space doesn't click the button.
    if (record == nullptr || (record->modifierFlags & NSEventModifierFlagCommand) != 0)
        return;
    if (NativeUIFirstCharacter(record->characters.c_str()) == ' ')
        PerformClick(self, nullptr, event);
}

// Paints the whole button whatever the dirty rectangle. The cairo context lives for one draw and
// is destroyed here.
void ButtonDrawRect(id self, SEL, CGRect)
{
    ButtonState* state = ButtonOf(self);
    id context = NativeUICurrentGraphicsContext();
    auto port = static_cast<CGContextRef>(objc_msgSend<void*>(context, Sel("graphicsPort")));
    cairo_t* cairo = port != nullptr ? NativeUICreateCairoForContext(port) : nullptr;
    if (cairo == nullptr)
        return;
    const CGSize size = Bounds(self).size;
    // A pop-up is drawn as a button even if its type is set to switch.
    if (state->type == NSButtonTypeSwitch && !IsPopUp(self))
        DrawCheckBox(cairo, *state, size);
    else
        DrawButton(self, cairo, *state, size);
    // Cairo's pending drawing has to reach the surface before the graphics context that shares it
    // is flushed.
    cairo_surface_flush(cairo_get_target(cairo));
    cairo_destroy(cairo);
    CGContextFlush(port);
}

// --- pop-up buttons ---

id PopUpInitWithFramePullsDown(id self, SEL, CGRect frame, BOOL pullsDown)
{
    objc_super super{self, NativeUIButtonClass()};
    // Spells the selector out because PopUpInitWithFrame calls this with a null one, and
    // ButtonInitWithFrame passes on to "NSView" the selector it receives.
    self = objc_msgSendSuper<id, CGRect>(&super, Sel("initWithFrame:"), frame);
    if (ButtonState* state = ButtonOf(self)) {
        state->pullsDown = pullsDown != NO;
        // The state keeps the reference that creation gives, and ButtonDealloc releases it. The
        // menu's creation reference is given up once the cell has been handed the menu.
        state->cell = objc_msgSend<id, id, BOOL>(objc_alloc(NativeUIPopUpButtonCellClass()),
                                                 Sel("initTextCell:pullsDown:"), nullptr, pullsDown);
        id menu = objc_msgSend<id>(objc_alloc(NativeUIMenuClass()), Sel("init"));
        objc_msgSend<void, id>(state->cell, Sel("setMenu:"), menu);
        Detail::Release(menu);
    }
    return self;
}

id PopUpInitWithFrame(id self, SEL, CGRect frame) { return PopUpInitWithFramePullsDown(self, nullptr, frame, NO); }

id PopUpMenu(id self, SEL) { return Menu(*ButtonOf(self)); }
void PopUpSetMenu(id self, SEL, id menu)
{
    if (id cell = ButtonOf(self)->cell)
        objc_msgSend<void, id>(cell, Sel("setMenu:"), menu);
    Redraw(self);
}
BOOL PopUpPullsDown(id self, SEL) { return ButtonOf(self)->pullsDown ? YES : NO; }
void PopUpSetPullsDown(id self, SEL, BOOL pullsDown) { ButtonOf(self)->pullsDown = pullsDown != NO; }
void PopUpSetAutoenablesItems(id self, SEL, BOOL on)
{
    ButtonState* state = ButtonOf(self);
    if (state->cell != nullptr)
        objc_msgSend<void, BOOL>(state->cell, Sel("setAutoenablesItems:"), on);
    // The setting goes to the cell and also to the menu it holds now.
    if (id menu = Menu(*state))
        objc_msgSend<void, BOOL>(menu, Sel("setAutoenablesItems:"), on);
}
long PopUpNumberOfItems(id self, SEL) { return PopUpItemCount(*ButtonOf(self)); }
void PopUpRemoveAllItems(id self, SEL)
{
    ButtonState* state = ButtonOf(self);
    if (id menu = Menu(*state))
        objc_msgSend(menu, Sel("removeAllItems"));
    // Forgets the old choice. If item 2 was selected and three new items are added, index 2 would
    // be valid again and stay chosen; with -1, SelectedIndex picks the first item.
    if (state->cell != nullptr)
        objc_msgSend<void, long>(state->cell, Sel("selectItemAtIndex:"), -1);
    Redraw(self);
}
void PopUpAddItemWithTitle(id self, SEL, id title)
{
    if (id menu = Menu(*ButtonOf(self))) {
        id empty = NativeUICreateString("");
        objc_msgSend<id, id, SEL, id>(menu, Sel("addItemWithTitle:action:keyEquivalent:"), title, nullptr, empty);
        Detail::Release(empty);
    }
    Redraw(self);
}
void PopUpSelectItemAtIndex(id self, SEL, long index)
{
    ButtonState* state = ButtonOf(self);
    if (state->cell == nullptr)
        return;
    id menu = Menu(*state);
    // Compares what the cell reports before and after rather than trusting the index passed in, so
    // the item states follow the selection the cell really took. Going from 0 to 2 turns item 0
    // off and item 2 on; choosing the current item again changes neither.
    const long before = objc_msgSend<long>(state->cell, Sel("indexOfSelectedItem"));
    objc_msgSend<void, long>(state->cell, Sel("selectItemAtIndex:"), index);
    const long after = objc_msgSend<long>(state->cell, Sel("indexOfSelectedItem"));
    if (menu != nullptr && before != after) {
        objc_msgSend<void, long>(objc_msgSend<id, long>(menu, Sel("itemAtIndex:"), before), Sel("setState:"),
                                 NSControlStateValueOff);
        objc_msgSend<void, long>(objc_msgSend<id, long>(menu, Sel("itemAtIndex:"), after), Sel("setState:"),
                                 NSControlStateValueOn);
    }
    Redraw(self);
}
long PopUpIndexOfSelectedItem(id self, SEL) { return SelectedIndex(*ButtonOf(self)); }
void PopUpSynchronizeTitle(id self, SEL) { Redraw(self); }
unsigned long PopUpArrowPosition(id self, SEL) { return ButtonOf(self)->arrow; }
void PopUpSetArrowPosition(id self, SEL, unsigned long position)
{
    ButtonOf(self)->arrow = position;
    Redraw(self);
}

void PopUpKeyDown(id self, SEL, id event)
{
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    if (record == nullptr || (record->modifierFlags & NSEventModifierFlagCommand) != 0)
        return;
    const std::uint32_t character = NativeUIFirstCharacter(record->characters.c_str());
    // Space, and the down arrow, open the items as a click does.
    if (character == ' ' || character == 0xF701)
        PerformClick(self, nullptr, event);
}

// Registers the class once. If the name is already taken the runtime returns null and the existing
// class is used. The type strings give the result, then @ for self and : for the selector, then
// the arguments, so "v@:Q" is a setter taking an unsigned long; each must agree with its function.
Class BuildButtonClass()
{
    Class cls = objc_allocateClassPair(NativeUIViewClass(), "NSButton", 0);
    if (cls == nullptr)
        return objc_getClass("NSButton");
    // Has to precede registration, after which the runtime refuses new instance variables. The 3
    // is the alignment as a power of two, 8 bytes for a pointer.
    class_addIvar(cls, g_ButtonVariable, sizeof(void*), 3, "^v");
    AddMethod(cls, "initWithFrame:", &ButtonInitWithFrame, "@@:{CGRect}");
    AddMethod(cls, "dealloc", &ButtonDealloc, "v@:");
    AddMethod(cls, "title", &ButtonTitle, "*@:");
    AddMethod(cls, "setTitle:", &ButtonSetTitle, "v@:*");
    AddMethod(cls, "bezelStyle", &BezelStyle, "Q@:");
    AddMethod(cls, "setBezelStyle:", &SetBezelStyle, "v@:Q");
    AddMethod(cls, "buttonType", &ButtonType, "Q@:");
    AddMethod(cls, "setButtonType:", &SetButtonType, "v@:Q");
    AddMethod(cls, "state", &StateValue, "q@:");
    AddMethod(cls, "setState:", &SetStateValue, "v@:q");
    AddMethod(cls, "allowsMixedState", &AllowsMixedState, "c@:");
    AddMethod(cls, "setAllowsMixedState:", &SetAllowsMixedState, "v@:c");
    AddMethod(cls, "isEnabled", &ButtonIsEnabled, "c@:");
    AddMethod(cls, "setEnabled:", &ButtonSetEnabled, "v@:c");
    AddMethod(cls, "target", &ButtonTarget, "@@:");
    AddMethod(cls, "setTarget:", &ButtonSetTarget, "v@:@");
    AddMethod(cls, "action", &ButtonAction, ":@:");
    AddMethod(cls, "setAction:", &ButtonSetAction, "v@::");
    AddMethod(cls, "font", &ButtonFont, "^v@:");
    AddMethod(cls, "setFont:", &ButtonSetFont, "v@:^v");
    AddMethod(cls, "cell", &ButtonCell, "@@:");
    AddMethod(cls, "isFlipped", &AnswerYes, "c@:");
    AddMethod(cls, "acceptsFirstResponder", &ButtonAcceptsFirstResponder, "c@:");
    AddMethod(cls, "becomeFirstResponder", &ButtonBecomeFirstResponder, "c@:");
    AddMethod(cls, "resignFirstResponder", &ButtonResignFirstResponder, "c@:");
    AddMethod(cls, "performClick:", &PerformClick, "v@:@");
    AddMethod(cls, "mouseDown:", &ButtonMouseDown, "v@:@");
    AddMethod(cls, "mouseDragged:", &ButtonMouseDragged, "v@:@");
    AddMethod(cls, "mouseUp:", &ButtonMouseUp, "v@:@");
    AddMethod(cls, "keyDown:", &ButtonKeyDown, "v@:@");
    AddMethod(cls, "keyUp:", &DoNothingWithEvent, "v@:@");
    AddMethod(cls, "drawRect:", &ButtonDrawRect, "v@:{CGRect}");
    objc_registerClassPair(cls);
    return cls;
}

// Asking for the base class registers it first if needed. Only what differs is added:
// "initWithFrame:" and "keyDown:" replace the inherited methods, and the rest is new.
Class BuildPopUpButtonClass()
{
    Class cls = objc_allocateClassPair(NativeUIButtonClass(), "NSPopUpButton", 0);
    if (cls == nullptr)
        return objc_getClass("NSPopUpButton");
    AddMethod(cls, "initWithFrame:", &PopUpInitWithFrame, "@@:{CGRect}");
    AddMethod(cls, "initWithFrame:pullsDown:", &PopUpInitWithFramePullsDown, "@@:{CGRect}c");
    AddMethod(cls, "menu", &PopUpMenu, "@@:");
    AddMethod(cls, "setMenu:", &PopUpSetMenu, "v@:@");
    AddMethod(cls, "pullsDown", &PopUpPullsDown, "c@:");
    AddMethod(cls, "setPullsDown:", &PopUpSetPullsDown, "v@:c");
    AddMethod(cls, "setAutoenablesItems:", &PopUpSetAutoenablesItems, "v@:c");
    AddMethod(cls, "numberOfItems", &PopUpNumberOfItems, "q@:");
    AddMethod(cls, "removeAllItems", &PopUpRemoveAllItems, "v@:");
    AddMethod(cls, "addItemWithTitle:", &PopUpAddItemWithTitle, "v@:@");
    AddMethod(cls, "selectItemAtIndex:", &PopUpSelectItemAtIndex, "v@:q");
    AddMethod(cls, "indexOfSelectedItem", &PopUpIndexOfSelectedItem, "q@:");
    AddMethod(cls, "synchronizeTitleAndSelectedItem", &PopUpSynchronizeTitle, "v@:");
    AddMethod(cls, "arrowPosition", &PopUpArrowPosition, "Q@:");
    AddMethod(cls, "setArrowPosition:", &PopUpSetArrowPosition, "v@:Q");
    AddMethod(cls, "keyDown:", &PopUpKeyDown, "v@:@");
    objc_registerClassPair(cls);
    return cls;
}

} // namespace

Class NativeUIButtonClass()
{
    static const Class cls = BuildButtonClass();
    return cls;
}

Class NativeUIPopUpButtonClass()
{
    static const Class cls = BuildPopUpButtonClass();
    return cls;
}

// Checks the kind first, so other objects answer false. A pop-up also answers true while its menu
// is open, since TrackItems sets the same flag.
bool NativeUIButtonIsHighlighted(id button)
{
    const ButtonState* state = Detail::IsKind(button, NativeUIButtonClass()) ? ButtonOf(button) : nullptr;
    return state != nullptr && state->highlight;
}

} // namespace NativeUI
