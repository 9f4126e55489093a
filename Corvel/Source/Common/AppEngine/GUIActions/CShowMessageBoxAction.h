#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"
#include "AppEngine/GUIActions/CBaseGUIAction.h"
#include "DataModel/IConstAction.h"

#include <cstdint>

namespace Corvel::AppEngine::GUIActions
{

// "DisplayMessageBox": a modal box with up to four buttons; the pressed button's index
// goes to the result parameter and the model action bound to that button runs. A box
// that closes by its time-out reports the close button.
class CShowMessageBoxAction : public CBaseGUIAction
{
public:
    static constexpr int kMaxButtons = 4;

    void Execute() override;
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

private:
    friend class CShowMessageBoxActionFactory;

    Core::CCharString m_ButtonTexts[kMaxButtons];
    Core::CCharString m_ButtonActionIds[kMaxButtons];
    std::int32_t m_ButtonCount = 0;
    std::int32_t m_CloseButton = -1;
    std::int32_t m_Style = 1;    // 0 none, 1 information, 2 error, 3 warning
    std::int32_t m_Timeout = -1; // seconds; below 1 never
    Core::CCharString m_ResultParamId;
    DataModel::Objects::IConstAction* m_pButtonActions[kMaxButtons] = {}; // not owned
    IParam* m_pResultParam = nullptr;                                     // not owned
    Core::CCharString m_Title;
    Core::CCharString m_Message;
};

class CShowMessageBoxActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
};

} // namespace Corvel::AppEngine::GUIActions
