#pragma once

#include <cstdint>
#include <list>
#include <vector>

namespace Corvel::AppEngineAngelScript {

class CASProxyBase;

// Owner of the memory of a bound model's proxies (or of one collection item's), with
// the one reference count that all of them share. Starts with one reference, its
// creator's; the last Release destroys it: every proxy is disconnected, then
// destroyed, then the buffers are freed. Not thread-safe: the count is a plain
// integer changed only on the scripts' thread.
class CASProxyPool
{
public:
    explicit CASProxyPool(std::size_t capacity);
    CASProxyPool(const CASProxyPool&) = delete;
    CASProxyPool& operator=(const CASProxyPool&) = delete;

    // Takes over a zero-filled buffer made with new char[]; the pool frees it.
    void AddBuffer(char* buffer);
    // Makes every proxy dead; the pool and its memory stay.
    void DetachAll();

    void AddRef();
    void Release();
    std::int32_t GetRefCount() const { return m_RefCount; }

    // A collection item's script object, set once the item's proxies exist.
    void MarkInitialised() { m_Initialised = true; }
    bool IsInitialised() const { return m_Initialised; }
    void SetScriptObject(void* object) { m_pScriptObject = object; }
    void* GetScriptObject() const { return m_pScriptObject; }

    // Called by CASProxyBase's constructor.
    void AddProxy(CASProxyBase* proxy);
    // The proxies in construction order.
    const std::list<CASProxyBase*>& GetProxies() const { return m_Proxies; }

private:
    ~CASProxyPool();

    std::list<CASProxyBase*> m_Proxies;
    std::int32_t m_RefCount = 1;
    std::vector<char*> m_Buffers;
    void* m_pScriptObject = nullptr;
    bool m_Initialised = false;
};

} // namespace Corvel::AppEngineAngelScript
