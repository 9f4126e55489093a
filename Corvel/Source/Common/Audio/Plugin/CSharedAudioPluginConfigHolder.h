#pragma once

#include <cstdint>

#include "Core/CCharString.h"

namespace Corvel::Core
{
class ICommand;
}

namespace Corvel::Audio::Plugin
{

class IAudioPluginStaticSettings;
class IPackageInfo;

// A share of the configuration (file paths, default settings and preferences file)
// that every instance of one built-in plug-in uses in one process. Holders of one key
// ("product/package") share one configuration in a process-wide registry; the first
// holder builds it, the last one destroys it.
class CSharedAudioPluginConfigHolder
{
public:
    // Bits of the flags: the kind of file paths the configuration is built over.
    static constexpr std::int32_t kExternalPaths = 2;
    static constexpr std::int32_t kNoFolders = 4;

    // Without package information the key is empty, and still has a configuration.
    CSharedAudioPluginConfigHolder(const IPackageInfo* packageInfo, std::int32_t flags);
    CSharedAudioPluginConfigHolder(const CSharedAudioPluginConfigHolder&) = delete;
    CSharedAudioPluginConfigHolder& operator=(const CSharedAudioPluginConfigHolder&) = delete;
    virtual ~CSharedAudioPluginConfigHolder();

    const char* GetKey() const { return m_Key.GetString(); }
    // The shared configuration; null once released.
    IAudioPluginStaticSettings* GetSharedConfig() const { return m_pConfig; }

    // How many holders share the configuration of the key; 0 when there is none.
    static std::int32_t GetReferenceCount(const char* key);
    // Runs the command, under the registry lock, after every acquire and release of the
    // key's configuration while it exists; false when the key has none. The command must
    // not acquire or release configurations; DisconnectEntryListener takes it off.
    static bool ConnectEntryListener(const char* key, Core::ICommand& command);
    static void DisconnectEntryListener(const char* key, Core::ICommand& command);

private:
    Core::CCharString m_Key;
    IAudioPluginStaticSettings* m_pConfig = nullptr;
};

} // namespace Corvel::Audio::Plugin
