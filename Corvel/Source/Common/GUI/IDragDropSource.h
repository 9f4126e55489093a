#pragma once
#include "Core/C2DPoint.h"
#include "GUI/DragDropOperation.h"
#include "GUI/IClipboardDataProvider.h"
#include "GUI/IMouseEvent.h"

namespace Corvel::Graphics {
class I2DGraphics;
}

namespace Corvel::GUI {

// Offers typed data when the user drags from a point of its widget.
class IDragDropSource : public virtual IClipboardDataProvider
{
public:
    virtual bool AcceptsDragAt(const Core::C2DPoint& point) = 0;
    // May be null.
    virtual Graphics::I2DGraphics* GetDragImage() = 0;
    virtual Core::C2DPoint GetDragImageOffset() = 0;
    virtual bool HasType(const char* type) = 0;
    // The allowed operations; 0 refuses the drag.
    virtual int BeginDrag(const Core::C2DPoint& pressPoint, IMouseEvent& event) = 0;
    virtual void SetDragOperation(DragDropOperation operation) = 0;
    virtual void EndDrag(DragDropOperation operation) = 0;
};

} // namespace Corvel::GUI
