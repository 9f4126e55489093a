/*
 * Puts a graphic cache of its own in front of a parent manager and sends cursor requests to that
 * parent. Purge, trim and destruction treat the own cache first, then ask the parent for
 * Purge(false), never a full purge.
 */
#include "GUI/CResourcesManagerProxy.h"

namespace Corvel::GUI
{

CResourcesManagerProxy::CResourcesManagerProxy(IResourcesManager& parent)
    : m_Parent(parent), m_Graphics(parent.GetGraphicResourcesManager())
{
}

CResourcesManagerProxy::~CResourcesManagerProxy()
{
    m_Graphics.Purge(true);
    m_Parent.Purge(false);
}

Graphics::IGraphicResourcesManager& CResourcesManagerProxy::GetGraphicResourcesManager()
{
    return m_Graphics;
}

ICursor* CResourcesManagerProxy::GetCursor(const char* name)
{
    return m_Parent.GetCursor(name);
}

void CResourcesManagerProxy::Purge(bool all)
{
    m_Graphics.Purge(all);
    m_Parent.Purge(false);
}

void CResourcesManagerProxy::Trim()
{
    m_Graphics.Trim();
    m_Parent.Purge(false);
}

} // namespace Corvel::GUI
