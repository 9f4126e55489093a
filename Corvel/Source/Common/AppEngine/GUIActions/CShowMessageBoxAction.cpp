#include "AppEngine/GUIActions/CShowMessageBoxAction.h"

#include "Core/NamedAttributesHelpers.h"
#include "GUI/CMessageBoxRequest.h"
#include "GUI/NativePlatform.h"

#include <new>
#include <cstdio>

namespace Corvel::AppEngine::GUIActions
{

namespace
{

std::int32_t StyleOf(const char* word)
{
    const Core::CCharString style(word);
    if (style == "none")
        return 0;
    if (style == "error")
        return 2;
    if (style == "warning")
        return 3;
    return 1;
}

} // namespace

void CShowMessageBoxAction::Execute()
{
    GUI::CMessageBoxRequest request;
    request.text = m_Message.GetString();
    request.title = m_Title.GetString();
    for (int i = 0; i < m_ButtonCount; ++i)
        request.buttons[i] = m_ButtonTexts[i].GetString();
    request.buttonCount = m_ButtonCount;
    request.autoCloseDelay = m_Timeout;
    request.style = m_Style;
    const std::int32_t answer = GUI::ShowMessageBox(request);
    const std::int32_t pressed = answer >= 0 ? answer : m_CloseButton;
    if (m_pResultParam != nullptr)
        SetAsOneEdit(*m_pResultParam, pressed);
    if (pressed >= 0 && pressed < kMaxButtons && m_pButtonActions[pressed] != nullptr)
        m_pButtonActions[pressed]->Execute();
}

bool CShowMessageBoxAction::Connect(IAppModelConnect& model)
{
    Disconnect();
    bool connected = true;
    for (int i = 0; i < m_ButtonCount; ++i)
        connected = ConnectIfGiven(model, m_ButtonActionIds[i], "action", m_pButtonActions[i]) && connected;
    return ConnectIfGiven(model, m_ResultParamId, "writable parameter", m_pResultParam) && connected;
}

void CShowMessageBoxAction::Disconnect()
{
    for (DataModel::Objects::IConstAction*& action : m_pButtonActions)
        action = nullptr;
    m_pResultParam = nullptr;
}

ICustomActionFactory* CShowMessageBoxActionFactory::Clone() const
{
    return new (std::nothrow) CShowMessageBoxActionFactory();
}

ICustomAction* CShowMessageBoxActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    auto* action = new (std::nothrow) CShowMessageBoxAction();
    if (action == nullptr)
        return nullptr;
    action->m_Title = ReadText(attributes, "title");
    action->m_Message = ReadText(attributes, "message");
    action->m_Style = StyleOf(attributes.GetValue("style"));
    action->m_Timeout = Containers::GetIntAttribute(attributes, "timeout", -1);
    // Counting stops at the first caption that is absent.
    for (int i = 0; i < CShowMessageBoxAction::kMaxButtons; ++i)
    {
        char button[8];
        char actionId[24];
        std::snprintf(button, sizeof button, "button%d", i);
        std::snprintf(actionId, sizeof actionId, "button%d_action_id", i);
        if (Containers::GetAttributeEquals(attributes, "close_button", button))
            action->m_CloseButton = i;
        const char* caption = attributes.GetValue(button);
        if (caption == nullptr || action->m_ButtonCount < i)
            continue;
        action->m_ButtonTexts[i] = caption;
        action->m_ButtonActionIds[i] = ReadText(attributes, actionId);
        action->m_ButtonCount = i + 1;
    }
    action->m_ResultParamId = ReadText(attributes, "result_param_id");
    return action;
}

} // namespace Corvel::AppEngine::GUIActions
