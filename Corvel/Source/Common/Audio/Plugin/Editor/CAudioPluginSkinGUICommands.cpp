/*
 * Carries out the editor's preset, clipboard, controller-settings and help commands, reaching the
 * plug-in through m_Connections, whose getters may return null, in which case the command does
 * less or nothing. Loads by file, by step or from the menu end in ApplyPreset, which brackets them
 * as one captured edit and takes the change counter as the new baseline. Loads and saves clear the
 * changed mark through SetChanged(false) only after success. Copy, paste and the paste check agree
 * on a type text built in one place. Failures the user can act on are shown in a message box over
 * the editor's native window.
 */
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"

#include <cstring>
#include <memory>

#include "AppEngine/GUIActions/DialogProvider.h"
#include "AppEngine/SkinUI/CGUISkinAboutDialog.h"
#include "Audio/Plugin/Editor/SkinGUIHelpers.h"
#include "Audio/Plugin/IAudioPluginDataPath.h"
#include "Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Audio/Plugin/IMIDIController.h"
#include "Audio/Plugin/IPresetsManager.h"
#include "DataModel/CObjectClipboard.h"
#include "DataModel/IConstProductInfo.h"
#include "DataModel/TIValue.h"
#include "GUI/NativePlatform.h"
#include "Serialization/IHistoryManager.h"
#include "System/CClipboard.h"
#include "System/FileHelpers.h"
#include "System/PathHelpers.h"

namespace Corvel::Audio::Plugin
{

namespace
{

// "Presets Files (*.preset)": the panels show no description here.
constexpr const char* kPresetFilePattern = "*.preset";
constexpr const char* kLoadPresetError = "Load Preset Error";
constexpr const char* kSavePresetError = "Save Preset Error";
constexpr const char* kSavePresetFailed = "Could not save preset file.";

// The product's pages; the maker keeps them under its own site.
constexpr const char* kProductPageURL = "https://www.ferrand-audio.com/products/strumfold";
constexpr const char* kSkinsPageURL = "https://www.ferrand-audio.com/skins";

// A load that the apply step runs between its capture brackets.
template <class Load>
class TPresetLoad : public Core::TIReturnCommand<bool>
{
public:
    // The constructor lets callers write TPresetLoad load(lambda) and have the type deduced. The
    // lambdas capture raw pointers, so such an object is meant to live on the stack for a single
    // ApplyPreset call and not be kept.
    explicit TPresetLoad(Load load) : m_Load(load) {}
    bool Execute() override { return m_Load(); }

private:
    Load m_Load;
};

// Frees a text the presets manager or a dialog handed out.
struct SDeleteText
{
    // The array form of delete matches texts allocated with new[]; a text from any other allocator
    // must not be put into OwnedText.
    void operator()(char* text) const { delete[] text; }
};
using OwnedText = std::unique_ptr<char, SDeleteText>;

using SkinGUIHelpers::IsInsideFolder;

} // namespace

// Runs the load while m_ApplyingPreset is set, so code called back during the load can tell its
// changes from the user's. Returns the load's own result; showing an error is left to the caller.
bool CAudioPluginSkinGUI::ApplyPreset(Core::TIReturnCommand<bool>& load)
{
    m_ApplyingPreset = true;
    AppEngine::CGUISkinData& skinData = m_SkinWidget.GetSkinData();
    // The capture opens before the load and closes after the notification, so changes made by
    // either fall inside the same bracket. An early return between the two calls would leave the
    // capture open and the flag set.
    skinData.BeginCapture();
    const bool loaded = load.Execute();
    NotifySkinChange();
    // Read after the load and the notification, so what they add to the counter belongs to the
    // baseline. If the counter goes from 40 to 47 during the load, 47 is stored and only later
    // changes differ from it.
    m_ChangeCountAtPresetLoad = m_SkinWidget.GetChangeCounter();
    skinData.EndCapture();
    m_ApplyingPreset = false;
    // A load that failed left the plug-in as it was, edits included.
    if (loaded)
        SetChanged(false);
    return loaded;
}

bool CAudioPluginSkinGUI::LoadPresetAsOneEdit(const char* path, const char* context)
{
    IPresetsManager* presets = m_Connections.GetPresetsManager();
    if (presets == nullptr)
        return false;
    // The path and context are captured as bare pointers, which is enough because ApplyPreset
    // executes the load before this method returns.
    TPresetLoad load([presets, path, context] { return presets->LoadPresetFile(path, context); });
    return ApplyPreset(load);
}

// Builds the tag that keeps one product's presets from being pasted into another. A unique name X
// gives "Preset_X"; without file paths, vendor V and short name N give "Preset_V_N_"; with
// neither, the bare "Preset_" remains. CopyPreset, PastePreset and CanPaste must all use this
// text, or copied data would not be found again.
Core::CCharString CAudioPluginSkinGUI::GetPresetClipboardType() const
{
    Core::CCharString type("Preset_");
    if (const IAudioPluginDataPath* paths = m_Connections.GetFilePaths()) {
        type.Append(paths->GetUniqueName());
        return type;
    }
    if (const DataModel::Objects::IConstProductInfo* info = m_Connections.GetProductInfo()) {
        type.Append(info->GetVendor());
        type.Append("_");
        type.Append(info->GetShortName());
        type.Append("_");
    }
    return type;
}

void CAudioPluginSkinGUI::LoadPreset()
{
    // Checked before the dialog opens, so the user is not asked for a file that nothing could
    // load. It also means that a false result further down comes from the load itself and not from
    // a missing manager.
    if (m_Connections.GetPresetsManager() == nullptr)
        return;
    const std::unique_ptr<AppEngine::GUIActions::IFileDialog> dialog(
        AppEngine::GUIActions::GetDialogProvider().CreateFileOpenDialog());
    if (dialog == nullptr)
        return;
    dialog->SetTitle("Load Preset");
    dialog->SetFileTypes(kPresetFilePattern);
    if (!m_CurrentPresetSavePath.IsEmpty()) {
        dialog->SetInitialFile(m_CurrentPresetSavePath.GetString());
    } else if (const IAudioPluginDataPath* paths = m_Connections.GetFilePaths()) {
        Core::CCharString initial(paths->GetUserPresetsFolderPath());
        System::EnsureTrailingSlash(initial);
        initial.Append("Preset File");
        dialog->SetInitialFile(initial.GetString());
    }
    char* chosen = nullptr;
    if (!dialog->Show(&chosen))
        return;
    // Show hands over the text, so it is wrapped at once and released on every way out from here.
    const OwnedText path(chosen);
    if (!LoadPresetAsOneEdit(path.get(), nullptr))
        GUI::ShowErrorMessageBox(GetNativeHandle(), "Could not load preset file. Invalid preset file.",
                                 kLoadPresetError);
}

void CAudioPluginSkinGUI::LoadNextPreset() { ApplyPresetStep(&IPresetsManager::SelectNextPreset); }

void CAudioPluginSkinGUI::LoadPreviousPreset() { ApplyPresetStep(&IPresetsManager::SelectPreviousPreset); }

// Next and previous differ only in the manager method to call, so it arrives as a member pointer
// and is called on the manager inside the load. A false result only leaves the changed mark alone;
// no message is shown.
void CAudioPluginSkinGUI::ApplyPresetStep(bool (IPresetsManager::*select)())
{
    IPresetsManager* presets = m_Connections.GetPresetsManager();
    if (presets == nullptr)
        return;
    TPresetLoad load([presets, select] { return (presets->*select)(); });
    ApplyPreset(load);
}

void CAudioPluginSkinGUI::LoadPresetFromMenu(IPreset* preset)
{
    if (preset == nullptr || m_Connections.GetPresetsManager() == nullptr)
        return;
    // The lambda reports true once Load returns, so ApplyPreset clears the changed mark for every
    // preset picked from the menu.
    TPresetLoad load([preset] {
        preset->Load();
        return true;
    });
    ApplyPreset(load);
}

void CAudioPluginSkinGUI::RevertPreset()
{
    IPresetsManager* presets = m_Connections.GetPresetsManager();
    // Reverting needs a file to go back to, so it does nothing while m_CurrentPresetFile is empty.
    // This is a different member from m_CurrentPresetSavePath, which the save commands use.
    if (presets == nullptr || m_CurrentPresetFile.IsEmpty())
        return;
    m_ApplyingPreset = true;
    AppEngine::CGUISkinData& skinData = m_SkinWidget.GetSkinData();
    skinData.BeginCapture();
    const bool loaded = presets->LoadPresetFile(m_CurrentPresetFile.GetString(), nullptr);
    m_ChangeCountAtPresetLoad = m_SkinWidget.GetChangeCounter();
    skinData.EndCapture();
    m_ApplyingPreset = false;
    // The mark is cleared only when the file was read again; after a failure the user's edits
    // still count as unsaved.
    if (loaded)
        SetChanged(false);
    else
        GUI::ShowErrorMessageBox(GetNativeHandle(), "Could not load preset file.", kLoadPresetError);
}

void CAudioPluginSkinGUI::SavePreset()
{
    IPresetsManager* presets = m_Connections.GetPresetsManager();
    // With no save path there is nothing to overwrite, and the command does nothing; it does not
    // fall back to the Save As dialog.
    if (presets == nullptr || m_CurrentPresetSavePath.IsEmpty())
        return;
    // A preset file from elsewhere (a skin's folder, a session) is not written over
    // unasked: the user confirms the place first.
    if (const IAudioPluginDataPath* paths = m_Connections.GetFilePaths();
        paths != nullptr && !IsInsideFolder(m_CurrentPresetSavePath.GetString(), paths->GetUserPresetsFolderPath())) {
        // SavePresetAs does its own saving, marking and error message, so nothing may follow it
        // here. With user folder U, U/a.preset is written directly, while a preset in a skin's
        // folder goes through the dialog. Without file paths the check is skipped and the file is
        // written.
        SavePresetAs();
        return;
    }
    if (presets->SavePresetFile(m_CurrentPresetSavePath.GetString(), nullptr))
        SetChanged(false);
    else
        GUI::ShowErrorMessageBox(GetNativeHandle(), kSavePresetFailed, kSavePresetError);
}

void CAudioPluginSkinGUI::SavePresetAs()
{
    IPresetsManager* presets = m_Connections.GetPresetsManager();
    if (presets == nullptr)
        return;
    const std::unique_ptr<AppEngine::GUIActions::IFileDialog> dialog(
        AppEngine::GUIActions::GetDialogProvider().CreateFileSaveDialog());
    if (dialog == nullptr)
        return;
    dialog->SetTitle("Save Preset As");
    // Offers the current file again, or else the current preset's name inside the user presets
    // folder, so that an unsaved preset N starts as N in that folder.
    if (!m_CurrentPresetSavePath.IsEmpty()) {
        dialog->SetInitialFile(m_CurrentPresetSavePath.GetString());
    } else if (const IAudioPluginDataPath* paths = m_Connections.GetFilePaths()) {
        Core::CCharString initial(paths->GetUserPresetsFolderPath());
        System::EnsureTrailingSlash(initial);
        initial.Append(m_CurrentPresetName.GetString());
        dialog->SetInitialFile(initial.GetString());
    }
    dialog->SetFileTypes(kPresetFilePattern);
    dialog->SetDefaultExtension("preset");
    char* chosen = nullptr;
    // Cancelling leaves here, before anything is written, marked or recorded in the history.
    if (!dialog->Show(&chosen))
        return;
    const OwnedText path(chosen);
    if (presets->SavePresetFile(path.get(), nullptr))
        SetChanged(false);
    else
        GUI::ShowErrorMessageBox(GetNativeHandle(), kSavePresetFailed, kSavePresetError);
    RecordHistoryStep();
}

void CAudioPluginSkinGUI::SaveAsUserDefault()
{
    IPresetsManager* presets = m_Connections.GetPresetsManager();
    if (presets == nullptr)
        return;
    // Once stored as the default, the current state counts as saved, just as after writing a
    // preset file.
    if (presets->SaveDefaultPreset())
        SetChanged(false);
    RecordHistoryStep();
}

void CAudioPluginSkinGUI::ClearUserDefault()
{
    if (IPresetsManager* presets = m_Connections.GetPresetsManager())
        presets->ResetDefaultPreset();
}

void CAudioPluginSkinGUI::CopyPreset()
{
    Serialization::ISerializable* state = m_Connections.GetStateSerializable();
    if (state == nullptr)
        return;
    Serialization::CObjectClipboard clipboard(System::CClipboard::GetInstance());
    // Clearing comes first, so older clipboard content does not outlast a new copy.
    clipboard.Clear();
    if (!clipboard.Copy(*state, GetPresetClipboardType().GetString(), nullptr))
        GUI::ShowErrorMessageBox(GetNativeHandle(), "Failed to copy preset to clipboard.", "Copy Preset Error");
}

void CAudioPluginSkinGUI::PastePreset()
{
    Serialization::ISerializable* state = m_Connections.GetStateSerializable();
    if (state == nullptr)
        return;
    Serialization::CObjectClipboard clipboard(System::CClipboard::GetInstance());
    // The data goes straight into the state object and not through ApplyPreset, so nothing here
    // clears the changed mark or moves the change-count baseline.
    if (!clipboard.Paste(*state, GetPresetClipboardType().GetString(), nullptr))
        GUI::ShowErrorMessageBox(GetNativeHandle(), "Could not paste preset from clipboard.", "Paste Preset Error");
    RecordHistoryStep();
}

bool CAudioPluginSkinGUI::CanPaste() const
{
    // Applies the same two conditions PastePreset depends on: a state object to write into, and
    // clipboard data under this product's type.
    if (m_Connections.GetStateSerializable() == nullptr)
        return false;
    Serialization::CObjectClipboard clipboard(System::CClipboard::GetInstance());
    return clipboard.HasData(GetPresetClipboardType().GetString(), nullptr);
}

void CAudioPluginSkinGUI::UseGlobalControlSettings()
{
    IAudioPluginDefaultSettings* defaults = m_Connections.GetDefaultSettings();
    IMIDIController* controller = m_Connections.GetMIDIController();
    if (defaults == nullptr || controller == nullptr)
        return;
    // The stored global settings are read into the controller's own objects, which are passed by
    // reference. The flags are raised afterwards, so whoever is told of a flag change finds the
    // settings already in place.
    defaults->GetInputCCSettings(controller->GetInputSettings());
    defaults->GetOutputCCSettings(controller->GetOutputSettings());
    if (Core::TIValue<bool>* useGlobalInput = m_Connections.GetMIDIInputDefault())
        useGlobalInput->SetValue(true);
    if (Core::TIValue<bool>* useGlobalOutput = m_Connections.GetMIDIOutputDefault())
        useGlobalOutput->SetValue(true);
    // While the history is restoring, a state must not be saved, or the restore would add a step
    // of its own.
    if (Serialization::IHistoryManager* history = m_Connections.GetHistoryManager(); history != nullptr &&
                                                                                      !history->IsRestoring())
        history->SaveState();
}

void CAudioPluginSkinGUI::SaveAsGlobalControlSettings()
{
    IAudioPluginDefaultSettings* defaults = m_Connections.GetDefaultSettings();
    IMIDIController* controller = m_Connections.GetMIDIController();
    if (defaults == nullptr || controller == nullptr)
        return;
    const Core::TIValue<bool>* useGlobalInput = m_Connections.GetMIDIInputDefault();
    const Core::TIValue<bool>* useGlobalOutput = m_Connections.GetMIDIOutputDefault();
    // A side that follows the global settings is left out, since it has nothing of its own to
    // store; a missing flag counts as not following. With the input flag true and the output flag
    // false, only the output settings are written before Save.
    if (useGlobalInput == nullptr || !useGlobalInput->GetValue()) {
        defaults->SetInputCCSettings(controller->GetInputSettings());
        defaults->SetMidiOutForInputParamsEnabled(controller->IsMIDIOutForInputParamsEnabled());
    }
    if (useGlobalOutput == nullptr || !useGlobalOutput->GetValue())
        defaults->SetOutputCCSettings(controller->GetOutputSettings());
    defaults->Save();
}

void CAudioPluginSkinGUI::SetProgramChangeChannel(std::int32_t channel)
{
    Core::TIValue<int>* link = m_Connections.GetProgramChangeChannel();
    if (link == nullptr)
        return;
    // The live value is set for every format; only the stored default depends on the format name
    // being exactly "App". Save is needed as well, since setting the default is a separate step
    // from storing it.
    link->SetValue(channel);
    // Only a stand-alone application has no host to keep the channel in its session.
    if (std::strcmp(m_Connections.GetFormatName(), "App") != 0)
        return;
    if (IAudioPluginDefaultSettings* defaults = m_Connections.GetDefaultSettings()) {
        defaults->SetProgramChangeChannel(channel);
        defaults->Save();
    }
}

void CAudioPluginSkinGUI::ClearUseGlobalInput()
{
    // Only the flag drops. The controller settings stay as they are, so the sound's control set-up
    // does not jump when it stops following the global one.
    if (Core::TIValue<bool>* flag = m_Connections.GetMIDIInputDefault())
        flag->SetValue(false);
}

void CAudioPluginSkinGUI::ClearUseGlobalOutput()
{
    if (Core::TIValue<bool>* flag = m_Connections.GetMIDIOutputDefault())
        flag->SetValue(false);
}

void CAudioPluginSkinGUI::ShowAbout()
{
    const DataModel::Objects::IConstProductInfo* info = m_Connections.GetProductInfo();
    // The skinned dialog is tried first and needs an existing about file. If the file is missing
    // or the window cannot be created, control falls through to the plain message box, so the user
    // sees something either way.
    if (const IAudioPluginDataPath* paths = m_Connections.GetFilePaths();
        paths != nullptr && System::FileExists(paths->GetAboutFilePath())) {
        // The dialog is drawn at the editor's effective size: host scale 2 with zoom 1.5 gives 3.
        AppEngine::CGUISkinAboutDialog dialog(paths->GetAboutFilePath(), m_HostScale * m_Zoom);
        if (info != nullptr) {
            dialog.SetProductInfo(*info);
            const char* name = m_SkinWidget.GetName();
            const char* author = m_SkinWidget.GetAuthor();
            // The first character is read without a null check, so the skin's name and author must
            // be valid texts, empty when not known.
            dialog.SetVariable("SKIN_NAME", *name != '\0' ? name : "No Name");
            dialog.SetVariable("SKIN_AUTHOR", *author != '\0' ? author : "Unknown");
            dialog.SetVariable("SKIN_ENGINE_VERSION", m_SkinWidget.GetEngineVersion());
        }
        // Without an editor view there is no widget to be the parent, so the dialog gets a window
        // of its own.
        const bool created = HasView() ? dialog.CreateInWidget(&m_SkinWidget) : dialog.CreateWithNativeParent(nullptr);
        if (created) {
            dialog.Center();
            dialog.ShowOnTop();
            dialog.RunModal();
            // RunModal returns when the dialog is closed; the native window is then destroyed
            // while the dialog object on the stack still exists.
            dialog.DestroyNativeObject();
            return;
        }
    }
    Core::CCharString title("About ");
    Core::CCharString text;
    if (info != nullptr) {
        title.Append(info->GetName());
        text = info->GetName();
        // Missing and empty parts are both left out, brackets and comma included. Name N, version
        // 1.2 and vendor V give "N (v1.2), by V"; without a version it is "N, by V".
        if (info->GetVersion() != nullptr && *info->GetVersion() != '\0') {
            text.Append(" (v");
            text.Append(info->GetVersion());
            text.Append(")");
        }
        if (info->GetVendor() != nullptr && *info->GetVendor() != '\0') {
            text.Append(", by ");
            text.Append(info->GetVendor());
        }
    } else {
        title.Append("This Plug-in");
        text = "This Plug-in";
    }
    if (m_SkinWidget.HasSkin()) {
        // Each label carries its own leading line break, so an empty value leaves no blank line
        // behind.
        const auto appendLine = [&text](const char* label, const char* value) {
            if (*value == '\0')
                return;
            text.Append(label);
            text.Append(value);
        };
        appendLine("\nSkin: ", m_SkinWidget.GetName());
        appendLine("\nSkin design: ", m_SkinWidget.GetAuthor());
        appendLine("\nSkin comment: ", m_SkinWidget.GetComment());
        text.Append("\nTSKML engine version: ");
        text.Append(m_SkinWidget.GetEngineVersion());
    }
    if (info != nullptr) {
        text.Append("\n\nCopyright ");
        text.Append(info->GetCopyright());
    }
    text.Append("\nMade by Ferrand Audio\nwww.ferrand-audio.com");
    GUI::ShowInformationMessageBox(GetNativeHandle(), text.GetString(), title.GetString());
}

void CAudioPluginSkinGUI::OpenManual()
{
    if (const IAudioPluginDataPath* paths = m_Connections.GetFilePaths())
        System::OpenPathWithApplication(paths->GetManualFilePath(), nullptr);
}

void CAudioPluginSkinGUI::OpenLegalInfo()
{
    if (const IAudioPluginDataPath* paths = m_Connections.GetFilePaths())
        System::OpenPathWithApplication(paths->GetLegalFolderPath(), nullptr);
}

// The same system call that opens the manual and the legal folder also takes web addresses.
void CAudioPluginSkinGUI::OpenProductPage() { System::OpenPathWithApplication(kProductPageURL, nullptr); }

void CAudioPluginSkinGUI::OpenSkinsPage() { System::OpenPathWithApplication(kSkinsPageURL, nullptr); }

} // namespace Corvel::Audio::Plugin
