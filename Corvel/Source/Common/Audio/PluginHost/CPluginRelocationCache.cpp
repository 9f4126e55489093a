/*
 * Maps stored paths to found ones and drops the least recently used entry once the size limit is
 * passed. A list holds the pairs from oldest to newest use, and an index leads from a stored path
 * to its list node; both change together under one mutex. Running out of memory is absorbed: a
 * lookup then counts as a miss and a new entry is not kept.
 */
#include "Audio/PluginHost/CPluginRelocationCache.h"

#include <new>

namespace Corvel::Audio::PluginHost {

CPluginRelocationCache::CPluginRelocationCache(std::size_t maxSize)
    : m_MaxSize(maxSize)
{
}

CPluginRelocationCache::~CPluginRelocationCache() = default;

bool CPluginRelocationCache::Get(const char* storedPath, Core::CCharString& found)
{
    if (storedPath == nullptr)
        return false;
    try
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        const auto entry = m_Index.find(storedPath);
        if (entry == m_Index.end())
            return false;
        // A hit becomes the newest entry. Splicing moves the node without invalidating its
        // iterator, so the index needs no update.
        m_Entries.splice(m_Entries.end(), m_Entries, entry->second);
        found = entry->second->second.c_str();
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

void CPluginRelocationCache::Insert(const char* storedPath, const char* found)
{
    if (storedPath == nullptr || found == nullptr)
        return;
    try
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        std::string key(storedPath);
        const auto entry = m_Index.find(key);
        if (entry != m_Index.end())
        {
            entry->second->second = found;
            m_Entries.splice(m_Entries.end(), m_Entries, entry->second);
            return;
        }
        // The node goes in first because the index stores its iterator; if the index cannot grow,
        // the node is taken out again so that both hold the same keys.
        m_Entries.emplace_back(key, found);
        try
        {
            m_Index.emplace(std::move(key), std::prev(m_Entries.end()));
        }
        catch (const std::bad_alloc&)
        {
            m_Entries.pop_back();
            throw;
        }
        // With a limit of 2 and entries A and B, reading A and then inserting C drops B.
        Prune();
    }
    catch (const std::bad_alloc&)
    {
    }
}

void CPluginRelocationCache::Remove(const char* storedPath)
{
    if (storedPath == nullptr)
        return;
    try
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        const auto entry = m_Index.find(storedPath);
        if (entry == m_Index.end())
            return;
        // The index entry supplies the list iterator, so it is erased second.
        m_Entries.erase(entry->second);
        m_Index.erase(entry);
    }
    catch (const std::bad_alloc&)
    {
    }
}

void CPluginRelocationCache::Clear()
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_Index.clear();
    m_Entries.clear();
}

std::size_t CPluginRelocationCache::GetSize() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entries.size();
}

void CPluginRelocationCache::Prune()
{
    // A maximum of 0 means no limit.
    if (m_MaxSize == 0)
        return;
    while (m_Entries.size() > m_MaxSize)
    {
        // The key is read from the front node, so that node has to outlive this erase.
        m_Index.erase(m_Entries.front().first);
        m_Entries.pop_front();
    }
}

} // namespace Corvel::Audio::PluginHost
