#include "Containers/TConstVectorMux.h"

#include "Containers/TDynamicCollection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Corvel::Containers {
namespace {

using Ints = CoreUtilities::TDynamicCollection<int, int>;

void Fill(Ints& ints, std::initializer_list<int> values)
{
    ints.GetVector().SetSize(static_cast<std::int32_t>(values.size()));
    std::int32_t k = 0;
    for (int value : values)
        ints.GetVector()[k++] = value;
}

std::vector<int> Read(const IConstVector<int>& vector)
{
    std::vector<int> values;
    for (std::int32_t i = 0; i < vector.GetCount(); ++i)
        values.push_back(vector.GetAt(i));
    return values;
}

TEST(TConstVectorMux, ShowsTheFirstThenTheSecondAndSwaps)
{
    Ints own;
    Ints filters;
    Fill(own, {1, 2});
    Fill(filters, {10, 20, 30});
    TConstVectorMux<int> mux(&own, &filters);
    EXPECT_EQ(Read(mux), (std::vector<int>{1, 2, 10, 20, 30}));

    mux.Swap();
    EXPECT_EQ(Read(mux), (std::vector<int>{10, 20, 30, 1, 2}));

    // Follows the vectors it shows.
    Fill(own, {});
    EXPECT_EQ(Read(mux), (std::vector<int>{10, 20, 30}));
    mux.Swap();
    EXPECT_EQ(Read(mux), (std::vector<int>{10, 20, 30}));

    // An absent vector counts as empty.
    mux.SetVectors(nullptr, &filters);
    EXPECT_EQ(Read(mux), (std::vector<int>{10, 20, 30}));
    mux.SetVectors(&filters, nullptr);
    EXPECT_EQ(Read(mux), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(TConstVectorMux<int>().GetCount(), 0);
}

} // namespace
} // namespace Corvel::Containers
