#pragma once

namespace Corvel::Audio::Plugin {
class IPluginEditor;
}

namespace Corvel::Audio::PluginHost {

// A skinned editor made for a hosted plug-in that has none of its own. Deleting it
// destroys the editor; the slot's editor window must have let go of it first.
class IGenericPluginEditor
{
public:
    // The editor's view, valid as long as this object.
    virtual Plugin::IPluginEditor& GetEditor() = 0;
    virtual ~IGenericPluginEditor() = default;
};

} // namespace Corvel::Audio::PluginHost
