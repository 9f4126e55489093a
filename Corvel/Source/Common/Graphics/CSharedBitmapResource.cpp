/*
 * Presents one base bitmap at a logical size, its pixel size times the factor. GetBitmap turns a
 * requested scale into one relative to the base pixels and gets the rendition from the manager or
 * by resampling. Draw keeps such a rendition as its screen copy and replaces it when the device
 * size changes, while HitTest maps the point back and reads the base itself.
 */
#include "Graphics/CSharedBitmapResource.h"

#include "Graphics/BitmapUtilities.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IGraphicResourcesManager.h"
#include "Graphics/ISharedBitmap.h"

#include <cmath>

namespace Corvel::Graphics
{

namespace
{

// Halves away from zero; a side no int can hold (a skin's absurd scale) is 0.
int RoundSide(double value)
{
    const double rounded = std::round(value);
    // The range is checked before the cast because converting a double that no int can hold is
    // undefined. Not-a-number fails both comparisons and so gives 0 as well.
    return rounded > -2147483648.0 && rounded < 2147483648.0 ? static_cast<int>(rounded) : 0;
}

bool IsWhole(double value)
{
    return std::floor(value) == value;
}

} // namespace

bool IsLuminanceHit(const IBitmap& bitmap, const Core::C2DPoint& point)
{
    const std::uint32_t rgb = GetBitmapPixelRGB(bitmap, point);
    // The weights 1, 2, 1 add up to 4, so the shift brings the sum back to 0..255. Pure blue gives
    // 255 >> 2 = 63, about 0.247, and is a hit; a grey of 50 stays 50, about 0.196, and is not.
    const std::uint32_t luminance = ((rgb & 0xFFu) + 2 * ((rgb >> 8) & 0xFFu) + ((rgb >> 16) & 0xFFu)) >> 2;
    return static_cast<float>(luminance) * 0.003921569f > 0.2f;
}

CSharedBitmapResource::CSharedBitmapResource(ISharedBitmap* base, bool fromMaskMap, double renderScale,
                                             double factor, bool hasTransparency,
                                             IGraphicResourcesManager* manager, const char* keyName)
    : m_FromMaskMap(fromMaskMap), m_RenderScale(renderScale), m_Factor(factor), m_Base(base),
      m_HasTransparency(hasTransparency), m_Manager(manager), m_KeyName(keyName)
{
}

CSharedBitmapResource::~CSharedBitmapResource()
{
    delete m_ScreenCopy;
    delete m_Base;
}

Core::C2DSize CSharedBitmapResource::GetSize() const
{
    // The render scale is in the base bitmap's pixels already.
    const Core::C2DSize size = m_Base->GetSize();
    return Core::C2DSize(RoundSide(size.width * m_Factor), RoundSide(size.height * m_Factor));
}

ISharedBitmap* CSharedBitmapResource::GetBitmap(double scale)
{
    // Relative to the base bitmap's pixels; the caches key renditions by the scale
    // relative to the file, which is this times the render scale.
    double relative = scale * m_Factor;
    const Core::C2DSize logical = GetSize();
    const Core::C2DSize base = m_Base->GetSize();
    if (logical.width > 0 && logical.height > 0 && base.width > 0 && base.height > 0)
    {
        // Rounded per side, the plain product may miss the wanted size by a pixel: then
        // the scale is taken from the longer side.
        const int wantedWidth = RoundSide(logical.width * scale);
        const int wantedHeight = RoundSide(logical.height * scale);
        // For example, a 5 x 5 base at factor 0.5 has logical sides of 3 (2.5 rounded). At scale 2
        // the wanted side is 6, but 5 * 1.0 gives 5, so relative becomes 6 / 5 = 1.2.
        if (wantedWidth != RoundSide(base.width * relative) || wantedHeight != RoundSide(base.height * relative))
            relative = base.width <= base.height ? static_cast<double>(wantedHeight) / base.height
                                                 : static_cast<double>(wantedWidth) / base.width;
    }
    if (m_Manager != nullptr)
        return m_Manager->GetScaledBitmap(m_KeyName.GetString(), m_FromMaskMap, relative * m_RenderScale);
    // With no manager the base's own pixels are resampled; the render scale stays out because they
    // already contain it.
    return ResampleBitmap(*m_Base, relative);
}

void CSharedBitmapResource::Draw(IDrawSurface& surface)
{
    const Core::C2DSize logical = GetSize();
    const auto [scaleX, scaleY] = surface.GetDeviceScale();
    // A copy is made only for one scale on both axes and whole device pixels: a logical width of
    // 101 at scale 1.5 would need 151.5, so none is made for it.
    if (scaleX == scaleY && IsWhole(logical.width * scaleX) && IsWhole(logical.height * scaleX))
    {
        const Core::C2DSize wanted(RoundSide(logical.width * scaleX), RoundSide(logical.height * scaleX));
        if (m_ScreenCopy != nullptr && m_ScreenCopy->GetSize() != wanted)
        {
            delete m_ScreenCopy;
            m_ScreenCopy = nullptr;
        }
        if (m_ScreenCopy == nullptr)
            m_ScreenCopy = GetBitmap(scaleX);
    }
    const IBitmap& bitmap = m_ScreenCopy != nullptr ? static_cast<const IBitmap&>(*m_ScreenCopy) : *m_Base;
    const Core::C2DSize size = bitmap.GetSize();
    // The target is the logical rectangle whichever bitmap is the source, so the drawn size does
    // not depend on having a copy.
    DrawBitmapScaled(surface, bitmap, Core::C2DRectangle(0, 0, size.width, size.height),
                     Core::C2DRectangle(0, 0, logical.width, logical.height), kFilterBilinear, m_Opacity);
}

bool CSharedBitmapResource::HitTest(const Core::C2DPoint& point)
{
    Core::C2DPoint inBase = point;
    // The point is in logical units: at factor 0.5, x = 10 is base pixel 20. Factor 1 needs no
    // mapping, and 0 cannot be divided by.
    if (m_Factor != 1.0 && m_Factor != 0.0)
        inBase = Core::C2DPoint(RoundSide(point.x / m_Factor), RoundSide(point.y / m_Factor));
    const Core::C2DSize base = m_Base->GetSize();
    if (inBase.x < 0 || inBase.x >= base.width || inBase.y < 0 || inBase.y > base.height)
        return false;
    return IsLuminanceHit(*m_Base, inBase);
}

bool CSharedBitmapResource::SetOpacity(double opacity)
{
    // Applied when drawing, so the screen copy stays valid when the opacity changes.
    m_Opacity = opacity;
    return true;
}

bool CSharedBitmapResource::HasTransparency() const
{
    return m_HasTransparency;
}

void CSharedBitmapResource::SetScaledDrawingHint(bool scaled)
{
    m_ScaledDrawingHint = scaled;
}

const void* CSharedBitmapResource::GetNativeHandle() const
{
    return m_Base->GetNativeContext();
}

} // namespace Corvel::Graphics
