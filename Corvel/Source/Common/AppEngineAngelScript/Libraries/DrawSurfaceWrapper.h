#pragma once

#include "Containers/TOwnership.h"
#include "Graphics/IDrawSurface.h"

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace Corvel::Graphics
{
class IDrawFont;
class IDrawPath;
class IDrawPatternFactory;
class IDrawPatternSelect;
class IDrawSettings;
class IDrawTransform;
} // namespace Corvel::Graphics

namespace Corvel::AngelScriptEngine
{

class DrawPatternWrapper;
class DrawSurfaceWrapper;

// A facet of a Context's surface as scripts hold it. It shares its Context's count, so
// that a handle to it keeps the Context, and a surface the Context owns, alive; once
// the surface is gone it reaches nothing.
template <class Facet>
class TScriptDrawFacet
{
public:
    TScriptDrawFacet(DrawSurfaceWrapper& owner, Facet* facet) : m_Owner(owner), m_Facet(facet) {}
    TScriptDrawFacet(const TScriptDrawFacet&) = delete;
    TScriptDrawFacet& operator=(const TScriptDrawFacet&) = delete;

    void AddRef();
    void Release();
    // The facet, or null after raising "Dead object access".
    Facet* Reach();
    DrawSurfaceWrapper& GetOwner() { return m_Owner; }

private:
    DrawSurfaceWrapper& m_Owner;
    Facet* m_Facet;
};

using ScriptDrawSettings = TScriptDrawFacet<Graphics::IDrawSettings>;
using ScriptDrawPath = TScriptDrawFacet<Graphics::IDrawPath>;
using ScriptDrawPatternSelect = TScriptDrawFacet<Graphics::IDrawPatternSelect>;
using ScriptDrawTransform = TScriptDrawFacet<Graphics::IDrawTransform>;
using ScriptDrawFont = TScriptDrawFacet<Graphics::IDrawFont>;
using ScriptDrawPatternFactory = TScriptDrawFacet<Graphics::IDrawPatternFactory>;

// The script type "Context": one drawing surface, owned (a bitmap's) or lent by the draw
// in progress. A lent surface is reachable only on the drawing thread and only until its
// draw ends; from then on every use raises "Dead object access". Patterns made through
// the Context are deleted when the surface goes, before it.
class DrawSurfaceWrapper
{
public:
    // Takes the surface; null, with the surface deleted, when no memory is left.
    static DrawSurfaceWrapper* CreateOwning(Graphics::IDrawSurface* surface);
    // Over the surface of the given draw, for the calling thread, which is the drawing one.
    static DrawSurfaceWrapper* CreateForDraw(Graphics::IDrawSurface* surface, std::uint64_t draw);
    DrawSurfaceWrapper(const DrawSurfaceWrapper&) = delete;
    DrawSurfaceWrapper& operator=(const DrawSurfaceWrapper&) = delete;

    void AddRef();
    void Release();

    // The surface while the caller may draw on it; else null after raising "Dead object access".
    Graphics::IDrawSurface* Reach()
    {
        // Another thread never reads the surface, which the drawing thread forgets.
        if ((m_Thread == std::thread::id() || m_Thread == std::this_thread::get_id()) && m_Surface != nullptr)
            return m_Surface;
        RaiseDeadAccess();
        return nullptr;
    }

    // The facets; a dead Context raises and still answers them, dead as well.
    virtual ScriptDrawSettings& GetSettings();
    virtual ScriptDrawPath& GetPath();
    virtual ScriptDrawPatternSelect& GetSource();
    virtual ScriptDrawPatternSelect& GetMask();
    virtual ScriptDrawTransform& GetTransform();
    virtual ScriptDrawFont& GetFont();
    virtual ScriptDrawPatternFactory& GetPatterns();
    virtual void Paint();
    virtual void PaintWithAlpha(double alpha);
    virtual void PaintWithMask();
    virtual void StrokePath();
    virtual void FillPath();
    virtual void ClipWithPath();
    virtual void WriteText(const std::string& text);
    // Each save holds memory of cairo's that no budget counts: beyond this many states
    // saved and not restored, a save does nothing (nor does the restore matching it).
    static constexpr int kSavedStateLimit = 1024;
    virtual void SaveState();
    // Restores only a state saved by a script; the end of a lent surface's draw restores
    // those its scripts left saved.
    virtual void RestoreState();

    // Patterns of this Context's factory, which hold a reference to it.
    void AttachPattern(DrawPatternWrapper& pattern);
    void DetachPattern(DrawPatternWrapper& pattern);

    static void RaiseDeadAccess();

private:
    DrawSurfaceWrapper(Graphics::IDrawSurface* surface, std::int32_t owned, std::uint64_t draw);
    virtual ~DrawSurfaceWrapper();

    // The lent surface's draw ended: the Context lets it go, its patterns first.
    void ForgetSurface();
    static void OnDrawEnded(std::uint64_t draw);

    Core::TOwnership<Graphics::IDrawSurface> m_Ownership;
    Graphics::IDrawSurface* m_Surface;
    const std::uint64_t m_Draw;
    // The drawing thread of a lent surface; none for an owned one.
    const std::thread::id m_Thread;
    int m_Count = 1;
    // States saved through this Context on its owned surface and not restored; a lent
    // surface's are counted for its draw, which all its Contexts share.
    int m_OwnSavedStates = 0;
    std::vector<DrawPatternWrapper*> m_Patterns;
    ScriptDrawSettings m_SettingsFacet;
    ScriptDrawPath m_PathFacet;
    ScriptDrawPatternSelect m_SourceFacet;
    ScriptDrawPatternSelect m_MaskFacet;
    ScriptDrawTransform m_TransformFacet;
    ScriptDrawFont m_FontFacet;
    ScriptDrawPatternFactory m_PatternsFacet;
};

template <class Facet>
void TScriptDrawFacet<Facet>::AddRef()
{
    m_Owner.AddRef();
}

template <class Facet>
void TScriptDrawFacet<Facet>::Release()
{
    m_Owner.Release();
}

template <class Facet>
Facet* TScriptDrawFacet<Facet>::Reach()
{
    return m_Owner.Reach() != nullptr ? m_Facet : nullptr;
}

} // namespace Corvel::AngelScriptEngine
