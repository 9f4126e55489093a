/*
 * Passes a catalog picture to free drawing functions, with 1.0 as the last argument in each case,
 * and destroys the resource and mask that the element owns. The mask plays no part in drawing.
 */
#include "Graphics/CImageElement.h"

#include "Graphics/DrawResource.h"
#include "Graphics/ISharedImageResource.h"

namespace Corvel::Graphics
{

CNormalImageElement::CNormalImageElement(ISharedImageResource* resource, ISharedImageResource* hitMask)
    : m_Resource(resource), m_HitMask(hitMask)
{
}

CNormalImageElement::~CNormalImageElement()
{
    // The mask may be null, and deleting null does nothing.
    delete m_HitMask;
    delete m_Resource;
}

void CNormalImageElement::DrawAt(IDrawSurface& surface, const Core::C2DPoint& destination)
{
    DrawResourceAt(*m_Resource, surface, destination, 1.0);
}

void CNormalImageElement::DrawPart(IDrawSurface& surface, const Core::C2DRectangle& part,
                                   const Core::C2DPoint& destination)
{
    DrawResourcePart(*m_Resource, surface, part, destination, 1.0);
}

void CNormalImageElement::DrawPart(IDrawSurface& surface, const Geometry::Rectangle<double>& part,
                                   const Geometry::Point<double>& destination)
{
    // The coordinates are handed over as doubles, so fractions are not rounded here.
    DrawResourcePart(*m_Resource, surface, part.x, part.y, part.width, part.height, destination.x,
                     destination.y, 1.0);
}

} // namespace Corvel::Graphics
