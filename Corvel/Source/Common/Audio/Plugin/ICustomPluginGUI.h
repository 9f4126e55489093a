#pragma once

namespace Corvel::Audio::Plugin
{

class IPluginGUIConnections;

// The plug-in's editor as the plug-in core owns it. The core only attaches it to the
// instance and detaches it again; the wrappers open and show it.
class ICustomPluginGUI
{
public:
    // Not owned; null detaches. The editor copies the record.
    virtual void SetConnections(const IPluginGUIConnections* connections) = 0;
    virtual ~ICustomPluginGUI() = default;
};

} // namespace Corvel::Audio::Plugin
