// Which skin file the editor shows, loading it at the editor's scale with its fallbacks,
// the skin choice operations of the menus and the scan of the skins folders.

#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"

#include "AppEngine/CLoadURLAction.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/ISkinModelExposure.h"
#include "AppEngine/MessageBoxes.h"
#include "Audio/Plugin/Editor/SkinGUIHelpers.h"
#include "Audio/Plugin/IAudioPluginDataPath.h"
#include "Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Audio/Plugin/PluginSkinVariables.h"
#include "GUI/CFileOpenDialog.h"
#include "GUI/NativePlatform.h"
#include "Serialization/IHistoryManager.h"
#include "System/CSortedDirectoryWalker.h"
#include "System/FileHelpers.h"
#include "System/PathHelpers.h"

#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::Audio::Plugin
{

namespace
{

constexpr char kLoadFailedText[] = "Could not load skin. Please choose a valid skin file or cancel to load default.";
constexpr char kChosenFailedText[] = "Could not load skin. Please choose a valid skin file or cancel.";
constexpr char kDefaultFailedText[] = "Could not load factory default skin. Please reinstall the software.";
constexpr char kErrorTitle[] = "Error";

using SkinGUIHelpers::Adopt;
using SkinGUIHelpers::IsInsideFolder;

bool Exists(const Core::CCharString& path)
{
    return !path.IsEmpty() && System::FileExists(path.GetString());
}

// The name a skin shows under in the menus: without extension, first letter upper-cased.
Core::CCharString DisplayName(const char* entry)
{
    std::string name(entry);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return Core::CCharString(name.c_str());
}

bool HasSkinExtension(const char* entry)
{
    const std::string name(entry);
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0;
}

void AppendFile(CAudioPluginSkinGUI::SkinFolder& folder, const CAudioPluginSkinGUI::SkinFile& file)
{
    const std::int32_t at = folder.GetItems().GetCount();
    folder.SetItemCount(at + 1);
    folder.GetItem(at) = file;
}

} // namespace

Core::CCharString CAudioPluginSkinGUI::GetGlobalOrDefaultSkin() const
{
    IAudioPluginDefaultSettings* settings = m_Connections.GetDefaultSettings();
    if (settings == nullptr)
        return m_SkinFilePath;
    Core::CCharString global = Adopt(settings->GetSkinFile());
    if (Exists(global))
        return global;
    return Adopt(settings->GetDefaultSkinFile());
}

bool CAudioPluginSkinGUI::IsTrustedSkinFile(const char* path) const
{
    if (path == nullptr || path[0] == '\0')
        return false;
    Core::CCharString normalized(path);
    System::NormalizePath(normalized);
    if (const IAudioPluginDataPath* paths = m_Connections.GetFilePaths())
    {
        if (IsInsideFolder(normalized, paths->GetFactorySkinsFolderPath()) ||
            IsInsideFolder(normalized, paths->GetUserSkinsFolderPath()))
            return true;
    }
    else if (IsInsideFolder(normalized, m_DataFolder))
        return true;
    if (IAudioPluginDefaultSettings* settings = m_Connections.GetDefaultSettings())
    {
        // The global skin is the user's own choice in the preferences.
        Core::CCharString global = Adopt(settings->GetSkinFile());
        System::NormalizePath(global);
        if (!global.IsEmpty() && global == normalized)
            return true;
    }
    return false;
}

bool CAudioPluginSkinGUI::SetZoom(double zoom)
{
    if (zoom == m_Zoom)
        return false;
    m_Zoom = zoom;
    TakeValuesSnapshot();
    RequestSkinReload();
    return true;
}

bool CAudioPluginSkinGUI::LoadSkin()
{
    if (m_SkinFilePath.IsEmpty() || m_UseGlobalSkin || !Exists(m_SkinFilePath))
    {
        m_SkinFilePath = GetGlobalOrDefaultSkin();
        m_UseGlobalSkin = true;
    }
    bool loaded = TryLoadSkin(m_pParentView);
    // Only a file the user picked in the dialog becomes the global skin, never a
    // fallback that loaded after a failure.
    bool userPicked = false;
    if (!loaded)
    {
        AppEngine::ShowErrorMessageBox(m_pParentView, kLoadFailedText, kErrorTitle);
        loaded = userPicked = ChooseSkinFile();
    }
    if (!loaded && !m_UseGlobalSkin)
    {
        m_UseGlobalSkin = true;
        m_SkinFilePath = GetGlobalOrDefaultSkin();
        loaded = TryLoadSkin(m_pParentView);
    }
    if (!loaded)
    {
        if (IAudioPluginDefaultSettings* settings = m_Connections.GetDefaultSettings())
            m_SkinFilePath = Adopt(settings->GetDefaultSkinFile());
        loaded = TryLoadSkin(m_pParentView);
        if (!loaded)
        {
            AppEngine::ShowErrorMessageBox(m_pParentView, kDefaultFailedText, kErrorTitle);
            TakeStateSnapshot();
            return false;
        }
    }
    if (m_UseGlobalSkin && userPicked)
    {
        IAudioPluginDefaultSettings* settings = m_Connections.GetDefaultSettings();
        if (settings != nullptr && GetGlobalOrDefaultSkin() != m_SkinFilePath)
        {
            settings->SetSkinFile(m_SkinFilePath);
            settings->Save();
        }
    }
    TakeStateSnapshot();
    return true;
}

bool CAudioPluginSkinGUI::TryLoadSkin(void* parent)
{
    m_SkinReady = false;
    const double scale = m_Zoom * m_HostScale;
    bool result = true;
    if (m_ForceReload || !m_SkinWidget.IsLoaded(m_SkinFilePath, scale))
    {
        m_ForceReload = false;
        m_SkinWidget.UnloadSkin();
        DestroyExposedObjects();
        SetSkinDefines();
        SetSkinAllowedFolders();
        AppEngine::ISkinModelExposure* required = m_SkinWidget.PreParse(m_SkinFilePath);
        result = required != nullptr;
        if (result)
        {
            ExposeEditorObjects(m_SkinWidget.GetSkinData().GetSkinModel(), *required);
            void* view = m_SkinWidget.GetNativeObject();
            void* scaleView = view != nullptr ? GUI::GetParentNativeView(view) : parent;
            m_SkinWidget.SetDeviceScale(GUI::GetWindowScaleFactor(scaleView));
            result = m_SkinWidget.LoadSkinFile(m_SkinFilePath, scale);
        }
    }
    if (result && m_SkinWidget.GetNativeObject() == nullptr)
        result = parent != nullptr && m_SkinWidget.Attach(parent);
    m_SkinReady = true;
    if (m_SizeChangePending && HasView() && !m_SizeNotifyBlocked)
    {
        m_SizeNotifyBlocked = false;
        m_ResizeEvent.Notify();
        m_SizeChangePending = false;
    }
    return result;
}

bool CAudioPluginSkinGUI::ChooseSkinFile()
{
    for (;;)
    {
        GUI::Dialogs::CFileOpenDialog dialog;
        dialog.SetTitle(m_UseGlobalSkin ? "Choose global skin" : "Choose skin for current preset");
        dialog.SetFileTypes("Skin Files (*.xml)", "*.xml");
        if (Exists(m_SkinFilePath))
            dialog.SetInitialFile(m_SkinFilePath);
        char* chosen = nullptr;
        if (!dialog.Show(nullptr, &chosen) || chosen == nullptr)
        {
            delete[] chosen;
            return false;
        }
        m_SkinFilePath = Adopt(chosen);
        if (TryLoadSkin(m_pParentView))
            return true;
        AppEngine::ShowErrorMessageBox(m_pParentView, kChosenFailedText, kErrorTitle);
    }
}

void CAudioPluginSkinGUI::SetSkinDefines()
{
    AppEngine::CSkinModelFactory& factory = m_SkinWidget.GetLoader().GetHandler().GetModelFactory();
    Containers::CNamedAttributes defines;
    SetPluginSkinVariables(m_Connections, defines);
    for (const Containers::CNamedAttributes* source : {&defines, &m_Defines})
    {
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(source->CreateNamesIterator());
        std::unique_ptr<Containers::IConstValueIterator<const char*>> values(source->CreateValuesIterator());
        if (names == nullptr || values == nullptr)
            continue;
        for (names->First(), values->First(); !names->IsEnd() && !values->IsEnd(); names->Next(), values->Next())
            factory.SetVariable(names->GetCurrent(), values->GetCurrent());
    }
}

void CAudioPluginSkinGUI::SetSkinAllowedFolders()
{
    AppEngine::CSkinModelFactory& factory = m_SkinWidget.GetLoader().GetHandler().GetModelFactory();
    const AppEngine::CActionTypeRegistry::Entry* entry = factory.FindActionType("LoadURL");
    auto* loadURL =
        entry != nullptr ? dynamic_cast<AppEngine::ModelActions::CLoadURLActionFactory*>(entry->factory) : nullptr;
    if (loadURL == nullptr)
        return;
    std::vector<std::string> folders;
    const Core::CCharString skinFolder = Adopt(System::GetDirectoryPath(m_SkinFilePath));
    if (!skinFolder.IsEmpty())
        folders.emplace_back(skinFolder.GetString());
    if (const IAudioPluginDataPath* paths = m_Connections.GetFilePaths())
        if (paths->GetUserFolderPath() != nullptr && paths->GetUserFolderPath()[0] != '\0')
            folders.emplace_back(paths->GetUserFolderPath());
    loadURL->SetAllowedFolders(folders);
}

void CAudioPluginSkinGUI::SetSkinFile(const char* path)
{
    Core::CCharString normalized(path);
    System::NormalizePath(normalized);
    if (normalized == m_SkinFilePath)
        return;
    m_SkinFilePath = path;
    m_UseGlobalSkin = false;
    TakeValuesSnapshot();
    SetChanged(true);
    if (Serialization::IHistoryManager* history = m_Connections.GetHistoryManager())
        history->SaveState();
}

void CAudioPluginSkinGUI::SelectSkinFile(const char* path)
{
    m_SkinFilePath = path;
    m_UseGlobalSkin = false;
    if (!LoadSkin())
        return;
    SetChanged(true);
    if (Serialization::IHistoryManager* history = m_Connections.GetHistoryManager())
        history->SaveState();
}

void CAudioPluginSkinGUI::ChooseSkinForPreset()
{
    const Core::CCharString previousPath = m_SkinFilePath;
    const bool previousGlobal = m_UseGlobalSkin;
    m_UseGlobalSkin = false;
    if (!ChooseSkinFile())
    {
        if (m_SkinFilePath == previousPath)
        {
            m_UseGlobalSkin = previousGlobal;
            TakeValuesSnapshot();
            return;
        }
        m_SkinFilePath = previousPath;
        const bool loaded = LoadSkin();
        m_UseGlobalSkin = loaded ? false : previousGlobal;
        TakeValuesSnapshot();
        if (!loaded)
            return;
    }
    SetChanged(true);
    Serialization::IHistoryManager* history = m_Connections.GetHistoryManager();
    if (history != nullptr && !history->IsRestoring())
        history->SaveState();
}

void CAudioPluginSkinGUI::UseGlobalSkin()
{
    if (m_UseGlobalSkin)
        return;
    m_UseGlobalSkin = true;
    const Core::CCharString previous = m_SkinFilePath;
    m_SkinFilePath = GetGlobalOrDefaultSkin();
    if (m_SkinFilePath == previous)
    {
        TakeValuesSnapshot();
        return;
    }
    LoadSkin();
    SetChanged(true);
    Serialization::IHistoryManager* history = m_Connections.GetHistoryManager();
    if (history != nullptr && !history->IsRestoring())
        history->SaveState();
}

void CAudioPluginSkinGUI::SaveAsGlobalSkin()
{
    IAudioPluginDefaultSettings* settings = m_Connections.GetDefaultSettings();
    if (settings == nullptr)
        return;
    SetChanged(!m_UseGlobalSkin);
    m_UseGlobalSkin = true;
    TakeValuesSnapshot();
    if (Adopt(settings->GetSkinFile()) != m_SkinFilePath)
    {
        settings->SetSkinFile(m_SkinFilePath);
        settings->Save();
    }
}

std::int32_t CAudioPluginSkinGUI::ScanSkinsFolder(const char* path, SkinFolder& folder, bool withSubFolders)
{
    std::int32_t count = 0;
    System::CSortedDirectoryWalker walker(path, 0);
    for (walker.First(); !walker.IsEnd(); walker.Next())
    {
        const char* entry = walker.GetCurrent();
        if (entry == nullptr)
            continue;
        Core::CCharString full(path);
        System::AppendPathComponent(full, entry);
        const Core::CCharString name = DisplayName(entry);
        if (walker.IsCurrentDirectory() && withSubFolders)
        {
            if (std::string(entry) == "." || std::string(entry) == "..")
                continue;
            SkinFolder sub(name);
            const std::int32_t found = ScanSkinsFolder(full, sub, false);
            if (found > 1)
            {
                const std::int32_t at = folder.GetSubFolders().GetCount();
                folder.SetSubFolderCount(at + 1);
                folder.GetSubFolder(at) = sub;
            }
            else if (found == 1)
            {
                // A skin alone in its folder shows under the folder's name.
                AppendFile(folder, SkinFile{name, sub.GetItem(0).path});
            }
            count += found;
            continue;
        }
        if (HasSkinExtension(entry))
        {
            AppendFile(folder, SkinFile{name, full});
            ++count;
        }
    }
    return count;
}

} // namespace Corvel::Audio::Plugin
