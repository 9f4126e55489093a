/*
 * Shows the settings windows for the current preset and for the global defaults, each modal and
 * each working on copies. Both methods copy the live values, hand pointers to the copies to the
 * dialog, let CreateSettingsWindow prepare it, and write the copies back only when ShowModal
 * returns true. Changes to the preset end in MarkSettingsChanged, which also saves a history
 * state. The layout of each window is kept between openings in its own memory object, rewritten
 * after every closing.
 */
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"

#include "Audio/MIDI/CConstMIDICCMessageTimerProxy.h"
#include "Audio/MIDI/CopyMIDICCSettings.h"
#include "Audio/Plugin/Editor/CPluginSettingsDialog.h"
#include "Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Audio/Plugin/IMIDIController.h"
#include "DataModel/CCaptureText.h"
#include "DataModel/IConstProductInfo.h"
#include "DataModel/TValue.h"
#include "Serialization/IHistoryManager.h"

namespace Corvel::Audio::Plugin
{

namespace
{

// Tab positions for SelectTab; ShowPresetSettings takes a negative number to mean that no tab is
// forced.
constexpr std::int32_t kControlInputTab = 1;
constexpr std::int32_t kControlOutputTab = 2;

// Collects pointers to the parameters' own descriptors, in list order, so the list must outlive
// the window. A null list gives an empty result.
template <class Params>
CPluginSettingsDialog::ParamInfos DescriptorsOf(const Params* params)
{
    CPluginSettingsDialog::ParamInfos infos;
    if (params == nullptr)
        return infos;
    infos.reserve(static_cast<std::size_t>(params->GetCount()));
    for (std::int32_t i = 0; i < params->GetCount(); ++i)
        infos.push_back(&params->GetAt(i).GetInfo());
    return infos;
}

// A product named "Reverb" gives "Reverb Global Settings"; without a name the title is the mode
// alone.
Core::CCharString WindowTitle(const DataModel::Objects::IConstProductInfo* product, const char* mode)
{
    Core::CCharString title;
    if (product != nullptr && product->GetName() != nullptr && *product->GetName() != '\0')
    {
        title = product->GetName();
        title.Append(" ");
    }
    title.Append(mode);
    return title;
}

} // namespace

// Returns false when the window could not be created; the caller then leaves without touching the
// stored state.
bool CAudioPluginSkinGUI::CreateSettingsWindow(CPluginSettingsDialog& window, const char* mode,
                                               Serialization::CMemDataObject& state)
{
    window.SetSkinChoiceEnabled(m_Connections.GetOptions().skinSelection);
    // Hidden until the title, position and stored state are set; the callers show it with
    // ShowOnTop.
    window.SetVisible(false);
    // With a view open the window belongs to the skin widget; without one it becomes a native
    // window with no parent.
    const bool created = HasView() ? window.CreateInWidget(&m_SkinWidget) : window.CreateWithNativeParent(nullptr);
    if (!created)
        return false;
    window.SetTitle(WindowTitle(m_Connections.GetProductInfo(), mode).GetString());
    window.Center();
    // Restored after centring, so that centring cannot undo what the state brings back.
    window.DeSerialize(state);
    return true;
}

// Call this once the new values are in place, since the snapshot and the history state are taken
// from them.
void CAudioPluginSkinGUI::MarkSettingsChanged()
{
    TakeValuesSnapshot();
    SetChanged(true);
    if (Serialization::IHistoryManager* history = m_Connections.GetHistoryManager();
        history != nullptr && !history->IsRestoring())
        history->SaveState();
}

void CAudioPluginSkinGUI::OpenPresetSettings() { ShowPresetSettings(-1); }

void CAudioPluginSkinGUI::OpenGlobalSettings() { ShowGlobalSettings(); }

void CAudioPluginSkinGUI::OpenControlInputSettings() { ShowPresetSettings(kControlInputTab); }

void CAudioPluginSkinGUI::OpenControlOutputSettings() { ShowPresetSettings(kControlOutputTab); }

// Needs the MIDI controller and both use-global flags; if one is missing, no window opens.
void CAudioPluginSkinGUI::ShowPresetSettings(std::int32_t tab)
{
    IMIDIController* controller = m_Connections.GetMIDIController();
    Core::TIValue<bool>* useGlobalInput = m_Connections.GetMIDIInputDefault();
    Core::TIValue<bool>* useGlobalOutput = m_Connections.GetMIDIOutputDefault();
    if (controller == nullptr || useGlobalInput == nullptr || useGlobalOutput == nullptr)
        return;

    // The dialog edits these copies, so cancelling leaves the controller, the flags and the skin
    // untouched. They are declared before the window and therefore destroyed after it.
    CMIDICCSettings inputCopy(controller->GetInputSettings());
    CMIDICCSettings outputCopy(controller->GetOutputSettings());
    Core::TValue<bool> useGlobalInputCopy(useGlobalInput->GetValue());
    Core::TValue<bool> useGlobalOutputCopy(useGlobalOutput->GetValue());
    Core::TValue<bool> sendMIDICopy(controller->IsMIDIOutForInputParamsEnabled());
    Core::TValue<bool> useGlobalSkinCopy(m_UseGlobalSkin);
    DataModel::CCaptureText skinPathCopy(m_SkinFilePath.GetString());
    CConstMIDICCMessageTimerProxy messages(&controller->GetLastMessage(), GetTimerProvider());

    // The null stands in the place of the output refresh rate, which is a global setting only.
    CPluginSettingsDialog window(&messages, &skinPathCopy, DescriptorsOf(m_Connections.GetInputParams()), &inputCopy,
                                 DescriptorsOf(m_Connections.GetOutputParams()), &outputCopy, nullptr,
                                 &useGlobalSkinCopy, &useGlobalInputCopy, &useGlobalOutputCopy, &sendMIDICopy);
    if (!CreateSettingsWindow(window, "Current Preset Settings", m_PresetSettingsWindowState))
        return;
    if (tab >= 0)
        window.SelectTab(tab);
    window.ShowOnTop();
    if (window.ShowModal())
    {
        IAudioPluginDefaultSettings* defaults = m_Connections.GetDefaultSettings();
        // With global input chosen, edits to the input copy are dropped and the defaults are
        // loaded into the controller. The switch for sending MIDI follows the input choice, not
        // the output one.
        if (useGlobalInputCopy.GetValue())
        {
            if (defaults != nullptr)
            {
                defaults->GetInputCCSettings(controller->GetInputSettings());
                controller->SetMIDIOutForInputParamsEnabled(defaults->IsMidiOutForInputParamsEnabled());
            }
        }
        else
        {
            CopyMIDICCSettings(inputCopy, controller->GetInputSettings());
            controller->SetMIDIOutForInputParamsEnabled(sendMIDICopy.GetValue());
        }
        if (useGlobalOutputCopy.GetValue())
        {
            if (defaults != nullptr)
                defaults->GetOutputCCSettings(controller->GetOutputSettings());
        }
        else
        {
            CopyMIDICCSettings(outputCopy, controller->GetOutputSettings());
        }
        // The flags follow the settings, so that whoever reacts to a flag finds the matching
        // settings in the controller.
        useGlobalInput->SetValue(useGlobalInputCopy.GetValue());
        useGlobalOutput->SetValue(useGlobalOutputCopy.GetValue());
        m_UseGlobalSkin = useGlobalSkinCopy.GetValue();
        // With the global skin chosen, the path entered in the window is ignored.
        const Core::CCharString path =
            m_UseGlobalSkin ? GetGlobalOrDefaultSkin() : Core::CCharString(skinPathCopy.GetValue());
        if (path != m_SkinFilePath && HasView())
        {
            m_SkinFilePath = path;
            LoadSkin();
        }
        MarkSettingsChanged();
        m_StateChangedEvent.Notify();
    }
    // Runs after cancelling too, so the layout is kept either way. It must come before the native
    // window is destroyed.
    m_PresetSettingsWindowState.Clear();
    window.Serialize(m_PresetSettingsWindowState);
    window.DestroyNativeObject();
}

// Edits the defaults rather than the preset. The controller is needed only for its last message,
// which the window is given.
void CAudioPluginSkinGUI::ShowGlobalSettings()
{
    IAudioPluginDefaultSettings* defaults = m_Connections.GetDefaultSettings();
    IMIDIController* controller = m_Connections.GetMIDIController();
    if (defaults == nullptr || controller == nullptr)
        return;

    const CPluginSettingsDialog::ParamInfos inputs = DescriptorsOf(m_Connections.GetInputParams());
    const CPluginSettingsDialog::ParamInfos outputs = DescriptorsOf(m_Connections.GetOutputParams());
    // Sized by the parameter counts and then filled from the defaults, whereas the preset window
    // copies the controller's settings.
    CMIDICCSettings inputCopy(static_cast<std::int32_t>(inputs.size()));
    CMIDICCSettings outputCopy(static_cast<std::int32_t>(outputs.size()));
    defaults->GetInputCCSettings(inputCopy);
    defaults->GetOutputCCSettings(outputCopy);
    Core::TValue<bool> sendMIDICopy(defaults->IsMidiOutForInputParamsEnabled());
    Core::TValue<double> refreshRateCopy(defaults->GetOutputRefreshRate());
    DataModel::CCaptureText skinPathCopy(GetGlobalOrDefaultSkin().GetString());
    CConstMIDICCMessageTimerProxy messages(&controller->GetLastMessage(), GetTimerProvider());

    // The refresh rate is passed here, and the three use-global switches are null because they
    // belong to a preset.
    CPluginSettingsDialog window(&messages, &skinPathCopy, inputs, &inputCopy, outputs, &outputCopy,
                                 &refreshRateCopy, nullptr, nullptr, nullptr, &sendMIDICopy);
    if (!CreateSettingsWindow(window, "Global Settings", m_GlobalSettingsWindowState))
        return;
    window.ShowOnTop();
    if (window.ShowModal())
    {
        const char* path = skinPathCopy.GetValue();
        defaults->SetInputCCSettings(inputCopy);
        defaults->SetOutputCCSettings(outputCopy);
        defaults->SetSkinFile(path);
        defaults->SetOutputRefreshRate(refreshRateCopy.GetValue());
        defaults->SetMidiOutForInputParamsEnabled(sendMIDICopy.GetValue());
        // Saved once, after all the setters, so that the stored defaults hold the complete set.
        defaults->Save();
        // A preset with its own skin keeps it, and is not marked as changed by a new global skin.
        if (m_UseGlobalSkin && m_SkinFilePath != path && HasView())
        {
            m_SkinFilePath = path;
            LoadSkin();
            MarkSettingsChanged();
        }
    }
    m_GlobalSettingsWindowState.Clear();
    window.Serialize(m_GlobalSettingsWindowState);
    window.DestroyNativeObject();
}

} // namespace Corvel::Audio::Plugin
