#pragma once
// What the scripts' input library reads of the platform at each call, nothing cached.

#include <cstdint>

#include "Platform/CoreGraphics/CGTypes.h"

namespace Corvel::AngelScriptEngine
{

// The mouse as the platform keeps it: the location in screen points with the origin at
// the bottom left of the primary screen (the first of the platform's screens), y upwards,
// that screen's height when there is one, and the mask of pressed buttons (bit 0 primary,
// 1 secondary, 2 and up the others).
struct SScriptPointerReading
{
    CGPoint location{};
    bool hasScreen = false;
    double screenHeight = 0;
};

struct SScriptInputSource
{
    SScriptPointerReading (*readPointer)();
    std::uint32_t (*readPressedButtons)();
};

// The source the library reads now: the platform's, unless a test set its own.
const SScriptInputSource& GetScriptInputSource();
// Test switch: reads from the source from now on (kept by the caller); null goes back to
// the platform.
void SetScriptInputSource(const SScriptInputSource* source);

// The mouse position a script sees: the origin at the top left of the primary screen,
// each part truncated towards zero; without a screen y is not flipped.
struct SScriptScreenPosition
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};
SScriptScreenPosition ToScriptScreenPosition(const SScriptPointerReading& reading);

// Whether the bit of the pressed-buttons mask is set; indexes from 31 on, past the bits a
// script's button number can name in the mask, are not held.
bool IsButtonInMask(std::uint32_t mask, std::uint32_t index);

} // namespace Corvel::AngelScriptEngine
