/*
 * Drives a native button as either a check box or a latching push button. The checked state lives
 * only in the view, while title and style are also kept here. A click passes through the action
 * target and command to OnAction, which tells the subclass's handler before the event's listeners.
 */
#include "GUI/CCheckBoxBase.h"

#include "GUI/NativeControlHelpers.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeButton.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"

namespace Corvel::GUI::Widgets {

using namespace NativeUI;

namespace {

using NativeUI::Detail::Sel;
} // namespace

CCheckBoxBase::CCheckBoxBase()
{
    m_ActionTarget = Private::OSXCreateActionTarget(&m_ActionCommand);
    SetSize(Core::C2DSize(18, 18));
    SetCanBecomeKeyView(true);
}

CCheckBoxBase::~CCheckBoxBase()
{
    ReleaseActionTarget(m_NativeObject, m_ActionTarget);
}

bool CCheckBoxBase::CreateNative(IWidget* parent)
{
    const bool created =
        parent != nullptr && CWidget::CreateNative(parent->GetNativeObject(), NativeUIButtonClass(), "CCheckBoxBase");
    id button = AsNativeButton(m_NativeObject);
    objc_msgSend<void, BOOL>(button, Sel("setAllowsMixedState:"), NO);
    // The style flag may have been set before the view existed, so it is applied here as well as
    // in SetPushButtonStyle.
    ApplyStyle();
    objc_msgSend<void, SEL>(button, Sel("setAction:"), Private::OSXActionSelector());
    objc_msgSend<void, id>(button, Sel("setTarget:"), m_ActionTarget);
    InvalidateAll();
    return created;
}

void CCheckBoxBase::ApplyStyle()
{
    id button = AsNativeButton(m_NativeObject);
    if (m_PushButtonStyle) {
        // Both button types toggle the native state on each click, so IsChecked and SetChecked
        // work the same in either style.
        objc_msgSend<void, unsigned long>(button, Sel("setButtonType:"), NSButtonTypePushOnPushOff);
        objc_msgSend<void, unsigned long>(button, Sel("setBezelStyle:"), NSBezelStyleRounded);
    } else {
        objc_msgSend<void, unsigned long>(button, Sel("setButtonType:"), NSButtonTypeSwitch);
    }
}

void CCheckBoxBase::SetPushButtonStyle(bool pushButton)
{
    m_PushButtonStyle = pushButton;
    ApplyStyle();
}

void CCheckBoxBase::SetText(const char* utf8)
{
    m_Title = utf8;
    objc_msgSend<void, const char*>(AsNativeButton(m_NativeObject), Sel("setTitle:"), m_Title);
}

bool CCheckBoxBase::IsChecked() const
{
    // A message to nil returns zero, which is the off state, so a missing view reads as unchecked.
    return objc_msgSend<long>(AsNativeButton(m_NativeObject), Sel("state")) == NSControlStateValueOn;
}

void CCheckBoxBase::SetChecked(bool checked)
{
    // Setting the state from code does not send the native action, so neither the handler nor the
    // clicked event hears of it.
    objc_msgSend<void, long>(AsNativeButton(m_NativeObject), Sel("setState:"),
                             checked ? NSControlStateValueOn : NSControlStateValueOff);
}

void CCheckBoxBase::OnAction()
{
    // The native button has already toggled when its action arrives, so IsChecked called from the
    // handler or a listener gives the new state.
    GetEventsHandler().OnClick();
    m_ClickedEvent.Notify();
}

} // namespace Corvel::GUI::Widgets
