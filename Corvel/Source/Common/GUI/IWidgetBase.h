#pragma once
#include "Core/C2DRectangle.h"
#include "GUI/IKeyEvent.h"
#include "GUI/IKeyEventFilter.h"
#include "GUI/IMouseEvent.h"
#include "GUI/IMouseWheelEvent.h"
#include "GUI/IObject.h"

namespace Corvel::GUI {

class ICursor;
class IDragDropSource;
class IDragDropTarget;
class IWidget;

// The widget operations native and light widgets share, with the same meaning.
class IWidgetBase : public virtual IObject
{
public:
    virtual void SetFocusable(bool focusable) = 0;
    virtual bool IsFocusable() const = 0;
    virtual void SetFocusOnMouseEnter(bool focus) = 0;
    virtual bool IsFocusOnMouseEnter() const = 0;
    virtual bool IsMouseOver() const = 0;
    virtual bool HasMouseCapture() const = 0;
    virtual bool HitTest(const Core::C2DPoint& point) const = 0;
    virtual Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseHoverEvent() = 0;
    virtual Core::IEventProvider& GetMouseOverChangedEvent() = 0;
    // Positions of moves and drags.
    virtual Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseMoveEvent() = 0;
    virtual Core::TIArgEventProvider<const IMouseEvent&>& GetMouseButtonEvent() = 0;
    virtual Core::TIArgEventProvider<const IMouseEvent&>& GetMouseDoubleClickEvent() = 0;
    virtual Core::TIArgEventProvider<const IMouseWheelEvent&>& GetMouseWheelEvent() = 0;
    virtual void SetMouseSensitive(bool sensitive) = 0;
    virtual bool IsMouseSensitive() const = 0;
    // The keys a filter passes (null: every key), made on first request.
    virtual Core::TIArgEventProvider<const IKeyEvent&>& GetKeyDownEvent(const IKeyEventFilter* filter) = 0;
    virtual Core::TIArgEventProvider<const IKeyEvent&>& GetKeyUpEvent(const IKeyEventFilter* filter) = 0;
    virtual bool AddDragSource(IDragDropSource* source) = 0;
    virtual bool RemoveDragSource(IDragDropSource* source) = 0;
    virtual bool AddDropTarget(IDragDropTarget* target) = 0;
    virtual bool RemoveDropTarget(IDragDropTarget* target) = 0;
    virtual void Invalidate(const Core::C2DRectangle& rect) = 0;
    virtual void InvalidateAll() = 0;
    // Holds a clone of the cursor; null clears it.
    virtual void SetCursor(const ICursor* cursor) = 0;
    virtual ICursor* GetCursor() = 0;
    // The native widget the widget is drawn in, or null.
    virtual IWidget* GetNativeParent() = 0;
    // The position in the native parent's coordinates.
    virtual Core::C2DPoint GetAbsolutePosition() = 0;
    virtual Core::IEventProvider& GetAbsolutePositionChangedEvent() = 0;
};

} // namespace Corvel::GUI
