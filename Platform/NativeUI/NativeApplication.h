#pragma once
// The "NSApplication" object: modal sessions for windows ("runModalForWindow:" runs a nested
// modal-panel loop that refuses input to the process's other windows until "stopModal",
// "stopModalWithCode:" or "abortModal"; "modalWindow"), and the root class's
// "performSelectorOnMainThread:withObject:waitUntilDone:", which queues the send on the main
// run loop in every mode (or sends at once when asked to wait on the main thread).
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

constexpr long NSModalResponseStop = -1000;
constexpr long NSModalResponseAbort = -1001;

// The AppKit release this layer stands for (floor 2299: past every threshold the framework
// tells releases apart by). A plain variable, as the platform's, so tests can set another.
extern double NSAppKitVersionNumber;

// The shared application object (made on first use, with the root class's main-thread send).
id NativeUIApplication();
// The window of the innermost modal session, or null.
id NativeUIModalWindow();
// Whether input for the window is taken while a modal session runs: the modal window and
// the windows it owns, or every window when none runs.
bool NativeUIWindowTakesInput(id window);

} // namespace NativeUI
