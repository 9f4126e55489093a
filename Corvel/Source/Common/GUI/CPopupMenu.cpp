/*
 * Shows the menu through a temporary pop-up button cell and waits for its click to end. The choice
 * comes back indirectly: OnItemSelected runs during the click and leaves the index in
 * m_SelectedIndex, which ShowInView then returns.
 */
#include "GUI/CPopupMenu.h"

#include "Core/C2DRectangle.h"
#include "DataModel/IConstAction.h"
#include "GUI/IWidget.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeMenu.h"

namespace Corvel::GUI {

using namespace NativeUI;

CPopupMenu::CPopupMenu() : CMenuBase("") {}

void CPopupMenu::OnItemSelected(int index)
{
    // The index is stored after the action, and also when the item has none. An action that shows
    // this same menu again thus cannot overwrite the outer choice.
    if (DataModel::Objects::IConstAction* action = FindItemAction(index))
        action->Execute();
    m_SelectedIndex = index;
}

int CPopupMenu::Show(IWidget* widget, const Core::C2DPoint& position)
{
    return ShowInView(widget != nullptr ? widget->GetNativeObject() : nullptr, position);
}

int CPopupMenu::ShowInView(void* view, const Core::C2DPoint& position)
{
    // Otherwise a menu closed without a choice would return the index from the last showing.
    m_SelectedIndex = -1;
    id nativeView = Private::OSXCastToView(static_cast<id>(view));
    const Core::C2DPoint local = Private::ScreenToView(nativeView, position);
    const Core::C2DRectangle area(local.x, local.y, 10, 10);
    // Without a view the position stays on the screen.
    const CGRect frame = nativeView != nullptr ? Private::ToNativeRectInView(nativeView, area)
                                               : Private::ToNativeRectOnScreen(area);
    id empty = Private::NewNSString("");
    id cell = objc_msgSend<id, id, BOOL>(objc_alloc(NativeUIPopUpButtonCellClass()), sel_registerName("initTextCell:pullsDown:"),
                                         empty, NO);
    objc_msgSend(empty, sel_registerName("release"));
    objc_msgSend<void, BOOL>(cell, sel_registerName("setAltersStateOfSelectedItem:"), NO);
    objc_msgSend<void, BOOL>(cell, sel_registerName("setAutoenablesItems:"), NO);
    objc_msgSend<void, id>(cell, sel_registerName("setMenu:"), static_cast<id>(GetNativeMenu()));
    // A pop-up cell opens with its selected item over the frame, so the first item appears at the
    // position.
    objc_msgSend<void, long>(cell, sel_registerName("selectItemAtIndex:"), 0);
    objc_msgSend<void, CGRect, id>(cell, sel_registerName("performClickWithFrame:inView:"), frame, nativeView);
    objc_msgSend(cell, sel_registerName("release"));
    return m_SelectedIndex;
}

} // namespace Corvel::GUI
