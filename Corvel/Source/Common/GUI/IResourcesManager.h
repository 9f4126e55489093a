#pragma once

namespace Corvel::Graphics
{
class IGraphicResourcesManager;
}

namespace Corvel::GUI
{

class ICursor;

// The GUI's shared resources: the graphic caches and cursors by name.
class IResourcesManager
{
public:
    virtual ~IResourcesManager() = default;
    virtual Graphics::IGraphicResourcesManager& GetGraphicResourcesManager() = 0;
    // A new cursor owned by the caller, or null.
    virtual ICursor* GetCursor(const char* name) = 0;
    virtual void Purge(bool all) = 0;
    virtual void Trim() = 0;
};

} // namespace Corvel::GUI
