#pragma once

#include "Core/CCharString.h"

#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace Corvel::Audio::PluginHost {

// Remembers where plug-in modules whose stored path no longer exists were found, so
// that the next slot naming the same path does not search the folders again. A
// least-recently-used map of at most GetMaxSize entries; every operation takes the
// cache's own mutex, so slots of several plug-in instances may share one cache.
// Main-thread use only (it allocates).
class CPluginRelocationCache
{
public:
    static constexpr std::size_t kDefaultMaxSize = 64;

    explicit CPluginRelocationCache(std::size_t maxSize = kDefaultMaxSize);
    CPluginRelocationCache(const CPluginRelocationCache&) = delete;
    CPluginRelocationCache& operator=(const CPluginRelocationCache&) = delete;
    ~CPluginRelocationCache();

    // When the stored path is known: found receives where the module was found, and
    // the entry becomes the most recent.
    bool Get(const char* storedPath, Core::CCharString& found);
    // A known path takes the new value; a new one is added as the most recent, and the
    // least recent entries beyond the maximum size (0: no limit) are dropped. Nothing when memory
    // runs out (the cache only saves searches).
    void Insert(const char* storedPath, const char* found);
    void Remove(const char* storedPath);
    void Clear();
    std::size_t GetSize() const;
    std::size_t GetMaxSize() const { return m_MaxSize; }

private:
    using Entry = std::pair<std::string, std::string>;
    using Entries = std::list<Entry>;

    void Prune();

    const std::size_t m_MaxSize;
    mutable std::mutex m_Mutex;
    // Least recent first.
    Entries m_Entries;
    std::unordered_map<std::string, Entries::iterator> m_Index;
};
} // namespace Corvel::Audio::PluginHost
