#pragma once

#include <string>

struct _XDisplay;
using Display = _XDisplay;

namespace Corvel::Test {

// Synthetic input through XTest on a connection of the test's own; each call is
// flushed and synchronised, so the server has delivered it when the call returns.
bool HasXTest(Display* display);
// A keysym the keymap lacks is first given a spare keycode.
bool PressKey(Display* display, unsigned long keysym, bool down);
// Press and release.
bool TypeKey(Display* display, unsigned long keysym);
bool PressButton(Display* display, unsigned int button, bool down);
bool ClickButton(Display* display, unsigned int button);
// Clicks in one batch of requests, synchronised once: the server stamps them all at
// once, so they make one multiple click however late this thread runs.
bool ClickButtonTimes(Display* display, unsigned int button, int clicks);
// To root coordinates.
bool MovePointer(Display* display, int x, int y);
// The window manager's close request, as its close button sends it.
bool SendDeleteWindow(Display* display, unsigned long window);

// The window's (or, for 0, the root's) current picture as a PNG file, through
// cairo-xlib. False when it cannot be read.
bool SaveWindowPNG(Display* display, unsigned long window, const std::string& path);
// The colour at a point of a window as 0xRRGGBB, or -1.
long ProbeWindowPixel(Display* display, unsigned long window, int x, int y);

} // namespace Corvel::Test
