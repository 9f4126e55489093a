#include "Platform/NativeUI/NativeTextField.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <cairo.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include "Platform/Clipboard/Pasteboard.h"
#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Platform/NativeUI/NativeColor.h"
#include "Platform/NativeUI/NativeControlFont.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/FunctionKeyCharacters.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"

namespace NativeUI {

namespace {

using Detail::AnswerNoToEvent;
using Detail::AnswerYes;
using Detail::AsIMP;
using Detail::BoundsSize;
using Detail::DoNothingWithEvent;
using Detail::Redraw;
using Detail::Sel;

const char* const g_FieldVariable = "m_nativeTextFieldState";
const char* const g_TextType = "public.utf8-plain-text";

enum : std::uint32_t {
    kBackspace = 127,
    kReturn = 13,
    kEnter = 3,
    kTab = 9,
    kBackTab = 25,
    kEscape = 27,
};

struct FieldState
{
    std::string text;
    std::size_t caret = 0;
    std::size_t anchor = 0;
    double scroll = 0;
    bool bordered = true;
    bool drawsBackground = true;
    bool scrollable = false;
    bool editable = true;
    bool enabled = true;
    bool focused = false;
    // An editing session runs from taking the focus (or the first change after Return)
    // to its end; it has begun once it changed the text.
    bool session = false;
    bool begun = false;
    id textColor = nullptr;       // retained
    id backgroundColor = nullptr; // retained
    PangoFont* font = nullptr;    // referenced
    PangoLayout* layout = nullptr;
};

FieldState* FieldOf(id field)
{
    return Detail::StateOf<FieldState>(field, NativeUITextFieldClass(), g_FieldVariable);
}

PangoLayout* Layout(FieldState& state)
{
    if (state.layout != nullptr)
        return state.layout;
    state.layout = pango_layout_new(NativeUIMeasuringContext());
    pango_layout_set_single_paragraph_mode(state.layout, TRUE);
    PangoFontDescription* description = NativeUIControlFontDescription(state.font);
    pango_layout_set_font_description(state.layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(state.layout, state.text.data(), static_cast<int>(state.text.size()));
    return state.layout;
}

void ForgetLayout(FieldState& state)
{
    if (state.layout != nullptr)
        g_object_unref(state.layout);
    state.layout = nullptr;
}

void TextChanged(FieldState& state)
{
    if (state.layout != nullptr)
        pango_layout_set_text(state.layout, state.text.data(), static_cast<int>(state.text.size()));
}

double OffsetX(FieldState& state, std::size_t index)
{
    PangoRectangle position;
    pango_layout_index_to_pos(Layout(state), static_cast<int>(index), &position);
    return static_cast<double>(position.x) / PANGO_SCALE;
}

double TextWidth(FieldState& state)
{
    int width = 0;
    pango_layout_get_size(Layout(state), &width, nullptr);
    return static_cast<double>(width) / PANGO_SCALE;
}

// The caret stays inside the visible width; text never scrolls further than its end needs.
void KeepCaretVisible(id self, FieldState& state)
{
    if (!state.scrollable) {
        state.scroll = 0;
        return;
    }
    const double visible = std::max(1.0, BoundsSize(self).width - 2 * kNativeUITextFieldInset);
    const double caret = OffsetX(state, state.caret);
    if (caret - state.scroll > visible - 1)
        state.scroll = caret - visible + 1;
    if (caret < state.scroll)
        state.scroll = caret;
    state.scroll = std::clamp(state.scroll, 0.0, std::max(0.0, TextWidth(state) - visible + 1));
}

std::size_t NextIndex(const std::string& text, std::size_t index)
{
    if (index >= text.size())
        return text.size();
    ++index;
    while (index < text.size() && (static_cast<unsigned char>(text[index]) & 0xC0) == 0x80)
        ++index;
    return index;
}

std::size_t PreviousIndex(const std::string& text, std::size_t index)
{
    if (index == 0)
        return 0;
    --index;
    while (index > 0 && (static_cast<unsigned char>(text[index]) & 0xC0) == 0x80)
        --index;
    return index;
}

void MoveCaret(id self, FieldState& state, std::size_t to, bool extend)
{
    state.caret = std::min(to, state.text.size());
    if (!extend)
        state.anchor = state.caret;
    KeepCaretVisible(self, state);
    Redraw(self);
}

std::size_t SelectionStart(const FieldState& state) { return std::min(state.caret, state.anchor); }
std::size_t SelectionEnd(const FieldState& state) { return std::max(state.caret, state.anchor); }

void SendNotification(id self, const char* name) { objc_msgSend<void, id>(self, Sel(name), self); }

void BeginSession(FieldState& state)
{
    state.session = true;
    state.begun = false;
}

// Ends the session the field runs, telling itself once.
void EndSession(id self, FieldState& state)
{
    if (!state.session)
        return;
    state.session = false;
    state.begun = false;
    SendNotification(self, "textDidEndEditing:");
}

// Replaces the selection by the text; the first change of a session announces its start.
void ReplaceSelection(id self, FieldState& state, const std::string& inserted)
{
    const std::size_t start = SelectionStart(state), end = SelectionEnd(state);
    if (start == end && inserted.empty())
        return;
    state.text.replace(start, end - start, inserted);
    state.caret = state.anchor = start + inserted.size();
    TextChanged(state);
    KeepCaretVisible(self, state);
    Redraw(self);
    if (!state.session)
        BeginSession(state);
    if (!state.begun) {
        state.begun = true;
        SendNotification(self, "textDidBeginEditing:");
    }
    // The begin handler may have let go of the field.
    if (FieldState* after = FieldOf(self); after != nullptr && after->session)
        SendNotification(self, "textDidChange:");
}

// Input of the user: what fits below the field's bound beside the text it keeps.
void Insert(id self, FieldState& state, const char* bytes, std::size_t size)
{
    const std::size_t kept = state.text.size() - (SelectionEnd(state) - SelectionStart(state));
    const std::size_t room = kept < kNativeUITextFieldMaxBytes ? kNativeUITextFieldMaxBytes - kept : 0;
    const std::string text = NativeUIMakeKeepableText(bytes, size, room);
    if (text.empty() && size != 0)
        return;
    ReplaceSelection(self, state, text);
}

std::size_t IndexAtX(FieldState& state, double x)
{
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(Layout(state), static_cast<int>(x * PANGO_SCALE), 0, &index, &trailing);
    std::size_t at = static_cast<std::size_t>(std::max(0, index));
    for (int i = 0; i < trailing; ++i)
        at = NextIndex(state.text, at);
    return std::min(at, state.text.size());
}

std::size_t IndexOfEvent(id self, FieldState& state, id event)
{
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    if (record == nullptr)
        return state.caret;
    const CGPoint point =
        objc_msgSend<CGPoint, CGPoint, id>(self, Sel("convertPoint:fromView:"), record->locationInWindow, nullptr);
    return IndexAtX(state, point.x - kNativeUITextFieldInset + state.scroll);
}

void SetColour(id& slot, id colour)
{
    if (colour == slot)
        return;
    Detail::Retain(colour);
    Detail::Release(slot);
    slot = colour;
}

void SetSourceColour(cairo_t* cairo, id colour, unsigned fallback)
{
    if (colour == nullptr) {
        NativeUISetSourceRGB(cairo, fallback);
        return;
    }
    cairo_set_source_rgba(cairo, objc_msgSend<double>(colour, Sel("redComponent")),
                          objc_msgSend<double>(colour, Sel("greenComponent")),
                          objc_msgSend<double>(colour, Sel("blueComponent")),
                          objc_msgSend<double>(colour, Sel("alphaComponent")));
}

// --- methods ---

id FieldInitWithFrame(id self, SEL selector, CGRect frame)
{
    objc_super super{self, NativeUIViewClass()};
    self = objc_msgSendSuper<id, CGRect>(&super, selector, frame);
    if (FieldState* state = FieldOf(self)) {
        state->textColor = NativeUICreateColor(0, 0, 0, 1);
        state->backgroundColor = NativeUICreateColor(1, 1, 1, 1);
    }
    return self;
}

void FieldDealloc(id self, SEL selector)
{
    if (FieldState* state = Detail::Variable<FieldState>(self, g_FieldVariable)) {
        ForgetLayout(*state);
        Detail::Release(state->textColor);
        Detail::Release(state->backgroundColor);
        if (state->font != nullptr)
            g_object_unref(state->font);
        delete state;
        object_setInstanceVariable(self, g_FieldVariable, nullptr);
    }
    objc_super super{self, NativeUIViewClass()};
    objc_msgSendSuper(&super, selector);
}

const char* StringValue(id self, SEL) { return FieldOf(self)->text.c_str(); }

// The program's own text: no notification, caret at the end.
void SetStringValue(id self, SEL, const char* text)
{
    FieldState* state = FieldOf(self);
    state->text = text != nullptr ? text : "";
    state->caret = state->anchor = state->text.size();
    TextChanged(*state);
    KeepCaretVisible(self, *state);
    Redraw(self);
}

id TextColor(id self, SEL) { return FieldOf(self)->textColor; }
void SetTextColor(id self, SEL, id colour)
{
    SetColour(FieldOf(self)->textColor, colour);
    Redraw(self);
}
id BackgroundColor(id self, SEL) { return FieldOf(self)->backgroundColor; }
void SetBackgroundColor(id self, SEL, id colour)
{
    SetColour(FieldOf(self)->backgroundColor, colour);
    Redraw(self);
}
BOOL DrawsBackground(id self, SEL) { return FieldOf(self)->drawsBackground ? YES : NO; }
void SetDrawsBackground(id self, SEL, BOOL draws)
{
    FieldOf(self)->drawsBackground = draws != NO;
    Redraw(self);
}
BOOL IsBordered(id self, SEL) { return FieldOf(self)->bordered ? YES : NO; }
void SetBordered(id self, SEL, BOOL bordered)
{
    FieldOf(self)->bordered = bordered != NO;
    Redraw(self);
}
BOOL IsScrollable(id self, SEL) { return FieldOf(self)->scrollable ? YES : NO; }
void SetScrollable(id self, SEL, BOOL scrollable)
{
    FieldState* state = FieldOf(self);
    state->scrollable = scrollable != NO;
    KeepCaretVisible(self, *state);
    Redraw(self);
}
BOOL IsEditable(id self, SEL) { return FieldOf(self)->editable ? YES : NO; }
void SetEditable(id self, SEL, BOOL editable) { FieldOf(self)->editable = editable != NO; }
BOOL FieldIsEnabled(id self, SEL) { return FieldOf(self)->enabled ? YES : NO; }
void FieldSetEnabled(id self, SEL, BOOL enabled)
{
    FieldOf(self)->enabled = enabled != NO;
    Redraw(self);
}
void* FieldFont(id self, SEL) { return FieldOf(self)->font; }
void FieldSetFont(id self, SEL, void* font)
{
    FieldState* state = FieldOf(self);
    if (!NativeUIKeepControlFont(state->font, font))
        return;
    ForgetLayout(*state);
    KeepCaretVisible(self, *state);
    Redraw(self);
}
id FieldCell(id self, SEL) { return self; }
BOOL IsOpaque(id self, SEL)
{
    const FieldState* state = FieldOf(self);
    return state->drawsBackground && state->backgroundColor != nullptr &&
                   objc_msgSend<double>(state->backgroundColor, Sel("alphaComponent")) >= 1
               ? YES
               : NO;
}

BOOL FieldAcceptsFirstResponder(id self, SEL) { return FieldOf(self)->enabled ? YES : NO; }

BOOL FieldBecomeFirstResponder(id self, SEL)
{
    FieldState* state = FieldOf(self);
    if (!state->enabled)
        return NO;
    state->focused = true;
    BeginSession(*state);
    // Inside a host the field takes the keyboard only while it is edited.
    NativeUIWindowBorrowFocus(objc_msgSend<id>(self, Sel("window")));
    Redraw(self);
    return YES;
}

BOOL FieldResignFirstResponder(id self, SEL)
{
    FieldState* state = FieldOf(self);
    state->focused = false;
    state->anchor = state->caret;
    Redraw(self);
    objc_msgSend(self, Sel("retain"));
    EndSession(self, *state);
    NativeUIWindowReturnFocus(objc_msgSend<id>(self, Sel("window")));
    objc_msgSend(self, Sel("release"));
    return YES;
}

id CurrentEditor(id self, SEL) { return FieldOf(self)->focused ? self : nullptr; }

void SelectAll(id self, SEL, id)
{
    FieldState* state = FieldOf(self);
    state->anchor = 0;
    MoveCaret(self, *state, state->text.size(), true);
}

void SelectText(id self, SEL, id sender)
{
    objc_msgSend<BOOL, id>(objc_msgSend<id>(self, Sel("window")), Sel("makeFirstResponder:"), self);
    SelectAll(self, nullptr, sender);
}

void Copy(id self, SEL, id)
{
    const FieldState* state = FieldOf(self);
    const std::size_t start = SelectionStart(*state), end = SelectionEnd(*state);
    if (start == end)
        return;
    const auto& pasteboard = Corvel::Platform::CPasteboard::GetGeneral();
    pasteboard->ClearContents();
    pasteboard->AddType(g_TextType);
    pasteboard->SetData(g_TextType, state->text.data() + start, end - start);
}

void Cut(id self, SEL selector, id sender)
{
    FieldState* state = FieldOf(self);
    if (!state->editable || SelectionStart(*state) == SelectionEnd(*state))
        return;
    Copy(self, selector, sender);
    ReplaceSelection(self, *state, std::string());
}

void Paste(id self, SEL, id)
{
    FieldState* state = FieldOf(self);
    if (!state->editable)
        return;
    const auto data = Corvel::Platform::CPasteboard::GetGeneral()->GetData(g_TextType);
    if (data == nullptr || data->empty())
        return;
    objc_msgSend(self, Sel("retain"));
    Insert(self, *state, reinterpret_cast<const char*>(data->data()), data->size());
    objc_msgSend(self, Sel("release"));
}

void LeaveField(id self)
{
    id window = objc_msgSend<id>(self, Sel("window"));
    if (window != nullptr && objc_msgSend<id>(window, Sel("firstResponder")) == self)
        objc_msgSend<BOOL, id>(window, Sel("makeFirstResponder:"), nullptr);
    else
        objc_msgSend<BOOL>(self, Sel("resignFirstResponder"));
}

void FieldKeyDown(id self, SEL, id event)
{
    FieldState* state = FieldOf(self);
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    if (record == nullptr || !state->enabled)
        return;
    const unsigned long flags = record->modifierFlags;
    // Command keys are the window's key equivalents, not text.
    if ((flags & NSEventModifierFlagCommand) != 0)
        return;
    objc_msgSend(self, Sel("retain"));
    const bool shift = (flags & NSEventModifierFlagShift) != 0;
    const std::uint32_t character = NativeUIFirstCharacter(record->characters.c_str());
    if ((flags & NSEventModifierFlagControl) != 0 && (flags & NSEventModifierFlagOption) == 0) {
        switch (g_ascii_tolower(static_cast<char>(NativeUIFirstCharacter(record->charactersIgnoringModifiers.c_str())))) {
        case 'a': SelectAll(self, nullptr, nullptr); break;
        case 'x': Cut(self, nullptr, nullptr); break;
        case 'c': Copy(self, nullptr, nullptr); break;
        case 'v': Paste(self, nullptr, nullptr); break;
        default: break;
        }
        objc_msgSend(self, Sel("release"));
        return;
    }
    switch (character) {
    case kLeftArrow:
        if (!shift && state->caret != state->anchor)
            MoveCaret(self, *state, SelectionStart(*state), false);
        else
            MoveCaret(self, *state, PreviousIndex(state->text, state->caret), shift);
        break;
    case kRightArrow:
        if (!shift && state->caret != state->anchor)
            MoveCaret(self, *state, SelectionEnd(*state), false);
        else
            MoveCaret(self, *state, NextIndex(state->text, state->caret), shift);
        break;
    case kUpArrow:
    case kHome: MoveCaret(self, *state, 0, shift); break;
    case kDownArrow:
    case kEnd: MoveCaret(self, *state, state->text.size(), shift); break;
    case kBackspace:
        if (state->editable && state->caret == state->anchor)
            state->anchor = PreviousIndex(state->text, state->caret);
        if (state->editable)
            ReplaceSelection(self, *state, std::string());
        break;
    case kDelete:
        if (state->editable && state->caret == state->anchor)
            state->anchor = NextIndex(state->text, state->caret);
        if (state->editable)
            ReplaceSelection(self, *state, std::string());
        break;
    case kEscape:
        // Ends the editing, as Return does, but leaves the caret where it is.
        EndSession(self, *state);
        break;
    case kReturn:
    case kEnter:
        EndSession(self, *state);
        if (FieldState* after = FieldOf(self); after != nullptr && after->focused)
            SelectAll(self, nullptr, nullptr);
        break;
    case kTab:
    case kBackTab: LeaveField(self); break;
    default:
        // Function keys sit in the private-use block; other control characters type nothing.
        if (state->editable && character >= 0x20 && !IsFunctionKeyCharacter(character))
            Insert(self, *state, record->characters.data(), record->characters.size());
        break;
    }
    objc_msgSend(self, Sel("release"));
}

// A borrowed focus goes back once the key that ended the editing is up, so the host never
// gets the release of a key it did not see pressed, and the field still sees the release.
void FieldKeyUp(id self, SEL, id)
{
    const FieldState* state = FieldOf(self);
    if (!state->session)
        NativeUIWindowReturnFocus(objc_msgSend<id>(self, Sel("window")));
}

void FieldMouseDown(id self, SEL, id event)
{
    FieldState* state = FieldOf(self);
    if (!state->enabled)
        return;
    id window = objc_msgSend<id>(self, Sel("window"));
    // A click after the end of an editing session edits again, as a field taking the focus.
    if (window != nullptr && objc_msgSend<id>(window, Sel("firstResponder")) == self && !state->session)
        objc_msgSend<BOOL, id>(window, Sel("makeFirstResponder:"), nullptr);
    if (window != nullptr && objc_msgSend<id>(window, Sel("firstResponder")) != self)
        objc_msgSend<BOOL, id>(window, Sel("makeFirstResponder:"), self);
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    const bool extend = record != nullptr && (record->modifierFlags & NSEventModifierFlagShift) != 0;
    if (record != nullptr && record->clickCount >= 2) {
        SelectAll(self, nullptr, nullptr);
        return;
    }
    MoveCaret(self, *state, IndexOfEvent(self, *state, event), extend);
}

void FieldMouseDragged(id self, SEL, id event)
{
    FieldState* state = FieldOf(self);
    if (state->enabled)
        MoveCaret(self, *state, IndexOfEvent(self, *state, event), true);
}

void FieldDrawRect(id self, SEL, CGRect)
{
    FieldState* state = FieldOf(self);
    id context = NativeUICurrentGraphicsContext();
    auto port = static_cast<CGContextRef>(objc_msgSend<void*>(context, Sel("graphicsPort")));
    cairo_t* cairo = port != nullptr ? NativeUICreateCairoForContext(port) : nullptr;
    if (cairo == nullptr)
        return;
    const CGSize size = BoundsSize(self);
    if (state->drawsBackground) {
        SetSourceColour(cairo, state->backgroundColor, 0xFFFFFF);
        cairo_rectangle(cairo, 0, 0, size.width, size.height);
        cairo_fill(cairo);
    }
    if (state->bordered) {
        SetSourceColour(cairo, nullptr, state->focused ? kNativeUITextFieldFocusBorder : kNativeUITextFieldBorder);
        cairo_set_line_width(cairo, 1);
        cairo_rectangle(cairo, 0.5, 0.5, size.width - 1, size.height - 1);
        cairo_stroke(cairo);
    }
    const double left = kNativeUITextFieldInset, width = size.width - 2 * kNativeUITextFieldInset;
    cairo_rectangle(cairo, left, 1, std::max(0.0, width), std::max(0.0, size.height - 2));
    cairo_clip(cairo);
    PangoLayout* layout = Layout(*state);
    int textHeight = 0;
    pango_layout_get_size(layout, nullptr, &textHeight);
    const double top = std::floor((size.height - static_cast<double>(textHeight) / PANGO_SCALE) / 2);
    const double origin = left - state->scroll;
    if (state->focused && state->caret != state->anchor) {
        const double x0 = OffsetX(*state, SelectionStart(*state)), x1 = OffsetX(*state, SelectionEnd(*state));
        SetSourceColour(cairo, nullptr, kNativeUITextFieldSelection);
        cairo_rectangle(cairo, origin + x0, top, x1 - x0, static_cast<double>(textHeight) / PANGO_SCALE);
        cairo_fill(cairo);
    }
    SetSourceColour(cairo, state->textColor, 0);
    if (!state->enabled)
        cairo_push_group(cairo);
    cairo_move_to(cairo, origin, top);
    pango_cairo_show_layout(cairo, layout);
    if (!state->enabled) {
        cairo_pop_group_to_source(cairo);
        cairo_paint_with_alpha(cairo, 0.5);
    }
    if (state->focused && state->caret == state->anchor) {
        SetSourceColour(cairo, state->textColor, 0);
        cairo_rectangle(cairo, std::floor(origin + OffsetX(*state, state->caret)), top, 1,
                        static_cast<double>(textHeight) / PANGO_SCALE);
        cairo_fill(cairo);
    }
    cairo_surface_flush(cairo_get_target(cairo));
    cairo_destroy(cairo);
    CGContextFlush(port);
}

Class BuildTextFieldClass()
{
    Class cls = objc_allocateClassPair(NativeUIViewClass(), "NSTextField", 0);
    if (cls == nullptr)
        return objc_getClass("NSTextField");
    class_addIvar(cls, g_FieldVariable, sizeof(void*), 3, "^v");
    class_addMethod(cls, Sel("initWithFrame:"), AsIMP(&FieldInitWithFrame), "@@:{CGRect}");
    class_addMethod(cls, Sel("dealloc"), AsIMP(&FieldDealloc), "v@:");
    class_addMethod(cls, Sel("stringValue"), AsIMP(&StringValue), "*@:");
    class_addMethod(cls, Sel("setStringValue:"), AsIMP(&SetStringValue), "v@:*");
    class_addMethod(cls, Sel("textColor"), AsIMP(&TextColor), "@@:");
    class_addMethod(cls, Sel("setTextColor:"), AsIMP(&SetTextColor), "v@:@");
    class_addMethod(cls, Sel("backgroundColor"), AsIMP(&BackgroundColor), "@@:");
    class_addMethod(cls, Sel("setBackgroundColor:"), AsIMP(&SetBackgroundColor), "v@:@");
    class_addMethod(cls, Sel("drawsBackground"), AsIMP(&DrawsBackground), "c@:");
    class_addMethod(cls, Sel("setDrawsBackground:"), AsIMP(&SetDrawsBackground), "v@:c");
    class_addMethod(cls, Sel("isBordered"), AsIMP(&IsBordered), "c@:");
    class_addMethod(cls, Sel("setBordered:"), AsIMP(&SetBordered), "v@:c");
    class_addMethod(cls, Sel("isScrollable"), AsIMP(&IsScrollable), "c@:");
    class_addMethod(cls, Sel("setScrollable:"), AsIMP(&SetScrollable), "v@:c");
    class_addMethod(cls, Sel("isEditable"), AsIMP(&IsEditable), "c@:");
    class_addMethod(cls, Sel("setEditable:"), AsIMP(&SetEditable), "v@:c");
    class_addMethod(cls, Sel("isEnabled"), AsIMP(&FieldIsEnabled), "c@:");
    class_addMethod(cls, Sel("setEnabled:"), AsIMP(&FieldSetEnabled), "v@:c");
    class_addMethod(cls, Sel("font"), AsIMP(&FieldFont), "^v@:");
    class_addMethod(cls, Sel("setFont:"), AsIMP(&FieldSetFont), "v@:^v");
    class_addMethod(cls, Sel("cell"), AsIMP(&FieldCell), "@@:");
    class_addMethod(cls, Sel("isFlipped"), AsIMP(&AnswerYes), "c@:");
    class_addMethod(cls, Sel("isOpaque"), AsIMP(&IsOpaque), "c@:");
    class_addMethod(cls, Sel("acceptsFirstResponder"), AsIMP(&FieldAcceptsFirstResponder), "c@:");
    class_addMethod(cls, Sel("becomeFirstResponder"), AsIMP(&FieldBecomeFirstResponder), "c@:");
    class_addMethod(cls, Sel("resignFirstResponder"), AsIMP(&FieldResignFirstResponder), "c@:");
    class_addMethod(cls, Sel("currentEditor"), AsIMP(&CurrentEditor), "@@:");
    class_addMethod(cls, Sel("selectText:"), AsIMP(&SelectText), "v@:@");
    class_addMethod(cls, Sel("selectAll:"), AsIMP(&SelectAll), "v@:@");
    class_addMethod(cls, Sel("cut:"), AsIMP(&Cut), "v@:@");
    class_addMethod(cls, Sel("copy:"), AsIMP(&Copy), "v@:@");
    class_addMethod(cls, Sel("paste:"), AsIMP(&Paste), "v@:@");
    class_addMethod(cls, Sel("performKeyEquivalent:"), AsIMP(&AnswerNoToEvent), "c@:@");
    class_addMethod(cls, Sel("keyDown:"), AsIMP(&FieldKeyDown), "v@:@");
    class_addMethod(cls, Sel("keyUp:"), AsIMP(&FieldKeyUp), "v@:@");
    class_addMethod(cls, Sel("mouseDown:"), AsIMP(&FieldMouseDown), "v@:@");
    class_addMethod(cls, Sel("mouseDragged:"), AsIMP(&FieldMouseDragged), "v@:@");
    class_addMethod(cls, Sel("mouseUp:"), AsIMP(&DoNothingWithEvent), "v@:@");
    for (const char* name : {"textDidBeginEditing:", "textDidChange:", "textDidEndEditing:"})
        class_addMethod(cls, Sel(name), AsIMP(&DoNothingWithEvent), "v@:@");
    class_addMethod(cls, Sel("drawRect:"), AsIMP(&FieldDrawRect), "v@:{CGRect}");
    objc_registerClassPair(cls);
    return cls;
}

} // namespace

Class NativeUITextFieldClass()
{
    static const Class cls = BuildTextFieldClass();
    return cls;
}

id NativeUICreateTextField(const CGRect& frame)
{
    return objc_msgSend<id, CGRect>(objc_alloc(NativeUITextFieldClass()), Sel("initWithFrame:"), frame);
}

std::string NativeUIMakeKeepableText(const char* bytes, std::size_t size, std::size_t room)
{
    if (bytes == nullptr || size == 0 || room == 0)
        return std::string();
    // Only what can end up kept is looked at (a bad byte grows to three), ending before a
    // character the cut would split.
    const std::size_t end = std::min(size, room);
    std::size_t look = end;
    while (look < size && look + 3 > end && look > 0 && (static_cast<unsigned char>(bytes[look]) & 0xC0) == 0x80)
        --look;
    gchar* valid = g_utf8_make_valid(bytes, static_cast<gssize>(look));
    std::string text(valid != nullptr ? valid : "");
    g_free(valid);
    if (text.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    return text;
}

std::size_t NativeUITextFieldCaret(id field)
{
    const FieldState* state = Detail::IsKind(field, NativeUITextFieldClass()) ? FieldOf(field) : nullptr;
    return state != nullptr ? state->caret : 0;
}

std::size_t NativeUITextFieldAnchor(id field)
{
    const FieldState* state = Detail::IsKind(field, NativeUITextFieldClass()) ? FieldOf(field) : nullptr;
    return state != nullptr ? state->anchor : 0;
}

double NativeUITextFieldScroll(id field)
{
    const FieldState* state = Detail::IsKind(field, NativeUITextFieldClass()) ? FieldOf(field) : nullptr;
    return state != nullptr ? state->scroll : 0;
}

double NativeUITextFieldCaretX(id field)
{
    FieldState* state = Detail::IsKind(field, NativeUITextFieldClass()) ? FieldOf(field) : nullptr;
    return state != nullptr ? kNativeUITextFieldInset + OffsetX(*state, state->caret) - state->scroll : 0;
}

} // namespace NativeUI
