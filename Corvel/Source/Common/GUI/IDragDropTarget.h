#pragma once
#include "Containers/IConstValueIterator.h"
#include "Core/C2DPoint.h"
#include "GUI/DragDropOperation.h"
#include "GUI/IMouseEvent.h"
#include "System/IClipboard.h"

namespace Corvel::GUI {

// Accepts typed data dropped on its widget. The operations given are the ones the drag
// allows; each answer is the operation the target would do (none refuses).
class IDragDropTarget
{
public:
    virtual bool AcceptsDropAt(const Core::C2DPoint& point) = 0;
    // A new iterator over the accepted type names (owned by the caller), or null.
    virtual Containers::IConstValueIterator<const char*>* GetTypes() = 0;
    virtual DragDropOperation OnDragEnter(System::IClipboard* clipboard, IMouseEvent& event, int allowed) = 0;
    virtual DragDropOperation OnDragUpdate(System::IClipboard* clipboard, IMouseEvent& event, int allowed) = 0;
    virtual void OnDragExit() = 0;
    virtual DragDropOperation OnPrepareDrop(System::IClipboard* clipboard, IMouseEvent& event, int allowed) = 0;
    // None when the drop failed.
    virtual DragDropOperation OnPerformDrop(System::IClipboard* clipboard, IMouseEvent& event, int allowed) = 0;
    virtual ~IDragDropTarget() = default;
};

} // namespace Corvel::GUI
