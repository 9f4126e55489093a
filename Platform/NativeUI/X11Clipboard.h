#pragma once

#include <cstddef>

struct _XDisplay;
using Display = _XDisplay;

namespace Corvel::Platform {

// Carries the general pasteboard's text ("public.utf8-plain-text" as UTF8_STRING and
// "text/plain;charset=utf-8") and file location ("public.file-url" as text/uri-list)
// through the X CLIPBOARD selection; other types stay in this process. A change of
// the pasteboard here takes the selection; another program taking it empties the
// pasteboard, which advances its change count. Everything runs on the connection's
// thread: elsewhere the pasteboard answers from this process alone.
namespace X11Clipboard {

// Bridges the general pasteboard over the open connection and serves the selection
// from the main loop. Called once the display is open; again after a reopen.
void Install();
// Before the connection closes: the selection window goes with it.
void ForgetConnection(Display* display);

// Other programs' data is outside input: at most this many bytes are taken, and
// each answer of the selection's owner is waited for at most this long.
inline constexpr std::size_t kMaxForeignBytes = std::size_t{16} << 20;
inline constexpr int kOwnerWaitMs = 1000;

} // namespace X11Clipboard

} // namespace Corvel::Platform
