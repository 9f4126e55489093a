/*
 * Creates a skin's clickable elements: light action buttons, with pictures or invisible, and the
 * system's check box, drop-down list and push button. Each start pushes the inherited style, makes
 * the widget, requests the bindings for the ids in its attributes, reads its options and then
 * attaches it to the container. Action bindings are queued and take effect at linking, so a button
 * has no action while its element is read and its enabled state has to be settled separately.
 * Failures of single options are collected and returned, and the element is still attached.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "AppEngine/SkinUI/QueueBinding.h"
#include "Core/NamedAttributesHelpers.h"
#include "DataModel/CActionControl.h"
#include "DataModel/GUIWidgets/CGUIImageActionButton.h"
#include "DataModel/GUIWidgets/CGUIInvisibleActionButton.h"
#include "DataModel/GUIWidgets/CGUISysActionButton.h"
#include "DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "GUI/CDefaultButtonManager.h"
#include "GUI/IWindow.h"

#include <cstring>
#include <new>
#include <string>
#include <type_traits>

namespace Corvel::AppEngine
{

// Finds the attribute that names the action and queues the binding. With action="play" and
// action_id="stop" the control gets "play". The short spelling is tried for "action_id" alone, so
// "right_click_action_id" has to be written out.
void CSkinUIElementsHandler::ConnectActionControl(const char* bindingName,
                                                  DataModel::Controls::CActionControl& control,
                                                  const Attributes& attributes, const char* prefix)
{
    // A std::string must not be built from a null pointer, so a missing prefix becomes an empty
    // one.
    const std::string start = prefix != nullptr ? prefix : "";
    std::string name = start + bindingName;
    // "action" is the short spelling of "action_id" and wins when both are given.
    if (std::strcmp(bindingName, "action_id") == 0 && attributes.GetValue((start + "action").c_str()) != nullptr)
        name = start + "action";
    // Without the attribute a null id is passed on; the lookup itself reports nothing.
    QueueBinding<DataModel::Objects::IConstAction>(GetModelFactory(), m_pSkinUI, attributes.GetValue(name.c_str()),
                                                   control);
}

// One body for both light buttons. The argument image has to agree with the class: the type
// selects how the graphics are read, the flag how the cell gets its size.
template <class Button>
bool CSkinUIElementsHandler::StartActionButton(const Attributes& attributes, bool image)
{
    PushInheritedStyle(attributes, false);
    auto* button = new (std::nothrow) Button(nullptr, nullptr);
    if (button == nullptr)
        return AbandonWidget(attributes);
    ConnectActionControl("action_id", button->GetActionControl(), attributes, nullptr);
    ConnectActionControl("right_click_action_id", button->GetRightClickActionControl(), attributes, nullptr);
    // With if constexpr the branch not taken is not instantiated, so each button class needs just
    // the graphics accessor that its own branch calls.
    if constexpr (std::is_same_v<Button, DataModel::GUIWidgets::CGUIImageActionButton>)
        ReadButtonImages(button->GetButtonGraphics(), attributes);
    else
        ApplySizeAttributes(*button->GetGraphics(), attributes);

    // Properties are exposed before the button is attached, and each later step is a left operand
    // so that a failure here does not skip it.
    bool ok = ExposePushedState(button->GetPushableState(), attributes);
    button->GetUserControl().SetExecuteOnMouseDown(Containers::IsAttributeTrue(attributes, "execute_on_mouse_down"));
    ok = GetModelFactory().ExposeEnabledState(button->GetUserControl(), attributes, "default_keys_") && ok;
    // The invisible button's cell takes the skin's width and height; the image button's
    // follows its pictures.
    ok = AttachWidget(button, attributes, true, !image, true, true, true) && ok;

    // Disabled until linking binds an enabled action.
    button->FollowAction();
    if (m_pSkinUI != nullptr)
        m_pSkinUI->AddCapture(&button->GetActionControl());
    return ok;
}

bool CSkinUIElementsHandler::StartImageActionButton(const Attributes& attributes)
{
    // The true switches automatic cell sizing off in the attach call, since it is passed there
    // negated.
    return StartActionButton<DataModel::GUIWidgets::CGUIImageActionButton>(attributes, true);
}

bool CSkinUIElementsHandler::StartInvisibleActionButton(const Attributes& attributes)
{
    // Without pictures there is nothing to measure, so the size attributes are applied and
    // automatic cell sizing is on.
    return StartActionButton<DataModel::GUIWidgets::CGUIInvisibleActionButton>(attributes, false);
}

// ---------------------------------------------------------------- system controls

bool CSkinUIElementsHandler::StartSystemParamCheckbox(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* box = new (std::nothrow) DataModel::GUIWidgets::CGUISysParamCheckBox;
    if (box == nullptr)
        return AbandonWidget(attributes);
    ConnectParamControl("param_id", box->GetParamControl(), attributes, nullptr);
    bool ok = ReadParamControlOptions(box->GetParamControl(), attributes, nullptr);
    // Shows the same check box as a button that stays down, if the skin wants it; the parameter
    // connection is unaffected.
    box->SetPushButtonStyle(Containers::IsAttributeTrue(attributes, "button_style"));
    ApplySizeAttributes(*box, attributes);
    // The attach call is the left operand, so a box with a bad option is still shown.
    return AttachNativeWidget(box, attributes, false, true, true, true, true) && ok;
}

bool CSkinUIElementsHandler::StartSystemParamDropdownList(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* list = new (std::nothrow) DataModel::GUIWidgets::CGUISysParamDropDownList;
    if (list == nullptr)
        return AbandonWidget(attributes);
    // The same id is connected twice: the control changes the parameter, and the text viewer turns
    // its values into the texts of the list.
    ConnectParamControl("param_id", list->GetParamControl(), attributes, nullptr);
    ConnectParamTextViewer("param_id", list->GetTextViewer(), attributes, nullptr);
    bool ok = ReadParamControlOptions(list->GetParamControl(), attributes, nullptr);
    ok = GetModelFactory().ReadStringInfo(list->GetTextViewer().GetDataToText(), attributes, nullptr) && ok;
    // The top of the font stack is this element's own font, put there by PushInheritedStyle above,
    // so the order of the two matters.
    list->SetFont(GetCurrentFont().font);
    ApplySizeAttributes(*list, attributes);
    // The element's scale, taken before its own cell becomes the container.
    const double scale = m_Scaling * GetScaleInForce();
    ok = AttachNativeWidget(list, attributes, false, true, true, true, true) && ok;
    // Uses the scale saved before attaching; asked for now, the scale in force would be that of
    // the list's own cell.
    return ExposeFont(GetModelFactory(), attributes.GetValue("id"), attributes, *list, scale) && ok;
}

bool CSkinUIElementsHandler::StartSystemActionButton(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* button = new (std::nothrow) DataModel::GUIWidgets::CGUISysActionButton;
    if (button == nullptr)
        return AbandonWidget(attributes);
    ConnectActionControl("action_id", button->GetActionControl(), attributes, nullptr);
    const bool isDefault = Containers::IsAttributeTrue(attributes, "default_button");
    if (GUI::IWindow* window = GetExplicitContext().window)
    {
        // The window's manager moves the default to the button that takes the focus.
        GUI::CDefaultButtonManager& manager = window->GetDefaultButtonManager();
        // Every button of the window is registered, default or not, so that the default can move
        // among them.
        manager.AddButton(button);
        if (isDefault)
            manager.SetDefaultButton(button);
    }
    else if (isDefault)
    {
        // Without a window there is no manager to keep track of the default, so the button is
        // marked directly.
        button->SetDefault(true);
    }
    button->SetFont(GetCurrentFont().font);
    ApplySizeAttributes(*button, attributes);
    // Read before the attach call for the same reason as in the drop-down list.
    const double scale = m_Scaling * GetScaleInForce();
    bool ok = AttachNativeWidget(button, attributes, false, true, true, true, true);
    // Copies the control's present state to the native button; the action was merely queued above
    // and may not be bound yet.
    button->SetEnabled(button->GetActionControl().IsEnabled());
    if (m_pSkinUI != nullptr)
        m_pSkinUI->AddCapture(&button->GetActionControl());
    return ExposeFont(GetModelFactory(), attributes.GetValue("id"), attributes, *button, scale) && ok;
}

} // namespace Corvel::AppEngine
