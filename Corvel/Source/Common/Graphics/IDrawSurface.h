#pragma once

#include "Runtime/IDynamicObject.h"

#include <utility>

namespace Corvel::Graphics
{

class IDrawSettings;
class IDrawPath;
class IDrawPatternSelect;
class IDrawTransform;
class IDrawClipping;
class IDrawFont;
class IDrawPatternFactory;
class IDrawPattern;

// The 2D context drawables draw on. Its facets live as long as the surface and are
// never freed by callers. GetInterface answers the identifiers of DrawSurfaceTypes.h.
class IDrawSurface : public Runtime::IDynamicObject
{
public:
    virtual IDrawSettings& GetSettings() = 0;
    virtual IDrawPath& GetPath() = 0;
    virtual IDrawPatternSelect& GetSource() = 0;
    virtual IDrawPatternSelect& GetMask() = 0;
    virtual IDrawTransform& GetTransform() = 0;
    virtual IDrawClipping& GetClipping() = 0;
    virtual IDrawFont& GetFont() = 0;
    virtual IDrawPatternFactory& GetPatterns() = 0;

    virtual void Paint() = 0;
    virtual void PaintWithAlpha(double alpha) = 0;
    // Without a mask paint it is Paint.
    virtual void PaintWithMask() = 0;
    // The three keep the path.
    virtual void StrokePath() = 0;
    virtual void FillPath() = 0;
    virtual void ClipWithPath() = 0;
    // UTF-8 text with the current font at the current point, advancing it.
    virtual void WriteText(const char* text) = 0;
    // Settings, transform, clip, source and font; not the mask paint.
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
    virtual void PushGroup() = 0;
    // What was drawn since PushGroup, as a new pattern owned by the caller; null on failure.
    virtual IDrawPattern* PopGroup() = 0;
    virtual void ShowPage() = 0;
    // Flushes pending drawing to the target before native drawing on it.
    virtual void BeginNativeDrawing() = 0;
    // Rereads the target's pixels after native drawing.
    virtual void EndNativeDrawing() = 0;
    // Device pixels per user unit (horizontally, vertically); (0, 0) without a target.
    virtual std::pair<double, double> GetDeviceScale() = 0;
    // Rounds a user-space point to the nearest device pixel, in place.
    virtual void SnapToDevicePixel(double& x, double& y) = 0;
};

} // namespace Corvel::Graphics
