#pragma once

#include "Audio/Plugin/IAudioPluginDataPath.h"
#include "Core/CCharString.h"

namespace Corvel::Audio::Plugin {

// Holds the paths that the concrete layouts compute at construction; every path is
// empty until one of them fills it, and none changes afterwards.
class CAudioPluginFilePathsBase : public virtual IAudioPluginDataPath
{
public:
    CAudioPluginFilePathsBase(const CAudioPluginFilePathsBase&) = delete;
    CAudioPluginFilePathsBase& operator=(const CAudioPluginFilePathsBase&) = delete;
    ~CAudioPluginFilePathsBase() override;

    const char* GetModelFilePath() const override;
    const char* GetSharedModelFilePath() const override;
    const char* GetGlobalModelFilePath() const override;
    const char* GetManualFilePath() const override;
    const char* GetAboutFilePath() const override;
    const char* GetDefaultSkinFilePath() const override;
    const char* GetComponentFolderPath() const override;
    const char* GetFactoryPresetsFolderPath() const override;
    const char* GetFactorySkinsFolderPath() const override;
    const char* GetLegalFolderPath() const override;
    const char* GetPreferencesFilePath() const override;
    const char* GetPreferencesFolderPath() const override;
    const char* GetUserFolderPath() const override;
    const char* GetUserPresetsFolderPath() const override;
    const char* GetUserSkinsFolderPath() const override;
    const char* GetUniqueName() const override;

protected:
    CAudioPluginFilePathsBase();

    // The resources root and the ten paths inside it.
    void SetResourcesRoot(const Core::CCharString& root);
    // The user folder given with the package name already appended, or empty: normalised
    // with a trailing '/', then its skins and presets folders; with create, all three are
    // made, the user folder with its missing parents.
    void SetUserFolder(const Core::CCharString& folder, bool create);
    // The preferences folder and the preferences file inside it (both empty without a
    // folder); nothing is created.
    void SetPreferencesFolder(const Core::CCharString& folder);
    // Joins three names with '_'.
    void SetUniqueName(const char* first, const char* second, const char* third);

private:
    Core::CCharString m_ModelFile;
    Core::CCharString m_SharedModelFile;
    Core::CCharString m_GlobalModelFile;
    Core::CCharString m_ManualFile;
    Core::CCharString m_AboutFile;
    Core::CCharString m_DefaultSkinFile;
    Core::CCharString m_ComponentFolder;
    Core::CCharString m_FactoryPresetsFolder;
    Core::CCharString m_FactorySkinsFolder;
    Core::CCharString m_LegalFolder;
    Core::CCharString m_PreferencesFile;
    Core::CCharString m_PreferencesFolder;
    Core::CCharString m_UserFolder;
    Core::CCharString m_UserPresetsFolder;
    Core::CCharString m_UserSkinsFolder;
    Core::CCharString m_UniqueName;
};

} // namespace Corvel::Audio::Plugin
