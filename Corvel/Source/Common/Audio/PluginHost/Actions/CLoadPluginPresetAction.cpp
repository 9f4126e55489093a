/*
 * Loads a preset file into the slot's plugin on Execute and, with m_SyncPath set, writes the
 * plugin's current preset path back to a string. Connect resolves both objects, and OnSlotChanged
 * then picks the plugin item to follow. A preset change posts the shared update command to the
 * thread invoker, which runs UpdatePath. Disconnect undoes all this and also runs at the start of
 * Connect and in the destructor.
 */
#include "Audio/PluginHost/Actions/CLoadPluginPresetAction.h"

#include "Audio/Plugin/IPresetsManager.h"
#include "Audio/PluginHost/Actions/PluginSlotAccess.h"
#include "Core/NamedAttributesHelpers.h"

#include <cstdint>
#include <new>

namespace Corvel::Audio::PluginHost {

// The one path update, made with the action and posted unowned, so that a notification
// allocates nothing. Each post holds a reference: an update still queued when the action
// goes finds no action and frees itself once it has run.
class CLoadPluginPresetAction::CPathUpdate : public Core::ICommand
{
public:
    void AddRef() { m_References.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        // fetch_sub returns the count before the decrement, so 1 means this was the last
        // reference.
        if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    void Execute() override
    {
        // Cleared before the path is read, so a change that arrives during UpdatePath posts
        // another update instead of being lost.
        pending.store(false);
        if (CLoadPluginPresetAction* target = action.load())
            target->UpdatePath();
        // Gives back the reference taken for this post. It may delete the command, so no member
        // may be touched after it.
        Release();
    }

    std::atomic<CLoadPluginPresetAction*> action{nullptr};
    std::atomic<bool> pending{false};

private:
    // Starts at the action's own reference, which its destructor releases.
    std::atomic<std::int32_t> m_References{1};
};

CLoadPluginPresetAction::CLoadPluginPresetAction()
    : m_pUpdate(new (std::nothrow) CPathUpdate)
    , m_SlotChanged(this, &CLoadPluginPresetAction::OnSlotChanged)
    , m_PresetChanged(this, &CLoadPluginPresetAction::OnPresetChanged)
{
}

CLoadPluginPresetAction::~CLoadPluginPresetAction()
{
    Disconnect();
    if (m_pUpdate != nullptr)
        m_pUpdate->Release();
}

void CLoadPluginPresetAction::Execute()
{
    if (m_pSlot == nullptr || m_pPathString == nullptr)
        return;
    const char* path = m_pPathString->GetValue();
    if (path == nullptr || path[0] == '\0')
        return;
    // Taken from the slot, not from m_pFollowed, so loading also works when the path is not
    // synced.
    Plugin::IAudioPlugin* plugin = GetSlotPlugin(m_pSlot->GetValue());
    if (Plugin::IPresetsManager* presets = plugin != nullptr ? plugin->GetPresetsManager() : nullptr)
        presets->LoadPresetFile(path, nullptr);
}

bool CLoadPluginPresetAction::Connect(AppEngine::IAppModelConnect& model)
{
    Disconnect();
    if (m_pUpdate == nullptr)
        return false;
    // The target and the invoker are set before any event is connected, because a notification
    // needs both to get through.
    m_pUpdate->action.store(this);
    m_pInvoker.store(model.GetThreadInvoker());
    m_pSlot = ResolveObject<DataModel::Objects::ICaptureCustomProperty>(model, m_SlotId, "object");
    if (m_pSlot != nullptr)
        m_pSlot->GetValueChangedEvent().Connect(m_SlotChanged);
    m_pPathString = ResolveObject<IString>(model, m_PathStringId, "object");
    // The event reports later changes only, so a plugin already in the slot is picked up by hand
    // here, and its path is written at once.
    OnSlotChanged();
    UpdatePath();
    return m_pSlot != nullptr && m_pPathString != nullptr;
}

void CLoadPluginPresetAction::Disconnect()
{
    if (m_pSlot != nullptr)
        m_pSlot->GetValueChangedEvent().DisconnectAll(&m_SlotChanged);
    StopFollowing();
    if (m_pUpdate != nullptr)
        m_pUpdate->action.store(nullptr);
    m_pInvoker.store(nullptr);
    m_pSlot = nullptr;
    m_pPathString = nullptr;
}

Plugin::IPresetsManager* CLoadPluginPresetAction::GetFollowedPresets() const
{
    Plugin::IAudioPlugin* plugin = m_pFollowed != nullptr ? m_pFollowed->Get() : nullptr;
    return plugin != nullptr ? plugin->GetPresetsManager() : nullptr;
}

void CLoadPluginPresetAction::StopFollowing()
{
    if (m_pFollowed == nullptr)
        return;
    // Disconnect first: the Release below may drop the last reference to the item.
    if (Plugin::IPresetsManager* presets = GetFollowedPresets())
        presets->GetPresetChangedEvent().DisconnectAll(&m_PresetChanged);
    m_pFollowed->Release();
    m_pFollowed = nullptr;
}

void CLoadPluginPresetAction::OnSlotChanged()
{
    if (!m_SyncPath || m_pSlot == nullptr)
        return;
    const CAudioPluginPropertyValue* slot = AsPluginSlotValue(m_pSlot->GetValue());
    if (slot == nullptr)
        return;
    PluginItem* item = slot->GetPlugin();
    // The slot can change while keeping the same plugin item; the existing connection then stays,
    // and no second one is made.
    if (item == m_pFollowed)
        return;
    StopFollowing();
    if (item == nullptr)
        return;
    // The reference keeps the item valid until StopFollowing has removed the listener.
    item->AddRef();
    m_pFollowed = item;
    if (Plugin::IPresetsManager* presets = GetFollowedPresets())
        presets->GetPresetChangedEvent().Connect(m_PresetChanged);
}

void CLoadPluginPresetAction::OnPresetChanged()
{
    System::IThreadInvoker* invoker = m_pInvoker.load();
    if (!m_SyncPath || invoker == nullptr || m_pUpdate == nullptr)
        return;
    // One update on its way reads the latest path; a burst of changes needs no more.
    if (m_pUpdate->pending.exchange(true))
        return;
    // Taken before Post, since the update may run and release itself before Post returns.
    m_pUpdate->AddRef();
    if (!invoker->Post(m_pUpdate, 0)) {
        // A refused post will never run Execute, so both steps are undone here; with pending left
        // true, every later change would be dropped.
        m_pUpdate->pending.store(false);
        m_pUpdate->Release();
    }
}

void CLoadPluginPresetAction::UpdatePath()
{
    Plugin::IPresetsManager* presets = GetFollowedPresets();
    if (presets == nullptr || m_pPathString == nullptr)
        return;
    Core::CCharString path(presets->GetCurrentPresetFilePath(), true);
    m_pPathString->SetValue(path.GetString());
}

AppEngine::ICustomActionFactory* CLoadPluginPresetActionFactory::Clone() const
{
    return new (std::nothrow) CLoadPluginPresetActionFactory();
}

AppEngine::ICustomAction* CLoadPluginPresetActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    // Only the ids and the flag are stored here; the objects themselves are looked up in Connect.
    return MakeAction<CLoadPluginPresetAction>([&](CLoadPluginPresetAction& action) {
        action.m_SlotId = attributes.GetValue("plugin_property_id");
        action.m_PathStringId = attributes.GetValue("preset_path_string_id");
        action.m_SyncPath = Containers::IsAttributeTrue(attributes, "sync_path");
    });
}

} // namespace Corvel::Audio::PluginHost
