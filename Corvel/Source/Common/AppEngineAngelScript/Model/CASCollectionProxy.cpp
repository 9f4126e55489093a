/*
 * Gives scripts indexed access to a model collection through a table with one proxy pool per item.
 * The model announces a count change before and after it happens: the first notice runs the begin
 * command and trims surplus pools, the second runs the end command. Growth comes only from outside
 * calls to Resize, so the table can be shorter than the collection for a while. The table holds
 * one reference to each pool and gives it back when the item goes.
 */
#include "AppEngineAngelScript/Model/CASCollectionProxy.h"

#include "AppEngineAngelScript/Model/CASProxyPool.h"
#include "AppEngineAngelScript/ScriptMethodBinding.h"
#include "Core/ICommand.h"

#include <new>
#include <string>

namespace Corvel::AppEngineAngelScript {

// The table starts empty whatever the collection's count is. A null collection is accepted, and
// then no listener is connected.
CASCollectionProxy::CASCollectionProxy(CASProxyPool* pool, DataModel::IConstCollection* collection,
                                       std::size_t elementCapacity, Core::ICommand* beginChange,
                                       Core::ICommand* endChange)
    : CASProxyBase(pool), m_pCollection(collection), m_ElementCapacity(elementCapacity),
      m_pEndChange(endChange), m_pBeginChange(beginChange),
      m_CountListener(this, &CASCollectionProxy::OnCountChanging),
      m_ChangedListener(this, &CASCollectionProxy::OnChanged)
{
    if (m_pCollection != nullptr)
    {
        m_pCollection->GetCountWillChangeEvent().Connect(m_CountListener);
        m_pCollection->GetCountChangedEvent().Connect(m_ChangedListener);
    }
    m_Kind = kProxyCollection;
}

// Clearing the pointer lets this run twice, as happens when Destroy follows an earlier
// disconnection. The pools are dropped even if there was no collection.
void CASCollectionProxy::Disconnect()
{
    if (m_pCollection != nullptr)
    {
        m_pCollection->GetCountWillChangeEvent().DisconnectAll(&m_CountListener);
        m_pCollection->GetCountChangedEvent().DisconnectAll(&m_ChangedListener);
        m_pCollection = nullptr;
    }
    Resize(0);
}

void CASCollectionProxy::Destroy()
{
    Disconnect();
    // Resize(0) empties the table but keeps its capacity; the swap gives that memory back too.
    std::vector<CASProxyPool*>().swap(m_ElementPools);
}

// Going from 5 to 3 detaches and releases pools 3 and 4, then shortens the table; going from 3 to
// 5 appends two new pools. Pools below the count are left alone.
void CASCollectionProxy::Resize(std::size_t count)
{
    for (std::size_t index = count; index < m_ElementPools.size(); ++index)
    {
        CASProxyPool* pool = m_ElementPools[index];
        // Cleared first: the table never holds a pool that may be gone.
        m_ElementPools[index] = nullptr;
        if (pool != nullptr)
        {
            // Dead at once, whatever handles scripts still hold on the pool.
            pool->DetachAll();
            // Must follow DetachAll, because this may be the last reference and end the pool.
            pool->Release();
        }
    }
    if (m_ElementPools.size() > count)
        m_ElementPools.resize(count);
    while (m_ElementPools.size() < count)
    {
        // A pool that cannot be made leaves its item uninitialised.
        m_ElementPools.push_back(new (std::nothrow) CASProxyPool(m_ElementCapacity));
    }
}

void* CASCollectionProxy::GetElement(unsigned int index) const
{
    // The index is unsigned, so a script's -1 arrives as 4294967295 and fails this same test.
    if (index >= m_ElementPools.size())
    {
        RaiseScriptException("Index out of bounds");
        return nullptr;
    }
    const CASProxyPool* pool = m_ElementPools[index];
    if (pool == nullptr || !pool->IsInitialised())
    {
        RaiseScriptException("Uninitialized element at Index");
        return nullptr;
    }
    return pool->GetScriptObject();
}

void CASCollectionProxy::OnCountChanging(int count)
{
    // Runs before the trimming, so the begin command still finds the pools of the departing items.
    // The negative test below must precede the cast, which would turn -1 into a huge size.
    if (m_pBeginChange != nullptr)
        m_pBeginChange->Execute();
    // Items about to go lose their proxies now; new ones get theirs when the
    // change has ended.
    if (count >= 0 && static_cast<std::size_t>(count) < m_ElementPools.size())
        Resize(static_cast<std::size_t>(count));
}

void CASCollectionProxy::OnChanged()
{
    if (m_pEndChange != nullptr)
        m_pEndChange->Execute();
}

bool CASCollectionProxy::Register(asIScriptEngine* engine, const char* typeName, const char* elementTypeName,
                                  const char* nameSpace)
{
    if (engine == nullptr)
        return false;
    CProxyNamespaceScope scope(*engine, nameSpace);
    const char* type = typeName != nullptr ? typeName : GetKindName(kProxyCollection);
    CASProxyBase::Register(engine, type, nameSpace);
    if (elementTypeName != nullptr && *elementTypeName != '\0')
    {
        // For an element type "Cv::Param" this gives "Cv::Param& opIndex(uint)" and "const
        // Cv::Param& opIndex(uint)const". Both bind to GetElement, and the strings must outlive
        // the registration calls that use their c_str().
        const std::string element(elementTypeName);
        const std::string index = element + "& opIndex(uint)";
        const std::string constIndex = "const " + element + "& opIndex(uint)const";
        using namespace AngelScriptEngine;
        RegisterScriptMethods(*engine, type,
                              {CORVEL_SCRIPT_METHOD(CASCollectionProxy, GetElement, index.c_str())});
        RegisterScriptMethods(*engine, type,
                              {CORVEL_SCRIPT_METHOD(CASCollectionProxy, GetElement, constIndex.c_str())});
    }
    return true;
}

} // namespace Corvel::AppEngineAngelScript
