#pragma once

#include <memory>

#include "Core/C2DPoint.h"
#include "GUI/CWindow.h"

namespace Corvel::DataModel::GUIWidgets
{

// Where a window of that size whose top-left corner is asked at the point lands: at the
// point, moved in only as far as it would otherwise leave the screen.
Core::C2DPoint PlaceOnScreen(const Core::C2DPoint& point, const Core::C2DSize& size,
                             const Core::C2DSize& screen);

// Moves the window's top-left corner to the screen point, kept on the screen.
void MoveOnScreen(GUI::CWindow& window, const Core::C2DPoint& screenPoint);

// Creates the hidden dialog under the parent window, puts its top-left corner at the
// screen point (kept on the screen) and shows it in front as the key window. False when
// no native window was made.
bool ShowFineEditDialog(GUI::CWindow& dialog, void* parentWindow, const Core::C2DPoint& screenPoint);

// The opening every control that edits finely makes: the dialog it opened before goes
// first, the new one is built on the control and shown at the point; the caller keeps it.
// Null (and nothing held) when no native window was made.
template <class TDialog, class TControl>
TDialog* OpenFineEditDialog(std::unique_ptr<TDialog>& held, TControl& control, void* parentWindow,
                            const Core::C2DPoint& screenPoint)
{
    held.reset();
    held = std::make_unique<TDialog>(control);
    if (!ShowFineEditDialog(*held, parentWindow, screenPoint))
        held.reset();
    return held.get();
}

} // namespace Corvel::DataModel::GUIWidgets
