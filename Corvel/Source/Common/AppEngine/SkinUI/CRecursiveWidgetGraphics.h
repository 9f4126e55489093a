#pragma once

#include "Containers/IDestroy.h"
#include "Graphics/C2DGraphicsBase.h"

namespace Corvel::GUI
{
class CWidgetBase;
}

namespace Corvel::AppEngine
{

// The drag image of a native widget: draws the widget with its views, has its size and
// transparency, and keeps what is drawn after it off the widget's area.
class CRecursiveWidgetGraphics : public Graphics::C2DGraphicsBase, public virtual Core::IDestroy
{
public:
    // The widget is borrowed and outlives the graphics.
    explicit CRecursiveWidgetGraphics(GUI::CWidgetBase& widget) : m_Widget(widget) {}

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    // The widget's own opacity scaled by the given one.
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;
    Core::C2DSize GetSize() const override;
    void SetSize(const Core::C2DSize& size) override;
    Core::IEventProvider& GetSizeChangedEvent() override;

private:
    GUI::CWidgetBase& m_Widget;
};

} // namespace Corvel::AppEngine
