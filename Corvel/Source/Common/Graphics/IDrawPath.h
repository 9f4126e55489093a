#pragma once

#include "Graphics/Rectangle.h"

namespace Corvel::Graphics
{

// The current path of a surface, in user space; angles in degrees.
class IDrawPath
{
public:
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    virtual void Arc(double xc, double yc, double radius, double angle1, double angle2) = 0;
    virtual void ArcNegative(double xc, double yc, double radius, double angle1, double angle2) = 0;
    virtual void Rectangle(double x, double y, double width, double height) = 0;
    virtual void RelMoveTo(double dx, double dy) = 0;
    virtual void RelLineTo(double dx, double dy) = 0;
    virtual void RelCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3) = 0;
    // The outline of a UTF-8 text at the current point with the current font.
    virtual void Text(const char* text) = 0;
    virtual void NewSubPath() = 0;
    virtual void Close() = 0;
    virtual void Clear() = 0;
    // The bounding box as two corners x1, y1, x2, y2 (not a width and height).
    virtual Geometry::Rectangle<double> GetExtents() = 0;
    virtual ~IDrawPath() = default;
};

} // namespace Corvel::Graphics
