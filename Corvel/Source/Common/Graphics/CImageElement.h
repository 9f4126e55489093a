/*
 * Declares what fills the slots of an image catalog: an abstract drawing interface and an element
 * that owns a resource and an optional hit mask. The accessors for those two exist on the concrete
 * class only, so a holder of base pointers must downcast to reach them.
 */
#pragma once

#include "Core/C2DPoint.h"
#include "Core/C2DRectangle.h"
#include "Graphics/Point.h"
#include "Graphics/Rectangle.h"

namespace Corvel::Graphics
{

class IDrawSurface;
class ISharedImageResource;

// One picture of an image catalog.
class CImageElement
{
public:
    // Virtual because the catalog deletes its elements through pointers to this base.
    virtual ~CImageElement() = default;
    virtual void DrawAt(IDrawSurface& surface, const Core::C2DPoint& destination) = 0;
    virtual void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& part,
                          const Core::C2DPoint& destination) = 0;
    virtual void DrawPart(IDrawSurface& surface, const Geometry::Rectangle<double>& part,
                          const Geometry::Point<double>& destination) = 0;
};

// A picture with an optional hit mask, both owned.
class CNormalImageElement : public CImageElement
{
public:
    // Takes ownership of both; the resource is never null, the mask may be.
    CNormalImageElement(ISharedImageResource* resource, ISharedImageResource* hitMask);
    ~CNormalImageElement() override;
    // A copy would hold the same two pointers and delete both again.
    CNormalImageElement(const CNormalImageElement&) = delete;
    CNormalImageElement& operator=(const CNormalImageElement&) = delete;

    void DrawAt(IDrawSurface& surface, const Core::C2DPoint& destination) override;
    void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& part,
                  const Core::C2DPoint& destination) override;
    void DrawPart(IDrawSurface& surface, const Geometry::Rectangle<double>& part,
                  const Geometry::Point<double>& destination) override;

    // Relies on the constructor's rule that the resource is not null. The element keeps ownership,
    // so the reference is good only while the element lives.
    ISharedImageResource& GetResource() const { return *m_Resource; }
    ISharedImageResource* GetHitMask() const { return m_HitMask; }

private:
    ISharedImageResource* m_Resource;
    ISharedImageResource* m_HitMask;
};

} // namespace Corvel::Graphics
