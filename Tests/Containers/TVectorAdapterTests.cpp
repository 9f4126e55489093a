#include "Containers/TVectorAdapter.h"

#include "Containers/TDynamicVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace Corvel::Containers {
namespace {

struct IName
{
    virtual int GetId() const = 0;
    virtual ~IName() = default;
};

struct CName : IName
{
    explicit CName(int value = 0) : id(value) {}
    int GetId() const override { return id; }
    int id;
};

using Names = Core::TDynamicVector<CName, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;
using NamePointers = Core::TDynamicVector<CName*, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

TEST(TVectorAdapter, ShowsARangeOfTheArrayAndFollowsItsGrowth)
{
    Names names;
    names.SetSize(5);
    for (int i = 0; i < 5; ++i)
        names[i].id = 10 + i;

    struct Case
    {
        std::int32_t start, count, expectedCount, firstId;
    };
    const Case cases[] = {
        {0, -1, 5, 10},  // whole array
        {2, -1, 3, 12},  // from an offset to the end
        {1, 2, 2, 11},   // an inner range
        {3, 9, 2, 13},   // a count past the end is cut at the end
        {7, -1, 0, 0},   // a start past the end shows nothing
        {-4, 1, 1, 10},  // a negative start reads as 0
        {0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.start) + ", " + std::to_string(c.count));
        TVectorAdapter<CName, IName, Names> view(&names, c.start, c.count);
        ASSERT_EQ(view.GetCount(), c.expectedCount);
        for (std::int32_t i = 0; i < view.GetCount(); ++i)
            EXPECT_EQ(view.GetAt(i).GetId(), c.firstId + i);
    }

    // An open count follows the array; the writable access reaches its elements.
    TVectorAdapter<CName, IName, Names> open(&names, 1);
    names.SetSize(7);
    names[6].id = 16;
    EXPECT_EQ(open.GetCount(), 6);
    EXPECT_EQ(open.GetAt(5).GetId(), 16);
    IVector<IName>& writable = open;
    EXPECT_EQ(&writable.GetAt(0), static_cast<IName*>(&names[1]));

    TVectorAdapter<CName, IName, Names> none;
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(TVectorAdapter, ConvertsPointerElementsForAReadOnlyView)
{
    CName a(1);
    CName b(2);
    NamePointers pointers;
    pointers.SetSize(2);
    pointers[0] = &b;
    pointers[1] = &a;
    const TVectorAdapter<CName*, IName, NamePointers, Core::TPointerConverter<IName, CName>, IConstVector<IName>> view(
        &pointers);
    const IConstVector<IName>& asVector = view;
    ASSERT_EQ(asVector.GetCount(), 2);
    EXPECT_EQ(&asVector.GetAt(0), static_cast<const IName*>(&b));
    EXPECT_EQ(asVector.GetAt(1).GetId(), 1);
}

} // namespace
} // namespace Corvel::Containers
