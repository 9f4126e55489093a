/*
 * Turns a skin's attributes into load actions, each given the editor pointer that the factory and
 * its clones share.
 */
#include "Audio/Plugin/Editor/CLoadPresetActionFactory.h"

#include <new>

#include "Audio/Plugin/Editor/CLoadPresetAction.h"
#include "AppEngine/GUIActions/CBaseGUIAction.h"

namespace Corvel::Audio::Plugin
{

AppEngine::ICustomActionFactory* CLoadPresetActionFactory::Clone() const
{
    return new (std::nothrow) CLoadPresetActionFactory(m_pEditor);
}

AppEngine::ICustomAction* CLoadPresetActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    // The lambda configures the action before it is handed out, so the skin gets it with its
    // settings in place.
    return MakeAction<CLoadPresetAction>([&](CLoadPresetAction& action) {
        using namespace AppEngine::GUIActions;
        action.SetEditor(m_pEditor);
        action.SetFilePath(attributes.GetValue("file_path"));
        ReadRootPathList(attributes, action.GetRootPaths());
        action.SetFilePathStringId(attributes.GetValue("file_path_string_id"));
        // Set only when given, or the action's own default, "Preset", would be lost.
        if (const char* context = attributes.GetValue("load_context"); context != nullptr)
            action.SetLoadContext(context);
    });
}

} // namespace Corvel::Audio::Plugin
