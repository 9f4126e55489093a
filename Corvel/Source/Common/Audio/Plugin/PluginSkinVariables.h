#pragma once

#include "Audio/Plugin/CAudioPluginSetup.h"

namespace Corvel::AppEngine
{
class ISkinModel;
}

namespace Corvel::Containers
{
class INamedAttributes;
}

namespace Corvel::Core
{
class ICommand;
class IMessageLog;
} // namespace Corvel::Core

namespace Corvel::Audio::Plugin
{

class IPluginGUIConnections;

// Writes what a skin or model document may want to know of the plug-in before any of
// its objects exists, as "PLUGIN_..." texts: channel counts, product texts, folders,
// the counts of every exposed list, the format and three feature flags ("1" or "0").
// A missing source leaves its product or folder texts unset; counts and flags are
// always written. The texts are a snapshot: they do not follow later changes.
void SetPluginSkinVariables(const IPluginGUIConnections& connections,
                            Containers::INamedAttributes& variables);

// Reads one model document of the plug-in into the model: the plug-in variables are
// set, a first pass records what the document refers to, only those plug-in objects
// and objects of the other models (either may be null; reachable as their name, "."
// and the object's name) are entered, and a second pass builds the document. The hook
// (may be null) sees the factory before the first pass. Messages go to the log.
// False when either pass failed; after a failed first pass nothing was entered.
// Runs on the model's thread.
bool LoadPluginModelFile(const char* path, AppEngine::ISkinModel* model,
                         const IPluginGUIConnections& connections, Core::IMessageLog* log,
                         Core::ICommand* persistentChangeHook, Core::ICommand* nonBinaryChangeHook,
                         AppEngine::ISkinModel* firstOtherModel, AppEngine::ISkinModel* secondOtherModel,
                         PluginModelHook hook);

} // namespace Corvel::Audio::Plugin
