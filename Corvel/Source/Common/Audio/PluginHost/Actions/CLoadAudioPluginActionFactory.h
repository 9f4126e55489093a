#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"

namespace Corvel::AppEngine {
class ISkinUI;
}

namespace Corvel::Audio::PluginHost {

// Makes the plug-in slot actions of "load_plugin_action" and "PluginHost::ShowPluginMenu"
// elements: reads every attribute with its default, splits the lists and, for
// "load_save_" attributes, adds the preset save and load actions and the shared preset
// menu of their folders.
class CLoadAudioPluginActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    // Neither is owned; both are handed to every action made.
    CLoadAudioPluginActionFactory(AppEngine::ISkinUI* skinData, Core::ICommand* editorCommand);

    AppEngine::ICustomActionFactory* Clone() const override;
    AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;

private:
    AppEngine::ISkinUI* m_pSkinData;
    Core::ICommand* m_pEditorCommand;
};

} // namespace Corvel::Audio::PluginHost
