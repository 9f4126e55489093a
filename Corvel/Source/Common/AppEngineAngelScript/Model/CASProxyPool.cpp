/*
 * Keeps a list of proxies and the raw buffers they were built in, and tears both down when the
 * shared count reaches zero.
 */
#include "AppEngineAngelScript/Model/CASProxyPool.h"

#include "AppEngineAngelScript/Model/CASProxyBase.h"

namespace Corvel::AppEngineAngelScript {

CASProxyPool::CASProxyPool(std::size_t capacity)
{
    m_Buffers.reserve(capacity);
}

CASProxyPool::~CASProxyPool()
{
    // A separate pass, so that each Destroy below runs with all the proxies already disconnected.
    for (CASProxyBase* proxy : m_Proxies)
        proxy->Disconnect();
    for (CASProxyBase*& proxy : m_Proxies)
    {
        proxy->Destroy();
        proxy->~CASProxyBase();
        proxy = nullptr;
    }
    m_Proxies.clear();
    for (char* buffer : m_Buffers)
        delete[] buffer;
}

void CASProxyPool::AddBuffer(char* buffer)
{
    m_Buffers.push_back(buffer);
}

void CASProxyPool::AddProxy(CASProxyBase* proxy)
{
    m_Proxies.push_back(proxy);
}

void CASProxyPool::DetachAll()
{
    for (CASProxyBase* proxy : m_Proxies)
        proxy->Disconnect();
}

void CASProxyPool::AddRef()
{
    ++m_RefCount;
}

void CASProxyPool::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

} // namespace Corvel::AppEngineAngelScript
