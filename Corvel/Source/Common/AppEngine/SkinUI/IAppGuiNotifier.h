#pragma once

#include <cstdint>

namespace Corvel::AppEngine
{

// What a custom widget tells the light widget that holds it.
class IAppGuiNotifier
{
public:
    // A rectangle of the widget, in its own pixels, to draw again.
    virtual void InvalidateRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
    // The widget's preferred size changed.
    virtual void SizeChanged() = 0;

protected:
    virtual ~IAppGuiNotifier() = default;
};

} // namespace Corvel::AppEngine
