#pragma once

#include "Containers/CStepGrowthStrategy.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TMemoryCopier.h"
#include "Core/C2DPoint.h"
#include "Core/C2DRectangle.h"
#include "Core/C2DSize.h"
#include "Graphics/Point.h"
#include "Graphics/Rectangle.h"

#include <cstdint>

namespace Corvel::Graphics
{

class CImageElement;
class CNormalImageElement;
class IDrawSurface;
class ISharedImageResource;

// Numbered pictures, each with an optional hit mask. A slot may be empty; an invalid
// index or an empty slot draws nothing, hits nothing and counts as transparent.
class CImageCatalog
{
public:
    explicit CImageCatalog(std::int32_t count);
    virtual ~CImageCatalog();
    CImageCatalog(const CImageCatalog&) = delete;
    CImageCatalog& operator=(const CImageCatalog&) = delete;

    std::int32_t GetCount() const { return m_Elements.GetCount(); }

    // Takes ownership of both (the resource is never null: a missing picture is a
    // CEmptyResource); for an invalid index they are destroyed at once.
    void SetImage(std::int32_t index, ISharedImageResource* resource, ISharedImageResource* hitMask);

    void DrawAt(std::int32_t index, IDrawSurface& surface, const Core::C2DPoint& destination) const;
    void DrawPart(std::int32_t index, IDrawSurface& surface, const Core::C2DRectangle& part,
                  const Core::C2DPoint& destination) const;
    void DrawPart(std::int32_t index, IDrawSurface& surface, const Geometry::Rectangle<double>& part,
                  const Geometry::Point<double>& destination) const;

    // The point taken relative to origin; without a hit mask the bottom row at y = height
    // counts as inside, the column at x = width does not.
    bool HitTest(std::int32_t index, const Core::C2DPoint& point, const Core::C2DPoint& origin) const;
    bool HasTransparency(std::int32_t index) const;
    bool SetOpacity(std::int32_t index, double opacity);
    Core::C2DSize GetImageSize(std::int32_t index) const;
    // The index must be valid and its slot filled.
    ISharedImageResource& GetResource(std::int32_t index) const;
    // Both slots filled with pictures of one source.
    bool SameSource(std::int32_t i, std::int32_t j) const;

protected:
    using CElements = Core::TDynamicVector<CImageElement*, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

    CElements m_Elements;

private:
    // Null for an invalid index or an empty slot.
    CNormalImageElement* Find(std::int32_t index) const;
};

class CDynamicImageCatalog : public CImageCatalog
{
public:
    explicit CDynamicImageCatalog(std::int32_t count = 0) : CImageCatalog(count) {}
    // Elements at indices >= count are destroyed; new slots are empty.
    void SetCount(std::int32_t count);
};

} // namespace Corvel::Graphics
