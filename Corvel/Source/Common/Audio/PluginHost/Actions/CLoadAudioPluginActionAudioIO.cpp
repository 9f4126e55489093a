#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

#include "Audio/DSP/IProcessInfo.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Audio/PluginHost/Actions/CAudioPluginIOWindow.h"
#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Audio/PluginHost/CProcessorIOMap.h"
#include "Audio/PluginHost/ModelContextConnection.h"
#include "Core/CCharString.h"
#include "GUI/OSXGUIUtils.h"
#include "Runtime/CObjectsFactory.h"
#include "Serialization/CMemDataObject.h"

#include <algorithm>
#include <memory>
#include <new>

namespace Corvel::Audio::PluginHost
{

std::int32_t CLoadAudioPluginAction::GetHostChannelCount() const
{
    const auto rounded = [](const IConstParam* param)
    { return param != nullptr ? static_cast<std::int32_t>(param->GetValue() + 0.5) : -1; };
    const std::int32_t channels =
        std::max(rounded(m_pConnectedInputsCount), rounded(m_pConnectedOutputsCount));
    if (channels >= 0)
        return channels;
    // A model that does not say how many channels are connected still gets the window:
    // the plug-in's own channels stand in for them.
    Plugin::IAudioPlugin* plugin = GetHeldPlugin();
    if (plugin == nullptr)
        return 0;
    const DSP::IIOConfiguration& layout = plugin->GetAudioProcessor().GetIOConfigurations();
    return static_cast<std::int32_t>(std::max(layout.GetInputs().GetCount(), layout.GetOutputs().GetCount()));
}

void CLoadAudioPluginAction::OnAudioIO()
{
    CAudioPluginPropertyValue* value = GetSlotValue();
    if (m_pWritableSlot == nullptr || value == nullptr || value->GetPlugin() == nullptr ||
        value->GetPlugin()->Get() == nullptr)
        return;
    // The window runs the main loop, where the slot may take another value: the edit
    // belongs to this plug-in, which stays alive until it is applied or dropped.
    PluginItem* item = value->GetPlugin();
    item->AddRef();
    DSP::CProcessorIOMap edited(value->GetIOMap());
    const bool confirmed = EditIOMap(edited, *value, item->Get()->GetAudioProcessor());
    value = GetSlotValue();
    if (confirmed && value != nullptr && value->GetPlugin() == item && edited != value->GetIOMap())
        RebuildSlotValue(*value, edited);
    item->Release();
}

bool CLoadAudioPluginAction::EditIOMap(DSP::CProcessorIOMap& edited, const CAudioPluginPropertyValue& value,
                                       Plugin::IAudioProcessor& processor)
{
    const std::int32_t channels = GetHostChannelCount();
    CAudioPluginIOWindow window(edited, processor, channels, channels);
    const char* custom = m_pCustomNameString != nullptr ? m_pCustomNameString->GetValue() : nullptr;
    Core::CCharString title(custom != nullptr && *custom != '\0' ? Core::CCharString(custom)
                                                                 : value.GetPluginName());
    title.Append(" Audio I/O");
    window.SetTitle(title.GetString());
    void* parent = nullptr;
    if (void* view = GetAlertWindow())
        parent = GUI::Private::GetViewWindow(static_cast<NativeUI::id>(view));
    return window.ShowModal(parent);
}

void CLoadAudioPluginAction::RebuildSlotValue(const CAudioPluginPropertyValue& value, const DSP::CProcessorIOMap& map)
{
    // Made anew from its saved form, so that the plug-in is set up for the new channels;
    // a value that cannot be saved or made again stays as it is.
    using DataModel::Objects::IDynamicPropertyValue;
    Serialization::CMemDataObject saved;
    if (!value.Serialize(saved))
        return;
    std::unique_ptr<IDynamicPropertyValue> rebuilt(static_cast<IDynamicPropertyValue*>(
        Runtime::CreateObject(value.GetTypeID(), IDynamicPropertyValue::kInterfaceID)));
    if (rebuilt == nullptr)
        return;
    DSP::CAudioInitInfo info;
    FillAudioInitInfo(info);
    ConnectModelContext(*rebuilt, &m_pWritableSlot->GetObjectInfo(),
                        GetGlobalPreferences(m_pGlobal), &info);
    if (!rebuilt->DeSerialize(saved))
        return;
    auto* slotValue = static_cast<CAudioPluginPropertyValue*>(rebuilt->GetInterface(CAudioPluginPropertyValue::kInterfaceID));
    if (slotValue == nullptr)
        return;
    slotValue->SetIOMap(map);
    WatchDelayedLoad(*rebuilt);
    m_pWritableSlot->BeginCapture();
    m_pWritableSlot->SetValue(*rebuilt);
    m_pWritableSlot->EndCapture();
}

} // namespace Corvel::Audio::PluginHost
