#include "Audio/PluginHost/Actions/CLoadPluginPresetAction.h"

#include "Audio/Plugin/IPresetsManager.h"
#include "Audio/PluginHost/Actions/PluginSlotAccess.h"
#include "Core/NamedAttributesHelpers.h"

#include <new>

namespace Corvel::Audio::PluginHost {

// Posted owned: it keeps the shared target, never the action itself.
class CPathUpdateCommand : public Core::ICommand
{
public:
    explicit CPathUpdateCommand(std::shared_ptr<CLoadPluginPresetAction::CUpdateTarget> target)
        : m_pTarget(std::move(target))
    {
    }
    void Execute() override
    {
        m_pTarget->pending.store(false);
        if (m_pTarget->action != nullptr)
            m_pTarget->action->UpdatePath();
    }

private:
    std::shared_ptr<CLoadPluginPresetAction::CUpdateTarget> m_pTarget;
};

CLoadPluginPresetAction::CLoadPluginPresetAction()
    : m_SlotChanged(this, &CLoadPluginPresetAction::OnSlotChanged)
    , m_PresetChanged(this, &CLoadPluginPresetAction::OnPresetChanged)
{
}

CLoadPluginPresetAction::~CLoadPluginPresetAction()
{
    Disconnect();
}

void CLoadPluginPresetAction::Execute()
{
    if (m_pSlot == nullptr || m_pPathString == nullptr)
        return;
    const char* path = m_pPathString->GetValue();
    if (path == nullptr || path[0] == '\0')
        return;
    Plugin::IAudioPlugin* plugin = GetSlotPlugin(m_pSlot->GetValue());
    if (Plugin::IPresetsManager* presets = plugin != nullptr ? plugin->GetPresetsManager() : nullptr)
        presets->LoadPresetFile(path, nullptr);
}

bool CLoadPluginPresetAction::Connect(AppEngine::IAppModelConnect& model)
{
    Disconnect();
    if (m_pUpdateTarget == nullptr) {
        try {
            m_pUpdateTarget = std::make_shared<CUpdateTarget>();
        } catch (...) {
            return false;
        }
    }
    m_pUpdateTarget->action = this;
    m_pInvoker.store(model.GetThreadInvoker());
    m_pSlot = ResolveObject<DataModel::Objects::ICaptureCustomProperty>(model, m_SlotId, "object");
    if (m_pSlot != nullptr)
        m_pSlot->GetValueChangedEvent().Connect(m_SlotChanged);
    m_pPathString = ResolveObject<IString>(model, m_PathStringId, "object");
    OnSlotChanged();
    UpdatePath();
    return m_pSlot != nullptr && m_pPathString != nullptr;
}

void CLoadPluginPresetAction::Disconnect()
{
    if (m_pSlot != nullptr)
        m_pSlot->GetValueChangedEvent().DisconnectAll(&m_SlotChanged);
    StopFollowing();
    if (m_pUpdateTarget != nullptr)
        m_pUpdateTarget->action = nullptr;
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
    if (item == m_pFollowed)
        return;
    StopFollowing();
    if (item == nullptr)
        return;
    item->AddRef();
    m_pFollowed = item;
    if (Plugin::IPresetsManager* presets = GetFollowedPresets())
        presets->GetPresetChangedEvent().Connect(m_PresetChanged);
}

void CLoadPluginPresetAction::OnPresetChanged()
{
    System::IThreadInvoker* invoker = m_pInvoker.load();
    if (!m_SyncPath || invoker == nullptr || m_pUpdateTarget == nullptr)
        return;
    // One update on its way reads the latest path; a burst of changes needs no more.
    if (m_pUpdateTarget->pending.exchange(true))
        return;
    auto* update = new (std::nothrow) CPathUpdateCommand(m_pUpdateTarget);
    if (update == nullptr || !invoker->Post(update, 1))
        m_pUpdateTarget->pending.store(false);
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
    return MakeAction<CLoadPluginPresetAction>([&](CLoadPluginPresetAction& action) {
        action.m_SlotId = attributes.GetValue("plugin_property_id");
        action.m_PathStringId = attributes.GetValue("preset_path_string_id");
        action.m_SyncPath = Containers::IsAttributeTrue(attributes, "sync_path");
    });
}

} // namespace Corvel::Audio::PluginHost
