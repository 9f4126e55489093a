/*
 * Follows the reference counts of a proxy around a shared bitmap: the proxy's shares have a count
 * of their own, while together they hold one share of the wrapped bitmap.
 */
#include "Graphics/CSharedBitmapProxy.h"

#include "Graphics/CBitmap.h"

#include "Tests/Support/CEventCounter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Corvel::Graphics;

TEST(CSharedBitmapProxy, SharesCountTogetherAndTheLastGivesTheWrappedShareBack)
{
    CDIBBitmap original(Corvel::Core::C2DSize(4, 3), 32);
    auto proxy = std::make_unique<CSharedBitmapProxy>(original.Share());
    EXPECT_EQ(original.GetRefCount(), 2);
    EXPECT_EQ(proxy->GetRefCount(), 1);
    EXPECT_EQ(proxy->GetPixels(), original.GetPixels());
    EXPECT_EQ(proxy->GetSize(), original.GetSize());
    EXPECT_EQ(proxy->GetBitsPerPixel(), 32);

    std::unique_ptr<ISharedBitmap> share;
    {
        Corvel::Test::CEventCounter changes(proxy->GetChangedEvent());
        share.reset(proxy->Share());
        EXPECT_EQ(changes.Count(), 1);
        EXPECT_EQ(share->GetRefCount(), 2);
        EXPECT_EQ(original.GetRefCount(), 2) << "one wrapped share for all";
        proxy.reset();
        // Taking a share and giving one back each notify a change.
        EXPECT_EQ(changes.Count(), 2);
    }
    EXPECT_EQ(share->GetRefCount(), 1);
    EXPECT_EQ(original.GetRefCount(), 2);
    share.reset();
    // Only the last proxy share gives the wrapped one back.
    EXPECT_EQ(original.GetRefCount(), 1);
}
