#include "DataModel/GUIWidgets/SampleCountLimit.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

TEST(SampleCountLimit, CountsStayWithinFourPerPixelAndTheOverallLimit)
{
    struct Case
    {
        double count;
        int pixelLength;
        int expected;
    } cases[] = {
        {100.0, 10, 40},
        {40.0, 10, 40},
        {7.9, 100, 7},
        {1e12, 100000, kMaxSampleCount},
        {std::numeric_limits<double>::infinity(), 50, 200},
        {std::nan(""), 50, 0},
        {-5.0, 50, 0},
        {30.0, 0, 0},
        {30.0, -3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CapSampleCount(c.count, c.pixelLength), c.expected) << c.count << " over " << c.pixelLength;
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
