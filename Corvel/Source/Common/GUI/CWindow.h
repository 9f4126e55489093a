#pragma once
#include "GUI/CNativeKeyboardTarget.h"
#include "GUI/CNativeWidgetEventsHandler.h"
#include "GUI/CWindowBase.h"
#include "GUI/ICreatableWindow.h"

namespace Corvel::GUI {

// A native window made under a parent window: titled windows, utility panels or a kind
// given by flags, with a replaceable events target and keyboard target. Keys the keyboard
// target does not take go on to the owner window. Concrete windows say how they are made
// under a parent's native window. Main thread only.
class CWindow : public CWindowBase, public virtual ICreatableWindow
{
public:
    // Flags of CreateWithFlags.
    enum : unsigned {
        kClosable = 1,
        kMinimizable = 2,
        kResizable = 4,
        kTitled = 32,
        kPanel = 64,
        kResizableWithoutZoom = 128,
    };

    CWindow();
    ~CWindow() override;

    // Makes the native window of the class over the platform's class with the stored
    // position, size, title, opacity and visibility; a window made before is closed
    // first. False under a parent marked as null window, when the platform makes none or
    // when the events target refuses it.
    bool CreateNative(void* parent, NativeUI::Class nativeBase, const char* className, unsigned long styleMask);
    // A titled, closable window.
    bool Create(void* parent);
    bool CreateChild(void* parent);
    // A titled, closable utility panel without minimise and zoom.
    bool CreatePanel(void* parent);
    // A titled utility panel without close, minimise and zoom.
    bool CreateToolPanel(void* parent);
    bool CreateWithFlags(void* parent, unsigned flags);
    void Center();

    // IChildCreate
    bool CreateInObject(IObject* parent) override;
    bool CreateInWidget(IWidget* parent) override;
    bool CreateInWindow(IWindow* parent) override;
    virtual bool CreateWithNativeParent(void* parentWindow) = 0;

    virtual IWidgetEventsTarget* GetEventsTarget() { return &m_EventsTarget; }
    virtual IKeyboardTarget* GetKeyboardTarget() { return &m_KeyboardTarget; }

protected:
    void RegisterWindowMethods(NativeUI::Class cls, const char* name) override;
    void OnDestroyed(const IEvent& event) override;
    void OnKey(Private::COSXNativeNSEvent& event) override;
    bool OnCanBecomeKeyWindow(Private::COSXNativeBoolReturnEvent&) override { return true; }
    void OnWillClose() override {}

private:
    // Forwards to the owner window unless a key of this kind is already on its way there.
    bool ForwardToOwner(Private::COSXNativeNSEvent& event, bool& forwarding);

    CNativeWidgetEventsHandler m_EventsTarget;
    CNativeKeyboardTarget m_KeyboardTarget;
    bool m_ForwardingKeyDown = false;
    bool m_ForwardingKeyUp = false;
};

} // namespace Corvel::GUI
