#pragma once
// The window-system services portable code calls: each takes and gives native handles
// (views, windows, cursors) as opaque pointers and forwards to the native layer, giving a
// neutral value when the handle it needs is missing. Main thread only.
#include <cstdint>

#include "Core/C2DPoint.h"
#include "Core/C2DSize.h"
#include "GUI/CMessageBoxRequest.h"
#include "Graphics/CSharedHandle.h"

namespace Corvel::GUI {

// The toolkit's native resize: a content view resizes its window, and a view in a
// bottom-up superview keeps its top edge.
void SetNativeViewSize(void* view, const Core::C2DSize& size);
// Rounded to whole pixels; (0, 0) without a view.
Core::C2DSize GetNativeViewSize(void* view);
// Null for a window's content view, else the superview.
void* GetParentNativeView(void* view);
// Top-left screen coordinates to and from the view's; the point stays without a view.
void ScreenToView(void* view, Core::C2DPoint& point);
void ViewToScreen(void* view, Core::C2DPoint& point);
// Window coordinates to top-left screen coordinates; the point stays without a window.
void WindowToScreen(void* window, Core::C2DPoint& point);
// The backing scale of the view's window; 1.0 without one.
double GetWindowScaleFactor(void* view);
double GetMainScreenScaleFactor();
void* GetNativeHandle(const Graphics::CSharedHandle* record);
// The application's key window, or null.
void* GetKeyWindow();

// Modal alerts with one default button; the parent is not read.
void ShowInformationMessageBox(void* parent, const char* text, const char* title);
void ShowWarningMessageBox(void* parent, const char* text, const char* title);
void ShowErrorMessageBox(void* parent, const char* text, const char* title);
// The index (0 to 3) of the button pressed (0 for the default button of a box without
// buttons), -1 when the box closed by its time-out.
std::int32_t ShowMessageBox(const CMessageBoxRequest& request);

void* GetCurrentCursor();
// Makes the cursor current unless it already is.
void SetNativeCursor(void* cursor);
// Retained for the caller; kinds outside 0-13 give the arrow.
void* CreateSystemCursor(int kind);
// Top-left screen coordinates.
Core::C2DPoint GetMouseScreenPosition();
// Always null: the window under the mouse is not tracked.
void* GetMouseWindow();
// 0 left, 1 right, 2 middle.
bool IsMouseButtonDown(int index);
// 0 Option, 1 Shift, 2 Command, 3 Control; either key of a pair.
bool IsModifierKeyDown(int modifier);
// Packed RGB (red in the low byte): 0 text, 1 text background, 2 window background,
// 3 control background.
std::uint32_t GetSystemColor(int index);

} // namespace Corvel::GUI
