#pragma once
#include "Core/C2DPoint.h"
#include "Core/IEnable.h"
#include "Core/IEventProvider.h"
#include "DataModel/TIArgEventProvider.h"
#include "GUI/IEvent.h"
#include "Graphics/I2DSize.h"

namespace Corvel::GUI {

// What native widgets, light widgets and windows have in common: enabling, size,
// visibility, position (top-left, y downwards), focus and opacity, each with its event.
class IObject : public virtual Core::IEnable, public virtual Graphics::I2DSize
{
public:
    // The native window the object is in, or null.
    virtual void* GetOwningWindow() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    // Visible on screen: neither it nor anything it is in is hidden.
    virtual bool IsShown() const = 0;
    virtual Core::IEventProvider& GetVisibilityChangedEvent() = 0;
    // Stores and answers the position.
    virtual Core::C2DPoint SetPosition(const Core::C2DPoint& position) = 0;
    virtual void Move(const Core::C2DPoint& delta) = 0;
    virtual Core::C2DPoint GetPosition() = 0;
    virtual void BringToFront() = 0;
    virtual bool IsTransparent() const = 0;
    virtual void SetFocus(bool focus) = 0;
    virtual bool HasFocus() const = 0;
    virtual Core::IEventProvider& GetFocusChangedEvent() = 0;
    // Clamped to [0, 1].
    virtual void SetOpacity(float opacity) = 0;
    virtual float GetOpacity() const = 0;
    virtual Core::IEventProvider& GetOpacityChangedEvent() = 0;
    // Also fired after every frame change.
    virtual Core::TIArgEventProvider<const IEvent&>& GetEventsEvent() = 0;
};

} // namespace Corvel::GUI
