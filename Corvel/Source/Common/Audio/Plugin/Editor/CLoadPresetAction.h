#pragma once
#include <memory>

#include "AppEngine/GUIActions/CBaseGUIAction.h"
#include "Core/CCharString.h"
#include "Core/CCharStringArray.h"
#include "Core/TCommand.h"
#include "System/CCancellableThreadInvoker.h"

namespace Corvel::Audio::Plugin
{

class CAudioPluginSkinGUI;

// A skin's own way to load a preset file into the plug-in ("LoadPresetFile" actions).
// Execute only posts the load to the model's main thread; the load runs there later
// as one edit of the skin. Loads still queued when the action disconnects are dropped,
// so a skin that goes away never runs one.
class CLoadPresetAction : public AppEngine::GUIActions::CBaseGUIAction
{
public:
    CLoadPresetAction() = default;
    ~CLoadPresetAction() override;
    CLoadPresetAction(const CLoadPresetAction&) = delete;
    CLoadPresetAction& operator=(const CLoadPresetAction&) = delete;

    // The settings Create reads; the editor is not owned.
    void SetEditor(CAudioPluginSkinGUI* editor) { m_pEditor = editor; }
    void SetFilePath(const char* path);
    void SetLoadContext(const char* context) { m_LoadContext = context; }
    void SetFilePathStringId(const char* identifier) { m_FilePathStringId = identifier; }
    Core::CCharStringArray& GetRootPaths() { return m_RootPaths; }

    void Execute() override;
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;

private:
    // The path a load run now hands to the presets manager.
    Core::CCharString GetRunPath() const;
    void Load();
    // Queued loads are dropped: the skin they came from may be gone when they would run.
    void StopLoads();

    Core::CCharString m_FilePath;
    Core::CCharString m_LoadContext{"Preset"};
    Core::CCharString m_FilePathStringId;
    Core::CCharStringArray m_RootPaths;
    Core::TCommand<CLoadPresetAction> m_LoadCommand{this, &CLoadPresetAction::Load};
    AppEngine::GUIActions::IConstString* m_pFilePathString = nullptr; // not owned
    CAudioPluginSkinGUI* m_pEditor = nullptr;                        // not owned
    std::unique_ptr<System::CCancellableThreadInvoker> m_pInvoker;
};

} // namespace Corvel::Audio::Plugin
