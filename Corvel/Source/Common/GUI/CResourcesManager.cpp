/*
 * Answers cursor requests from a cache keyed by the text of the name, and leaves graphic resources
 * to a manager of its own. One lock guards the cache. The cached cursors stay here, while callers
 * get a clone or the newly made original.
 */
#include "GUI/CResourcesManager.h"

#include "GUI/CCursor.h"
#include "System/CScopedLock.h"

#include <cstdlib>
#include <cstring>

namespace Corvel::GUI
{

namespace
{

// The native cursor made from a named resource, retained for the caller. This platform
// layer makes none; one that can fits in here.
void* CreateNamedCursorHandle(const char*)
{
    return nullptr;
}

} // namespace

CResourcesManager::~CResourcesManager()
{
    Purge(true);
}

CResourcesManager& CResourcesManager::GetInstance()
{
    static CResourcesManager instance;
    return instance;
}

Graphics::IGraphicResourcesManager& CResourcesManager::GetGraphicResourcesManager()
{
    return m_Graphics;
}

ICursor* CResourcesManager::GetCursor(const char* name)
{
    System::CScopedLock lock(m_Lock);
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    const auto it = m_Cursors.find(name);
    if (it != m_Cursors.end())
        return it->second->Clone();
    void* handle = CreateNamedCursorHandle(name);
    if (handle == nullptr)
        return nullptr;
    auto* cursor = new CCursor(handle);
    // The map compares text but stores only the pointer, so it needs its own copy of the name.
    // Without memory for that copy the cursor is returned uncached.
    char* key = strdup(name);
    if (key == nullptr)
        return cursor;
    m_Cursors.emplace(key, cursor->Clone());
    return cursor;
}

// The caller must hold m_Lock. The keys dangle once freed, so no lookup may come before clear().
void CResourcesManager::ClearCursors()
{
    for (auto& [name, cursor] : m_Cursors)
    {
        delete cursor;
        std::free(const_cast<char*>(name));
    }
    m_Cursors.clear();
}

void CResourcesManager::Purge(bool all)
{
    System::CScopedLock lock(m_Lock);
    m_Graphics.Purge(all);
    ClearCursors();
}

void CResourcesManager::Trim()
{
    System::CScopedLock lock(m_Lock);
    m_Graphics.Trim();
    ClearCursors();
}

} // namespace Corvel::GUI
