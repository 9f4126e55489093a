#pragma once

namespace Corvel::Graphics
{

class IBitmap;
class IDrawPattern;
class IGradientDrawPattern;

// Every result is a new pattern owned by the caller, or null.
class IDrawPatternFactory
{
public:
    virtual IDrawPattern* NewRGB(double r, double g, double b) = 0;
    virtual IDrawPattern* NewRGBA(double r, double g, double b, double a) = 0;
    // The bitmap's top-left corner at user point (x, y).
    virtual IDrawPattern* NewBitmapPattern(const IBitmap& bitmap, double x, double y) = 0;
    virtual IGradientDrawPattern* NewLinearGradient(double x0, double y0, double x1, double y1) = 0;
    virtual IGradientDrawPattern* NewRadialGradient(double cx0, double cy0, double radius0, double cx1,
                                                    double cy1, double radius1) = 0;
    virtual ~IDrawPatternFactory() = default;
};

} // namespace Corvel::Graphics
