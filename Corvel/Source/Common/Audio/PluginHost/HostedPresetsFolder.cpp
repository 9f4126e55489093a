#include "Audio/PluginHost/HostedPresetsFolder.h"

#include "System/FileHelpers.h"
#include "System/PathHelpers.h"
#include "System/StandardFolders.h"

namespace Corvel::Audio::PluginHost {

Core::CCharString GetHostedPresetsFolder()
{
    char* library = System::GetUserLibraryFolder();
    if (library == nullptr)
        return Core::CCharString();
    Core::CCharString folder(library, true);
    System::AppendPathComponent(folder, "Audio");
    Core::CCharString presets(folder);
    System::AppendPathComponent(presets, "Presets");
    if (System::IsDirectory(presets))
        return presets;
    return folder;
}

} // namespace Corvel::Audio::PluginHost
