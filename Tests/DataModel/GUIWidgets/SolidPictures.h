#pragma once
// Pictures of one colour over bitmaps, for the tests of the image widgets.
#include <cstdint>

#include "Tests/Graphics/ImageResourceFakes.h"

namespace Corvel::Test
{

inline CorvelTest::BitmapResource* SolidPicture(int width, int height, std::uint32_t color,
                                                CorvelTest::ResourceLog* log = nullptr)
{
    return new CorvelTest::BitmapResource(
        CorvelTest::MakeQuadrantBitmap(width, height, color, color, color, color), log);
}

} // namespace Corvel::Test
