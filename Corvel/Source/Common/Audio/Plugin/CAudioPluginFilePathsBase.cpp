#include "Audio/Plugin/CAudioPluginFilePathsBase.h"

#include "System/FileHelpers.h"
#include "System/PathHelpers.h"

namespace Corvel::Audio::Plugin {

namespace {

// root/first[/second], with a trailing '/' when asked.
void SetPath(Core::CCharString& target, const Core::CCharString& root, const char* first, const char* second,
             bool folder)
{
    target = root;
    System::AppendPathComponent(target, first);
    if (second)
        System::AppendPathComponent(target, second);
    if (folder)
        System::EnsureTrailingSlash(target);
}

} // namespace

CAudioPluginFilePathsBase::CAudioPluginFilePathsBase() = default;

CAudioPluginFilePathsBase::~CAudioPluginFilePathsBase() = default;

void CAudioPluginFilePathsBase::SetResourcesRoot(const Core::CCharString& root)
{
    SetPath(m_ModelFile, root, "Model", "model.model", false);
    SetPath(m_SharedModelFile, root, "Model", "shared.model", false);
    SetPath(m_GlobalModelFile, root, "Model", "global.model", false);
    SetPath(m_ManualFile, root, "manual.pdf", nullptr, false);
    SetPath(m_AboutFile, root, "About", "about.xml", false);
    SetPath(m_DefaultSkinFile, root, "Skins", "default.xml", false);
    m_ComponentFolder = root;
    SetPath(m_FactoryPresetsFolder, root, "Presets", nullptr, true);
    SetPath(m_FactorySkinsFolder, root, "Skins", nullptr, true);
    SetPath(m_LegalFolder, root, "Legal", nullptr, true);
}

void CAudioPluginFilePathsBase::SetUserFolder(const Core::CCharString& folder, bool create)
{
    if (folder.IsEmpty())
    {
        m_UserFolder.Clear();
        m_UserSkinsFolder.Clear();
        m_UserPresetsFolder.Clear();
        return;
    }
    m_UserFolder = folder;
    System::NormalizePath(m_UserFolder);
    System::EnsureTrailingSlash(m_UserFolder);
    SetPath(m_UserSkinsFolder, m_UserFolder, "Skins", nullptr, true);
    SetPath(m_UserPresetsFolder, m_UserFolder, "Presets", nullptr, true);
    if (create)
    {
        // A component's folder lies below a "Components" folder that may not exist yet.
        System::CreateDirectoryRecursive(m_UserFolder.GetString());
        System::CreateDirectory(m_UserSkinsFolder.GetString());
        System::CreateDirectory(m_UserPresetsFolder.GetString());
    }
}

void CAudioPluginFilePathsBase::SetPreferencesFolder(const Core::CCharString& folder)
{
    // Without a preferences folder there is no file: a bare "global.pref" would land in
    // whatever the current folder happens to be.
    if (folder.IsEmpty())
    {
        m_PreferencesFile.Clear();
        m_PreferencesFolder.Clear();
        return;
    }
    SetPath(m_PreferencesFile, folder, "global.pref", nullptr, false);
    m_PreferencesFolder = folder;
    System::EnsureTrailingSlash(m_PreferencesFolder);
}

void CAudioPluginFilePathsBase::SetUniqueName(const char* first, const char* second, const char* third)
{
    m_UniqueName = first;
    m_UniqueName.Append("_");
    m_UniqueName.Append(second);
    m_UniqueName.Append("_");
    m_UniqueName.Append(third);
}

const char* CAudioPluginFilePathsBase::GetModelFilePath() const
{
    return m_ModelFile.GetString();
}

const char* CAudioPluginFilePathsBase::GetSharedModelFilePath() const
{
    return m_SharedModelFile.GetString();
}

const char* CAudioPluginFilePathsBase::GetGlobalModelFilePath() const
{
    return m_GlobalModelFile.GetString();
}

const char* CAudioPluginFilePathsBase::GetManualFilePath() const
{
    return m_ManualFile.GetString();
}

const char* CAudioPluginFilePathsBase::GetAboutFilePath() const
{
    return m_AboutFile.GetString();
}

const char* CAudioPluginFilePathsBase::GetDefaultSkinFilePath() const
{
    return m_DefaultSkinFile.GetString();
}

const char* CAudioPluginFilePathsBase::GetComponentFolderPath() const
{
    return m_ComponentFolder.GetString();
}

const char* CAudioPluginFilePathsBase::GetFactoryPresetsFolderPath() const
{
    return m_FactoryPresetsFolder.GetString();
}

const char* CAudioPluginFilePathsBase::GetFactorySkinsFolderPath() const
{
    return m_FactorySkinsFolder.GetString();
}

const char* CAudioPluginFilePathsBase::GetLegalFolderPath() const
{
    return m_LegalFolder.GetString();
}

const char* CAudioPluginFilePathsBase::GetPreferencesFilePath() const
{
    return m_PreferencesFile.GetString();
}

const char* CAudioPluginFilePathsBase::GetPreferencesFolderPath() const
{
    return m_PreferencesFolder.GetString();
}

const char* CAudioPluginFilePathsBase::GetUserFolderPath() const
{
    return m_UserFolder.GetString();
}

const char* CAudioPluginFilePathsBase::GetUserPresetsFolderPath() const
{
    return m_UserPresetsFolder.GetString();
}

const char* CAudioPluginFilePathsBase::GetUserSkinsFolderPath() const
{
    return m_UserSkinsFolder.GetString();
}

const char* CAudioPluginFilePathsBase::GetUniqueName() const
{
    return m_UniqueName.GetString();
}

} // namespace Corvel::Audio::Plugin
