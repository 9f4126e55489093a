/*
 * Lets scripts draw on a surface that is either owned by its Context or lent for the length of one
 * draw. Script calls go through Reach, which raises a script exception and yields null when the
 * surface is gone or belongs to another thread. Contexts over lent surfaces are listed under a
 * lock; when their draw ends, OnDrawEnded makes them forget the surface and restores the states
 * scripts left saved. Draw number 0 marks an owned surface, and that number decides where saved
 * states are counted: in the Context itself, or in one entry shared by the whole draw.
 */
#include "AppEngineAngelScript/Libraries/DrawSurfaceWrapper.h"

#include "AppEngineAngelScript/Libraries/CurrentDrawSurface.h"
#include "AppEngineAngelScript/Libraries/DrawPatternWrapper.h"
#include "AppEngineAngelScript/Libraries/ScriptDrawValues.h"

#include <angelscript.h>

#include <algorithm>
#include <mutex>
#include <new>

namespace Corvel::AngelScriptEngine
{

namespace
{

// The Contexts over lent surfaces, so that the end of their draw reaches them.
std::mutex g_LentLock;
std::vector<DrawSurfaceWrapper*> g_LentContexts;

// The states that the scripts of a draw saved on its surface and did not restore, shared
// by all Contexts of the draw; the end of the draw restores them.
struct SLentSavedStates
{
    std::uint64_t draw;
    Graphics::IDrawSurface* surface;
    int count;
};
std::vector<SLentSavedStates> g_LentSavedStates;

SLentSavedStates* FindLentSavedStates(std::uint64_t draw)
{
    for (SLentSavedStates& states : g_LentSavedStates)
        if (states.draw == draw)
            return &states;
    return nullptr;
}

} // namespace

DrawSurfaceWrapper* DrawSurfaceWrapper::CreateOwning(Graphics::IDrawSurface* surface)
{
    if (surface == nullptr)
        return nullptr;
    auto* context = new (std::nothrow) DrawSurfaceWrapper(surface, 1, 0);
    if (context == nullptr)
        delete surface;
    return context;
}

DrawSurfaceWrapper* DrawSurfaceWrapper::CreateForDraw(Graphics::IDrawSurface* surface, std::uint64_t draw)
{
    if (surface == nullptr || draw == 0)
        return nullptr;
    // Registered once, on the first call, and the answer is kept: if no listener place was left
    // then, later calls return null too. Without the listener, a Context would keep its pointer
    // after the lent surface is gone.
    static const bool listening = Graphics::AddDrawEndListener(&OnDrawEnded);
    if (!listening)
        return nullptr;
    auto* context = new (std::nothrow) DrawSurfaceWrapper(surface, 0, draw);
    if (context == nullptr)
        return nullptr;
    std::lock_guard lock(g_LentLock);
    g_LentContexts.push_back(context);
    return context;
}

// The surface must not be null, since its facets are fetched here; both factories check that
// first. An owned surface gets an empty thread id, which Reach accepts from whichever thread
// calls.
DrawSurfaceWrapper::DrawSurfaceWrapper(Graphics::IDrawSurface* surface, std::int32_t owned, std::uint64_t draw)
    : m_Ownership(surface, owned), m_Surface(surface), m_Draw(draw),
      m_Thread(draw != 0 ? std::this_thread::get_id() : std::thread::id()),
      m_SettingsFacet(*this, &surface->GetSettings()), m_PathFacet(*this, &surface->GetPath()),
      m_SourceFacet(*this, &surface->GetSource()), m_MaskFacet(*this, &surface->GetMask()),
      m_TransformFacet(*this, &surface->GetTransform()), m_FontFacet(*this, &surface->GetFont()),
      m_PatternsFacet(*this, &surface->GetPatterns())
{
}

DrawSurfaceWrapper::~DrawSurfaceWrapper()
{
    // A lent Context stays listed even after its draw has ended, so it takes itself out here;
    // otherwise a later OnDrawEnded would read a deleted object.
    if (m_Draw != 0)
    {
        std::lock_guard lock(g_LentLock);
        g_LentContexts.erase(std::remove(g_LentContexts.begin(), g_LentContexts.end(), this), g_LentContexts.end());
    }
    // Every pattern holds a reference, so none is left here; an owned surface goes with
    // the holder.
}

void DrawSurfaceWrapper::AddRef()
{
    ++m_Count;
}

void DrawSurfaceWrapper::Release()
{
    if (--m_Count == 0)
        delete this;
}

void DrawSurfaceWrapper::RaiseDeadAccess()
{
    // There is no active context when no script is running, and then nothing is raised.
    // SetException does not leave the C++ code, so callers still have to test for the null that
    // Reach returns.
    if (AS_NAMESPACE_QUALIFIER asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext())
        context->SetException("Dead object access");
}

void DrawSurfaceWrapper::ForgetSurface()
{
    // Patterns go before the surface pointer is cleared. The list itself stays, since each wrapper
    // detaches when its own count reaches 0.
    for (DrawPatternWrapper* pattern : m_Patterns)
        pattern->Forget();
    m_Surface = nullptr;
}

void DrawSurfaceWrapper::OnDrawEnded(std::uint64_t draw)
{
    // The lock is held while patterns are deleted. That works because Forget releases no Context:
    // the destructor of a lent one takes this same lock, which is not recursive.
    std::lock_guard lock(g_LentLock);
    for (DrawSurfaceWrapper* context : g_LentContexts)
        if (context->m_Draw == draw)
            context->ForgetSurface();
    // The surface goes back to the drawing that lent it as deep as it was lent.
    if (SLentSavedStates* states = FindLentSavedStates(draw))
    {
        for (; states->count > 0; --states->count)
            states->surface->RestoreState();
        // Erasing makes the pointer stale, so it comes after the last use of the entry.
        g_LentSavedStates.erase(g_LentSavedStates.begin() + (states - g_LentSavedStates.data()));
    }
}

void DrawSurfaceWrapper::AttachPattern(DrawPatternWrapper& pattern)
{
    m_Patterns.push_back(&pattern);
}

void DrawSurfaceWrapper::DetachPattern(DrawPatternWrapper& pattern)
{
    m_Patterns.erase(std::remove(m_Patterns.begin(), m_Patterns.end(), &pattern), m_Patterns.end());
}

ScriptDrawSettings& DrawSurfaceWrapper::GetSettings()
{
    // Called only for the exception it may raise. A reference has to be returned either way, and a
    // facet of a dead Context yields null from its own Reach. The other facet getters work alike.
    Reach();
    return m_SettingsFacet;
}

ScriptDrawPath& DrawSurfaceWrapper::GetPath()
{
    Reach();
    return m_PathFacet;
}

ScriptDrawPatternSelect& DrawSurfaceWrapper::GetSource()
{
    Reach();
    return m_SourceFacet;
}

ScriptDrawPatternSelect& DrawSurfaceWrapper::GetMask()
{
    Reach();
    return m_MaskFacet;
}

ScriptDrawTransform& DrawSurfaceWrapper::GetTransform()
{
    Reach();
    return m_TransformFacet;
}

ScriptDrawFont& DrawSurfaceWrapper::GetFont()
{
    Reach();
    return m_FontFacet;
}

ScriptDrawPatternFactory& DrawSurfaceWrapper::GetPatterns()
{
    Reach();
    return m_PatternsFacet;
}

void DrawSurfaceWrapper::Paint()
{
    if (Graphics::IDrawSurface* surface = Reach())
        surface->Paint();
}

void DrawSurfaceWrapper::PaintWithAlpha(double alpha)
{
    Graphics::IDrawSurface* surface = Reach();
    // Reach has already run, so a dead Context raises even for an infinite or NaN alpha, which is
    // otherwise ignored.
    if (surface != nullptr && ScriptDrawValues::AreFinite(alpha))
        surface->PaintWithAlpha(alpha);
}

void DrawSurfaceWrapper::PaintWithMask()
{
    if (Graphics::IDrawSurface* surface = Reach())
        surface->PaintWithMask();
}

void DrawSurfaceWrapper::StrokePath()
{
    if (Graphics::IDrawSurface* surface = Reach())
        surface->StrokePath();
}

void DrawSurfaceWrapper::FillPath()
{
    if (Graphics::IDrawSurface* surface = Reach())
        surface->FillPath();
}

void DrawSurfaceWrapper::ClipWithPath()
{
    if (Graphics::IDrawSurface* surface = Reach())
        surface->ClipWithPath();
}

void DrawSurfaceWrapper::WriteText(const std::string& text)
{
    // Passed as a C string, so text with a zero character inside ends there.
    if (Graphics::IDrawSurface* surface = Reach())
        surface->WriteText(text.c_str());
}

void DrawSurfaceWrapper::SaveState()
{
    Graphics::IDrawSurface* surface = Reach();
    if (surface == nullptr)
        return;
    if (m_Draw == 0)
    {
        if (m_OwnSavedStates >= kSavedStateLimit)
            return;
        surface->SaveState();
        ++m_OwnSavedStates;
        return;
    }
    // Held until the count is updated, because the entry pointer goes stale when another thread
    // adds or erases an entry.
    std::lock_guard lock(g_LentLock);
    SLentSavedStates* states = FindLentSavedStates(m_Draw);
    if (states != nullptr && states->count >= kSavedStateLimit)
        return;
    surface->SaveState();
    // One entry serves the whole draw. If one Context saves twice and another once, the count is
    // 3; a restore through either makes it 2, and the end of the draw restores those two.
    if (states != nullptr)
        ++states->count;
    else
        g_LentSavedStates.push_back(SLentSavedStates{m_Draw, surface, 1});
}

// Only a state that a script saved: one more would undo the lending drawing's own state,
// or leave cairo in its sticky error state with nothing saved at all.
void DrawSurfaceWrapper::RestoreState()
{
    Graphics::IDrawSurface* surface = Reach();
    if (surface == nullptr)
        return;
    if (m_Draw == 0)
    {
        if (m_OwnSavedStates == 0)
            return;
        --m_OwnSavedStates;
        surface->RestoreState();
        return;
    }
    std::lock_guard lock(g_LentLock);
    SLentSavedStates* states = FindLentSavedStates(m_Draw);
    // An entry at 0 stays until the draw ends, and the next save counts it up again instead of
    // adding a second one.
    if (states == nullptr || states->count == 0)
        return;
    --states->count;
    surface->RestoreState();
}

} // namespace Corvel::AngelScriptEngine
