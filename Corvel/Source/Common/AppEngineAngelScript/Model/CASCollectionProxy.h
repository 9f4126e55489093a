#pragma once

#include "AppEngineAngelScript/Model/CASProxyBase.h"
#include "Core/TArgCommand.h"
#include "Core/TCommand.h"
#include "DataModel/IConstCollection.h"

#include <vector>

namespace Corvel::Core {
class ICommand;
}

namespace Corvel::AppEngineAngelScript {

// A model collection as scripts index it: one pool per item, holding the item's
// proxies and its script object. It follows the collection's count: items that go
// are disconnected at once, items that come get their script objects from the
// application engine once the change has ended.
class CASCollectionProxy : public CASProxyBase
{
public:
    // The commands are the application engine's begin- and end-change; not owned.
    CASCollectionProxy(CASProxyPool* pool, DataModel::IConstCollection* collection, std::size_t elementCapacity,
                       Core::ICommand* beginChange, Core::ICommand* endChange);
    void Disconnect() override;
    void Destroy() override;

    // Drops the pools from the count on (their proxies die now) and adds new, empty
    // pools up to it.
    void Resize(std::size_t count);
    std::size_t GetElementCount() const { return m_ElementPools.size(); }
    // No bounds check: callers stay below the count.
    CASProxyPool* GetElementPool(std::size_t index) const { return m_ElementPools[index]; }

    // The item's script object; "Index out of bounds" or "Uninitialized element at
    // Index" give null.
    void* GetElement(unsigned int index) const;

    // A named collection type; with an element type name, its two index operators.
    static bool Register(asIScriptEngine* engine, const char* typeName, const char* elementTypeName,
                         const char* nameSpace);

private:
    void OnCountChanging(int count);
    void OnChanged();

    DataModel::IConstCollection* m_pCollection = nullptr;
    std::size_t m_ElementCapacity = 0;
    std::vector<CASProxyPool*> m_ElementPools;
    Core::ICommand* m_pEndChange = nullptr;
    Core::ICommand* m_pBeginChange = nullptr;
    Core::TArgCommand<CASCollectionProxy, int> m_CountListener;
    Core::TCommand<CASCollectionProxy> m_ChangedListener;
};

} // namespace Corvel::AppEngineAngelScript
