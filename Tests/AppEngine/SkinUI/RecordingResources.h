#pragma once
// A resources manager that writes down which pictures, masks and cursors were asked for
// and hands out stand-in pictures whose transparency the test chooses by file name.
#include "GUI/CCursor.h"
#include "GUI/IResourcesManager.h"
#include "Graphics/IGraphicResourcesManager.h"
#include "Graphics/ISharedImageResource.h"

#include <set>
#include <string>
#include <vector>

namespace Corvel::Test
{

class CStandInPicture : public Graphics::ISharedImageResource
{
public:
    // The count, when given, holds the number of stand-ins alive.
    explicit CStandInPicture(bool transparent, int* alive = nullptr)
        : m_Transparent(transparent)
        , m_pAlive(alive)
    {
        // The count is optional. When given, it must outlive the picture, because the destructor
        // writes to it again.
        if (m_pAlive != nullptr)
            ++*m_pAlive;
    }
    ~CStandInPicture() override
    {
        if (m_pAlive != nullptr)
            --*m_pAlive;
    }
    // A copy would lower the count when destroyed without having raised it.
    CStandInPicture(const CStandInPicture&) = delete;
    CStandInPicture& operator=(const CStandInPicture&) = delete;
    void Draw(Graphics::IDrawSurface&) override {}
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool SetOpacity(double) override { return false; }
    // A fixed size, the same for each picture whatever its file name or scale.
    Core::C2DSize GetSize() const override { return Core::C2DSize(8, 8); }
    Graphics::ISharedBitmap* GetBitmap(double) override { return nullptr; }
    bool HasTransparency() const override { return m_Transparent; }
    void SetScaledDrawingHint(bool) override {}
    const void* GetNativeHandle() const override { return this; }

private:
    bool m_Transparent;
    int* m_pAlive;
};

class CRecordingResources : public GUI::IResourcesManager, public Graphics::IGraphicResourcesManager
{
public:
    // One create call as it arrived. A null name or mask is stored as an empty string, so the two
    // cannot be told apart here.
    struct SRequest
    {
        std::string kind; // "image", "masked image", "mask", "alpha mask"
        std::string name;
        std::string mask;
        double scale;
    };

    GUI::IResourcesManager& AsResources() { return *this; }

    // IResourcesManager
    Graphics::IGraphicResourcesManager& GetGraphicResourcesManager() override { return *this; }
    GUI::ICursor* GetCursor(const char* name) override
    {
        // Logged before the lookup, so a cursor that cannot be loaded still shows. A null name
        // becomes an empty string, which also makes the lookup below valid.
        cursors.push_back(name != nullptr ? name : "");
        // Only names a test has listed give a cursor, a new one at each call. The rest give null,
        // as a failed load.
        return loadableCursors.count(cursors.back()) != 0 ? new GUI::CCursor() : nullptr;
    }
    void Purge(bool) override {}
    void Trim() override {}

    // IGraphicResourcesManager
    void Lock() override {}
    void Unlock() override {}
    // The bitmap getters return null and leave no trace in the requests. Only the create calls are
    // logged.
    Graphics::ISharedBitmap* GetMaskBitmap(const char*, double) override { return nullptr; }
    Graphics::ISharedBitmap* GetAlphaMask(const char*, double) override { return nullptr; }
    Graphics::ISharedBitmap* GetBitmap(const char*, double, bool*) override { return nullptr; }
    Graphics::ISharedBitmap* GetBitmapWithMask(const char*, const char*, double, bool*) override { return nullptr; }
    Graphics::ISharedImageResource* CreateMaskResource(const char* name, double scale) override
    {
        return Make("mask", name, "", scale, false);
    }
    Graphics::ISharedImageResource* CreateAlphaMaskResource(const char* name, double scale) override
    {
        return Make("alpha mask", name, "", scale, false);
    }
    Graphics::ISharedImageResource* CreateImageResource(const char* name, double scale) override
    {
        return Make("image", name, "", scale, transparentFiles.count(name) != 0);
    }
    Graphics::ISharedImageResource* CreateImageResourceWithMask(const char* name, const char* mask,
                                                                double scale) override
    {
        // A masked picture counts as transparent whether or not its file is listed in
        // transparentFiles.
        return Make("masked image", name, mask, scale, true);
    }
    Graphics::ISharedBitmap* GetScaledBitmap(const char*, bool, double) override { return nullptr; }
    void SetBudget(std::int64_t) override {}

    // In the order of the calls, failed ones included.
    std::vector<SRequest> requests;
    std::vector<std::string> cursors;
    std::set<std::string> transparentFiles;
    std::set<std::string> loadableCursors;
    // Files whose pictures cannot be made.
    std::set<std::string> unloadableFiles;
    // The pictures handed out and not yet destroyed.
    int alivePictures = 0;

private:
    Graphics::ISharedImageResource* Make(const char* kind, const char* name, const char* mask, double scale,
                                         bool transparent)
    {
        // Comes before the check for unloadable files, so a request that ends in null is recorded
        // too.
        requests.push_back({kind, name != nullptr ? name : "", mask != nullptr ? mask : "", scale});
        if (name != nullptr && unloadableFiles.count(name) != 0)
            return nullptr;
        // The caller owns the picture. It keeps a pointer to alivePictures, so this manager must
        // outlive each picture it hands out.
        return new CStandInPicture(transparent, &alivePictures);
    }
};

} // namespace Corvel::Test
