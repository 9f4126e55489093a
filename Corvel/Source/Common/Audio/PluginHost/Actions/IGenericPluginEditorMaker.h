#pragma once

namespace Corvel::Audio::Plugin {
class IAudioPlugin;
}

namespace Corvel::Audio::PluginHost {

class IGenericPluginEditor;

// Makes the skinned editors of hosted plug-ins without an editor of their own. The
// plug-in editor layer, above this one, implements it and hands it to the slot
// action's factory.
class IGenericPluginEditorMaker
{
public:
    // An editor for the plug-in (not owned, outlives the editor) at the scale, showing
    // the skin file at the absolute path; owned by the caller. Null when the file does not
    // exist or the editor could not be made.
    virtual IGenericPluginEditor* CreateGenericEditor(Plugin::IAudioPlugin& plugin, double scale,
                                                      const char* skinPath) = 0;
    virtual ~IGenericPluginEditorMaker() = default;
};

} // namespace Corvel::Audio::PluginHost
