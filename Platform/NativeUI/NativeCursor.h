#pragma once
// The "NSCursor" class over X cursor-font cursors: one shared object per shape, made on
// the connection's thread when a display is open, and the process's current cursor.
#include "Platform/NativeUI/ObjCRuntime.h"

struct _XDisplay;
using Display = _XDisplay;

namespace NativeUI {

Class NativeUICursorClass();
// The shared cursor of an X cursor-font shape (XC_left_ptr, ...), not retained by the
// caller; null without a display or off the connection's thread.
id NativeUIFontCursor(unsigned shape);
// The shape of a cursor object, or -1.
int NativeUICursorShape(id cursor);
// The X cursor of a cursor object, or 0.
unsigned long NativeUICursorHandle(id cursor);
// Frees the cursors of a connection about to close and forgets them (the connection's
// Close calls it).
void NativeUIReleaseCursors(Display* display);
// The cursor last made current with "set", or null.
id NativeUICurrentCursor();

} // namespace NativeUI
