#include "AppEngineAngelScript/Libraries/ScriptInputSource.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "GUI/NativePlatform.h"
#include "GUI/OSXGUIUtils.h"

namespace Corvel::AngelScriptEngine
{

namespace
{

// The GUI layer answers in top-left screen coordinates; the platform's own reading is the
// same point seen from the bottom left of the primary screen.
SScriptPointerReading ReadPlatformPointer()
{
    SScriptPointerReading reading;
    const CGRect screen = GUI::Private::GetMainScreenFrame();
    const Core::C2DPoint topLeft = GUI::GetMouseScreenPosition();
    reading.hasScreen = screen.size.width > 0 && screen.size.height > 0;
    reading.screenHeight = screen.size.height;
    reading.location = reading.hasScreen
                           ? GUI::Private::ToNativePointOnScreen(topLeft)
                           : CGPoint{static_cast<CGFloat>(topLeft.x), static_cast<CGFloat>(topLeft.y)};
    return reading;
}

std::uint32_t ReadPlatformPressedButtons()
{
    // The GUI layer names the primary, secondary and middle buttons.
    std::uint32_t mask = 0;
    for (int index = 0; index < 3; ++index)
        if (GUI::IsMouseButtonDown(index))
            mask |= 1u << index;
    return mask;
}

const SScriptInputSource kPlatformSource{&ReadPlatformPointer, &ReadPlatformPressedButtons};

// Script threads read it too.
std::atomic<const SScriptInputSource*> g_Source{&kPlatformSource};

std::int32_t TruncateToInt(double value)
{
    if (!(value == value))
        return 0;
    const double truncated = std::trunc(value);
    return static_cast<std::int32_t>(
        std::clamp(truncated, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

} // namespace

const SScriptInputSource& GetScriptInputSource()
{
    return *g_Source.load();
}

void SetScriptInputSource(const SScriptInputSource* source)
{
    g_Source.store(source != nullptr ? source : &kPlatformSource);
}

SScriptScreenPosition ToScriptScreenPosition(const SScriptPointerReading& reading)
{
    SScriptScreenPosition position;
    position.x = TruncateToInt(reading.location.x);
    if (!reading.hasScreen)
    {
        position.y = TruncateToInt(reading.location.y);
        return position;
    }
    const double top = std::max(0.0, reading.screenHeight - 1);
    position.y = TruncateToInt(top - reading.location.y);
    return position;
}

bool IsButtonInMask(std::uint32_t mask, std::uint32_t index)
{
    // A shift by the mask's width or more has no meaning; such indexes name no button.
    constexpr std::uint32_t kFirstUnnamed = 31;
    return index < kFirstUnnamed && ((mask >> index) & 1u) != 0;
}

} // namespace Corvel::AngelScriptEngine
