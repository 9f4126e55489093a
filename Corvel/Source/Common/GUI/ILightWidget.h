#pragma once
#include <cstdint>

#include "DataModel/TIValue.h"
#include "GUI/EWidgetState.h"
#include "GUI/IWidgetBase.h"

namespace Corvel::Graphics {
class I2DGraphics;
}

namespace Corvel::GUI {

class IInputManager;
class IKeyboardTarget;
class ILightWidgetIterator;
class IMouseTarget;

// A widget without a view of its own: it lives in a tree, draws into its parent's surface
// and gets its input from the native widget that hosts the tree. Positions are relative
// to the parent; the widget's own coordinates start at (0, 0).
class ILightWidget : public virtual IWidgetBase
{
public:
    // The root's; null outside a hosted tree.
    virtual IInputManager* GetInputManager() = 0;
    // Makes the widget a tree root held by the native widget (both may be null).
    virtual void SetHost(IWidget* host, IInputManager* inputManager) = 0;
    virtual Core::C2DPoint GetScreenPosition() = 0;
    virtual Core::IEventProvider& GetShownChangedEvent() = 0;
    virtual void NotifyShownChanged() = 0;
    virtual void NotifyAbsolutePositionChanged() = 0;
    virtual ILightWidget* GetLightParent() = 0;
    // owned 1: the parent deletes the widget; after: the sibling to follow, or null for the top.
    virtual void SetLightParent(ILightWidget* parent, std::int32_t owned, ILightWidget* after) = 0;
    virtual void AddChild(ILightWidget* child, std::int32_t owned, ILightWidget* after) = 0;
    // The removed entry's owned flag (the caller takes over an owned child); 0 when not a child.
    virtual std::int32_t RemoveChild(ILightWidget* child) = 0;
    virtual void RemoveAllChildren() = 0;
    // Owned by the caller.
    virtual ILightWidgetIterator* CreateChildIterator() = 0;
    virtual Graphics::I2DGraphics* GetGraphics() = 0;
    virtual const Graphics::I2DGraphics* GetGraphics() const = 0;
    // The widget's graphics followed by its subtree's.
    virtual Graphics::I2DGraphics* GetRecursiveGraphics() = 0;
    virtual const Graphics::I2DGraphics* GetRecursiveGraphics() const = 0;
    virtual IKeyboardTarget* GetKeyboardTarget() = 0;
    virtual IMouseTarget* GetMouseTarget() = 0;
    virtual IDragDropSource* GetDragSourceAt(const Core::C2DPoint& point) = 0;
    virtual IDragDropTarget* GetDropTargetAt(const Core::C2DPoint& point) = 0;
    virtual Core::TIValue<EWidgetState>* GetState() = 0;
    // Keeps the subtree's pixels in a bitmap until an invalidation.
    virtual void SetCached(bool cached) = 0;
    virtual bool IsCached() const = 0;
    // A blend mode of the drawing surface.
    virtual void SetCompositingOperator(int op) = 0;
    virtual int GetCompositingOperator() const = 0;
};

} // namespace Corvel::GUI
