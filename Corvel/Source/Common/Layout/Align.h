/*
 * Numbers horizontal and vertical alignments alike, so layout code can treat both axes the same.
 */
#pragma once

#include <cstdint>

namespace Corvel::Core::Align {

enum EHAlign : std::int32_t
{
    kHAlignLeft = 0,
    kHAlignCenter = 1,
    kHAlignRight = 2,
};

enum EVAlign : std::int32_t
{
    kVAlignTop = 0,
    kVAlignCenter = 1,
    kVAlignBottom = 2,
};

} // namespace Corvel::Core::Align
