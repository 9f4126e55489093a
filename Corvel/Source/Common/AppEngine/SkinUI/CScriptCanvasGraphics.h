#pragma once

#include "Core/CColor.h"
#include "Core/ICommand.h"
#include "DataModel/IDisconnect.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/IFont.h"

#include <memory>

namespace Corvel::AppEngine
{

// The drawable of a skin's CANVAS: each draw runs the render script with the surface made
// current for the scripts' graphics library, in skin pixels, starting from the canvas's
// font and colour. The command belongs to the skin model; released, drawing does nothing.
class CScriptCanvasGraphics : public Graphics::C2DGraphicsBase, public Core::IDisconnect
{
public:
    struct CFlags
    {
        bool handlesOpacity = false;
        bool transparent = true;
        bool mouseSensitive = false;
    };

    // The command is not owned; null draws nothing.
    CScriptCanvasGraphics(Core::ICommand* renderCommand, const CFlags& flags, double scale);
    ~CScriptCanvasGraphics() override;

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;
    void ReleaseRenderCommand();
    void Disconnect() override { ReleaseRenderCommand(); }

    // Null until a font is set.
    const Graphics::IFont* GetFont() const { return m_Font.get(); }
    void SetFont(const Graphics::IFont& font);
    Core::CColor GetColor() const { return m_Color; }
    void SetColor(const Core::CColor& color);
    double GetScale() const { return m_Scale; }

private:
    Core::ICommand* m_pRenderCommand;
    CFlags m_Flags;
    double m_Scale;
    Core::CColor m_Color{0, 0, 0};
    std::unique_ptr<Graphics::IFont> m_Font;
};

} // namespace Corvel::AppEngine
