#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

#include "Audio/DSP/IProcessInfo.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Audio/PluginHost/Actions/CAudioPluginIOWindow.h"
#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Audio/PluginHost/CProcessorIOMap.h"
#include "Core/CCharString.h"
#include "GUI/OSXGUIUtils.h"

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
    Plugin::IAudioPlugin* plugin = GetHeldPlugin();
    if (m_pWritableSlot == nullptr || value == nullptr || plugin == nullptr)
        return;
    DSP::CProcessorIOMap edited(value->GetIOMap());
    const std::int32_t channels = GetHostChannelCount();
    CAudioPluginIOWindow window(edited, plugin->GetAudioProcessor(), channels, channels);
    const char* custom = m_pCustomNameString != nullptr ? m_pCustomNameString->GetValue() : nullptr;
    Core::CCharString title(custom != nullptr && *custom != '\0' ? Core::CCharString(custom)
                                                                 : value->GetPluginName());
    title.Append(" Audio I/O");
    window.SetTitle(title.GetString());
    void* parent = nullptr;
    if (void* view = GetAlertWindow())
        parent = GUI::Private::GetViewWindow(static_cast<NativeUI::id>(view));
    if (!window.ShowModal(parent) || edited == value->GetIOMap())
        return;
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> copy(value->Clone());
    auto* slotValue = copy != nullptr ? static_cast<CAudioPluginPropertyValue*>(const_cast<void*>(
                                            copy->GetInterface(CAudioPluginPropertyValue::kInterfaceID)))
                                      : nullptr;
    if (slotValue == nullptr)
        return;
    slotValue->SetIOMap(edited);
    WatchDelayedLoad(*copy);
    m_pWritableSlot->BeginCapture();
    m_pWritableSlot->SetValue(*copy);
    m_pWritableSlot->EndCapture();
}

} // namespace Corvel::Audio::PluginHost
