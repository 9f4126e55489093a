/*
 * Loads, replaces, removes and relocates the plug-in of a slot by way of file dialogs. The load
 * commands choose a start folder and a file pattern and go through LoadPluginFile, which has a
 * loader turn the chosen file into a value and passes it to ReplaceSlotValue. Loading and removing
 * first clear the parameter ties, custom name and color of the former plug-in and then write the
 * slot. Relocating instead updates a copy of the current value and leaves those settings alone.
 */
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

#include <memory>
#include <new>
#include <string>

#include "AppEngine/GUIActions/DialogProvider.h"
#include "AppEngine/MessageBoxes.h"
#include "Audio/PluginHost/Actions/CSlotLoadDialogs.h"
#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Audio/VST3Host/VST3PluginFolders.h"
#include "Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Audio/VSTHost/VSTPluginFolders.h"
#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "DataModel/CustomPropertyFileHelpers.h"
#include "DataModel/IDynamicPropertyValueLoader.h"

namespace Corvel::Audio::PluginHost
{

namespace
{

// Where "Load AU..." starts: no component folder is installed on this platform.
constexpr char kComponentsFolder[] = "/Library/Audio/Plug-ins/Components";
// Dialog titles name the build's architecture.
constexpr char kTitleSuffix[] = " (64-bit)";

// The path chosen in an open dialog, empty when cancelled.
Core::CCharString ChooseFile(const char* title, const char* folder, const char* pattern)
{
    std::unique_ptr<AppEngine::GUIActions::IFileDialog> dialog(
        AppEngine::GUIActions::GetDialogProvider().CreateFileOpenDialog());
    Core::CCharString chosenPath;
    if (dialog == nullptr)
        return chosenPath;
    dialog->SetTitle(title);
    // Plug-in bundles are picked as files.
    dialog->SetTreatPackagesAsDirectories(false);
    dialog->SetInitialFolder(folder);
    dialog->SetFileTypes(pattern);
    char* chosen = nullptr;
    // The path comes back in an array that is freed below with delete[], so it is copied first.
    // delete[] accepts null, so a cancelled dialog needs no branch of its own.
    if (dialog->Show(&chosen) && chosen != nullptr)
        chosenPath = chosen;
    delete[] chosen;
    return chosenPath;
}

} // namespace

Core::CCharString CLoadAudioPluginAction::GetFirstVSTFolder() const
{
    const char* list = m_pVSTPathString != nullptr ? m_pVSTPathString->GetValue() : nullptr;
    if (list != nullptr && *list != '\0')
    {
        const std::string text(list);
        // With "/a;/b" the search finds position 2 and "/a" is returned; without a semicolon find
        // gives npos and substr keeps the whole text.
        return Core::CCharString(text.substr(0, text.find(';')).c_str());
    }
    const std::vector<std::string> folders = VSTHost::GetVSTPluginFolders();
    return Core::CCharString(folders.empty() ? "" : folders.front().c_str());
}

void CLoadAudioPluginAction::OnLoadVST()
{
    LoadPluginFile(GetFirstVSTFolder().GetString(), "*.so;*.vst", "VST");
}

void CLoadAudioPluginAction::OnLoadVST3()
{
    LoadPluginFile(VST3Host::GetVST3PluginsFolder().GetString(), "*.vst3", "VST3");
}

void CLoadAudioPluginAction::OnLoadAU()
{
    LoadPluginFile(kComponentsFolder, "*.component", "Audio Unit");
}

void CLoadAudioPluginAction::LoadPluginFile(const char* folder, const char* pattern, const char* formatName)
{
    if (m_pWritableSlot == nullptr)
        return;
    Core::CCharString title("Open ");
    title.Append(formatName);
    title.Append(kTitleSuffix);
    const Core::CCharString path = ChooseFile(title.GetString(), folder, pattern);
    if (path.IsEmpty())
        return;
    const Runtime::INamedObjectsFactory* metadata = m_pWritableSlot->GetObjectInfo().GetMetadata();
    if (metadata == nullptr)
        return;
    using DataModel::Objects::IDynamicPropertyValueLoader;
    auto* loader = DataModel::Objects::CreateFileObject<IDynamicPropertyValueLoader>(
        *metadata, path.GetString(), "_file_loader", "ANY_file_loader");
    if (loader == nullptr)
        return;
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> value;
    {
        // A module of several plug-ins asks which one, and a failure is shown, over the slot.
        const CSlotLoadDialogs dialogs(GetAlertWindow());
        // The dialogs object is in scope during this call and gone before the slot is changed.
        value.reset(loader->Load(path.GetString()));
    }
    // A slot value never equals another, so the same file loads again all the same.
    if (value != nullptr && !value->Equals(m_pWritableSlot->GetValue()))
        ReplaceSlotValue(*value, "", true, true);
    // The value came from the loader, so it is destroyed before the loader that made it.
    value.reset();
    DataModel::Objects::DestroyFileObject(*metadata, loader);
}

void CLoadAudioPluginAction::ResetColor()
{
    for (IParam* param : m_pColorParams)
        WriteParam(param, param != nullptr ? param->GetInfo().GetDefaultValue() : 0.0, true);
}

// Needs a non-null m_pWritableSlot, which LoadPluginFile checks. The ties go before the value is
// written, since their parameter indexes would otherwise be applied to the new plug-in. With
// capture false the value is written without a gesture of its own.
void CLoadAudioPluginAction::ReplaceSlotValue(DataModel::Objects::IDynamicPropertyValue& value,
                                              const char* customName, bool resetColor, bool capture)
{
    const bool delayed = WatchDelayedLoad(value);
    LearnPluginParam(-1);
    if (m_pCustomNameString != nullptr)
        m_pCustomNameString->SetValue(customName);
    if (resetColor)
        ResetColor();
    if (capture)
        m_pWritableSlot->BeginCapture();
    m_pWritableSlot->SetValue(value);
    if (capture)
        m_pWritableSlot->EndCapture();
    // When WatchDelayedLoad reported a delayed load, neither the editor nor a load error is shown
    // from here.
    if (!delayed)
        ShowEditorOrLoadError(true, true);
}

// Clears the same things as ReplaceSlotValue, then writes an empty value; no editor or error is
// shown afterwards.
void CLoadAudioPluginAction::OnRemovePlugin()
{
    if (m_pWritableSlot == nullptr)
        return;
    LearnPluginParam(-1);
    if (m_pCustomNameString != nullptr)
        m_pCustomNameString->SetValue("");
    ResetColor();
    const DataModel::Objects::CEmptyDynamicPropertyValue empty;
    m_pWritableSlot->BeginCapture();
    m_pWritableSlot->SetValue(empty);
    m_pWritableSlot->EndCapture();
}

// Value is the property value class of one plug-in format, and locate is its member that tries a
// new file and returns false if the file will not do.
template <class Value>
void CLoadAudioPluginAction::RelocatePlugin(const char* folder, const char* pattern,
                                            bool (Value::*locate)(const char*))
{
    if (m_pWritableSlot == nullptr)
        return;
    // GetInterface is asked for the class ID of Value, so a slot that holds another format gives
    // null and the command ends.
    const auto* current =
        static_cast<const Value*>(m_pWritableSlot->GetValue().GetInterface(Value::kClassID));
    if (current == nullptr)
        return;
    // The locate call works on a copy, so a refused file or a cancelled dialog leaves the slot as
    // it was.
    std::unique_ptr<Value> copy(new (std::nothrow) Value(*current));
    if (copy == nullptr)
        return;
    Core::CCharString display(copy->GetPluginName());
    display.Append(kTitleSuffix);
    Core::CCharString title("Locate ");
    title.Append(display);
    Core::CCharString text("Could not reload \"");
    text.Append(display);
    text.Append("\" from this file.\n\nPlease select a compatible plug-in.");
    // Asks again after a refused file, with the same copy, until locate succeeds or the dialog is
    // cancelled. Success writes the slot but keeps ties, custom name and color, unlike
    // ReplaceSlotValue.
    for (;;)
    {
        const Core::CCharString path = ChooseFile(title.GetString(), folder, pattern);
        if (path.IsEmpty())
            return;
        if (((*copy).*locate)(path.GetString()))
        {
            m_pWritableSlot->BeginCapture();
            m_pWritableSlot->SetValue(*copy);
            m_pWritableSlot->EndCapture();
            return;
        }
        AppEngine::ShowErrorMessageBox(GetAlertWindow(), text.GetString(), "Error Relocating the Plug-In");
    }
}

void CLoadAudioPluginAction::OnRelocateVST()
{
    RelocatePlugin<VSTHost::CVSTPluginPropertyValue>(GetFirstVSTFolder().GetString(), "*.so;*.vst",
                                                     &VSTHost::CVSTPluginPropertyValue::LocateVSTPlugin);
}

void CLoadAudioPluginAction::OnRelocateVST3()
{
    RelocatePlugin<VST3Host::CVST3PluginPropertyValue>(VST3Host::GetVST3PluginsFolder().GetString(), "*.vst3",
                                                       &VST3Host::CVST3PluginPropertyValue::LocateVST3Plugin);
}

} // namespace Corvel::Audio::PluginHost
