#pragma once
// "NSNotificationCenter" and "NSNotification": observers named by object and selector get
// a notification object (answering "name", "object") when one is posted, at once and in the
// order they were added. Observers and objects are not retained; an observer removes itself
// before it goes. Main thread only, as the rest of the layer.
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

extern const char* const NSViewFrameDidChangeNotification;
extern const char* const NSWindowDidResizeNotification;
extern const char* const NSWindowDidMoveNotification;
extern const char* const NSWindowWillCloseNotification;
extern const char* const NSWindowDidBecomeKeyNotification;
extern const char* const NSWindowDidResignKeyNotification;

// The default centre ("addObserver:selector:name:object:", "removeObserver:",
// "removeObserver:name:object:", "postNotificationName:object:"; names are C strings, a null
// name or object matches every one).
id NativeUIDefaultNotificationCenter();
// Posts through the default centre.
void NativeUIPostNotification(const char* name, id object);

} // namespace NativeUI
