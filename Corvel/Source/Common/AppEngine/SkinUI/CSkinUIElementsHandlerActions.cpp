#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "AppEngine/SkinUI/QueueBinding.h"
#include "Core/NamedAttributesHelpers.h"
#include "DataModel/CActionControl.h"
#include "DataModel/GUIWidgets/CGUIImageActionButton.h"

#include <cstring>
#include <new>
#include <string>

namespace Corvel::AppEngine
{

void CSkinUIElementsHandler::ConnectActionControl(const char* bindingName,
                                                  DataModel::Controls::CActionControl& control,
                                                  const Attributes& attributes, const char* prefix)
{
    const std::string start = prefix != nullptr ? prefix : "";
    std::string name = start + bindingName;
    // "action" is the short spelling of "action_id" and wins when both are given.
    if (std::strcmp(bindingName, "action_id") == 0 && attributes.GetValue((start + "action").c_str()) != nullptr)
        name = start + "action";
    QueueBinding<DataModel::Objects::IConstAction>(GetModelFactory(), m_pSkinUI, attributes.GetValue(name.c_str()),
                                                   control);
}

bool CSkinUIElementsHandler::StartImageActionButton(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* button = new (std::nothrow) DataModel::GUIWidgets::CGUIImageActionButton(nullptr, nullptr);
    if (button == nullptr)
        return AbandonWidget(attributes);
    ConnectActionControl("action_id", button->GetActionControl(), attributes, nullptr);
    ConnectActionControl("right_click_action_id", button->GetRightClickActionControl(), attributes, nullptr);
    ReadButtonImages(button->GetButtonGraphics(), attributes);

    bool ok = ExposePushedState(button->GetPushableState(), attributes);
    button->GetUserControl().SetExecuteOnMouseDown(Containers::IsAttributeTrue(attributes, "execute_on_mouse_down"));
    ok = GetModelFactory().ExposeEnabledState(button->GetUserControl(), attributes, "default_keys_") && ok;
    ok = AttachWidget(button, attributes, true, false, true, true, true) && ok;

    // Disabled until linking binds an enabled action.
    button->FollowAction();
    if (m_pSkinUI != nullptr)
        m_pSkinUI->AddCapture(&button->GetActionControl());
    return ok;
}

} // namespace Corvel::AppEngine
