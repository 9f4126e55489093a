/*
 * Forwards window-system requests from portable code to the functions in the Private namespace.
 * Opaque handles are turned into runtime objects by Native on the way in, and results go back as
 * plain pointers, points or numbers. No state is kept here, so the checks on a handle are made by
 * the function that receives it, except in WindowToScreen, which casts the window itself.
 */
#include "GUI/NativePlatform.h"

#include "GUI/OSXGUIUtils.h"
#include "GUI/OSXMessageBox.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"

namespace Corvel::GUI {

namespace {
using NativeUI::Detail::Native;
} // namespace

void SetNativeViewSize(void* view, const Core::C2DSize& size) { Private::SetViewSize(Native(view), size); }

Core::C2DSize GetNativeViewSize(void* view) { return Private::GetViewSize(Native(view)); }

void* GetParentNativeView(void* view) { return Private::GetParentView(Native(view)); }

// The native function returns the new point, and the assignment makes the change in place.
void ScreenToView(void* view, Core::C2DPoint& point) { point = Private::ScreenToView(Native(view), point); }

void ViewToScreen(void* view, Core::C2DPoint& point) { point = Private::ViewToScreen(Native(view), point); }

void WindowToScreen(void* window, Core::C2DPoint& point)
{
    // The frame is the content: window points are offsets from its top-left corner.
    NativeUI::id native = Private::OSXCastToWindow(Native(window));
    // A window whose corner is at (200, 100) turns (5, 5) into (205, 105).
    if (native != nullptr)
        point += Private::GetWindowScreenPosition(native);
}

double GetWindowScaleFactor(void* view) { return Private::GetViewScaleFactor(Native(view)); }

// Fixed, unlike GetWindowScaleFactor, which asks the view's window.
double GetMainScreenScaleFactor() { return 1.0; }

void* GetNativeHandle(const Graphics::CSharedHandle* record) { return Private::GetNativeHandle(record); }

void* GetKeyWindow() { return Private::GetKeyWindow(); }

void ShowInformationMessageBox(void* parent, const char* text, const char* title)
{
    // The three message functions differ only in the alert style they pass.
    Private::OSXShowMessage(text, title, Private::kAlertStyleInformational, parent);
}

void ShowWarningMessageBox(void* parent, const char* text, const char* title)
{
    Private::OSXShowMessage(text, title, Private::kAlertStyleWarning, parent);
}

void ShowErrorMessageBox(void* parent, const char* text, const char* title)
{
    Private::OSXShowMessage(text, title, Private::kAlertStyleCritical, parent);
}

std::int32_t ShowMessageBox(const CMessageBoxRequest& request) { return Private::OSXRunMessageBox(request); }

void* GetCurrentCursor() { return Private::GetCurrentCursor(); }

void SetNativeCursor(void* cursor) { Private::SetCurrentCursor(Native(cursor)); }

// The caller owns one reference and has to release it.
void* CreateSystemCursor(int kind) { return Private::CreateSystemCursor(kind); }

Core::C2DPoint GetMouseScreenPosition() { return Private::GetMouseScreenPosition(); }

void* GetMouseWindow() { return nullptr; }

bool IsMouseButtonDown(int index) { return Private::IsMouseButtonPressed(index); }

bool IsModifierKeyDown(int modifier) { return Private::IsModifierKeyDown(modifier); }

// The colour is packed here, so portable code needs no colour class.
std::uint32_t GetSystemColor(int index) { return Private::GetSystemColor(index).GetRGB(); }

} // namespace Corvel::GUI
