/*
 * Opens a dialog at a requested point in a fixed order: hide, create, place, raise, show. The
 * position is corrected against the main screen's frame.
 */
#include "DataModel/GUIWidgets/FineEditDialogOpening.h"

#include <algorithm>

#include "GUI/OSXGUIUtils.h"

namespace Corvel::DataModel::GUIWidgets
{

Core::C2DPoint PlaceOnScreen(const Core::C2DPoint& point, const Core::C2DSize& size,
                             const Core::C2DSize& screen)
{
    // With room 1000 and extent 300, a request of 800 becomes 700 and -20 becomes 0. A window
    // larger than the screen also starts at 0, so its top-left corner stays visible.
    const auto axis = [](int at, int extent, int room) { return std::max(0, std::min(at, room - extent)); };
    return Core::C2DPoint(axis(point.x, size.width, screen.width), axis(point.y, size.height, screen.height));
}

void MoveOnScreen(GUI::CWindow& window, const Core::C2DPoint& screenPoint)
{
    const CGRect screen = GUI::Private::GetMainScreenFrame();
    const Core::C2DSize screenSize(static_cast<int>(screen.size.width), static_cast<int>(screen.size.height));
    window.SetPosition(PlaceOnScreen(screenPoint, window.GetSize(), screenSize));
}

bool ShowFineEditDialog(GUI::CWindow& dialog, void* parentWindow, const Core::C2DPoint& screenPoint)
{
    dialog.SetVisible(false);
    if (!dialog.CreateWithNativeParent(parentWindow) || !dialog.IsCreated())
        return false;
    // Placed while still hidden, so that it does not appear elsewhere and jump.
    MoveOnScreen(dialog, screenPoint);
    dialog.ShowOnTop();
    dialog.SetVisible(true);
    return dialog.IsCreated();
}

} // namespace Corvel::DataModel::GUIWidgets
