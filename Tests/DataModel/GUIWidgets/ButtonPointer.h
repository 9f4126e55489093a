/*
 * Hosts a caller's widget in a root widget behind an adapter and turns calls such as Click or
 * DragTo into mouse events on the adapter's mouse target. Events thus take the path through the
 * root instead of going to the widget directly.
 */
#pragma once
// A button widget at (40, 30) of a 400 x 300 root hosted in an adapter, so that hovering,
// the pointer capture and leaving are real; points are the root's.
#include <gtest/gtest.h>

#include "Core/C2DPoint.h"
#include "GUI/CLightWidgetAdapter.h"
#include "GUI/ILightWidget.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/DataModel/GUIWidgets/PointerEvents.h"
#include "Tests/GUI/LightWidgetFakes.h"

namespace Corvel::Test
{

// The widget covers x 40 to 60 and y 30 to 50, so (50, 40) is its centre; (200, 200) misses it but
// still hits the root.
inline const Core::C2DPoint kInside(50, 40);
inline const Core::C2DPoint kOutside(200, 200);

class CHostedButton
{
public:
    // The widget, 20 x 20, outlives the host.
    explicit CHostedButton(GUI::ILightWidget& widget) : m_Widget(widget)
    {
        widget.GetGraphics()->SetSize(Core::C2DSize(20, 20));
        widget.SetPosition(Core::C2DPoint(40, 30));
        root.AddChild(&widget, 0, nullptr);
    }
    // Detaches the caller's widget before the root is destroyed.
    ~CHostedButton() { root.RemoveAllChildren(); }

    GUI::IMouseTarget& Mouse() { return *host.GetMouseTarget(); }
    void Press(Core::C2DPoint point = kInside, int modifier = kNoModifier)
    {
        // The move comes first so that the pointer is already over the point when the button goes
        // down.
        Mouse().OnMouseMove(CPointerEvent(point));
        Mouse().OnLeftButtonDown(CModifiedPointerEvent(point, modifier));
    }
    void DragTo(Core::C2DPoint point) { Mouse().OnMouseDrag(CPointerEvent(point, true)); }
    void Release(Core::C2DPoint point = kInside, int modifier = kNoModifier)
    {
        Mouse().OnLeftButtonUp(CModifiedPointerEvent(point, modifier));
    }
    void Click(Core::C2DPoint point = kInside, int modifier = kNoModifier)
    {
        Press(point, modifier);
        Release(point, modifier);
    }
    void RightPress(Core::C2DPoint point = kInside)
    {
        Mouse().OnMouseMove(CPointerEvent(point));
        Mouse().OnRightButtonDown(CPointerEvent(point, true));
    }
    void RightRelease(Core::C2DPoint point = kInside) { Mouse().OnRightButtonUp(CPointerEvent(point)); }

    // Declared before host, which takes its address and is destroyed first.
    CTestLightWidget root{Core::C2DSize(400, 300)};
    GUI::CLightWidgetAdapter host{&root, 0};

private:
    GUI::ILightWidget& m_Widget;
};

} // namespace Corvel::Test
