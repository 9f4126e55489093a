#pragma once
// Plain text and file locations on a clipboard in the system's standard pasteboard
// types, for copy and paste (the general pasteboard) and for drag and drop (the
// dragging pasteboard); and CoreFoundation strings as UTF-8 text.
#include "Core/CCharString.h"
#include "Platform/CoreFoundation/CFString.h"
#include "System/IClipboard.h"

namespace Corvel::GUI {

// "public.utf8-plain-text": UTF-8 bytes without a NUL.
const char* GetTextPasteboardType();
bool HasTextData(System::IClipboard* clipboard);
// A null text stores no bytes.
bool WriteTextToPasteboard(System::IClipboard* clipboard, const char* text);
// text gets a new[] copy with a NUL added (freed with delete[]), or null.
bool ReadTextFromPasteboard(System::IClipboard* clipboard, char*& text);

// "public.file-url": the bytes of a file URL ("file:///...", UTF-8, no NUL).
const char* GetFileURLPasteboardType();
bool HasFileURLData(System::IClipboard* clipboard);
bool WriteFilePathToPasteboard(System::IClipboard* clipboard, const char* path);
// path gets a new[] POSIX path (freed with delete[]), or null; a URL of another host
// or with an escaped NUL gives none.
bool ReadFilePathFromPasteboard(System::IClipboard* clipboard, char*& path);

bool CFStringToCharString(CFStringRef string, Core::CCharString& text);

} // namespace Corvel::GUI
