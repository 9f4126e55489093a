/*
 * Wraps the platform's pop-up button and turns a choice in its menu into calls on the subclass's
 * events handler. AddItem gives each menu item the shared target m_MenuTarget, which runs
 * m_SelectionCommand and so OnSelection. The target and the font copy belong to this object and
 * exist independently of the view, while the items live in the view's menu, so CreateNative has to
 * come before AddItem.
 */
#include "GUI/CDropDownListWidgetBase.h"

#include "GUI/NativeControlHelpers.h"
#include "GUI/OSXGUIUtils.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Graphics/IFont.h"
#include "Platform/NativeUI/NativeButton.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"

namespace Corvel::GUI::Widgets {

using namespace NativeUI;

namespace {

using NativeUI::Detail::Release;
using NativeUI::Detail::Sel;

// The methods reach the view through this cast. With a null result their messages go to nil, which
// does nothing and returns zero.
id AsPopUp(void* view) { return Private::OSXDynamicCast(static_cast<id>(view), NativeUIPopUpButtonClass()); }

} // namespace

CDropDownListWidgetBase::CDropDownListWidgetBase()
{
    // The target receives the address of a member, so this object must stay where it is for as
    // long as the target can fire; the deleted copy operations help to keep that.
    m_MenuTarget = Private::OSXCreateMenuItemTarget(&m_SelectionCommand, nullptr);
    SetSize(Core::C2DSize(80, 25));
    SetCanBecomeKeyView(true);
}

CDropDownListWidgetBase::~CDropDownListWidgetBase()
{
    delete m_Font;
    m_Font = nullptr;
    // Items of a view that lingers in its superview must not reach a target that is gone.
    if (id popUp = AsPopUp(m_NativeObject)) {
        // Menu items do not retain their target, so their pointers are cleared before the target
        // is released below.
        id menu = objc_msgSend<id>(popUp, Sel("menu"));
        const long count = objc_msgSend<long>(menu, Sel("numberOfItems"));
        for (long i = 0; i < count; ++i)
            objc_msgSend<void, id>(objc_msgSend<id, long>(menu, Sel("itemAtIndex:"), i), Sel("setTarget:"), nullptr);
    }
    Release(m_MenuTarget);
    m_MenuTarget = nullptr;
}

bool CDropDownListWidgetBase::CreateNative(IWidget* parent)
{
    const bool created = parent != nullptr && CWidget::CreateNative(parent->GetNativeObject(), NativeUIPopUpButtonClass(),
                                                                    "CDropDownListWidgetBase");
    id popUp = AsPopUp(m_NativeObject);
    objc_msgSend<void, BOOL>(popUp, Sel("setPullsDown:"), NO);
    // With automatic enabling on, the menu would decide by itself which items are enabled, from
    // their target and action.
    objc_msgSend<void, BOOL>(popUp, Sel("setAutoenablesItems:"), NO);
    objc_msgSend<void, unsigned long>(popUp, Sel("setBezelStyle:"), NSBezelStyleRounded);
    if (m_Font != nullptr) {
        objc_msgSend<void, void*>(popUp, Sel("setFont:"), m_Font->GetNativeFont());
        // A font too large for the rounded bezel gets the square one, with the arrow moved to the
        // bottom.
        if (!FitsRoundedBezel(*m_Font)) {
            objc_msgSend<void, unsigned long>(popUp, Sel("setBezelStyle:"), NSBezelStyleRegularSquare);
            objc_msgSend<void, unsigned long>(objc_msgSend<id>(popUp, Sel("cell")), Sel("setArrowPosition:"),
                                              NSPopUpArrowAtBottom);
        }
    }
    // The target dates from the constructor but the menu only from the creation of the view, so
    // the two are joined here.
    Private::OSXSetMenuItemTargetMenu(m_MenuTarget, objc_msgSend<id>(popUp, Sel("menu")));
    return created;
}

int CDropDownListWidgetBase::AddItem(const char* title)
{
    // The count before adding is the new item's index: with 2 items present, the third gets index
    // 2.
    const int count = GetItemCount();
    id menu = objc_msgSend<id>(AsPopUp(m_NativeObject), Sel("menu"));
    if (menu == nullptr)
        return -1;
    {
        Private::CScopedAutoreleasePool pool;
        id text = Private::NewNSString(title);
        id key = Private::NewNSString("");
        id item = objc_msgSend<id, id, SEL, id>(objc_alloc(NativeUIMenuItemClass()),
                                               Sel("initWithTitle:action:keyEquivalent:"), text,
                                               Private::OSXMenuItemSelectedSelector(), key);
        objc_msgSend<void, id>(item, Sel("setTarget:"), m_MenuTarget);
        // Goes through the menu because the pop-up's own addItemWithTitle: removes an existing
        // item of the same title, which would shift the indices of the others.
        objc_msgSend<void, id>(menu, Sel("addItem:"), item);
        // The menu retains the item, so the reference from the allocation is given up here.
        Release(item);
        Release(text);
        Release(key);
    }
    return GetItemCount() > count ? count : -1;
}

int CDropDownListWidgetBase::GetItemCount() const
{
    return static_cast<int>(objc_msgSend<long>(AsPopUp(m_NativeObject), Sel("numberOfItems")));
}

void CDropDownListWidgetBase::RemoveAllItems() { objc_msgSend(AsPopUp(m_NativeObject), Sel("removeAllItems")); }

void CDropDownListWidgetBase::SelectItem(int index)
{
    // Sets the selection from code, without calling the events handler; -1 deselects everything.
    objc_msgSend<void, long>(AsPopUp(m_NativeObject), Sel("selectItemAtIndex:"), index);
}

int CDropDownListWidgetBase::GetSelectedIndex() const
{
    id popUp = AsPopUp(m_NativeObject);
    return popUp != nullptr ? static_cast<int>(objc_msgSend<long>(popUp, Sel("indexOfSelectedItem"))) : 0;
}

void CDropDownListWidgetBase::SetFont(const Graphics::IFont& font)
{
    // Before the view exists this just keeps the copy, and CreateNative applies it. The bezel is
    // chosen there too, not here.
    if (HoldFontCopy(m_Font, font) != nullptr)
        objc_msgSend<void, void*>(AsPopUp(m_NativeObject), Sel("setFont:"), m_Font->GetNativeFont());
}

Graphics::IFont* CDropDownListWidgetBase::GetFont() { return GetHeldFont(m_Font); }

void CDropDownListWidgetBase::OnSelection(int index)
{
    id popUp = AsPopUp(m_NativeObject);
    // The view shows the new item before the handler runs, so a listener that calls
    // GetSelectedIndex gets the new index. CDropDownList depends on this, since its event carries
    // no index.
    objc_msgSend<void, long>(popUp, Sel("selectItemAtIndex:"), index);
    objc_msgSend(popUp, Sel("synchronizeTitleAndSelectedItem"));
    IDropDownListEventsHandler& handler = GetEventsHandler();
    handler.OnSelectionBegin();
    handler.OnSelectionChanged(index);
    handler.OnSelectionEnd();
}

} // namespace Corvel::GUI::Widgets
