#pragma once

#include "Platform/CoreGraphics/CGTypes.h"

typedef struct _PangoFont PangoFont;

namespace Corvel::Graphics
{

class IFontDescription;

class IFont
{
public:
    // Changing the font through the description's setters makes its native font again on
    // its next use.
    virtual IFontDescription& GetDescription() = 0;
    virtual const IFontDescription& GetDescription() const = 0;
    // The native font's point size, 0 without one; the context is not used.
    virtual double GetNativeFontSize(CGContextRef context) const = 0;
    // A new font of the same class with a copy of the description, owned by the caller.
    virtual IFont* Clone() const = 0;
    // Kept by the font; valid until its description changes or it goes. Null when none
    // can be made.
    virtual PangoFont* GetNativeFont() const = 0;
    virtual PangoFont* GetNativeFont() = 0;
    virtual ~IFont() = default;
    virtual void CopyDescription(const IFont& other) = 0;
};

} // namespace Corvel::Graphics
