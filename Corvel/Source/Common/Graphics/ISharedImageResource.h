#pragma once

#include "Core/C2DSize.h"
#include "Graphics/I2DDrawer.h"

namespace Corvel::Graphics
{

class ISharedBitmap;

// A picture that draws itself at its own logical size: a cached bitmap or SVG image, or
// nothing at all.
class ISharedImageResource : public virtual I2DDrawer
{
public:
    // Logical size, in user units.
    virtual Core::C2DSize GetSize() const = 0;
    // The picture as a new bitmap of about logical size x scale pixels, owned by the
    // caller; null when it has none.
    virtual ISharedBitmap* GetBitmap(double scale) = 0;
    // Some pixel may be see-through.
    virtual bool HasTransparency() const = 0;
    // True before and false after draws that will be scaled.
    virtual void SetScaledDrawingHint(bool scaled) = 0;
    // Identifies the picture's source; only compared between two resources.
    virtual const void* GetNativeHandle() const = 0;
};

} // namespace Corvel::Graphics
