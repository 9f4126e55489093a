#pragma once

#include "Audio/PluginHost/CPluginRelocationCache.h"

#include <string>
#include <vector>

namespace Corvel::Audio::VSTHost {

// The folders VST2 plug-ins are installed in, in search order: each entry of $VST_PATH
// (colon-separated), ~/.vst, /usr/local/lib/vst, /usr/lib/vst, /usr/lib/lxvst. A slot
// whose preferences name folders uses those instead.
std::vector<std::string> GetVSTPluginFolders();

// Whether path, with links and "." / ".." resolved, lies below one of the plug-in
// folders, and so does the shared object that loading it would map (a bundle folder's
// code may be a link). A path read from a document loads code, and the search for a
// moved module asks a module, only when this holds: a document must not be able to make
// the host map an arbitrary shared object.
bool IsInsideVSTPluginFolders(const char* path);
// The same rule for other folders (a slot's folders from the preferences).
bool IsInsideFolders(const char* path, const std::vector<std::string>& folders);

// The process-wide relocation cache of the VST2 slots: made on first use, destroyed at exit.
PluginHost::CPluginRelocationCache& GetVSTRelocationCache();

} // namespace Corvel::Audio::VSTHost
