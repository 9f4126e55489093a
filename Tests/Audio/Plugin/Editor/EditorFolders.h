#pragma once
// Temporary resources, user and preferences folders for an editor, with the file paths
// and the default settings (the preferences file) over them.

#include "Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Audio/Plugin/CAudioPluginFilePathsBase.h"
#include "Audio/Plugin/CGUIConnections.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace Corvel::Test
{

// A skin of 120 x 60 with one persistent parameter, whose object is rebuilt at each load.
inline constexpr char kProbeSkin[] =
    R"(<SKIN background_color="#304050" width="120" height="60" show_messages="false">
  <PARAM id="probe" min="0" max="10" default="0" persistent="true"/>
  <REQUIRED_OBJECTS object_ids="probe"/>
</SKIN>)";
inline constexpr char kBrokenSkin[] = R"(<SKIN width="120" height="60" show_messages="false"><BUTTON)";

class CEditorFilePaths : public Audio::Plugin::CAudioPluginFilePathsBase
{
public:
    CEditorFilePaths(const std::string& resources, const std::string& user, const std::string& preferences)
    {
        SetResourcesRoot(resources.c_str());
        SetUserFolder(user.c_str(), true);
        SetPreferencesFolder(preferences.c_str());
    }
};

// res/ (factory skins, default skin), user/ (user skins) and prefs/ under a fresh folder,
// removed afterwards.
class CEditorFolders
{
public:
    explicit CEditorFolders(const char* name = "editor")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvel-editor-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "no temporary folder";
        m_Root = pattern + "/" + name;
        m_Base = pattern;
        std::filesystem::create_directories(m_Root + "/res/Skins");
        std::filesystem::create_directories(m_Root + "/prefs");
        m_pPaths = std::make_unique<CEditorFilePaths>(m_Root + "/res", m_Root + "/user", m_Root + "/prefs");
        m_pSettings = std::make_unique<Audio::Plugin::CAudioPluginDefaultSettings>(m_pPaths.get());
        Write(DefaultSkin(), kProbeSkin);
    }
    ~CEditorFolders()
    {
        m_pSettings.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_Base, ignored);
    }
    CEditorFolders(const CEditorFolders&) = delete;
    CEditorFolders& operator=(const CEditorFolders&) = delete;

    static void Write(const std::string& path, const char* text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    }

    std::string DefaultSkin() const { return m_pPaths->GetDefaultSkinFilePath(); }
    std::string FactorySkins() const { return m_pPaths->GetFactorySkinsFolderPath(); }
    std::string UserSkins() const { return m_pPaths->GetUserSkinsFolderPath(); }
    std::string Root() const { return m_Root; }
    Audio::Plugin::CAudioPluginDefaultSettings& Settings() { return *m_pSettings; }
    std::string GlobalSkin() const
    {
        char* text = m_pSettings->GetSkinFile();
        const std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }
    // The links of a plug-in that has only these folders and settings.
    Audio::Plugin::CGUIConnections Connections()
    {
        Audio::Plugin::CGUIConnections connections;
        connections.SetFilePaths(m_pPaths.get());
        connections.SetDefaultSettings(m_pSettings.get());
        return connections;
    }
    // A core's links with its skins and preferences in these folders.
    Audio::Plugin::CGUIConnections ConnectionsOver(const Audio::Plugin::CGUIConnections& core)
    {
        Audio::Plugin::CGUIConnections connections;
        connections.CopyFrom(&core);
        connections.SetFilePaths(m_pPaths.get());
        connections.SetDefaultSettings(m_pSettings.get());
        return connections;
    }

private:
    std::string m_Base;
    std::string m_Root;
    std::unique_ptr<CEditorFilePaths> m_pPaths;
    std::unique_ptr<Audio::Plugin::CAudioPluginDefaultSettings> m_pSettings;
};

// HOME in a folder of the test's own for as long as it lives: a plug-in core keeps its
// user folders there.
class CHomeScope
{
public:
    explicit CHomeScope(const std::string& home)
    {
        if (const char* saved = std::getenv("HOME"))
            m_Saved = saved;
        std::filesystem::create_directories(home);
        setenv("HOME", home.c_str(), 1);
    }
    ~CHomeScope()
    {
        if (m_Saved.empty())
            unsetenv("HOME");
        else
            setenv("HOME", m_Saved.c_str(), 1);
    }
    CHomeScope(const CHomeScope&) = delete;
    CHomeScope& operator=(const CHomeScope&) = delete;

private:
    std::string m_Saved;
};

} // namespace Corvel::Test
