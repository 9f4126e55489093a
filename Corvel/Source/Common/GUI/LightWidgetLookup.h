#pragma once
// Which light widget of a tree a point reaches. Each takes the point in the coordinates of
// the widget it starts at and descends from the topmost child down; a child takes the points
// of [left, right) x [top, bottom): its first column and row, not the pixel past its last.
#include <utility>

#include "Core/C2DPoint.h"

namespace Corvel::GUI {

class IDragDropSource;
class IDragDropTarget;
class ILightWidget;

// The shown, enabled, mouse-sensitive widget that takes the point, or null.
ILightWidget* FindMouseTarget(ILightWidget* widget, const Core::C2DPoint& point);
// As FindMouseTarget, of the focusable widgets.
ILightWidget* FindFocusTarget(ILightWidget* widget, const Core::C2DPoint& point);
// Anything shown in the subtree is enabled and mouse-sensitive.
bool WantsMouse(ILightWidget* widget);
// The deepest enabled widget under the point with a source or target there, and that one.
std::pair<ILightWidget*, IDragDropSource*> FindDragSource(ILightWidget* widget, const Core::C2DPoint& point);
std::pair<ILightWidget*, IDragDropTarget*> FindDropTarget(ILightWidget* widget, const Core::C2DPoint& point);

} // namespace Corvel::GUI
