/*
 * Maps key text to one reference-counted configuration and ties each holder object to one count in
 * it. A holder's constructor derives the key and acquires, building the configuration when the key
 * is new; its destructor releases with the same stored key, and a count of zero destroys the
 * configuration. Listeners hang on the entry rather than on a holder. Acquires, releases, lookups
 * and notifications go through one registry object and its lock, so they do not interleave between
 * threads.
 */
#include "Audio/Plugin/CSharedAudioPluginConfigHolder.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "Audio/Plugin/CSharedAudioPluginFilePaths.h"
#include "Audio/Plugin/CSharedAudioPluginFilePathsNoCreate.h"
#include "Audio/Plugin/CSharedExternalAudioPluginFilePaths.h"
#include "Audio/Plugin/IPackageInfo.h"
#include "Audio/Plugin/TAudioPluginConfig.h"
#include "Core/CEventProvider.h"
#include "System/CCriticalSection.h"
#include "System/CScopedLock.h"

namespace Corvel::Audio::Plugin
{

namespace
{

// One configuration of the registry with the holders that share it.
struct CConfigEntry
{
    Core::CEventProvider events;
    std::unique_ptr<IAudioPluginStaticSettings> config;
    std::int32_t references = 0;
};

// The process-wide registry of shared configurations, by exact key text. The lock is
// held for a whole acquire or release, building or destroying a configuration and
// notifying the entry included.
class CConfigRegistry
{
public:
    CConfigRegistry()
    {
        m_Entries.max_load_factor(1.0f);
        m_Entries.rehash(16);
    }

    // Package information and flags matter only when the key is new. If the first holder passes
    // flags 0 and a second passes 4 for the same key, the second gets the existing folder-creating
    // configuration and the count becomes 2.
    IAudioPluginStaticSettings* Acquire(const std::string& key, const IPackageInfo* packageInfo,
                                        std::int32_t flags)
    {
        System::CScopedLock lock(m_Lock);
        auto found = m_Entries.find(key);
        if (found != m_Entries.end())
        {
            CConfigEntry& entry = *found->second;
            ++entry.references;
            entry.events.Notify();
            return entry.config.get();
        }
        // The entry goes into the map only once its configuration is built, so an exception from
        // MakeConfig leaves no half-made entry behind. Nobody can be connected to it yet, hence no
        // notification.
        auto entry = std::make_unique<CConfigEntry>();
        entry->config = MakeConfig(packageInfo, flags);
        entry->references = 1;
        IAudioPluginStaticSettings* config = entry->config.get();
        m_Entries.emplace(key, std::move(entry));
        return config;
    }

    void Release(const std::string& key)
    {
        System::CScopedLock lock(m_Lock);
        auto found = m_Entries.find(key);
        if (found == m_Entries.end())
            return;
        // At count 1 the entry is moved out of the map before listeners run, and this local keeps
        // it alive until they have. Declared after the lock, it is destroyed before the lock is
        // let go.
        std::unique_ptr<CConfigEntry> entry;
        if (found->second->references == 1)
        {
            entry = std::move(found->second);
            m_Entries.erase(found);
        }
        // The iterator is invalid after the erase, so the last release works through the moved
        // entry. From 2 the count drops to 1 and the entry stays; from 1 it drops to 0.
        CConfigEntry& current = entry != nullptr ? *entry : *found->second;
        --current.references;
        current.events.Notify();
        // The last holder's release destroys the configuration, then the entry, here.
        if (entry != nullptr)
            entry->config.reset();
    }

    std::int32_t GetReferenceCount(const std::string& key)
    {
        System::CScopedLock lock(m_Lock);
        auto found = m_Entries.find(key);
        return found != m_Entries.end() ? found->second->references : 0;
    }

    bool Connect(const std::string& key, Core::ICommand& command)
    {
        System::CScopedLock lock(m_Lock);
        auto found = m_Entries.find(key);
        if (found == m_Entries.end())
            return false;
        // The connection ends with the entry: a configuration built later under the same key
        // starts without listeners.
        found->second->events.Connect(command);
        return true;
    }

    void Disconnect(const std::string& key, Core::ICommand& command)
    {
        System::CScopedLock lock(m_Lock);
        auto found = m_Entries.find(key);
        if (found != m_Entries.end())
            found->second->events.DisconnectAll(&command);
    }

private:
    static std::unique_ptr<IAudioPluginStaticSettings> MakeConfig(const IPackageInfo* packageInfo,
                                                                  std::int32_t flags)
    {
        // The external bit wins: flags 6, with both bits set, give the external paths.
        if ((flags & CSharedAudioPluginConfigHolder::kExternalPaths) != 0)
            return std::make_unique<TAudioPluginConfig<CSharedExternalAudioPluginFilePaths>>(packageInfo, true);
        if ((flags & CSharedAudioPluginConfigHolder::kNoFolders) != 0)
            return std::make_unique<TAudioPluginConfig<CSharedAudioPluginFilePathsNoCreate>>(packageInfo);
        return std::make_unique<TAudioPluginConfig<CSharedAudioPluginFilePaths>>(packageInfo, true);
    }

    System::CCriticalSection m_Lock;
    std::unordered_map<std::string, std::unique_ptr<CConfigEntry>> m_Entries;
};

CConfigRegistry& GetRegistry()
{
    static CConfigRegistry s_Registry;
    return s_Registry;
}

// Made when the module loads, so that its destruction at exit comes after every
// holder made by other static objects' users has gone.
[[maybe_unused]] CConfigRegistry& s_RegistryAtLoad = GetRegistry();

// Joins product and package, so "Synth" and "Reverb" give "Synth/Reverb"; the maker's name takes
// no part. Both names must be non-null.
std::string MakeKey(const IPackageInfo* packageInfo)
{
    if (packageInfo == nullptr)
        return std::string();
    std::string key = packageInfo->GetPackageName();
    key += '/';
    key += packageInfo->GetSubPackageName();
    return key;
}

} // namespace

CSharedAudioPluginConfigHolder::CSharedAudioPluginConfigHolder(const IPackageInfo* packageInfo,
                                                               std::int32_t flags)
    : m_Key(MakeKey(packageInfo).c_str())
{
    m_pConfig = GetRegistry().Acquire(m_Key.GetString(), packageInfo, flags);
}

CSharedAudioPluginConfigHolder::~CSharedAudioPluginConfigHolder()
{
    // Cleared first, because the release may destroy the configuration it points to.
    m_pConfig = nullptr;
    GetRegistry().Release(m_Key.GetString());
}

std::int32_t CSharedAudioPluginConfigHolder::GetReferenceCount(const char* key)
{
    return GetRegistry().GetReferenceCount(key != nullptr ? key : "");
}

bool CSharedAudioPluginConfigHolder::ConnectEntryListener(const char* key, Core::ICommand& command)
{
    return GetRegistry().Connect(key != nullptr ? key : "", command);
}

void CSharedAudioPluginConfigHolder::DisconnectEntryListener(const char* key, Core::ICommand& command)
{
    GetRegistry().Disconnect(key != nullptr ? key : "", command);
}

} // namespace Corvel::Audio::Plugin
