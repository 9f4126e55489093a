/*
 * Implements a picture resource of size zero that draws nothing, is never hit, reports itself
 * transparent and returns null for its bitmap and native handle, so callers must accept null
 * there.
 */
#include "Graphics/CEmptyResource.h"

namespace Corvel::Graphics
{

void CEmptyResource::Draw(IDrawSurface&) {}

bool CEmptyResource::HitTest(const Core::C2DPoint&)
{
    return false;
}

bool CEmptyResource::SetOpacity(double)
{
    return true;
}

Core::C2DSize CEmptyResource::GetSize() const
{
    return Core::C2DSize(0, 0);
}

ISharedBitmap* CEmptyResource::GetBitmap(double)
{
    return nullptr;
}

bool CEmptyResource::HasTransparency() const
{
    return true;
}

void CEmptyResource::SetScaledDrawingHint(bool) {}

const void* CEmptyResource::GetNativeHandle() const
{
    return nullptr;
}

} // namespace Corvel::Graphics
