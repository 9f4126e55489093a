/*
 * Draws by running a command against a surface that is published in a process-wide slot for the
 * length of the call. Font, colour and scale are set on the surface beforehand as starting values,
 * inside a saved state. Changing the font or the colour asks for a redraw; releasing the command
 * does not.
 */
#include "AppEngine/SkinUI/CScriptCanvasGraphics.h"

#include "AppEngineAngelScript/Libraries/CurrentDrawSurface.h"
#include "Graphics/IDrawFont.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"

namespace Corvel::AppEngine
{

CScriptCanvasGraphics::CScriptCanvasGraphics(Core::ICommand* renderCommand, const CFlags& flags, double scale)
    : m_pRenderCommand(renderCommand), m_Flags(flags), m_Scale(scale)
{
}

CScriptCanvasGraphics::~CScriptCanvasGraphics() = default;

void CScriptCanvasGraphics::Draw(Graphics::IDrawSurface& surface)
{
    if (m_pRenderCommand == nullptr)
        return;
    // Saved before the font, colour and scale are touched, so neither these nor the script's own
    // changes to the state reach what is drawn next.
    surface.SaveState();
    if (m_Font != nullptr)
        surface.GetFont().SetFont(m_Font.get());
    // Channels run from 0 to 255 and the surface takes 0 to 1, so 51 becomes 0.2.
    surface.GetSource().SetRGB(m_Color.r / 255.0, m_Color.g / 255.0, m_Color.b / 255.0);
    surface.GetTransform().Scale(m_Scale, m_Scale);
    // The slot is the process's: whatever was current goes back once the script is done.
    Graphics::IDrawSurface* previous = Graphics::SetCurrentDrawSurface(&surface);
    m_pRenderCommand->Execute();
    Graphics::SetCurrentDrawSurface(previous);
    surface.RestoreState();
}

bool CScriptCanvasGraphics::HitTest(const Core::C2DPoint&)
{
    return m_Flags.mouseSensitive;
}

bool CScriptCanvasGraphics::SetOpacity(double)
{
    // The value itself is not used; the answer only reports the flag the canvas was built with.
    return m_Flags.handlesOpacity;
}

bool CScriptCanvasGraphics::IsTransparent()
{
    return m_Flags.transparent;
}

void CScriptCanvasGraphics::ReleaseRenderCommand()
{
    m_pRenderCommand = nullptr;
}

void CScriptCanvasGraphics::SetFont(const Graphics::IFont& font)
{
    // The canvas keeps its own clone, so the caller's font may go away; if cloning fails, the
    // previous font stays.
    std::unique_ptr<Graphics::IFont> copy(font.Clone());
    if (copy == nullptr)
        return;
    m_Font = std::move(copy);
    NotifyRedraw();
}

void CScriptCanvasGraphics::SetColor(const Core::CColor& color)
{
    const Core::CColor rgb(color.r, color.g, color.b);
    if (rgb.r == m_Color.r && rgb.g == m_Color.g && rgb.b == m_Color.b)
        return;
    m_Color = rgb;
    NotifyRedraw();
}

} // namespace Corvel::AppEngine
