/*
 * Follows the reference count of one item while vectors holding it are filled, copied, resized,
 * cleared and assigned.
 */
#include "Core/MTRefCountItem.h"
#include "Core/OwnedPtr.h"
#include "Core/TRefCountItemValueVector.h"

#include <gtest/gtest.h>

namespace Corvel::Core {
namespace {

struct CLive
{
    explicit CLive(int* live)
        : m_pLive(live)
    {
        ++*m_pLive;
    }
    ~CLive() { --*m_pLive; }
    int* m_pLive;
};

using CItem = MTRefCountItem<const CLive&, OwnedPtr<CLive>>;
using CItems = TRefCountItemValueVector<const CLive&>;

TEST(TRefCountItemValueVectorTest, ElementsHoldOneReferenceEachAndReleaseItWhenDropped)
{
    int live = 0;
    auto* item = new CItem(new CLive(&live));
    {
        CItems items;
        items.SetCount(3);
        EXPECT_EQ(items.GetItem(2), nullptr);
        items.SetValue(0, *item);
        items.SetValue(2, *item);
        // The test's own reference plus elements 0 and 2; the empty element 1 holds none.
        EXPECT_EQ(item->GetRefCount(), 3);

        CItems copy(items);
        EXPECT_EQ(item->GetRefCount(), 5);
        EXPECT_EQ(&copy.GetValue(2), item);

        items.SetCount(1);
        // Element 2 is dropped, so 5 becomes 4; growing again brings back an empty element.
        EXPECT_EQ(item->GetRefCount(), 4);
        items.SetCount(3);
        EXPECT_EQ(items.GetItem(2), nullptr);

        copy.ReleaseAll();
        EXPECT_EQ(copy.GetCount(), 3);
        // ReleaseAll keeps the count but empties the elements, leaving the test's reference and
        // items' element 0.
        EXPECT_EQ(item->GetRefCount(), 2);

        copy = items;
        EXPECT_EQ(item->GetRefCount(), 3);
    }
    EXPECT_EQ(item->GetRefCount(), 1);
    // The last reference goes, and the item takes its CLive with it.
    item->Release();
    EXPECT_EQ(live, 0);
}

} // namespace
} // namespace Corvel::Core
