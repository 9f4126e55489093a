#pragma once

namespace Corvel::Audio::Plugin {

// Where a plug-in finds its read-only resources (inside its bundle), the user's own
// skins and presets, and its preferences file. Every answer is an absolute path,
// never null; folders end with '/', files do not. Immutable: any thread may ask.
class IAudioPluginDataPath
{
public:
    virtual const char* GetModelFilePath() const = 0;
    virtual const char* GetSharedModelFilePath() const = 0;
    virtual const char* GetGlobalModelFilePath() const = 0;
    virtual const char* GetManualFilePath() const = 0;
    virtual const char* GetAboutFilePath() const = 0;
    virtual const char* GetDefaultSkinFilePath() const = 0;
    // The resources root itself, without a trailing '/'.
    virtual const char* GetComponentFolderPath() const = 0;
    virtual const char* GetFactoryPresetsFolderPath() const = 0;
    virtual const char* GetFactorySkinsFolderPath() const = 0;
    virtual const char* GetLegalFolderPath() const = 0;
    virtual const char* GetPreferencesFilePath() const = 0;
    virtual const char* GetPreferencesFolderPath() const = 0;
    // Empty (with the two below) when the user has no documents folder.
    virtual const char* GetUserFolderPath() const = 0;
    virtual const char* GetUserPresetsFolderPath() const = 0;
    virtual const char* GetUserSkinsFolderPath() const = 0;
    // Tells plug-ins sharing a process apart.
    virtual const char* GetUniqueName() const = 0;
    virtual ~IAudioPluginDataPath() = default;
};

} // namespace Corvel::Audio::Plugin
