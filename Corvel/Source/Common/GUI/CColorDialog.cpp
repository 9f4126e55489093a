/*
 * Runs a colour panel modally and reports its colours to a callback. Run creates the panel and an
 * observer object of a class built at run time, whose instance variables lead from the native
 * notifications back to the C++ callback. A colour change is passed on at once; closing the panel
 * ends the modal loop, after which Run unhooks the observer and reports the last colour itself.
 * The native objects made for a run are released before it returns.
 */
#include "GUI/CColorDialog.h"

#include "Core/CCharString.h"
#include "GUI/OSXGUIUtils.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeApplication.h"
#include "Platform/NativeUI/NativeColorPanel.h"
#include "Platform/NativeUI/NativeNotification.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace Corvel::GUI::Dialogs {

namespace {

using NativeUI::Detail::Sel;

using NativeUI::id;
using NativeUI::SEL;

// The variable names are keys: the class builder, Run and OnColorChange must use the same ones to
// reach the same slots. Each method name ends in one colon because its handler takes one argument,
// the notification.
const char* const kCallbackVariable = "m_CColorDialogCallback_callback";
const char* const kPanelVariable = "m_CColorDialogCallback_colorPanel";
const char* const kWillCloseMethod = "CColorDialogCallback_OnWindowWillClose:";
const char* const kColorChangeMethod = "CColorDialogCallback_OnColorChange:";

// Closing a window does not by itself end a modal session, so without this call runModalForWindow:
// in Run would not return.
void OnWindowWillClose(id, SEL, id) { NativeUI::objc_msgSend(NativeUI::NativeUIApplication(), Sel("stopModal")); }

void OnColorChange(id self, SEL, id)
{
    void* callback = nullptr;
    void* panel = nullptr;
    NativeUI::object_getInstanceVariable(self, kCallbackVariable, &callback);
    NativeUI::object_getInstanceVariable(self, kPanelVariable, &panel);
    // The panel slot stays null until Run has finished registering the observer, and a
    // notification arriving before then is dropped here.
    if (callback == nullptr || panel == nullptr)
        return;
    id colour = NativeUI::objc_msgSend<id>(static_cast<id>(panel), Sel("color"));
    static_cast<IColorDialogCallback*>(callback)->OnColorChanged(Private::NSColorToRGB(colour));
}

// Instance variables can be added only before a class is registered, so this has to run while the
// class is still being built. The alignment argument is a power of two: 3 means 8 bytes, the size
// of a pointer here.
void BuildCallbackClass(NativeUI::Class cls)
{
    Private::OSXAddObjectArgMethod(cls, Sel(kWillCloseMethod), &OnWindowWillClose);
    Private::OSXAddObjectArgMethod(cls, Sel(kColorChangeMethod), &OnColorChange);
    NativeUI::class_addIvar(cls, kCallbackVariable, sizeof(void*), 3, "^v");
    NativeUI::class_addIvar(cls, kPanelVariable, sizeof(void*), 3, "@");
}

// Made once per loaded image under its unique name, then found in the registry.
NativeUI::Class CallbackClass()
{
    const Core::CCharString name(Private::OSXMakeUniqueClassName("CColorDialog_CColorDialogCallback"), true);
    return Private::OSXFindOrBuildClass(name, nullptr, &BuildCallbackClass);
}

} // namespace

CColorDialog::CColorDialog() = default;

CColorDialog::~CColorDialog() = default;

void CColorDialog::SetInitialColor(const Core::CColor* color)
{
    if (color == nullptr) {
        // Only the flag is cleared. After a colour of 10, 20, 30 and then null, HasInitialColor is
        // false but GetInitialColor still gives 10, 20, 30.
        m_HasInitialColor = false;
        return;
    }
    m_InitialColor.r = color->r;
    m_InitialColor.g = color->g;
    m_InitialColor.b = color->b;
    m_HasInitialColor = true;
}

bool CColorDialog::Run(IWindow*, IColorDialogCallback& callback)
{
    Private::CScopedAutoreleasePool pool;
    id panel = NativeUI::objc_msgSend<id>(NativeUI::objc_alloc(NativeUI::NativeUIColorPanelClass()), Sel("init"));
    // This path reports once as well, so the callback hears at least one colour from every run.
    if (panel == nullptr) {
        // No panel to ask: the caller keeps the colour it had.
        callback.OnColorChanged(m_HasInitialColor ? m_InitialColor : Core::CColor());
        return true;
    }
    NativeUI::objc_msgSend<void, NativeUI::BOOL>(panel, Sel("setContinuous:"), NativeUI::YES);
    // Done before the observer is registered, so the starting colour is not reported as a change
    // made by the user.
    if (m_HasInitialColor) {
        id colour = Private::RGBToNSColor(m_InitialColor);
        NativeUI::objc_msgSend<void, id>(panel, Sel("setColor:"), colour);
        // The panel holds its own reference to the colour, so the one made here is given up.
        NativeUI::objc_msgSend(colour, Sel("release"));
    }

    id observer = NativeUI::objc_msgSend<id>(NativeUI::objc_alloc(CallbackClass()), Sel("init"));
    // The slot holds a plain borrowed pointer. It stays valid because the observer is unhooked and
    // released before Run returns, while the caller's callback still exists.
    NativeUI::object_setInstanceVariable(observer, kCallbackVariable, &callback);
    NativeUI::object_setInstanceVariable(observer, kPanelVariable, nullptr);
    id centre = NativeUI::NativeUIDefaultNotificationCenter();
    const SEL addObserver = Sel("addObserver:selector:name:object:");
    // Passing the panel as the object limits both registrations to this panel; another window
    // closing meanwhile does not stop the modal loop.
    NativeUI::objc_msgSend<void, id, SEL, const char*, id>(centre, addObserver, observer, Sel(kWillCloseMethod),
                                                           NativeUI::NSWindowWillCloseNotification, panel);
    NativeUI::objc_msgSend<void, id, SEL, const char*, id>(centre, addObserver, observer, Sel(kColorChangeMethod),
                                                           NativeUI::NSColorPanelColorDidChangeNotification, panel);
    NativeUI::object_setInstanceVariable(observer, kPanelVariable, panel);

    // Blocks here until OnWindowWillClose stops the loop; the colour changes arrive during this
    // call.
    NativeUI::objc_msgSend<long, id>(NativeUI::NativeUIApplication(), Sel("runModalForWindow:"), panel);

    const SEL removeObserver = Sel("removeObserver:name:object:");
    // The notification centre does not retain its observers, so both registrations must be gone
    // before the release below, or a later notification could reach a freed object.
    NativeUI::objc_msgSend<void, id, const char*, id>(centre, removeObserver, observer,
                                                      NativeUI::NSWindowWillCloseNotification, panel);
    NativeUI::objc_msgSend<void, id, const char*, id>(centre, removeObserver, observer,
                                                      NativeUI::NSColorPanelColorDidChangeNotification, panel);
    NativeUI::objc_msgSend(observer, Sel("release"));

    // The final colour, also when the panel was closed without a change.
    callback.OnColorChanged(Private::NSColorToRGB(NativeUI::objc_msgSend<id>(panel, Sel("color"))));
    // The panel is released last because the final colour is read from it after the loop has
    // ended.
    NativeUI::objc_msgSend(panel, Sel("release"));
    return true;
}

} // namespace Corvel::GUI::Dialogs
