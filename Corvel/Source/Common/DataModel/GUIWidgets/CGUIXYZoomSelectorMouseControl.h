#pragma once

#include "DataModel/GUIWidgets/CMouseCoordinatesMouseControl.h"

namespace Corvel::DataModel::GUIWidgets
{

class CGUIXYZoomSelector;

// Drags a selection over an XY display and, on release, zooms both axes so that the
// selection fills the display; a right click or a press with the reset modifier resets
// zooms and offsets. Each press-release is one gesture of the four zoom and offset
// parameters.
class CGUIXYZoomSelectorMouseControl : public CMouseCoordinatesMouseControl
{
public:
    CGUIXYZoomSelectorMouseControl(GUI::IMouseTarget* delegate, CGUIXYZoomSelector& selector);

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    bool OnMouseDrag(const GUI::IMouseEvent& event) override;

    // Modifier indices: 0 option (the default), 1 shift, 2 command, 3 control.
    void SetResetModifier(int modifier) { m_ResetModifier = modifier; }
    int GetResetModifier() const { return m_ResetModifier; }

private:
    void BeginGesture();
    void ResetZooms();
    void EndGesture();
    // Zooms and moves the axes onto the selection ending at the pointer.
    void ApplySelection(Core::C2DPoint pointer);

    CGUIXYZoomSelector& m_Selector;
    Core::C2DPoint m_Anchor;
    bool m_Dragging = false;
    int m_ResetModifier = 0;
};

} // namespace Corvel::DataModel::GUIWidgets
