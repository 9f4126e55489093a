#pragma once

// The slot base's choice among the plug-ins of one module and its load error report.
// They belong with the slot base in Audio/PluginHost; kept here, without dialogs, until
// the slot base has its own.

#include "Audio/PluginHost/IAudioPluginPropertyValueFactory.h"
#include "Core/CCharString.h"
#include "DataModel/IConstIterator.h"

namespace Corvel::Core {
class IMessageLog;
}

namespace Corvel::Audio::PluginHost {

using PluginFactoryIterator = Containers::IConstIterator<IAudioPluginPropertyValueFactory>;

// Walks the iterator and answers a clone of the first factory (owned by the caller),
// or null when it lists none. With several, the first is taken and the choice is
// written to the log as information (no log: the standard error stream); formatName
// names the module format ("VST3").
IAudioPluginPropertyValueFactory* SelectShellPlugin(PluginFactoryIterator& iterator, const char* formatName,
                                                    Core::IMessageLog* log);

// The text of a load error: "Could not load \"<name>\"\n\nPlease check that this is a
// compatible 64-bit Intel <format> plug-in."
Core::CCharString FormatLoadError(const char* pluginName, const char* formatName);
// Writes that text to the log as an error (no log: the standard error stream).
void ShowLoadError(const char* pluginName, const char* formatName, Core::IMessageLog* log);

} // namespace Corvel::Audio::PluginHost
