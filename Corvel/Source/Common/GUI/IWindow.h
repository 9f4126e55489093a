#pragma once
#include "GUI/IObject.h"
#include "GUI/ISystemObject.h"

namespace Corvel::GUI {

class CDefaultButtonManager;
class IWidget;

// A top-level window over a native window.
class IWindow : public virtual IObject, public virtual ISystemObject
{
public:
    virtual void* GetNativeObject() = 0;
    // Floats above ordinary windows, key and in front.
    virtual void ShowOnTop() = 0;
    // Fired when a window whose close the user confirmed is destroyed.
    virtual Core::IEventProvider& GetClosedEvent() = 0;
    // Fired when the window moves or is resized.
    virtual Core::IEventProvider& GetFrameChangedEvent() = 0;
    // UTF-8; null is the empty title.
    virtual void SetTitle(const char* title) = 0;
    virtual const char* GetTitle() = 0;
    virtual IWidget* GetContentWidget() = 0;
    virtual void SetContentWidget(IWidget* widget, bool owned) = 0;
    virtual CDefaultButtonManager& GetDefaultButtonManager() = 0;
    // Escape closes the window.
    virtual void SetCloseOnCancel(bool close) = 0;
    // A user's close hides the window instead.
    virtual void SetHideOnClose(bool hide) = 0;
    // Fired first thing when the window is destroyed.
    virtual Core::IEventProvider& GetDeletingEvent() = 0;
};

} // namespace Corvel::GUI
