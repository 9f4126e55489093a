#pragma once
// The window-system work of the widget and window roots and of the GUI services: views and
// windows taken as untyped native objects (wrong kinds do nothing or give a neutral value),
// coordinate flips between the framework's top-left pixels and the native bottom-left
// doubles, cursors, mouse and key state, system colours. Main thread only.
#include <cstdint>

#include "Core/C2DPoint.h"
#include "Core/C2DRectangle.h"
#include "Core/C2DSize.h"
#include "Core/CCharString.h"
#include "Core/CColor.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/CoreGraphics/CGTypes.h"

namespace Corvel::Graphics {
class CSharedHandle;
}

namespace Corvel::GUI {
class CWidgetBase;
class CWindowBase;
}

namespace Corvel::GUI::Private {

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

// Conversions against the reference's height H: y' = max(0, H - 1) - y. A flipped or
// missing view converts without flipping; windows and screens are never flipped.
CGPoint ToNativePointInView(id view, const C2DPoint& point);
C2DPoint FromNativePointInView(id view, const CGPoint& point);
CGRect ToNativeRectInView(id view, const C2DRectangle& rect);
C2DRectangle FromNativeRectInView(id view, const CGRect& rect);
CGPoint ToNativePointInWindow(id window, const C2DPoint& point);
C2DPoint FromNativePointInWindow(id window, const CGPoint& point);
CGPoint ToNativePointOnScreen(const C2DPoint& point);
C2DPoint FromNativePointOnScreen(const CGPoint& point);
CGRect ToNativeRectOnScreen(const C2DRectangle& rect);
// The main screen's frame; zeros without a display.
CGRect GetMainScreenFrame();

// Views.
void InvalidateViewRect(id view, const C2DRectangle& rect);
void InvalidateView(id view);
void MoveViewBy(id view, const C2DPoint& offset);
void SetViewPosition(id view, const C2DPoint& point);
C2DPoint GetViewPosition(id view);
C2DSize GetViewSize(id view);
void SetViewSize(id view, const C2DSize& size);
void SetViewVisible(id view, bool visible);
void SetViewEnabled(id view, bool enabled);
bool IsViewVisible(id view);
bool IsViewOpaque(id view);
void RemoveViewFromSuperview(id view);
void BringViewToFront(id view);
void SendViewToBack(id view);
void PlaceViewAbove(id view, id other);
void PlaceViewBelow(id view, id other);
void ReparentView(id view, id newParent);
// Asks a view of the toolkit's classes to keep its place while it is resized; a view that
// does not answer the message is left alone.
void SetViewKeepsPositionWhileResizing(id view);
void SetFocusToView(id view);
bool HasViewFocus(id view);
bool HitTestView(id view, const C2DPoint& point);
id GetViewWindow(id view);
// The superview, or null for a window's content view.
id GetParentView(id view);
double GetViewScaleFactor(id view);
C2DPoint ScreenToView(id view, const C2DPoint& point);
C2DPoint ViewToScreen(id view, const C2DPoint& point);
C2DPoint GetViewScreenPosition(id view);
C2DRectangle MakeClientRect(const C2DSize& size);
C2DPoint ClientToView(id view, const C2DPoint& point);
// The name of the widget back-pointer variable the widget view classes add.
const char* GetWidgetVariableName();
CWidgetBase* GetWidgetOfView(id view);
// Where the widget layer finds the widget of a view it adopted (null until it installs one).
using AdoptedWidgetLookup = CWidgetBase* (*)(id view);
void SetAdoptedWidgetLookup(AdoptedWidgetLookup lookup);
void SetWidgetOfView(id view, CWidgetBase* widget);
using NativeObjectVisitor = void (*)(id object, void* argument);
void VisitNativeObject(id object, NativeObjectVisitor visitor, void* argument);

// Windows (frame = content: decorations belong to the window manager).
void SetWindowContentSize(id window, const C2DSize& size);
void SetWindowSize(id window, const C2DSize& size);
C2DSize GetWindowSize(id window);
// The screen point (main screen) becomes the frame's top-left corner.
void SetWindowPosition(id window, const C2DPoint& point);
void MoveWindowBy(id window, const C2DPoint& offset);
// The content rectangle of the frame: origin truncated (not flipped), size rounded.
C2DRectangle GetWindowContentRect(id window);
// The frame's top-left corner in framework screen coordinates.
C2DPoint GetWindowScreenPosition(id window);
void SetWindowVisible(id window, bool visible);
void ShowWindowFront(id window);
// Level 1000 (above the others), then key and front.
void ShowWindowTopmost(id window);
void MakeWindowKey(id window);
bool IsKeyWindow(id window);
bool IsWindowVisible(id window);
// True when the alpha value is exactly 1.
bool IsWindowOpaque(id window);
void SetWindowOpacity(id window, double alpha);
// UTF-8; null gives "".
void SetWindowTitle(id window, const char* text);
void GetWindowTitle(id window, Core::CCharString& text);
// Detached from its parent window first.
void CloseWindow(id window);
// The window that answers "CWindowBase_GetOwningWindow" when it does, else the parent window.
id GetOwningWindow(id window);
id GetKeyWindow();
// 1.0 without window.
double GetWindowScaleFactor(id window);
double GetDefaultScaleFactor();
const char* GetWindowVariableName();
void SetWindowOwner(id window, CWindowBase* owner);
CWindowBase* GetWindowOfNative(id window);
// Where the window layer finds the window object of a native window it adopted.
using AdoptedWindowLookup = CWindowBase* (*)(id window);
void SetAdoptedWindowLookup(AdoptedWindowLookup lookup);
// The mark every copy of the system recognises: one variable name in every image.
extern const char* const kNullWindowVariableName;
void SetNullWindowMark(id window, bool mark);
bool IsNullWindow(id window);
// The native object a shared handle record holds.
id GetNativeHandle(const Graphics::CSharedHandle* record);
// Nothing to apply on this platform.
void ApplyWindowCreationFlag(id window, int flag);

// Cursors, mouse and keys.
// The system cursor of a kind (0 normal ... 13 open_hand; others the arrow); null without
// a display.
id GetSystemCursor(int kind);
// The same, retained for the caller.
id CreateSystemCursor(int kind);
id GetCurrentCursor();
void SetCurrentCursor(id cursor);
// No platform handle of its own: null.
void* GetPlatformCursorHandle(id cursor);
C2DPoint GetMouseScreenPosition();
// 0 left, 1 right, 2 middle.
bool IsMouseButtonPressed(int index);
// 0 Option (Alt), 1 Shift, 2 Command (Super), 3 Control; either key of a pair counts.
bool IsModifierKeyDown(int index);

// 0 text, 1 text background, 2 window background, 3 control background; others black.
Core::CColor GetSystemColor(int index);
// A colour's RGB bytes (components times 255, clamped, rounded); black for what is no colour.
Core::CColor NSColorToRGB(id colour);
// A new RGB colour (alpha 1) from a colour's bytes, retained for the caller.
id RGBToNSColor(const Core::CColor& colour);
// A new string from UTF-8 (null gives ""), retained for the caller.
id NewNSString(const char* text);

} // namespace Corvel::GUI::Private
