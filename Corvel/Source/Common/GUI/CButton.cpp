/*
 * Wraps a native push button and keeps title, font and default flag on the C++ side, so they can
 * be set before a view exists. CreateNative makes the view and replays that state onto it; later
 * setters update both the kept copy and the view. A press travels from the native action through
 * m_ActionTarget and m_ActionCommand to OnAction.
 */
#include "GUI/CButton.h"

#include "GUI/NativeControlHelpers.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Graphics/IFont.h"
#include "Platform/NativeUI/NativeButton.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"

namespace Corvel::GUI::Widgets {

using namespace NativeUI;

namespace {

using NativeUI::Detail::Sel;
} // namespace

CButton::CButton()
{
    m_ActionTarget = Private::OSXCreateActionTarget(&m_ActionCommand);
    SetSize(Core::C2DSize(80, 25));
    SetCanBecomeKeyView(true);
}

CButton::~CButton()
{
    delete m_Font;
    m_Font = nullptr;
    // A native control does not retain its target, so this object keeps the target alive until the
    // view is dealt with here.
    ReleaseActionTarget(m_NativeObject, m_ActionTarget);
}

bool CButton::CreateNative(IWidget* parent)
{
    const bool created = parent != nullptr && CWidget::CreateNative(parent->GetNativeObject(), NativeUIButtonClass(), "CButton");
    id button = AsNativeButton(m_NativeObject);
    // The rounded bezel is the starting choice; a held font that does not fit it switches the
    // button to the square bezel below, so this call has to come first.
    objc_msgSend<void, unsigned long>(button, Sel("setBezelStyle:"), NSBezelStyleRounded);
    if (m_Font != nullptr) {
        objc_msgSend<void, void*>(button, Sel("setFont:"), m_Font->GetNativeFont());
        if (!FitsRoundedBezel(*m_Font))
            objc_msgSend<void, unsigned long>(button, Sel("setBezelStyle:"), NSBezelStyleRegularSquare);
    }
    objc_msgSend<void, BOOL>(button, Sel("setAllowsMixedState:"), NO);
    objc_msgSend<void, unsigned long>(button, Sel("setButtonType:"), NSButtonTypeMomentaryLight);
    objc_msgSend<void, SEL>(button, Sel("setAction:"), Private::OSXActionSelector());
    objc_msgSend<void, id>(button, Sel("setTarget:"), m_ActionTarget);
    objc_msgSend<void, const char*>(button, Sel("setTitle:"), m_Title);
    // Repeated now because a SetDefault made before the view existed could only store the flag:
    // the default cell belongs to the window, which is reached through the view.
    if (m_Default)
        SetDefault(true);
    objc_msgSend<void, BOOL>(button, Sel("setEnabled:"), IsEnabled() ? YES : NO);
    return created;
}

void CButton::SetDefault(bool isDefault)
{
    m_Default = isDefault;
    id button = AsNativeButton(m_NativeObject);
    id window = button != nullptr ? objc_msgSend<id>(button, Sel("window")) : nullptr;
    if (window == nullptr)
        return;
    id cell = objc_msgSend<id>(button, Sel("cell"));
    // The window records its default button as a cell, not a view, so the cell is what is set and
    // compared. With button B as default, SetDefault(false) on button A finds another cell and
    // leaves B in place.
    if (isDefault)
        objc_msgSend<void, id>(window, Sel("setDefaultButtonCell:"), cell);
    else if (objc_msgSend<id>(window, Sel("defaultButtonCell")) == cell)
        objc_msgSend<void, id>(window, Sel("setDefaultButtonCell:"), nullptr);
}

// Goes through the native action, so it ends in OnAction just as a user's press does.
void CButton::Click() { objc_msgSend<void, id>(AsNativeButton(m_NativeObject), Sel("performClick:"), nullptr); }

void CButton::SetText(const char* utf8)
{
    m_Title = utf8;
    objc_msgSend<void, const char*>(AsNativeButton(m_NativeObject), Sel("setTitle:"), m_Title);
}

void CButton::SetFont(const Graphics::IFont& font)
{
    if (HoldFontCopy(m_Font, font) != nullptr)
        objc_msgSend<void, void*>(AsNativeButton(m_NativeObject), Sel("setFont:"), m_Font->GetNativeFont());
}

Graphics::IFont* CButton::GetFont() { return GetHeldFont(m_Font); }

void CButton::OnAction()
{
    OnClicked();
    m_ClickedEvent.Notify();
}

} // namespace Corvel::GUI::Widgets
