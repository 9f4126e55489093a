#pragma once
#include "Graphics/I2DDrawer.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace Corvel::GUI {

class CWidgetBase;

// Renders a native widget's view hierarchy into another surface: widgets with a drawer
// draw themselves and their shown subviews, other views are drawn from a snapshot.
class CWidgetRecursiveDrawer : public Graphics::I2DDrawer
{
public:
    explicit CWidgetRecursiveDrawer(CWidgetBase& widget) : m_Widget(widget) {}

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double) override { return false; }

    // The view at the surface's current origin; nothing for null.
    static void DrawView(NativeUI::id view, Graphics::IDrawSurface& surface);

private:
    CWidgetBase& m_Widget;
};

} // namespace Corvel::GUI
