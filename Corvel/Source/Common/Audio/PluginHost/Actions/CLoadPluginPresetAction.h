#pragma once

#include "AppEngine/CBaseCustomAction.h"
#include "AppEngine/CBaseCustomActionFactory.h"
#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Core/CCharString.h"
#include "Core/TCommand.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "System/IThreadInvoker.h"

#include <atomic>
#include <memory>

namespace Corvel::Audio::Plugin {
class IPresetsManager;
}

namespace Corvel::Audio::PluginHost {

// Loads the preset file a string names into the plug-in of a slot (built-in plug-ins
// only: hosted ones have no presets manager); with "sync_path" the string follows the
// file of the preset that plug-in uses.
class CLoadPluginPresetAction : public AppEngine::CBaseCustomAction
{
public:
    CLoadPluginPresetAction();
    ~CLoadPluginPresetAction() override;

    void Execute() override;
    // True when the slot and the string resolved.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;

    // What a posted path update finds when it runs: the action, or null once it let go.
    // Posted updates hold it, so that none reaches a disconnected or deleted action.
    struct CUpdateTarget
    {
        CLoadPluginPresetAction* action = nullptr;
        std::atomic<bool> pending{false};
    };

private:
    friend class CLoadPluginPresetActionFactory;
    using IString = AppEngine::LookupKinds::IString;
    using PluginItem = CAudioPluginPropertyValue::PluginItem;

    void OnSlotChanged();
    // May run on whatever thread the plug-in notifies from.
    void OnPresetChanged();
    void UpdatePath();
    Plugin::IPresetsManager* GetFollowedPresets() const;
    void StopFollowing();

    Core::CCharString m_SlotId;
    Core::CCharString m_PathStringId;
    bool m_SyncPath = false;

    // Resolved by Connect, not owned.
    DataModel::Objects::ICaptureCustomProperty* m_pSlot = nullptr;
    IString* m_pPathString = nullptr;
    std::atomic<System::IThreadInvoker*> m_pInvoker{nullptr};
    // One reference, while "sync_path" follows a plug-in.
    PluginItem* m_pFollowed = nullptr;
    std::shared_ptr<CUpdateTarget> m_pUpdateTarget;
    Core::TCommand<CLoadPluginPresetAction> m_SlotChanged;
    Core::TCommand<CLoadPluginPresetAction> m_PresetChanged;

    friend class CPathUpdateCommand;
};

class CLoadPluginPresetActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    AppEngine::ICustomActionFactory* Clone() const override;
    AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
};

} // namespace Corvel::Audio::PluginHost
