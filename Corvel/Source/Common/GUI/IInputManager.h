#pragma once

namespace Corvel::GUI {

class ILightWidget;

// How the widgets of one light-widget tree share keyboard focus, mouse capture and drag
// and drop registration. The tree's host implements it and hands it to the root.
class IInputManager
{
public:
    // Null for nobody; answers the previous focus widget.
    virtual ILightWidget* SetFocusWidget(ILightWidget* widget) = 0;
    virtual ILightWidget* GetFocusWidget() = 0;
    // Lets a focus-follows-mouse widget under the resting mouse take the focus.
    virtual void RefreshFocusUnderMouse() = 0;
    // The widget that receives the mouse while a button is held; answers the previous one.
    virtual ILightWidget* SetCaptureWidget(ILightWidget* widget) = 0;
    virtual ILightWidget* GetCaptureWidget() = 0;
    virtual bool IsCaptureWidget(ILightWidget* widget) = 0;
    // One widget with drag sources more (true) or fewer (false).
    virtual void EnableDragSource(bool enable) = 0;
    // One drop target that accepts the type more (true) or fewer (false).
    virtual void EnableDropType(const char* type, bool enable) = 0;
    // The widget leaves the tree: it loses the focus (told so), the capture and the hover.
    virtual void ForgetWidget(ILightWidget* widget) = 0;
    virtual ~IInputManager() = default;
};

} // namespace Corvel::GUI
