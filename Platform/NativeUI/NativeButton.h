#pragma once
// The "NSButton" and "NSPopUpButton" classes: controls of our own, drawn with cairo and Pango in
// the layer's colours and font. A button is a push button (momentary), a button that stays
// pressed (push-on/push-off) or a check box (switch); its bezel is rounded or square, and the
// window's default button (NSWindow "setDefaultButtonCell:") is drawn filled. A click, or
// Space while it is the first responder, toggles the state of the kinds that keep one and sends
// the action to the target (not retained). A pop-up button keeps its items in an "NSMenu" that
// opens in the menu window (NativeMenu.h) over the button on a click or Space; the chosen item's
// action goes to its target and the item becomes the selected one, whose title the button
// shows. Titles cross as UTF-8 C strings, fonts as PangoFont pointers (the control keeps a
// reference); "cell" answers the control itself.
#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

enum NSBezelStyle : unsigned long {
    NSBezelStyleRounded = 1,
    NSBezelStyleRegularSquare = 2,
};

enum NSButtonType : unsigned long {
    NSButtonTypeMomentaryLight = 7,
    NSButtonTypePushOnPushOff = 1,
    NSButtonTypeSwitch = 3,
};

enum NSPopUpArrowPosition : unsigned long {
    NSPopUpNoArrow = 0,
    NSPopUpArrowAtCenter = 1,
    NSPopUpArrowAtBottom = 2,
};

// The layer's colours of the controls, packed 0xRRGGBB.
constexpr unsigned kNativeUIButtonFace = 0xFCFCFC;
constexpr unsigned kNativeUIButtonPressedFace = 0xC8C8C8;
constexpr unsigned kNativeUIButtonBorder = 0x8E8E8E;
constexpr unsigned kNativeUIButtonDefaultFace = 0x3C78D8;
constexpr unsigned kNativeUIButtonFocusRing = 0x7FA8EA;
// Corner radius of the rounded bezel, and the check box's square (points).
constexpr double kNativeUIButtonCornerRadius = 5;
constexpr double kNativeUICheckBoxSquare = 14;

// The registered classes (made on first use); "NSPopUpButton" derives from "NSButton", which
// derives from "NSView". Objects come from objc_alloc and "initWithFrame:" (or
// "initWithFrame:pullsDown:" for pop-up buttons).
Class NativeUIButtonClass();
Class NativeUIPopUpButtonClass();

// Whether the button is drawn pressed now (a press inside it is held), for tests.
bool NativeUIButtonIsHighlighted(id button);

} // namespace NativeUI
