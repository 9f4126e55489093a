#pragma once

#include <utility>

#include "Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Audio/Plugin/IAudioPluginStaticSettings.h"
#include "System/CCriticalSection.h"
#include "System/CScopedLock.h"

namespace Corvel::Audio::Plugin {

// Static settings over one file-paths layout: the paths, the default settings built over
// them, and whether the preferences were loaded. Destroys the settings before the paths
// they point at.
template <class FilePaths>
class TAudioPluginConfig : public virtual IAudioPluginStaticSettings
{
public:
    // The arguments build the file paths (package information first).
    template <class... Args>
    explicit TAudioPluginConfig(Args&&... args)
        : m_FilePaths(std::forward<Args>(args)...), m_DefaultSettings(&m_FilePaths)
    {
    }
    TAudioPluginConfig(const TAudioPluginConfig&) = delete;
    TAudioPluginConfig& operator=(const TAudioPluginConfig&) = delete;
    ~TAudioPluginConfig() override = default;

    void Init(const ParamInfos& inputs, const ParamInfos& outputs) override
    {
        System::CScopedLock lock(m_InitLock);
        if (m_Loaded)
            return;
        m_DefaultSettings.SetParamInfos(inputs, outputs);
        m_DefaultSettings.Load();
        m_Loaded = true;
    }

    CAudioPluginDefaultSettings& GetDefaultSettings() override { return m_DefaultSettings; }

    const IAudioPluginDataPath& GetFilePaths() const override { return m_FilePaths; }

private:
    FilePaths m_FilePaths;
    CAudioPluginDefaultSettings m_DefaultSettings;
    System::CCriticalSection m_InitLock;
    bool m_Loaded = false;
};

} // namespace Corvel::Audio::Plugin
