#pragma once

namespace Corvel::Audio::Plugin
{

class IPluginGUIConnections;

// The plug-in's own data model as the plug-in core drives it: the core hands it the
// connections once the host adapters are connected, empty connections (null) while
// it shuts down, and shuts it down before the main filter goes. The model itself
// (its skin models, their state and events) offers more to the editor and the state
// document.
class IAudioPluginModel
{
public:
    // Not owned; null detaches. The record outlives the model's use of it.
    virtual void SetConnections(const IPluginGUIConnections* connections) = 0;
    // Unloads what the model loaded for this instance; called once, on the thread that
    // made the plug-in.
    virtual void Shutdown() = 0;
    virtual ~IAudioPluginModel() = default;
};

} // namespace Corvel::Audio::Plugin
