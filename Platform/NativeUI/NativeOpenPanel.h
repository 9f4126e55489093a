#pragma once
// The "NSSavePanel" class (a subclass of "NSPanel") and its subclass "NSOpenPanel".
//
// Folders only (an open panel that cannot choose files): a modal window listing
// the sub-folders of its current folder (sorted byte-wise, names beginning with a dot
// hidden) under a path field, with "Open" and "Cancel". A click selects a folder and shows
// its path in the field, a double click enters it, typing edits the field; "Open" (Return)
// ends with NSModalResponseOK when the field names a folder, "Cancel" (Escape, the close
// button) with NSModalResponseCancel. "runModal", "ok:", "cancel:",
// "setCanChooseDirectories:" (stored), "setCanChooseFiles:", "setDirectoryURL:" and
// "directoryURL", "URL" (the chosen path): paths are UTF-8 C strings where the platform
// passes URL objects, valid while the panel lives.
//
// Files (a save panel, or an open panel that can choose files): the listing holds the
// sub-folders and the files of the allowed types ("setAllowedFileTypes:" takes a
// null-terminated array of extensions, null or an empty one for every type, compared without
// regard to ASCII case; "allowedFileTypes" answers it), sorted byte-wise as one list; a folder with a bundle extension is
// one item of the listing unless "setTreatsFilePackagesAsDirectories:" YES (off at first).
// Under the listing a name field ("setNameFieldStringValue:", "nameFieldStringValue")
// takes the keys. A click puts the item's name in the field (in a save panel only a file's
// name), a double click enters a folder or chooses a file; OK (Return) on a folder's name
// enters it, on a file of the folder ends with NSModalResponseOK (an open panel needs an
// existing item of an allowed type, a save panel a name in an existing folder), Cancel
// (Escape) with NSModalResponseCancel. "runModalForDirectory:file:types:" (open) and
// "runModalForDirectory:file:" (save) set the folder and the proposed name (null keeps
// them) and run the panel; an open panel selects the proposed name when it is listed.
#include <string>
#include <vector>

#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

constexpr long NSModalResponseOK = 1;
constexpr long NSModalResponseCancel = 0;

// At most this many items are listed: a huge folder must not freeze the panel.
constexpr std::size_t kNativeUIOpenPanelMaxEntries = 65536;

Class NativeUISavePanelClass();
Class NativeUIOpenPanelClass();
// A new save panel (count 1, not shown) starting in the process's current folder; null
// without a display.
id NativeUICreateSavePanel();
// The platform's class method "openPanel": a new panel (count 1, not shown) starting in
// the process's current folder; null without a display.
id NativeUICreateOpenPanel();

// What the panel shows, for tests: the listed names, the path field, the current folder.
std::vector<std::string> NativeUIOpenPanelEntries(id panel);
std::string NativeUIOpenPanelPathText(id panel);
std::string NativeUIOpenPanelFolder(id panel);
// Whether a listed entry is entered as a folder (false for files and packages as items).
bool NativeUIOpenPanelEntryIsFolder(id panel, std::size_t row);
// The name field of a panel that lists files, else null.
id NativeUIOpenPanelNameField(id panel);
// Whether a file name has one of the extensions (null or empty: every name has).
bool NativeUIFileTypeAllowed(const std::string& name, const std::vector<std::string>* types);
// Where its parts are, in window points with the top-left origin.
// The OK button is "Open" or "Save"; the name field exists only when files are listed.
enum ENativeUIOpenPanelPart {
    kOpenPanelOpenButton,
    kOpenPanelCancelButton,
    kOpenPanelPathField,
    kOpenPanelList,
    kOpenPanelNameField
};
CGRect NativeUIOpenPanelPartRect(id panel, ENativeUIOpenPanelPart part);
// The rectangle of a listed entry while it is scrolled into view, else an empty one.
CGRect NativeUIOpenPanelRowRect(id panel, std::size_t row);

// Called with each panel once its modal session runs, before any input (tests drive it).
using NativeUIOpenPanelHook = void (*)(id panel, void* context);
void NativeUISetOpenPanelShownHook(NativeUIOpenPanelHook hook, void* context);

} // namespace NativeUI
