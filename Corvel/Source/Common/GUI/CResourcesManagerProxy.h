#pragma once

#include "GUI/IResourcesManager.h"
#include "Graphics/CGraphicResourcesManagerProxy.h"

namespace Corvel::GUI
{

// One skin's resources over a parent manager: its own graphic cache filled from the
// parent's, and the parent's cursors.
class CResourcesManagerProxy : public IResourcesManager
{
public:
    // The parent is not owned and must outlive the proxy.
    explicit CResourcesManagerProxy(IResourcesManager& parent);
    // Gives the whole graphic cache back to the parent.
    ~CResourcesManagerProxy() override;
    CResourcesManagerProxy(const CResourcesManagerProxy&) = delete;
    CResourcesManagerProxy& operator=(const CResourcesManagerProxy&) = delete;

    Graphics::IGraphicResourcesManager& GetGraphicResourcesManager() override;
    ICursor* GetCursor(const char* name) override;
    void Purge(bool all) override;
    void Trim() override;

private:
    IResourcesManager& m_Parent;
    Graphics::CGraphicResourcesManagerProxy m_Graphics;
};

} // namespace Corvel::GUI
