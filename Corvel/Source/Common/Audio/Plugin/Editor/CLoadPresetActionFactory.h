#pragma once
#include "AppEngine/CBaseCustomActionFactory.h"

namespace Corvel::Audio::Plugin
{

class CAudioPluginSkinGUI;

// Makes the "LoadPresetFile" actions of a skin from their "file_path", "root_path",
// "file_path_string_id" and "load_context" attributes, all optional.
class CLoadPresetActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    // The editor is not owned and outlives the factory.
    explicit CLoadPresetActionFactory(CAudioPluginSkinGUI* editor) : m_pEditor(editor) {}

    AppEngine::ICustomActionFactory* Clone() const override;
    AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;

private:
    CAudioPluginSkinGUI* m_pEditor;
};

} // namespace Corvel::Audio::Plugin
