/*
 * Builds the skin elements that show a parameter as text: a read-only text, an edit box, and a
 * text that is changed with the mouse or keyboard like a knob. Bindings are queued by identifier,
 * and the number format is read into the DataToText object of the viewer or control that produces
 * the text. The read-only text and the knob-like text prepare their drawer first and size it
 * afterwards, and pass on to AttachWidget which dimensions the element gave.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "AppEngine/SkinUI/QueueBinding.h"
#include "Core/CColor.h"
#include "Core/NamedAttributesHelpers.h"
#include "DataModel/CParamTextControl.h"
#include "DataModel/CParamTextViewer.h"
#include "DataModel/GUIWidgets/CGUIParamTextControl.h"
#include "DataModel/GUIWidgets/CGUIParamTextWidget.h"
#include "DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "Graphics/CTextDrawer.h"

#include <new>
#include <string>

namespace Corvel::AppEngine
{

// Binds through IConstParam, since a viewer only reads the value. ConnectParamTextControl asks for
// IParam because it also writes.
void CSkinUIElementsHandler::ConnectParamTextViewer(const char* attributeName,
                                                    DataModel::Controls::CParamTextViewer& viewer,
                                                    const Attributes& attributes, const char* prefix)
{
    // A null prefix has to become an empty string: building a std::string from a null pointer is
    // undefined.
    const std::string name = std::string(prefix != nullptr ? prefix : "") + attributeName;
    QueueBinding<LookupKinds::IConstParam>(GetModelFactory(), m_pSkinUI, attributes.GetValue(name.c_str()), viewer);
}

void CSkinUIElementsHandler::ConnectParamTextControl(const char* attributeName,
                                                     DataModel::Controls::CParamTextControl& control,
                                                     const Attributes& attributes, const char* prefix)
{
    const std::string name = std::string(prefix != nullptr ? prefix : "") + attributeName;
    QueueBinding<LookupKinds::IParam>(GetModelFactory(), m_pSkinUI, attributes.GetValue(name.c_str()), control);
}

// ---------------------------------------------------------------- elements

bool CSkinUIElementsHandler::StartParamText(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* text = new (std::nothrow) DataModel::GUIWidgets::CGUIParamTextWidget(nullptr, false);
    if (text == nullptr)
        return AbandonWidget(attributes);
    ConnectParamTextViewer("param_id", text->GetViewer(), attributes, nullptr);
    bool ok = SetUpTextDrawer(text->GetDrawer(), attributes);
    ok = GetModelFactory().ReadStringInfo(text->GetViewer().GetDataToText(), attributes, nullptr) && ok;
    const CTextSizeGiven given = ApplyTextSize(text->GetDrawer(), attributes);
    return AttachWidget(text, attributes, false, false, given.width, given.height, true) && ok;
}

bool CSkinUIElementsHandler::StartParamTextEditBox(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* box = new (std::nothrow) DataModel::GUIWidgets::CGUISysParamTextEditBox;
    if (box == nullptr)
        return AbandonWidget(attributes);
    DataModel::Controls::CParamTextControl& control = box->GetParamTextControl();
    ConnectParamTextControl("param_id", control, attributes, nullptr);
    bool ok = GetModelFactory().ReadStringInfo(control.GetDataToText(), attributes, nullptr);
    ok = ReadTextEditBoxAttributes(*box, attributes) && ok;
    // The edit box does not go through ReadParamControlOptions, which registers the capture for
    // the other controls, so it is done here.
    if (m_pSkinUI != nullptr)
        m_pSkinUI->AddCapture(&control);
    return ok;
}

bool CSkinUIElementsHandler::StartParamTextControl(const Attributes& attributes)
{
    using DataModel::GUIWidgets::CGUIParamTextControl;
    PushInheritedStyle(attributes, false);
    // The model's timers end a wheel gesture after its delay.
    auto* text = new (std::nothrow) CGUIParamTextControl(nullptr, GetModelTimers(), true, false);
    if (text == nullptr)
        return AbandonWidget(attributes);
    // On by default: only an attribute that says false turns the dialog off. Mouse and keyboard
    // get the same setting so that both ways of opening it agree.
    const bool fineEdit = !Containers::IsAttributeFalse(attributes, "fine_edit_dialog_enabled");
    text->GetMouseControl().SetFineEditDialogEnabled(fineEdit);
    text->GetKeyboardControl().SetFineEditDialogEnabled(fineEdit);
    ConnectParamControl("param_id", text->GetControl(), attributes, nullptr);
    // The same param_id is bound twice: the control above changes the value, and this viewer turns
    // it into the text that is drawn.
    ConnectParamTextViewer("param_id", text->GetTextViewer(), attributes, nullptr);
    Graphics::CTextDrawer& drawer = text->GetTextGraphics().GetDrawer();
    bool ok = SetUpTextDrawer(drawer, attributes);
    ok = GetModelFactory().ReadStringInfo(text->GetTextViewer().GetDataToText(), attributes, nullptr) && ok;

    DataModel::GUIWidgets::CParamKnobMouseControl& mouse = text->GetMouseControl();
    mouse.SetResetModifierKey(Containers::GetAttributeEquals(attributes, "reset_modifier_key", "ctrl") ? 3 : 0);
    // Only the exact text "true" reverses the wheel.
    mouse.SetReverseMouseWheel(Containers::GetAttributeEquals(attributes, "reverse_mouse_wheel", "true"));
    const int delay = Containers::GetIntAttribute(attributes, "mouse_wheel_end_capture_delay_ms", 200);
    // A negative delay becomes 0. Cast directly, -1 would wrap to 4294967295 ms, a wait of about
    // 49 days.
    mouse.SetWheelEndCaptureDelay(delay < 0 ? 0u : static_cast<unsigned int>(delay));

    // Each state falls back on the one before it: hover on normal, focus on hover, pushed on focus.
    const Core::CColor normal = Core::CColor::FromRGB(GetCurrentTextColor());
    // Disabled falls back on normal and stays out of the chain. If only text_color_hover is given,
    // focus and pushed take the hover colour, while normal and disabled keep the current text
    // colour.
    const Core::CColor disabled = Containers::GetColorAttribute(attributes, "text_color_disabled", normal);
    const Core::CColor hover = Containers::GetColorAttribute(attributes, "text_color_hover", normal);
    const Core::CColor focus = Containers::GetColorAttribute(attributes, "text_color_focus", hover);
    const Core::CColor pushed = Containers::GetColorAttribute(attributes, "text_color_pushed", focus);
    // The state numbers do not follow the fallback chain: focus is 2 and hover is 3.
    text->SetStateTextColor(0, disabled);
    text->SetStateTextColor(1, normal);
    text->SetStateTextColor(2, focus);
    text->SetStateTextColor(3, hover);
    text->SetStateTextColor(4, pushed);

    const std::int32_t pixelRange = ReadScaledLength(attributes, "pixel_range", -1);
    // With no pixel_range the widget keeps its own.
    if (pixelRange != -1)
        text->SetPixelRange(pixelRange);
    text->SetOrientation(Containers::GetAttributeEquals(attributes, "orientation", "horizontal"));
    ok = ReadParamControlOptions(text->GetControl(), attributes, nullptr) && ok;
    const CTextSizeGiven given = ApplyTextSize(drawer, attributes);
    return AttachWidget(text, attributes, true, false, given.width, given.height, true) && ok;
}

} // namespace Corvel::AppEngine
