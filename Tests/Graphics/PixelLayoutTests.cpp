/*
 * Row strides come out as bytes padded up to a multiple of four: 24 bits by 5 pixels is 15 bytes,
 * stored as 16.
 */
#include "Graphics/PixelLayout.h"

#include <gtest/gtest.h>

#include <vector>

using Corvel::Graphics::GetPixelRowStride;

TEST(PixelLayout, RowStridesFollowTheLayoutOfEachDepth)
{
    struct Case
    {
        int bits;
        int width;
        long long stride;
    };
    // The depths 12 and 1 and widths of zero or below expect 0.
    const std::vector<Case> cases = {
        {32, 5, 20}, {24, 5, 16}, {16, 5, 12}, {8, 5, 8}, {16, 3, 8}, {32, 10, 40},
        {24, 1, 4},  {8, 4, 4},   {8, 0, 0},   {12, 5, 0}, {1, 5, 0}, {32, -2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPixelRowStride(c.bits, c.width), c.stride) << c.bits << " bits, width " << c.width;
}
