#pragma once

#include "Core/CEventProvider.h"
#include "Core/C2DPoint.h"
#include "Core/TCommand.h"
#include "DataModel/TArgEventProvider.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "DataModel/IParamViewer.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CImageCatalog.h"

namespace Corvel::Graphics
{
class ISharedImageResource;
}

namespace Corvel::DataModel::GUIWidgets
{

// A thumb picture centred on the point that an x and a y parameter give inside the
// margins: x grows to the right, y upwards. One picture per pushable state value; the
// normal one gives the thumb's natural size. The state and viewers outlive the graphics.
class CImageJoystickGraphics : public Graphics::C2DGraphicsBase
{
public:
    enum
    {
        kStateCount = 5
    };

    CImageJoystickGraphics(CPushableWidgetState& state, Controls::IParamViewer& x, Controls::IParamViewer& y);
    ~CImageJoystickGraphics() override;

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override { return true; }
    Graphics::CRedrawEvent& GetRedrawEvent() override { return m_RedrawEvent; }

    // Takes ownership of both (the mask may be null); the index is a state value.
    void SetThumbImage(int stateIndex, Graphics::ISharedImageResource* image, Graphics::ISharedImageResource* mask);
    void SetHMargin(int margin);
    void SetVMargin(int margin);
    int GetHMargin() const { return m_HMargin; }
    int GetVMargin() const { return m_VMargin; }
    // -1 for a part keeps the normal picture's.
    void SetThumbSize(int width, int height);

    // The thumb rectangle's top-left corner for the current values.
    Core::C2DPoint ComputeThumbPosition() const;
    Core::IEventProvider& GetMarginChangedEvent() { return m_MarginChanged; }

private:
    Core::C2DSize GetNormalImageSize() const { return m_Catalog.GetImageSize(PushableWidget::kStateNormal); }
    Core::C2DSize GetThumbSize() const;
    // Where the picture of a thumb at that corner is drawn.
    Core::C2DPoint PictureCorner(const Core::C2DPoint& thumbPosition) const;
    void SetMargin(int& margin, int value);
    void OnMove();
    void OnStateChanged();
    void Redraw(const Core::C2DRectangle& area) { m_RedrawEvent.Notify(area); }

    CPushableWidgetState& m_State;
    Controls::IParamViewer& m_X;
    Controls::IParamViewer& m_Y;
    Graphics::CDynamicImageCatalog m_Catalog{kStateCount};
    Core::C2DPoint m_Position{0, 0};
    int m_HMargin = 0;
    int m_VMargin = 0;
    int m_ThumbWidth = -1;
    int m_ThumbHeight = -1;
    Core::CEventProvider m_MarginChanged;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_RedrawEvent;
    Core::TCommand<CImageJoystickGraphics> m_MoveCommand{this, &CImageJoystickGraphics::OnMove};
    Core::TCommand<CImageJoystickGraphics> m_StateCommand{this, &CImageJoystickGraphics::OnStateChanged};
};

} // namespace Corvel::DataModel::GUIWidgets
