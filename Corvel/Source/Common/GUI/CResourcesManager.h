#pragma once

#include "Core/CCharStringHash.h"
#include "GUI/IResourcesManager.h"
#include "Graphics/CGraphicResourcesManager.h"
#include "System/CCriticalSection.h"

#include <boost/unordered_map.hpp>

namespace Corvel::GUI
{

// The process's resources manager: the global graphic caches and the cursors made from
// named resources.
class CResourcesManager : public IResourcesManager
{
public:
    CResourcesManager() = default;
    // Purges everything, cursors included.
    ~CResourcesManager() override;
    CResourcesManager(const CResourcesManager&) = delete;
    CResourcesManager& operator=(const CResourcesManager&) = delete;

    // Made on first use, destroyed at process exit.
    static CResourcesManager& GetInstance();

    Graphics::IGraphicResourcesManager& GetGraphicResourcesManager() override;
    // A clone of the cursor cached under the name, or one made by the platform layer.
    ICursor* GetCursor(const char* name) override;
    // Both also drop every cached cursor.
    void Purge(bool all) override;
    void Trim() override;

private:
    using CCursorMap = boost::unordered_map<const char*, ICursor*, CoreUtilities::CCharStringHash,
                                            CoreUtilities::CCharEquals>;

    void ClearCursors();

    System::CCriticalSection m_Lock;
    CCursorMap m_Cursors;
    Graphics::CGraphicResourcesManager m_Graphics;
};

} // namespace Corvel::GUI
