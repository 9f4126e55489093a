#pragma once

#include "Graphics/DrawSurfaceTypes.h"

namespace Corvel::Graphics
{
class IDrawPattern;
class IGradientDrawPattern;
} // namespace Corvel::Graphics

namespace Corvel::AngelScriptEngine
{

class DrawSurfaceWrapper;

// The script type "DrawPattern": a pattern that the wrapper owns, bound to the surface of
// the Context whose factory made it. It keeps that Context; when the Context's surface
// goes, the pattern is deleted first and every use raises "Dead object access".
class DrawPatternWrapper
{
public:
    // Takes the pattern; null, with the pattern deleted, when no memory is left.
    static DrawPatternWrapper* Create(Graphics::IDrawPattern* pattern, DrawSurfaceWrapper& context);
    DrawPatternWrapper(const DrawPatternWrapper&) = delete;
    DrawPatternWrapper& operator=(const DrawPatternWrapper&) = delete;

    void AddRef();
    void Release();

    virtual void SelectAsSource();
    virtual void SelectAsMask();
    // The script's number; one that names no mode is refused.
    virtual void SetExtend(int extend);
    virtual void SetFilter(int filter);

    // Deletes the pattern while its surface still lives.
    void Forget();

protected:
    DrawPatternWrapper(Graphics::IDrawPattern* pattern, DrawSurfaceWrapper& context);
    virtual ~DrawPatternWrapper();
    // The pattern while its surface may be drawn on; else null after raising.
    Graphics::IDrawPattern* Reach();

private:
    Graphics::IDrawPattern* m_Pattern;
    DrawSurfaceWrapper& m_Context;
    int m_Count = 1;
};

// The script type "GradientDrawPattern".
class GradientDrawPatternWrapper : public DrawPatternWrapper
{
public:
    static GradientDrawPatternWrapper* Create(Graphics::IGradientDrawPattern* gradient, DrawSurfaceWrapper& context);

    void AddColorStopRGB(double offset, double r, double g, double b);
    void AddColorStopRGBA(double offset, double r, double g, double b, double a);

private:
    GradientDrawPatternWrapper(Graphics::IGradientDrawPattern* gradient, DrawSurfaceWrapper& context);

    // The same object as the pattern; valid while the pattern is.
    Graphics::IGradientDrawPattern* m_Gradient;
};

} // namespace Corvel::AngelScriptEngine
