#pragma once
// The "NSTextField" class: a one-line editable text field drawn with cairo and Pango in the
// layer's colours and font, which is also its own field editor. Caret and selection (byte
// offsets into UTF-8 text), horizontal scrolling that keeps the caret in view, the border,
// text and background colours; arrows, Home, End (with Shift), Backspace, Delete, clicks
// and drags; Control+A, X, C and V as the field's own keys. The field sends itself
// "textDidBeginEditing:" at the first change of an editing session, "textDidChange:" per
// change and "textDidEndEditing:" on Return, Tab or losing first responder (the argument
// is the field). "cut:", "copy:" and "paste:" go through the general pasteboard's
// "public.utf8-plain-text". Strings cross as UTF-8 C strings, fonts as PangoFont pointers
// (the field keeps a reference); "cell" answers the field itself.
#include <cstddef>
#include <string>

#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

// What the field keeps of the user's input (typed or pasted), in bytes.
constexpr std::size_t kNativeUITextFieldMaxBytes = 65536;
// The layer's colours of the field, packed 0xRRGGBB.
constexpr unsigned kNativeUITextFieldBorder = 0x8E8E8E;
constexpr unsigned kNativeUITextFieldFocusBorder = 0x3C78D8;
constexpr unsigned kNativeUITextFieldSelection = 0xB4D5FE;
// Distance of the text from the left and right edges.
constexpr double kNativeUITextFieldInset = 3;

// The registered class (a subclass of "NSView", made on first use).
Class NativeUITextFieldClass();
// A new field (count 1) with the frame: empty, bordered, black text on white.
id NativeUICreateTextField(const CGRect& frame);

// Outside text made fit to keep: invalid UTF-8 (and NUL) becomes U+FFFD, and the result is
// cut at a character boundary to at most `room` bytes.
std::string NativeUIMakeKeepableText(const char* bytes, std::size_t size, std::size_t room);

// Read-outs of a field for tests: the caret and the selection's other end (bytes), and
// the scroll offset (points the text is moved left by). Zero for anything else.
std::size_t NativeUITextFieldCaret(id field);
std::size_t NativeUITextFieldAnchor(id field);
double NativeUITextFieldScroll(id field);
// The caret's x in the field's own points (scrolling applied).
double NativeUITextFieldCaretX(id field);

} // namespace NativeUI
