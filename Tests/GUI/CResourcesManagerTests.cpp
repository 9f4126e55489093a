/*
 * Checks that the resources manager hands out no cursors, directly or through a proxy, and that a
 * proxy returns picture memory to its parent. A bitmap loaded through the proxy counts in both, at
 * four bytes per pixel, until nobody holds it and the proxy is purged or destroyed.
 */
#include "GUI/CResourcesManager.h"
#include "GUI/CResourcesManagerProxy.h"
#include "GUI/ICursor.h"
#include "Graphics/ISharedBitmap.h"

#include "Tests/Graphics/ResourceCacheFiles.h"

#include <gtest/gtest.h>

#include <memory>

using Corvel::GUI::CResourcesManager;
using Corvel::GUI::CResourcesManagerProxy;
using Corvel::Graphics::CGraphicResourcesManagerBase;

namespace
{

// The reference cast throws if the manager has another base, so the test fails instead of reading
// a wrong count.
std::int64_t ImageBytes(Corvel::GUI::IResourcesManager& manager)
{
    return dynamic_cast<CGraphicResourcesManagerBase&>(manager.GetGraphicResourcesManager()).GetImageBytes();
}

} // namespace

TEST(CResourcesManager, OneInstanceAnswersNoCursorForAnyName)
{
    CResourcesManager& global = CResourcesManager::GetInstance();
    EXPECT_EQ(&global, &CResourcesManager::GetInstance());
    for (const char* name : {static_cast<const char*>(nullptr), "", "hand", "skins/cursor.png"})
    {
        std::unique_ptr<Corvel::GUI::ICursor> cursor(global.GetCursor(name));
        EXPECT_EQ(cursor, nullptr);
    }
    CResourcesManagerProxy proxy(global);
    std::unique_ptr<Corvel::GUI::ICursor> cursor(proxy.GetCursor("hand"));
    EXPECT_EQ(cursor, nullptr);
}

TEST(CResourcesManagerProxy, GivesItsPicturesBackToTheParentWhenItTrimsOrGoes)
{
    const std::string path = CorvelTest::WriteGradientPicture("resources-proxy.png", 10, 4);
    CResourcesManager parent;
    auto proxy = std::make_unique<CResourcesManagerProxy>(parent);
    std::unique_ptr<Corvel::Graphics::ISharedBitmap> held(
        proxy->GetGraphicResourcesManager().GetBitmap(path.c_str(), 1.0, nullptr));
    ASSERT_TRUE(held);
    EXPECT_EQ(ImageBytes(parent), 10 * 4 * 4);
    EXPECT_EQ(ImageBytes(*proxy), 10 * 4 * 4);
    proxy->Trim();
    EXPECT_EQ(ImageBytes(parent), 10 * 4 * 4) << "still held";

    // Scale 2.0 makes a separate 20 by 8 copy of 640 bytes beside the first 160. Deleting the
    // handle at once does not free it; the copy stays cached until the purge.
    delete proxy->GetGraphicResourcesManager().GetBitmap(path.c_str(), 2.0, nullptr);
    EXPECT_EQ(ImageBytes(parent), 10 * 4 * 4 + 20 * 8 * 4);
    proxy->Purge(false);
    EXPECT_EQ(ImageBytes(parent), 10 * 4 * 4) << "the copy nobody holds is gone from both";

    // The handle goes before the proxy it came from.
    held.reset();
    proxy.reset();
    EXPECT_EQ(ImageBytes(parent), 0);
}
