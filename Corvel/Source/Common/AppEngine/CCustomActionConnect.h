#pragma once

#include "AppEngine/IAppModelConnect.h"
#include "AppEngine/ICustomAction.h"
#include "AppEngine/ICustomActionFactory.h"
#include "Core/IMessageLog.h"
#include "Core/TIReturnCommand.h"

namespace Corvel::AppEngine
{

// The link step of one action, run once the whole model exists: Connect's messages go
// to the build's log, and afterwards the action has its previous log (none) again.
class CCustomActionConnect : public Core::TIReturnCommand<bool>
{
public:
    // Neither the log, the connection nor the action is owned.
    CCustomActionConnect(Core::IMessageLog* buildLog, IAppModelConnect& linkModel, ICustomAction& action)
        : m_pLog(buildLog), m_Model(linkModel), m_Action(action)
    {
    }

    bool Execute() override;

private:
    Core::IMessageLog* m_pLog;
    IAppModelConnect& m_Model;
    ICustomAction& m_Action;
};

// The pre-parse pass of one ACTION element: builds the action, lets it ask the
// pre-parse connection for every object it may use, and destroys it, logging nothing
// of its Connect. False when the factory built no action.
bool PreParseCustomAction(ICustomActionFactory& factory, const Containers::IConstNamedAttributes& attributes,
                          IAppModelConnect& preParseModel);

} // namespace Corvel::AppEngine
