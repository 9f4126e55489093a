#pragma once

namespace Corvel::GUI {

class IObject;
class IWidget;
class IWindow;

// Creates the native object of a child under a parent widget, object or window.
class IChildCreate
{
public:
    // False when the parent has no widget.
    virtual bool CreateInObject(IObject* parent) = 0;
    // Becomes the window's content widget (not owned) in every case; false when the window
    // has no content widget to be created in.
    virtual bool CreateInWindow(IWindow* parent) = 0;
    virtual bool CreateInWidget(IWidget* parent) = 0;
    virtual ~IChildCreate() = default;
};

} // namespace Corvel::GUI
