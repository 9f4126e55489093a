#pragma once

#include "Containers/IDestroy.h"
#include "DataModel/CCapture.h"
#include "GUI/CDragDropSourceBase.h"

namespace Corvel::AppEngine
{

// A skin widget's drag source of model objects: a drag is one edit gesture of the skin,
// begun when the drag starts and ended when it ends (at once when nothing is allowed).
class CModelDragSourceCapture : public GUI::CDragDropSourceBase, public Core::CCapture, public virtual Core::IDestroy
{
public:
    CModelDragSourceCapture() = default;
    ~CModelDragSourceCapture() override;

    int BeginDrag(const Core::C2DPoint& pressPoint, GUI::IMouseEvent& event) override;
    void EndDrag(GUI::DragDropOperation operation) override;

    // The current operation as a number, 0 outside a drag.
    int GetDragOperationNumber() const { return static_cast<int>(GetDragOperation()); }
};

} // namespace Corvel::AppEngine
