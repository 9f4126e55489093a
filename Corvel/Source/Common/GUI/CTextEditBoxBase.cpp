#include "GUI/CTextEditBoxBase.h"

#include <cstring>

#include <glib-object.h>

#include "GUI/CCursor.h"
#include "GUI/COSXKeyEvent.h"
#include "GUI/OSXGUIUtils.h"
#include "Graphics/CFont.h"
#include "Platform/NativeUI/NativeApplication.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeTextField.h"

namespace Corvel::GUI::Widgets {

using namespace NativeUI;
using Private::COSXNativeNotificationEvent;

namespace {

using NativeUI::Detail::AsIMP;
using NativeUI::Detail::Sel;

const char* const kBoxVariable = "m_GUISysTextEditBoxBaseMember";

CTextEditBoxBase* BoxOf(id view)
{
    void* box = nullptr;
    object_getInstanceVariable(view, kBoxVariable, &box);
    return static_cast<CTextEditBoxBase*>(box);
}

bool SameRGB(const Core::CColor& a, const Core::CColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Flags a key equivalent may carry besides Command: none of the device-independent ones.
constexpr unsigned long kDeviceIndependentFlags = 0xFFFF0000ul;

} // namespace

struct CTextEditBoxBaseMethods
{
    // The class after the box's own for a selector: the field class.
    static Class After(id self, SEL selector, IMP own) { return CWidgetBase::ClassAfter(self, selector, own); }

    static void Notification(id self, SEL selector, id object, void (CTextEditBoxBase::*handler)(COSXNativeNotificationEvent&),
                             IMP own)
    {
        CTextEditBoxBase* box = BoxOf(self);
        if (box == nullptr) {
            objc_super super{self, After(self, selector, own)};
            objc_msgSendSuper<void, id>(&super, selector, object);
            return;
        }
        objc_msgSend(self, Sel("retain"));
        COSXNativeNotificationEvent event(self, selector, object);
        (box->*handler)(event);
        objc_msgSend(self, Sel("release"));
    }

    static void BeginEditing(id self, SEL selector, id object)
    {
        Notification(self, selector, object, &CTextEditBoxBase::OnBeginEditing, AsIMP(&BeginEditing));
    }
    static void TextChanged(id self, SEL selector, id object)
    {
        Notification(self, selector, object, &CTextEditBoxBase::OnTextChanged, AsIMP(&TextChanged));
    }
    static void EndEditing(id self, SEL selector, id object)
    {
        Notification(self, selector, object, &CTextEditBoxBase::OnEndEditing, AsIMP(&EndEditing));
    }

    static BOOL PerformKeyEquivalent(id self, SEL selector, id event)
    {
        if (CTextEditBoxBase* box = BoxOf(self))
            return box->OnKeyEquivalent(event) ? YES : NO;
        objc_super super{self, After(self, selector, AsIMP(&PerformKeyEquivalent))};
        return objc_msgSendSuper<BOOL, id>(&super, selector, event);
    }
};

CTextEditBoxBase::CTextEditBoxBase(TextModel* model) : m_Model(model)
{
    if (m_Model != nullptr)
        m_Model->GetValueChangedEvent().Connect(m_ModelCommand);
    m_TextColor = Private::GetSystemColor(0);
    m_BackgroundColor = Private::GetSystemColor(1);
    m_EditBackgroundColor = Private::GetSystemColor(1);
    CCursor* beam = CCursor::CreateStandard(12);
    SetCursor(beam);
    delete beam;
    SetSize(Core::C2DSize(75, 23));
    SetCanBecomeKeyView(true);
}

CTextEditBoxBase::~CTextEditBoxBase()
{
    if (m_Model != nullptr)
        m_Model->GetValueChangedEvent().DisconnectAll(&m_ModelCommand);
    if (id view = static_cast<id>(m_NativeObject))
        object_setInstanceVariable(view, kBoxVariable, nullptr);
    delete m_Font;
    m_Font = nullptr;
}

void CTextEditBoxBase::InvalidateAll()
{
    CWidget::InvalidateAll();
    if (m_Updating)
        return;
    id field = static_cast<id>(m_NativeObject);
    if (field == nullptr)
        return;
    m_Updating = true;
    const char* shown = GetFieldText();
    const char* wanted = m_Model != nullptr ? m_Model->GetValue() : nullptr;
    const bool differ = (shown == nullptr) != (wanted == nullptr) ||
                        (shown != nullptr && wanted != nullptr && std::strcmp(shown, wanted) != 0);
    if (differ)
        objc_msgSend<void, const char*>(field, Sel("setStringValue:"), wanted);
    m_Updating = false;
}

bool CTextEditBoxBase::CreateInWidget(IWidget* parent)
{
    if (parent == nullptr ||
        !CreateNative(parent->GetNativeObject(), NativeUITextFieldClass(), "CTextEditBoxBase"))
        return false;
    id field = static_cast<id>(m_NativeObject);
    object_setInstanceVariable(field, kBoxVariable, this);
    if (m_Font != nullptr)
        objc_msgSend<void, void*>(field, Sel("setFont:"), m_Font->GetNativeFont());
    ApplyColour("setTextColor:", m_TextColor);
    ApplyColour("setBackgroundColor:", m_BackgroundColor);
    objc_msgSend<void, BOOL>(field, Sel("setBordered:"), m_Bordered ? YES : NO);
    objc_msgSend<void, BOOL>(objc_msgSend<id>(field, Sel("cell")), Sel("setScrollable:"), YES);
    objc_msgSend<void, const char*>(field, Sel("setStringValue:"), m_Model != nullptr ? m_Model->GetValue() : nullptr);
    m_Changed = false;
    return true;
}

void CTextEditBoxBase::SelectAll() { objc_msgSend<void, id>(static_cast<id>(m_NativeObject), Sel("selectText:"), nullptr); }

void CTextEditBoxBase::SetBordered(bool bordered)
{
    m_Bordered = bordered;
    objc_msgSend<void, BOOL>(static_cast<id>(m_NativeObject), Sel("setBordered:"), bordered ? YES : NO);
}

void CTextEditBoxBase::SetFlag(bool changeOnType) { m_ChangeOnType = changeOnType; }

void CTextEditBoxBase::SetTextColor(const Core::CColor& colour)
{
    if (SameRGB(colour, m_TextColor))
        return;
    m_TextColor = colour;
    ApplyColour("setTextColor:", colour);
}

void CTextEditBoxBase::SetBackgroundColor(const Core::CColor& colour)
{
    if (SameRGB(colour, m_BackgroundColor))
        return;
    m_BackgroundColor = colour;
    ApplyColour("setBackgroundColor:", colour);
}

void CTextEditBoxBase::SetEditBackgroundColor(const Core::CColor& colour)
{
    if (!SameRGB(colour, m_EditBackgroundColor))
        m_EditBackgroundColor = colour;
}

void CTextEditBoxBase::ApplyColour(const char* selector, const Core::CColor& colour)
{
    id field = static_cast<id>(m_NativeObject);
    if (field == nullptr)
        return;
    id native = Private::RGBToNSColor(colour);
    objc_msgSend<void, id>(field, Sel(selector), native);
    objc_msgSend(native, Sel("release"));
}

void CTextEditBoxBase::SetFont(const Graphics::IFont& font)
{
    delete m_Font;
    m_Font = font.Clone();
    if (m_Font != nullptr)
        objc_msgSend<void, void*>(static_cast<id>(m_NativeObject), Sel("setFont:"), m_Font->GetNativeFont());
}

Graphics::IFont* CTextEditBoxBase::GetFont()
{
    auto* native = static_cast<PangoFont*>(objc_msgSend<void*>(static_cast<id>(m_NativeObject), Sel("font")));
    if (native != nullptr && (m_Font == nullptr || m_Font->GetNativeFont() != native)) {
        // The new font takes a reference of its own; the field keeps its one.
        g_object_ref(native);
        auto* made = new (std::nothrow) Graphics::CFont(native);
        if (made == nullptr) {
            g_object_unref(native);
            return m_Font;
        }
        delete m_Font;
        m_Font = made;
    }
    return m_Font;
}

const char* CTextEditBoxBase::GetFieldText() const
{
    const char* text = objc_msgSend<const char*>(static_cast<id>(m_NativeObject), Sel("stringValue"));
    return text != nullptr && *text != '\0' ? text : nullptr;
}

void CTextEditBoxBase::RegisterViewMethods(Class cls, const char* name)
{
    CWidget::RegisterViewMethods(cls, name);
    using M = CTextEditBoxBaseMethods;
    class_addMethod(cls, Sel("textDidBeginEditing:"), AsIMP(&M::BeginEditing), "v@:@");
    class_addMethod(cls, Sel("textDidChange:"), AsIMP(&M::TextChanged), "v@:@");
    class_addMethod(cls, Sel("textDidEndEditing:"), AsIMP(&M::EndEditing), "v@:@");
    class_addMethod(cls, Sel("performKeyEquivalent:"), AsIMP(&M::PerformKeyEquivalent), "c@:@");
    class_addIvar(cls, kBoxVariable, sizeof(void*), 3, "^v");
}

void CTextEditBoxBase::OnInputEvent(Private::COSXNativeNSEvent& event)
{
    CWidget::OnInputEvent(event);
    id nsEvent = event.GetEvent();
    if (objc_msgSend<unsigned long>(nsEvent, Sel("type")) != NSEventTypeKeyUp)
        return;
    Private::COSXKeyEvent key(event);
    if (key.GetKeyCode() == 1)
        m_ReturnKeyEvent.Notify();
}

void CTextEditBoxBase::OnBeginEditing(COSXNativeNotificationEvent& event)
{
    CallNative(&event);
    if (m_Model != nullptr)
        m_Model->BeginCapture();
}

void CTextEditBoxBase::OnTextChanged(COSXNativeNotificationEvent& event)
{
    CallNative(&event);
    m_Changed = true;
    if (m_ChangeOnType && m_Model != nullptr)
        m_Model->SetValue(GetFieldText());
}

void CTextEditBoxBase::OnEndEditing(COSXNativeNotificationEvent& event)
{
    CallNative(&event);
    if (m_Changed) {
        m_Changed = false;
        if (m_Model != nullptr) {
            if (!m_Model->IsCaptured())
                m_Model->BeginCapture();
            m_Model->SetValue(GetFieldText());
        }
    }
    if (m_Model != nullptr)
        m_Model->EndCapture();
    // The end of editing counts as losing the focus.
    if (HasFocus()) {
        m_Focused = false;
        m_FocusChangedEvent.Notify();
    }
}

bool CTextEditBoxBase::OnKeyEquivalent(id event)
{
    const unsigned long flags = objc_msgSend<unsigned long>(event, Sel("modifierFlags"));
    if (HasFocus() && (flags & kDeviceIndependentFlags) == NSEventModifierFlagCommand) {
        const char* characters = objc_msgSend<const char*>(event, Sel("charactersIgnoringModifiers"));
        const char* action = nullptr;
        if (characters != nullptr && std::strlen(characters) == 1) {
            switch (characters[0]) {
            case 'x': action = "cut:"; break;
            case 'c': action = "copy:"; break;
            case 'v': action = "paste:"; break;
            case 'a': action = "selectAll:"; break;
            default: break;
            }
        }
        if (action != nullptr)
            return objc_msgSend<BOOL, SEL, id, id>(NativeUIApplication(), Sel("sendAction:to:from:"), Sel(action),
                                                   nullptr, static_cast<id>(m_NativeObject)) == YES;
    }
    id field = static_cast<id>(m_NativeObject);
    if (field == nullptr || m_NativeSuperclass == nullptr)
        return false;
    objc_super super{field, m_NativeSuperclass};
    return objc_msgSendSuper<BOOL, id>(&super, Sel("performKeyEquivalent:"), event) == YES;
}

} // namespace Corvel::GUI::Widgets
