#pragma once

#include "Containers/IDestroy.h"
#include "Core/C2DPoint.h"
#include "Core/CEventProvider.h"
#include "Core/TArgCommand.h"

namespace Corvel::GUI
{
class ILightWidget;
class IWidget;
class IWidgetBase;
} // namespace Corvel::GUI

namespace Corvel::AppEngine
{

// The last mouse position inside a widget, in skin units (pixels divided by the element
// scale), for the "<id>.mouse_position" and "<id>.mouse_screen_position" objects. The
// widget must outlive the holder, which the skin model keeps. Main thread only.
class CWidgetMousePositionWrapper : public Core::IDestroy
{
public:
    // A negative divisor counts as 1.
    CWidgetMousePositionWrapper(GUI::IWidgetBase& widget, double divisor);
    ~CWidgetMousePositionWrapper() override;
    CWidgetMousePositionWrapper(const CWidgetMousePositionWrapper&) = delete;
    CWidgetMousePositionWrapper& operator=(const CWidgetMousePositionWrapper&) = delete;

    double GetX() const;
    double GetY() const;
    // The widget's origin on the screen plus the last position, in pixels.
    double GetScreenX() const;
    double GetScreenY() const;
    Core::IEventProvider& GetXChangedEvent() { return m_XChanged; }
    Core::IEventProvider& GetYChangedEvent() { return m_YChanged; }

private:
    void OnMouseMove(const Core::C2DPoint& position);
    Core::C2DPoint GetOrigin() const;

    GUI::IWidgetBase& m_Widget;
    // What knows the widget's place on the screen, found once: moves are frequent.
    GUI::ILightWidget* m_pLight;
    GUI::IWidget* m_pNative;
    double m_Divisor;
    Core::C2DPoint m_Position{0, 0};
    // The origin as found for the last move: asking the native view is the costly part,
    // and the two screen objects read it for the same move.
    mutable Core::C2DPoint m_Origin{0, 0};
    mutable bool m_OriginKnown = false;
    Core::CEventProvider m_XChanged;
    Core::CEventProvider m_YChanged;
    Core::TArgCommand<CWidgetMousePositionWrapper, const Core::C2DPoint&> m_MoveCommand{
        this, &CWidgetMousePositionWrapper::OnMouseMove};
};

} // namespace Corvel::AppEngine
