/*
 * Gives tests a set of plug-in file paths built from two folders, and a helper that puts a text
 * file at such a path. The paths are joined once in the constructor and handed out as C strings;
 * nothing here touches the disk until WriteTextFile is called.
 */
#pragma once

#include <fstream>
#include <string>

#include "Audio/Plugin/IAudioPluginDataPath.h"

namespace Corvel::Audio::Plugin::TestSupport
{

// The folders of one test plug-in: its model documents under <root>/Model/, its
// preferences folder <preferences>/ and its user folder <root>/User/.
class CModelFilePaths : public IAudioPluginDataPath
{
public:
    // Pass both folders without a trailing slash, since the separators are added here: preferences
    // "/t/Prefs" gives "/t/Prefs/" and "/t/Prefs/global.pref". The root itself is kept as passed.
    CModelFilePaths(const std::string& root, const std::string& preferences)
        : m_Root(root), m_Model(root + "/Model/model.model"), m_Shared(root + "/Model/shared.model"),
          m_Global(root + "/Model/global.model"), m_Preferences(preferences + "/"),
          m_PreferencesFile(preferences + "/global.pref"), m_User(root + "/User/")
    {
    }

    // The pointer refers to a member string, so it must not be used after this object is gone.
    const char* GetModelFilePath() const override { return m_Model.c_str(); }
    const char* GetSharedModelFilePath() const override { return m_Shared.c_str(); }
    const char* GetGlobalModelFilePath() const override { return m_Global.c_str(); }
    const char* GetManualFilePath() const override { return ""; }
    const char* GetAboutFilePath() const override { return ""; }
    const char* GetDefaultSkinFilePath() const override { return ""; }
    const char* GetComponentFolderPath() const override { return m_Root.c_str(); }
    const char* GetFactoryPresetsFolderPath() const override { return ""; }
    const char* GetFactorySkinsFolderPath() const override { return ""; }
    const char* GetLegalFolderPath() const override { return ""; }
    const char* GetPreferencesFilePath() const override { return m_PreferencesFile.c_str(); }
    const char* GetPreferencesFolderPath() const override { return m_Preferences.c_str(); }
    const char* GetUserFolderPath() const override { return m_User.c_str(); }
    const char* GetUserPresetsFolderPath() const override { return ""; }
    const char* GetUserSkinsFolderPath() const override { return ""; }
    const char* GetUniqueName() const override { return "Test_Model_"; }

private:
    std::string m_Root;
    std::string m_Model;
    std::string m_Shared;
    std::string m_Global;
    std::string m_Preferences;
    std::string m_PreferencesFile;
    std::string m_User;
};

inline void WriteTextFile(const std::string& path, const std::string& text)
{
    // The folder must exist, because a stream creates no folders and a failed open is not reported
    // here. The temporary stream closes at the end of the statement, so the text is written out
    // before the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

} // namespace Corvel::Audio::Plugin::TestSupport
