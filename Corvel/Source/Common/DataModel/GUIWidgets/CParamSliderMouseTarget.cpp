/*
 * Adds click-to-position to the knob's drag: a press off the thumb writes the position under the
 * pointer, then the inherited StartPress begins a relative drag from there. PointToValue measures
 * along the track, or along the widget's whole graphics when no slider graphics were given.
 */
#include "DataModel/GUIWidgets/CParamSliderMouseTarget.h"

namespace Corvel::DataModel::GUIWidgets
{

CParamSliderMouseTarget::CParamSliderMouseTarget(GUI::IMouseTarget* delegate, GUI::ILightWidget& widget,
                                                 Controls::IParamControl& control, CPushableWidgetState* state,
                                                 System::ITimerProvider* timers,
                                                 CSkinParamLinearSliderGraphics* graphics)
    : CParamKnobMouseControl(delegate, widget, control, state, timers), m_Graphics(graphics)
{
}

double CParamSliderMouseTarget::PointToValue(const Core::C2DPoint& point)
{
    if (m_Graphics == nullptr)
    {
        const Graphics::I2DGraphics* graphics = GetWidget().GetGraphics();
        const Core::C2DSize size = graphics != nullptr ? graphics->GetSize() : Core::C2DSize();
        const int length = IsHorizontal() ? size.width : size.height;
        if (length < 1)
            return 0.0;
        return IsHorizontal() ? static_cast<double>(point.x) / length : 1.0 - static_cast<double>(point.y) / length;
    }
    const CMultiBitmapLinearDrawer& track = m_Graphics->GetTrack();
    const int before = track.GetStartMargin(), after = track.GetEndMargin();
    const Core::C2DSize size = track.GetSize();
    const int length = (IsHorizontal() ? size.width : size.height) - before - after;
    if (length <= 0)
        return 0.0;
    const Core::C2DPoint offset = m_Graphics->GetTrackOffset();
    if (IsHorizontal())
        return static_cast<double>(point.x - before - offset.x) / length;
    // The end margin is subtracted because y counts from the top, where the vertical track ends.
    // With height 120, start margin 5, end margin 15 and no offset, the length is 100: y = 15
    // gives 1.0 and y = 115 gives 0.0. Points in the margins fall outside 0 to 1, as nothing is
    // clamped here.
    return 1.0 - static_cast<double>(point.y - after - offset.y) / length;
}

void CParamSliderMouseTarget::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    // Calls CMouseTarget directly: the knob's own handler would run StartPress at once and record
    // the drag origin before the new position is written.
    CMouseTarget::OnLeftButtonDown(event);
    const Core::C2DPoint point = const_cast<GUI::IMouseEvent&>(event).GetPosition();
    bool onThumb = false;
    if (m_Graphics != nullptr)
    {
        const Core::C2DPoint thumb = m_Graphics->GetThumbPosition();
        onThumb = m_Graphics->GetThumb().HitTest(Core::C2DPoint(point.x - thumb.x, point.y - thumb.y));
    }
    // Grabbing the thumb never moves the value; the drag then starts from where it is.
    if (!onThumb && !IsResetModifierDown(event))
    {
        GetControl().BeginCapture();
        GetControl().SetPosition(PointToValue(point));
    }
    StartPress(event);
}

} // namespace Corvel::DataModel::GUIWidgets
