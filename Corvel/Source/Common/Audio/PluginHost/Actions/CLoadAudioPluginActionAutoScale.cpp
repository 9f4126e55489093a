#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

#include "Audio/PluginHost/Actions/PluginSlotAccess.h"
#include "Audio/PluginHost/Actions/TSlotMenuArgItem.h"
#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Audio/PluginHost/IPluginEditorScaling.h"
#include "GUI/IMenu.h"

#include <memory>

namespace Corvel::Audio::PluginHost {

namespace {

IPluginEditorScaling* EditorScalingOf(CAudioPluginPropertyValue* value)
{
    return value != nullptr ? static_cast<IPluginEditorScaling*>(value->GetInterface(IPluginEditorScaling::kInterfaceID))
                            : nullptr;
}

} // namespace

bool CLoadAudioPluginAction::GetAutoScaleEditor() const
{
    const IPluginEditorScaling* scaling = EditorScalingOf(GetSlotValue());
    return scaling != nullptr && scaling->GetAutoScaleEditor();
}

void CLoadAudioPluginAction::AddAutoScaleItem(GUI::IMenu& menu)
{
    const IPluginEditorScaling* scaling = EditorScalingOf(GetSlotValue());
    if (m_pWritableSlot == nullptr || scaling == nullptr)
        return;
    AddCheckedMenuItem(
        menu, MakeMenuItem(this, &CLoadAudioPluginAction::OnToggleAutoScaleEditor, "Auto Scale Plugin Window"),
        scaling->GetAutoScaleEditor());
}

void CLoadAudioPluginAction::OnToggleAutoScaleEditor()
{
    CAudioPluginPropertyValue* value = GetSlotValue();
    if (m_pWritableSlot == nullptr || EditorScalingOf(value) == nullptr)
        return;
    std::unique_ptr<CAudioPluginPropertyValue> clone = CloneSlotValue(*value);
    IPluginEditorScaling* scaling = clone != nullptr ? EditorScalingOf(clone.get()) : nullptr;
    if (scaling == nullptr)
        return;
    scaling->SetAutoScaleEditor(!scaling->GetAutoScaleEditor());
    // The copy shares the plug-in, so an open editor keeps its scale until it is shown again.
    WatchDelayedLoad(*clone);
    m_pWritableSlot->BeginCapture();
    m_pWritableSlot->SetValue(*clone);
    m_pWritableSlot->EndCapture();
}

} // namespace Corvel::Audio::PluginHost
