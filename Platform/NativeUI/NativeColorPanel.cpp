/*
 * Runs an RGB colour picker as an Objective-C window subclass put together at run time and painted
 * with cairo. One ColorPanelState per panel, reached through an instance variable, holds the three
 * channel bytes, the current press and the cached colour object. The content view's handlers find
 * the panel from the view; slider input passes through Slide, which stores the byte, drops the
 * cached colour, asks for a redraw and posts the notification or leaves it for the release of the
 * mouse. Drawing and hit testing share the same layout constants, so a row moved there moves in
 * both.
 */
#include "Platform/NativeUI/NativeColorPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "Platform/NativeUI/NativeColor.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeNotification.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativePanelDrawing.h"
#include "Platform/NativeUI/NativePanelView.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"

namespace NativeUI {

const char* const NSColorPanelColorDidChangeNotification = "NSColorPanelColorDidChangeNotification";

namespace {

using Detail::AsIMP;
using Detail::kPanelButtonHeight;
using Detail::kPanelButtonWidth;
using Detail::kPanelFontSize;
using Detail::kPanelMargin;
using Detail::Sel;

const char* const kColorPanelVariable = "nativeUIColorPanelState";

// The panel's look, in points.
constexpr double kColorPanelWidth = 300;
constexpr double kColorPanelHeight = 230;
constexpr double kSwatchHeight = 60;
constexpr double kRowTop = kPanelMargin + kSwatchHeight + 14;
constexpr double kChannelRowHeight = 32;
constexpr double kLabelWidth = 52;
constexpr double kValueWidth = 40;
constexpr double kTrackHeight = 6;
constexpr double kKnobRadius = 7;

struct ColorPanelState
{
    // Red, green and blue, each kept within 0 to 255 by the clamping in Slide and SetColor; Packed
    // relies on that, as it shifts without masking.
    int bytes[3] = {255, 255, 255};
    bool continuous = false;
    int pressed = -1;      // the part the press began on
    bool changed = false;  // during the press, for a panel that is not continuous
    id colour = nullptr;   // what "color" answered, kept until the colour changes
    id view = nullptr;     // the content view, owned by the window
};

ColorPanelState* ColorPanelOf(id panel)
{
    return Detail::StateOf<ColorPanelState>(panel, NativeUIColorPanelClass(), kColorPanelVariable);
}

CGRect TrackRect(int channel)
{
    // The track is shorter than its row by one knob radius at each end, so the knob at 0 or 255
    // stays clear of the label and value columns.
    const double left = kPanelMargin + kLabelWidth + kKnobRadius;
    const double right = kColorPanelWidth - kPanelMargin - kValueWidth - kKnobRadius;
    const double middle = kRowTop + channel * kChannelRowHeight + kChannelRowHeight / 2;
    return CGRect{{left, middle - kTrackHeight / 2}, {right - left, kTrackHeight}};
}

CGRect ColorPartRect(int part)
{
    switch (part) {
    case kColorPanelSwatch:
        return CGRect{{kPanelMargin, kPanelMargin}, {kColorPanelWidth - 2 * kPanelMargin, kSwatchHeight}};
    case kColorPanelRedSlider:
    case kColorPanelGreenSlider:
    case kColorPanelBlueSlider: return TrackRect(part - kColorPanelRedSlider);
    case kColorPanelOKButton:
        return CGRect{{kColorPanelWidth - kPanelMargin - kPanelButtonWidth,
                       kColorPanelHeight - kPanelMargin - kPanelButtonHeight},
                      {kPanelButtonWidth, kPanelButtonHeight}};
    default: return CGRect{{0, 0}, {0, 0}};
    }
}

// A slider takes presses on its whole row, beside the track too.
int ColorPartAt(double x, double y)
{
    // Left and top edges belong to a part, right and bottom ones do not, so a y of exactly kRowTop
    // + 32 falls in the green row alone. The swatch is no target: a press there gives -1, as does
    // empty space.
    const CGRect button = ColorPartRect(kColorPanelOKButton);
    if (x >= button.origin.x && x < button.origin.x + button.size.width && y >= button.origin.y &&
        y < button.origin.y + button.size.height)
        return kColorPanelOKButton;
    for (int channel = 0; channel < 3; ++channel) {
        const double top = kRowTop + channel * kChannelRowHeight;
        if (y >= top && y < top + kChannelRowHeight && x >= kPanelMargin + kLabelWidth &&
            x < kColorPanelWidth - kPanelMargin - kValueWidth)
            return kColorPanelRedSlider + channel;
    }
    return -1;
}

unsigned Packed(const ColorPanelState& state)
{
    return (static_cast<unsigned>(state.bytes[0]) << 16) | (static_cast<unsigned>(state.bytes[1]) << 8) |
           static_cast<unsigned>(state.bytes[2]);
}

void DrawColorPanel(id panel, ColorPanelState& state)
{
    cairo_surface_t* backing = NativeUIWindowBacking(panel);
    if (backing == nullptr)
        return;
    // Cairo works in points after this: a backing 600 pixels wide gives a scale of 2. The origin
    // stays at the top left, as the part rectangles expect.
    const double scale = cairo_image_surface_get_width(backing) / kColorPanelWidth;
    cairo_t* cairo = cairo_create(backing);
    cairo_scale(cairo, scale, scale);
    NativeUISetSourceRGB(cairo, kNativeUIWindowBackground);
    cairo_paint(cairo);
    PangoFontDescription* font = Detail::CreatePanelFont(kPanelFontSize);

    Detail::Box(cairo, ColorPartRect(kColorPanelSwatch), Packed(state), Detail::kPanelBorder);
    const char* const labels[] = {"Red", "Green", "Blue"};
    for (int channel = 0; channel < 3; ++channel) {
        const double top = kRowTop + channel * kChannelRowHeight;
        Detail::Text(cairo, font, labels[channel],
                     CGRect{{kPanelMargin - 6, top}, {kLabelWidth + 6, kChannelRowHeight}}, false,
                     PANGO_ELLIPSIZE_END, 0x000000);
        const CGRect track = TrackRect(channel);
        // The track runs from black to the channel's full colour.
        cairo_pattern_t* ramp = cairo_pattern_create_linear(track.origin.x, 0, track.origin.x + track.size.width, 0);
        cairo_pattern_add_color_stop_rgb(ramp, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgb(ramp, 1, channel == 0, channel == 1, channel == 2);
        cairo_rectangle(cairo, track.origin.x, track.origin.y, track.size.width, track.size.height);
        cairo_set_source(cairo, ramp);
        cairo_fill(cairo);
        cairo_pattern_destroy(ramp);
        // Inverse of the sum in Slide: byte 51 puts the knob at 51 / 255 = 0.2 of the track.
        const double knob = track.origin.x + track.size.width * state.bytes[channel] / 255.0;
        cairo_arc(cairo, knob, track.origin.y + track.size.height / 2, kKnobRadius, 0, 2 * M_PI);
        NativeUISetSourceRGB(cairo, 0xFFFFFF);
        cairo_fill_preserve(cairo);
        NativeUISetSourceRGB(cairo, Detail::kPanelBorder);
        cairo_set_line_width(cairo, 1);
        cairo_stroke(cairo);
        char value[8];
        std::snprintf(value, sizeof value, "%d", state.bytes[channel]);
        Detail::Text(cairo, font, value,
                     CGRect{{kColorPanelWidth - kPanelMargin - kValueWidth, top},
                            {kValueWidth + 6, kChannelRowHeight}},
                     false, PANGO_ELLIPSIZE_END, 0x000000);
    }
    Detail::DrawPanelButton(cairo, font, ColorPartRect(kColorPanelOKButton), "OK", true);
    pango_font_description_free(font);
    cairo_destroy(cairo);
    cairo_surface_flush(backing);
}

void RedrawColorPanel(ColorPanelState& state)
{
    objc_msgSend<void, BOOL>(state.view, Sel("setNeedsDisplay:"), YES);
}

// Drops the panel's one reference to the colour object; Color makes the next one on demand. A
// caller that wants an earlier answer to outlive a change has to hold its own reference.
void ForgetColour(ColorPanelState& state)
{
    if (state.colour != nullptr)
        Detail::Release(state.colour);
    state.colour = nullptr;
}

// --- the content view ---

using Detail::PanelOfView;

CGPoint ColorPanelTopLeftPoint(id event) { return Detail::PanelEventPoint(event, kColorPanelHeight); }

// Turns a pointer position into a channel byte and carries out what follows from a change. An x
// beyond either end of the track clamps, so the knob's overhang still gives 0 or 255; the middle
// of the track gives 0.5 * 255 = 127.5, rounded to 128.
void Slide(id panel, ColorPanelState& state, int channel, double x)
{
    const CGRect track = TrackRect(channel);
    const int byte = static_cast<int>(std::lround(std::clamp((x - track.origin.x) / track.size.width, 0.0, 1.0) * 255));
    if (byte == state.bytes[channel])
        return;
    state.bytes[channel] = byte;
    // Byte and cache are settled before the notification, so an observer that asks for the colour
    // gets the new one.
    ForgetColour(state);
    RedrawColorPanel(state);
    // A panel that is not continuous only notes the change; ColorViewMouseUp posts it, even when
    // the knob has come back to its first value.
    if (state.continuous)
        NativeUIPostNotification(NSColorPanelColorDidChangeNotification, panel);
    else
        state.changed = true;
}

bool IsSlider(int part) { return part >= kColorPanelRedSlider && part <= kColorPanelBlueSlider; }

void ColorViewMouseDown(id self, SEL, id event)
{
    id panel = PanelOfView(self);
    ColorPanelState* state = ColorPanelOf(panel);
    if (state == nullptr)
        return;
    const CGPoint point = ColorPanelTopLeftPoint(event);
    state->pressed = ColorPartAt(point.x, point.y);
    state->changed = false;
    if (IsSlider(state->pressed))
        Slide(panel, *state, state->pressed - kColorPanelRedSlider, point.x);
}

// The channel comes from where the press began and only x is read, so the pointer may wander off
// the row while dragging.
void ColorViewMouseDragged(id self, SEL, id event)
{
    id panel = PanelOfView(self);
    ColorPanelState* state = ColorPanelOf(panel);
    if (state != nullptr && IsSlider(state->pressed))
        Slide(panel, *state, state->pressed - kColorPanelRedSlider, ColorPanelTopLeftPoint(event).x);
}

void ColorViewMouseUp(id self, SEL, id event)
{
    id panel = PanelOfView(self);
    ColorPanelState* state = ColorPanelOf(panel);
    if (state == nullptr)
        return;
    // The press is ended first, before observers or the close can run code that comes back into
    // the panel.
    const int pressed = std::exchange(state->pressed, -1);
    if (IsSlider(pressed)) {
        Slide(panel, *state, pressed - kColorPanelRedSlider, ColorPanelTopLeftPoint(event).x);
        if (std::exchange(state->changed, false))
            NativeUIPostNotification(NSColorPanelColorDidChangeNotification, panel);
        return;
    }
    const CGPoint point = ColorPanelTopLeftPoint(event);
    // Closing takes both press and release on the button, so sliding off it cancels. The state is
    // not touched after the message, which may end in the panel's release.
    if (pressed == kColorPanelOKButton && ColorPartAt(point.x, point.y) == kColorPanelOKButton)
        objc_msgSend<void, id>(panel, Sel("performClose:"), nullptr);
}

void ColorViewKeyDown(id self, SEL, id event)
{
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    const std::uint32_t c = record != nullptr ? NativeUIFirstCharacter(record->characters.c_str()) : 0;
    if (c == '\r' || c == 3 || c == 27)
        objc_msgSend<void, id>(PanelOfView(self), Sel("performClose:"), nullptr);
}

void ColorViewDrawRect(id self, SEL, CGRect)
{
    id panel = PanelOfView(self);
    if (ColorPanelState* state = ColorPanelOf(panel))
        DrawColorPanel(panel, *state);
}

Class ColorViewClass()
{
    static const Class cls = [] {
        Detail::SPanelViewMethods methods;
        methods.drawRect = &ColorViewDrawRect;
        methods.mouseDown = &ColorViewMouseDown;
        methods.mouseDragged = &ColorViewMouseDragged;
        methods.mouseUp = &ColorViewMouseUp;
        methods.keyDown = &ColorViewKeyDown;
        return Detail::MakePanelViewClass("NativeUIColorPanelView", methods);
    }();
    return cls;
}

// --- the panel ---

id Init(id self, SEL)
{
    self = objc_msgSend<id, CGRect, unsigned long, unsigned long, BOOL>(
        self, Sel("initWithContentRect:styleMask:backing:defer:"),
        CGRect{{0, 0}, {kColorPanelWidth, kColorPanelHeight}},
        NSWindowStyleMaskTitled | NSWindowStyleMaskClosable, 2ul, NO);
    // An initializer may answer another object or null, so the state is looked up on its answer;
    // without a state the object is released and the caller gets null.
    ColorPanelState* state = ColorPanelOf(self);
    if (state == nullptr) {
        Detail::Release(self);
        return nullptr;
    }
    state->view =
        Detail::AttachPanelView(self, ColorViewClass(), CGSize{kColorPanelWidth, kColorPanelHeight});
    // Key presses go to the first responder, so this is what brings Return and Escape to
    // ColorViewKeyDown.
    objc_msgSend<BOOL, id>(self, Sel("makeFirstResponder:"), state->view);
    objc_msgSend<void, const char*>(self, Sel("setTitle:"), "Colors");
    objc_msgSend(self, Sel("center"));
    RedrawColorPanel(*state);
    return self;
}

void SetContinuous(id self, SEL, BOOL continuous)
{
    if (ColorPanelState* state = ColorPanelOf(self))
        state->continuous = continuous != NO;
}

BOOL IsContinuous(id self, SEL)
{
    ColorPanelState* state = ColorPanelOf(self);
    return state != nullptr && state->continuous ? YES : NO;
}

// Components outside 0 to 1 are clamped, then rounded to bytes, so 0.5 is stored as 128 and read
// back as 128 / 255, about 0.502.
void SetColor(id self, SEL, id colour)
{
    ColorPanelState* state = ColorPanelOf(self);
    if (state == nullptr || colour == nullptr)
        return;
    const char* const components[] = {"redComponent", "greenComponent", "blueComponent"};
    for (int channel = 0; channel < 3; ++channel)
        state->bytes[channel] = static_cast<int>(
            std::lround(std::clamp(objc_msgSend<double>(colour, Sel(components[channel])), 0.0, 1.0) * 255));
    // The components are read before this, since the colour passed in may be the cached one that
    // is released here.
    ForgetColour(*state);
    RedrawColorPanel(*state);
}

id Color(id self, SEL)
{
    ColorPanelState* state = ColorPanelOf(self);
    if (state == nullptr)
        return nullptr;
    // Built once per change and owned by the panel, so repeated calls answer the same object; its
    // alpha is always 1.
    if (state->colour == nullptr)
        state->colour = NativeUICreateColor(state->bytes[0] / 255.0, state->bytes[1] / 255.0, state->bytes[2] / 255.0, 1);
    return state->colour;
}

// Lets go of what the state refers to before deleting it, then clears the variable so no dangling
// pointer remains while the superclass tears down the window.
void ColorPanelDealloc(id self, SEL)
{
    if (ColorPanelState* state = Detail::Variable<ColorPanelState>(self, kColorPanelVariable)) {
        ForgetColour(*state);
        Detail::DetachPanelView(state->view);
        delete state;
        object_setInstanceVariable(self, kColorPanelVariable, nullptr);
    }
    // Dispatch starts at the named superclass, not at the superclass of the object's own class;
    // for a subclass of this panel the latter would bring the message back here forever.
    objc_super super{self, NativeUIPanelClass()};
    objc_msgSendSuper(&super, Sel("dealloc"));
}

} // namespace

Class NativeUIColorPanelClass()
{
    static const Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIPanelClass(), "NSColorPanel", 0);
        if (c == nullptr)
            return objc_getClass("NSColorPanel");
        // Variables can only be added before the class is registered. The alignment is a power of
        // two: 3 means 8 bytes for the pointer.
        class_addIvar(c, kColorPanelVariable, sizeof(void*), 3, "^v");
        class_addMethod(c, Sel("init"), AsIMP(&Init), "@@:");
        class_addMethod(c, Sel("setContinuous:"), AsIMP(&SetContinuous), "v@:c");
        class_addMethod(c, Sel("isContinuous"), AsIMP(&IsContinuous), "c@:");
        class_addMethod(c, Sel("setColor:"), AsIMP(&SetColor), "v@:@");
        class_addMethod(c, Sel("color"), AsIMP(&Color), "@@:");
        class_addMethod(c, Sel("dealloc"), AsIMP(&ColorPanelDealloc), "v@:");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

CGRect NativeUIColorPanelPartRect(id panel, ENativeUIColorPanelPart part)
{
    return ColorPanelOf(panel) != nullptr ? ColorPartRect(part) : CGRect{{0, 0}, {0, 0}};
}

} // namespace NativeUI
