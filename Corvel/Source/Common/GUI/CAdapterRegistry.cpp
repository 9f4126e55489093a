#include "GUI/CAdapterRegistry.h"

#include <algorithm>
#include <vector>

#include "System/CCriticalSection.h"
#include "System/CScopedLock.h"

namespace Corvel::GUI {

namespace {
// Plain, so it still answers after the list itself is gone at exit.
bool g_ListGone = false;

struct AdapterList
{
    System::CCriticalSection lock;
    std::vector<IObjectAdapter*> adapters;

    ~AdapterList()
    {
        std::vector<IObjectAdapter*> remaining;
        {
            System::CScopedLock guard(lock);
            remaining.swap(adapters);
        }
        // An adapter listed twice is still one object: detach and delete it once. Its
        // destructor's removal finds the list already empty.
        for (auto adapter = remaining.begin(); adapter != remaining.end(); ++adapter) {
            if (std::find(remaining.begin(), adapter, *adapter) != adapter)
                continue;
            (*adapter)->Detach();
            delete *adapter;
        }
        g_ListGone = true;
    }
};

AdapterList& TheList()
{
    static AdapterList list;
    return list;
}
} // namespace

void CAdapterRegistry::Add(IObjectAdapter* adapter)
{
    if (adapter == nullptr || g_ListGone)
        return;
    AdapterList& list = TheList();
    System::CScopedLock guard(list.lock);
    list.adapters.push_back(adapter);
}

void CAdapterRegistry::Remove(IObjectAdapter* adapter)
{
    if (g_ListGone)
        return;
    AdapterList& list = TheList();
    System::CScopedLock guard(list.lock);
    list.adapters.erase(std::remove(list.adapters.begin(), list.adapters.end(), adapter), list.adapters.end());
}

bool CAdapterRegistry::IsRegistered(const IObjectAdapter* adapter)
{
    if (g_ListGone)
        return false;
    AdapterList& list = TheList();
    System::CScopedLock guard(list.lock);
    return std::find(list.adapters.begin(), list.adapters.end(), adapter) != list.adapters.end();
}

} // namespace Corvel::GUI
