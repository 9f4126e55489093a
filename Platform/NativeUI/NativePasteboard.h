#pragma once
// The "NSPasteboard" class over the process's pasteboards, and "NSPasteboardItem": types
// whose data a provider object makes when a receiver first asks for them (it is sent
// "pasteboard:item:provideDataForType:" with the pasteboard, the item and the type as a
// UTF-8 C string, and "pasteboardFinishedWithDataProvider:" when the pasteboard lets the
// item go). Type lists cross as null-terminated arrays of UTF-8 C strings.
#include <memory>
#include <string>
#include <vector>

#include "Platform/Clipboard/Pasteboard.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

Class NativeUIPasteboardClass();
// The one object over the pasteboard of drag and drop (made on first use, never freed).
id NativeUIDraggingPasteboard();
// A new pasteboard object (count 1) over the store; null for a null store.
id NativeUICreatePasteboard(std::shared_ptr<Corvel::Platform::CPasteboard> store);
// The store of a pasteboard object; null for anything else.
std::shared_ptr<Corvel::Platform::CPasteboard> NativeUIPasteboardStore(id pasteboard);

Class NativeUIPasteboardItemClass();
// A new item (count 1) without types.
id NativeUICreatePasteboardItem();
std::vector<std::string> NativeUIPasteboardItemTypes(id item);
id NativeUIPasteboardItemDataProvider(id item);
// Declares the item's types on the pasteboard, each made by the item's data provider when
// first asked for. The pasteboard keeps the item and its provider until it clears them.
bool NativeUIWriteItemToPasteboard(id item, id pasteboard);

} // namespace NativeUI
