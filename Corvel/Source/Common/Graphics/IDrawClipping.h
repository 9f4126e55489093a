#pragma once

#include "DataModel/IConstIterator.h"
#include "Graphics/Rectangle.h"

namespace Corvel::Graphics
{

using CClipRectangleIterator = Containers::IConstIterator<Geometry::Rectangle<double>>;

class IDrawClipping
{
public:
    // Bounding box of the clip in user space (x, y, width, height).
    virtual Geometry::Rectangle<double> GetClipExtents() = 0;
    // A new iterator owned by the caller, in the end state; null when the clip is not a
    // union of rectangles.
    virtual CClipRectangleIterator* GetClipRectangles() = 0;
    virtual bool IsInClip(double x, double y) = 0;
    virtual ~IDrawClipping() = default;
};

} // namespace Corvel::Graphics
