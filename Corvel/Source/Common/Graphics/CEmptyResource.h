#pragma once

#include "Graphics/ISharedImageResource.h"

namespace Corvel::Graphics
{

// The resource that shows no picture; it stands in wherever a picture is missing.
class CEmptyResource : public ISharedImageResource
{
public:
    void Draw(IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    // Nothing drawn, so any opacity counts as applied.
    bool SetOpacity(double opacity) override;
    Core::C2DSize GetSize() const override;
    ISharedBitmap* GetBitmap(double scale) override;
    bool HasTransparency() const override;
    void SetScaledDrawingHint(bool scaled) override;
    const void* GetNativeHandle() const override;
};

} // namespace Corvel::Graphics
