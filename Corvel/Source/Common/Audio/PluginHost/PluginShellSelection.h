#pragma once

// The slot base's choice among the plug-ins of one module and its load error report.

#include "Audio/PluginHost/IAudioPluginPropertyValueFactory.h"
#include "Audio/PluginHost/IPluginLoadDialogs.h"
#include "Core/CCharString.h"
#include "DataModel/IConstIterator.h"

namespace Corvel::Core {
class IMessageLog;
}

namespace Corvel::Audio::PluginHost {

using PluginFactoryIterator = Containers::IConstIterator<IAudioPluginPropertyValueFactory>;

// The dialogs the choice and the load error show (not owned; main thread only). Without
// them the first plug-in is taken and errors are logged. Returns the previous ones.
IPluginLoadDialogs* SetPluginLoadDialogs(IPluginLoadDialogs* dialogs);
IPluginLoadDialogs* GetPluginLoadDialogs();

// Walks the iterator and answers a clone of the chosen factory (owned by the caller), or
// null when it lists none or the user cancelled. One factory is taken without asking;
// several are offered in a drop-down dialog titled name + " Plug-In Shell - Select" over
// parentWindow (null: the key window). Without dialogs the first is taken and the choice
// written to the log as information (no log: the standard error stream). The iterator is
// walked once (a shell's listing may not start again); found, when given, receives the
// number of factories it listed, which tells a cancelled choice from an empty module.
IAudioPluginPropertyValueFactory* SelectShellPlugin(void* parentWindow, PluginFactoryIterator& iterator,
                                                    const char* name, Core::IMessageLog* log, int* found = nullptr);

// The text of a load error: "Could not load \"<name>\"\n\nPlease check that this is a
// compatible 64-bit Intel <format> plug-in."
Core::CCharString FormatLoadError(const char* pluginName, const char* formatName);
// Shows that text in a critical alert titled "Error Loading the Plug-In"; without dialogs
// it is written to the log as an error (no log: the standard error stream).
void ShowLoadError(void* parentWindow, const char* pluginName, const char* formatName, Core::IMessageLog* log);

} // namespace Corvel::Audio::PluginHost
