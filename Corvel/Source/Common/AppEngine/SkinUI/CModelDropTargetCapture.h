#pragma once

#include "Containers/IDestroy.h"
#include "DataModel/CCapture.h"
#include "GUI/CDragDropTargetBase.h"

namespace Corvel::AppEngine
{

// A skin widget's drop target of model objects: data dragged over it is one edit
// gesture of the skin, from the entry until it leaves, is dropped, or no operation is
// left.
class CModelDropTargetCapture : public GUI::CDragDropTargetBase, public Core::CCapture, public virtual Core::IDestroy
{
public:
    CModelDropTargetCapture() = default;
    ~CModelDropTargetCapture() override;

    GUI::DragDropOperation OnDragEnter(System::IClipboard* clipboard, GUI::IMouseEvent& event, int allowed) override;
    GUI::DragDropOperation OnDragUpdate(System::IClipboard* clipboard, GUI::IMouseEvent& event, int allowed) override;
    void OnDragExit() override;
    GUI::DragDropOperation OnPrepareDrop(System::IClipboard* clipboard, GUI::IMouseEvent& event,
                                         int allowed) override;
    GUI::DragDropOperation OnPerformDrop(System::IClipboard* clipboard, GUI::IMouseEvent& event,
                                         int allowed) override;

    // The operation a drop would perform now, as a number.
    int GetDropOperationNumber() const { return static_cast<int>(GetDropOperation()); }

private:
    void Begin();
    void End();
};

} // namespace Corvel::AppEngine
