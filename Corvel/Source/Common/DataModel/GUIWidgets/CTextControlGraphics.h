#pragma once

#include <array>

#include "Core/CColor.h"
#include "Core/TArgCommand.h"
#include "Core/TCommand.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "DataModel/TArgEventProvider.h"
#include "DataModel/TIConstValue.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CTextDrawer.h"

namespace Corvel::DataModel::GUIWidgets
{

// A text drawn in the colour of its widget's pushable state (0 disabled, 1 normal,
// 2 focused, 3 mouse over, 4 pushed). The whole rectangle takes the mouse. The text source
// and the state outlive the graphics.
class CTextControlGraphics : public Graphics::C2DGraphicsBase
{
public:
    enum
    {
        kStateCount = 5
    };

    // With fit set the graphics follow the size of the text.
    CTextControlGraphics(const Core::TIConstValue<const char*>& text, CPushableWidgetState& state, bool fit);
    ~CTextControlGraphics() override;

    void Draw(Graphics::IDrawSurface& surface) override { m_Drawer.Draw(surface); }
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool SetOpacity(double opacity) override { return m_Drawer.SetOpacity(opacity); }
    bool IsTransparent() override { return m_Drawer.IsTransparent(); }
    void SetScaleFactor(double scale) override { m_Drawer.SetScaleFactor(scale); }
    // The graphics and the drawer take the size (negative parts become 0).
    void SetSize(const Core::C2DSize& size) override;
    Graphics::CRedrawEvent& GetRedrawEvent() override { return m_RedrawEvent; }

    // An index outside the states is ignored.
    void SetStateTextColor(int stateIndex, const Core::CColor& color);
    Core::CColor GetStateTextColor(int stateIndex) const;

    Graphics::CTextDrawer& GetDrawer() { return m_Drawer; }

private:
    void ApplyStateColor();
    void OnDrawerRedraw(const Core::C2DRectangle& area) { m_RedrawEvent.Notify(area); }
    void OnDrawerSizeChanged() { SetSize(m_Drawer.GetSize()); }

    Graphics::CTextDrawer m_Drawer;
    std::array<Core::CColor, kStateCount> m_Colors{};
    CPushableWidgetState& m_State;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_RedrawEvent;
    Core::TArgCommand<CTextControlGraphics, const Core::C2DRectangle&> m_RedrawForwarder{
        this, &CTextControlGraphics::OnDrawerRedraw};
    Core::TCommand<CTextControlGraphics> m_SizeFollower{this, &CTextControlGraphics::OnDrawerSizeChanged};
    Core::TCommand<CTextControlGraphics> m_ColorFollower{this, &CTextControlGraphics::ApplyStateColor};
};

} // namespace Corvel::DataModel::GUIWidgets
