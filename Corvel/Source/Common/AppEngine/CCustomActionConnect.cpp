#include "AppEngine/CCustomActionConnect.h"

#include <memory>

namespace Corvel::AppEngine
{

bool CCustomActionConnect::Execute()
{
    Core::IMessageLog* previous = m_Action.SetMessageLog(m_pLog);
    const bool connected = m_Action.Connect(m_Model);
    m_Action.SetMessageLog(previous);
    return connected;
}

bool PreParseCustomAction(ICustomActionFactory& factory, const Containers::IConstNamedAttributes& attributes,
                          IAppModelConnect& preParseModel)
{
    std::unique_ptr<ICustomAction> action(factory.Create(attributes));
    if (!action)
        return false;
    Core::IMessageLog* previous = action->SetMessageLog(nullptr);
    action->Connect(preParseModel);
    action->Disconnect();
    action->SetMessageLog(previous);
    return true;
}

} // namespace Corvel::AppEngine
