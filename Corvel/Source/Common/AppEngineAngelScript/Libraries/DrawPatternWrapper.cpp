/*
 * Gives scripts counted handles to drawing patterns whose life is tied to a Context's surface.
 * Each wrapper holds a reference to its Context and is listed there, so the Context can have the
 * pattern deleted early through Forget while the wrapper itself lives on. Calls from scripts pass
 * through Reach, which asks the Context first and yields null once the surface is out of reach.
 * The gradient wrapper adds colour stops through a second pointer to the same pattern.
 */
#include "AppEngineAngelScript/Libraries/DrawPatternWrapper.h"

#include "AppEngineAngelScript/Libraries/DrawSurfaceWrapper.h"
#include "AppEngineAngelScript/Libraries/ScriptDrawValues.h"
#include "Graphics/IGradientDrawPattern.h"

#include <new>

namespace Corvel::AngelScriptEngine
{

DrawPatternWrapper* DrawPatternWrapper::Create(Graphics::IDrawPattern* pattern, DrawSurfaceWrapper& context)
{
    if (pattern == nullptr)
        return nullptr;
    auto* wrapper = new (std::nothrow) DrawPatternWrapper(pattern, context);
    if (wrapper == nullptr)
        delete pattern;
    return wrapper;
}

DrawPatternWrapper::DrawPatternWrapper(Graphics::IDrawPattern* pattern, DrawSurfaceWrapper& context)
    : m_Pattern(pattern), m_Context(context)
{
    // The reference keeps the Context alive for this wrapper, while the Context's list holds only
    // a plain pointer back. A counted pointer there would make a cycle that never ends.
    m_Context.AddRef();
    m_Context.AttachPattern(*this);
}

DrawPatternWrapper::~DrawPatternWrapper()
{
    // The order matters: the pattern goes while the surface still exists, then the Context drops
    // its pointer to this wrapper. Release comes last because it may delete the Context, and an
    // owned surface with it.
    Forget();
    m_Context.DetachPattern(*this);
    m_Context.Release();
}

void DrawPatternWrapper::AddRef()
{
    ++m_Count;
}

void DrawPatternWrapper::Release()
{
    if (--m_Count == 0)
        delete this;
}

void DrawPatternWrapper::Forget()
{
    // Called by the Context when its surface goes and again by the destructor, so the pointer is
    // cleared to make the second delete a no-op. It leaves the Context's list alone, which the
    // Context is walking at that moment.
    delete m_Pattern;
    m_Pattern = nullptr;
}

Graphics::IDrawPattern* DrawPatternWrapper::Reach()
{
    // The Context first: on another thread than the drawing one it refuses before the
    // pattern, which the drawing thread deletes, is read.
    if (m_Context.Reach() == nullptr)
        return nullptr;
    if (m_Pattern == nullptr)
        DrawSurfaceWrapper::RaiseDeadAccess();
    return m_Pattern;
}

void DrawPatternWrapper::SelectAsSource()
{
    if (Graphics::IDrawPattern* pattern = Reach())
        pattern->SelectAsSource();
}

void DrawPatternWrapper::SelectAsMask()
{
    if (Graphics::IDrawPattern* pattern = Reach())
        pattern->SelectAsMask();
}

void DrawPatternWrapper::SetExtend(int extend)
{
    Graphics::IDrawPattern* pattern = Reach();
    // A number that names no mode is dropped without a script exception; only a dead pattern
    // raises one.
    if (pattern != nullptr && ScriptDrawValues::IsExtend(extend))
        pattern->SetExtend(static_cast<Graphics::PatternExtend>(extend));
}

void DrawPatternWrapper::SetFilter(int filter)
{
    Graphics::IDrawPattern* pattern = Reach();
    if (pattern != nullptr && ScriptDrawValues::IsFilter(filter))
        pattern->SetFilter(static_cast<Graphics::PatternFilter>(filter));
}

GradientDrawPatternWrapper* GradientDrawPatternWrapper::Create(Graphics::IGradientDrawPattern* gradient,
                                                               DrawSurfaceWrapper& context)
{
    if (gradient == nullptr)
        return nullptr;
    auto* wrapper = new (std::nothrow) GradientDrawPatternWrapper(gradient, context);
    if (wrapper == nullptr)
        delete gradient;
    return wrapper;
}

GradientDrawPatternWrapper::GradientDrawPatternWrapper(Graphics::IGradientDrawPattern* gradient,
                                                       DrawSurfaceWrapper& context)
    : DrawPatternWrapper(gradient, context), m_Gradient(gradient)
{
}

void GradientDrawPatternWrapper::AddColorStopRGB(double offset, double r, double g, double b)
{
    // Reach must come first: Forget clears m_Pattern but not m_Gradient, so a non-null answer is
    // what shows that m_Gradient still points to a live object. Infinite or NaN values are
    // ignored.
    if (Reach() != nullptr && ScriptDrawValues::AreFinite(offset, r, g, b))
        m_Gradient->AddColorStopRGB(offset, r, g, b);
}

void GradientDrawPatternWrapper::AddColorStopRGBA(double offset, double r, double g, double b, double a)
{
    if (Reach() != nullptr && ScriptDrawValues::AreFinite(offset, r, g, b, a))
        m_Gradient->AddColorStopRGBA(offset, r, g, b, a);
}

} // namespace Corvel::AngelScriptEngine
