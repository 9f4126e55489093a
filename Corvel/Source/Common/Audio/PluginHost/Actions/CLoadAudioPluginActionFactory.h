#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"

namespace Corvel::AppEngine {
class CSkinParser;
class ISkinUI;
} // namespace Corvel::AppEngine

namespace Corvel::Audio::PluginHost {

class IGenericPluginEditorMaker;

// Makes the plug-in slot actions of "load_plugin_action" and "PluginHost::ShowPluginMenu"
// elements: reads every attribute with its default, splits the lists and, for
// "load_save_" attributes, adds the preset save and load actions and the shared preset
// menu of their folders.
class CLoadAudioPluginActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    // Neither is owned; both are handed to every action made.
    CLoadAudioPluginActionFactory(AppEngine::ISkinUI* skinData, Core::ICommand* editorCommand);
    // Also hands every action the maker of generic editors; a relative generic editor skin
    // path rests on the folder of the skin file the parser reads. Neither is owned.
    CLoadAudioPluginActionFactory(AppEngine::ISkinUI* skinData, Core::ICommand* editorCommand,
                                  IGenericPluginEditorMaker* genericEditorMaker,
                                  const AppEngine::CSkinParser* skinParser);

    AppEngine::ICustomActionFactory* Clone() const override;
    AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;

private:
    AppEngine::ISkinUI* m_pSkinData;
    Core::ICommand* m_pEditorCommand;
    IGenericPluginEditorMaker* m_pGenericEditorMaker = nullptr;
    const AppEngine::CSkinParser* m_pSkinParser = nullptr;
};

} // namespace Corvel::Audio::PluginHost
