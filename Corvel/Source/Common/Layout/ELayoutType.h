#pragma once

#include <cstdint>

namespace Corvel::Layout {

// The skin's words are "horizontal;vertical;stack", in this order.
enum ELayoutType : std::int32_t
{
    kLayoutRow = 0,
    kLayoutColumn = 1,
    kLayoutStack = 2,
};

} // namespace Corvel::Layout
