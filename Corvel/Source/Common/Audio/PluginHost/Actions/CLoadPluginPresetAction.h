#pragma once

#include "AppEngine/CBaseCustomAction.h"
#include "AppEngine/CBaseCustomActionFactory.h"
#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Core/CCharString.h"
#include "Core/TCommand.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "System/IThreadInvoker.h"

#include <atomic>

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

private:
    friend class CLoadPluginPresetActionFactory;
    using IString = AppEngine::LookupKinds::IString;
    using PluginItem = CAudioPluginPropertyValue::PluginItem;
    class CPathUpdate;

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
    // Made once and never replaced: the notifying thread reads it without a lock.
    CPathUpdate* const m_pUpdate;
    Core::TCommand<CLoadPluginPresetAction> m_SlotChanged;
    Core::TCommand<CLoadPluginPresetAction> m_PresetChanged;
};

class CLoadPluginPresetActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    AppEngine::ICustomActionFactory* Clone() const override;
    AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
};

} // namespace Corvel::Audio::PluginHost
