#pragma once

#include "Audio/PluginHost/CPluginRelocationCache.h"
#include "Core/CCharString.h"
#include "Core/CCharStringArray.h"

namespace Corvel::Audio::VST3Host {

// ~/.vst3 with the home folder expanded: the base of the relative module paths that
// slots store. Empty when there is no home folder.
Core::CCharString GetVST3PluginsFolder();
// The module extension, without the dot.
const char* GetVST3FileExtension();
// The folders VST3 modules are installed in, in search order: ~/.vst3,
// /usr/local/lib/vst3, /usr/lib/vst3.
Core::CCharStringArray GetVST3PluginFolders();
// Whether path, with links and "." / ".." resolved, lies below one of those folders, and
// so does the shared object inside it that loading would map. A module path read from a
// document loads code, and the search for a moved module asks a module, only when this
// holds.
bool IsInsideVST3PluginFolder(const char* path);

// The process-wide relocation cache of the VST3 slots: made on first use, destroyed at exit.
PluginHost::CPluginRelocationCache& GetVST3RelocationCache();

} // namespace Corvel::Audio::VST3Host
