#pragma once

#include "Platform/CoreGraphics/CGTypes.h"

#include <cstdint>

namespace Corvel::AppEngine
{

// How a custom widget draws and sizes itself, in pixels.
class ICustomWidgetGraphics
{
public:
    // -1: no preference.
    virtual std::int32_t GetPreferredWidth() = 0;
    virtual std::int32_t GetPreferredHeight() = 0;
    virtual void SetWidth(std::int32_t width) = 0;
    virtual void SetHeight(std::int32_t height) = 0;
    // The context's transform and clip place the widget's rectangle at (0, 0).
    virtual void Draw(CGContextRef context, double scaleX, double scaleY) = 0;
    virtual bool IsTransparent() = 0;
    virtual bool HitTest(std::int32_t x, std::int32_t y) = 0;

protected:
    virtual ~ICustomWidgetGraphics() = default;
};

} // namespace Corvel::AppEngine
