#pragma once
// The "NSOpenPanel" class (a subclass of "NSPanel"), folders only: a modal window listing
// the sub-folders of its current folder (sorted byte-wise, names beginning with a dot
// hidden) under a path field, with "Open" and "Cancel". A click selects a folder and shows
// its path in the field, a double click enters it, typing edits the field; "Open" (Return) ends with NSModalResponseOK when the field names a
// folder, "Cancel" (Escape, the close button) with NSModalResponseCancel. "runModal",
// "ok:", "cancel:", "setCanChooseDirectories:", "setCanChooseFiles:" (stored; files are
// never listed), "setDirectoryURL:" and "directoryURL", "URL": paths are UTF-8 C strings
// where the platform passes URL objects, valid while the panel lives.
#include <string>
#include <vector>

#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

constexpr long NSModalResponseOK = 1;
constexpr long NSModalResponseCancel = 0;

// At most this many folders are listed: a huge folder must not freeze the panel.
constexpr std::size_t kNativeUIOpenPanelMaxEntries = 65536;

Class NativeUIOpenPanelClass();
// The platform's class method "openPanel": a new panel (count 1, not shown) starting in
// the process's current folder; null without a display.
id NativeUICreateOpenPanel();

// What the panel shows, for tests: the listed names, the path field, the current folder.
std::vector<std::string> NativeUIOpenPanelEntries(id panel);
std::string NativeUIOpenPanelPathText(id panel);
std::string NativeUIOpenPanelFolder(id panel);
// Where its parts are, in window points with the top-left origin.
enum ENativeUIOpenPanelPart { kOpenPanelOpenButton, kOpenPanelCancelButton, kOpenPanelPathField, kOpenPanelList };
CGRect NativeUIOpenPanelPartRect(id panel, ENativeUIOpenPanelPart part);
// The rectangle of a listed entry while it is scrolled into view, else an empty one.
CGRect NativeUIOpenPanelRowRect(id panel, std::size_t row);

// Called with each panel once its modal session runs, before any input (tests drive it).
using NativeUIOpenPanelHook = void (*)(id panel, void* context);
void NativeUISetOpenPanelShownHook(NativeUIOpenPanelHook hook, void* context);

} // namespace NativeUI
