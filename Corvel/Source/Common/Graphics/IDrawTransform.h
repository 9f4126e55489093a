#pragma once

namespace Corvel::Graphics
{

// Each operation composes with the current transformation. A positive rotation turns
// the x axis towards the y axis: clockwise on screen.
class IDrawTransform
{
public:
    virtual void Translate(double x, double y) = 0;
    virtual void Scale(double sx, double sy) = 0;
    virtual void Rotate(double degrees) = 0;
    virtual ~IDrawTransform() = default;
};

} // namespace Corvel::Graphics
