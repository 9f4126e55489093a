/*
 * Holds a capture around the base class's drag: opened before the base starts it, closed when
 * nothing is allowed, when the drag ends, or on destruction.
 */
#include "AppEngine/SkinUI/CModelDragSourceCapture.h"

namespace Corvel::AppEngine
{

CModelDragSourceCapture::~CModelDragSourceCapture()
{
    if (IsCaptured())
        EndCapture();
}

int CModelDragSourceCapture::BeginDrag(const Core::C2DPoint& pressPoint, GUI::IMouseEvent& event)
{
    BeginCapture();
    const int allowed = GUI::CDragDropSourceBase::BeginDrag(pressPoint, event);
    if (allowed == 0)
        EndCapture();
    return allowed;
}

void CModelDragSourceCapture::EndDrag(GUI::DragDropOperation operation)
{
    // The base finishes first, so its work still falls inside the gesture.
    GUI::CDragDropSourceBase::EndDrag(operation);
    if (IsCaptured())
        EndCapture();
}

} // namespace Corvel::AppEngine
