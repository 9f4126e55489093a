#pragma once
#include "GUI/CWidgetEventsTarget.h"
#include "GUI/CWindow.h"

namespace Corvel::GUI {

// A window that is never shown: an editor opens in its content view when its size is
// wanted before a host gives it a view. The native window carries the null-window mark,
// so no window is made under it. Main thread only.
class CNullWindow : public CWindow, public CWidgetEventsTarget
{
public:
    CNullWindow();

    // A titled, closable window, hidden.
    bool CreateWithNativeParent(void* parentWindow) override { return CreateChild(parentWindow); }
    IWidgetEventsTarget* GetEventsTarget() override { return this; }

    // Marks the new native window as a null window.
    bool OnCreate(const IEvent& event) override;
};

} // namespace Corvel::GUI
