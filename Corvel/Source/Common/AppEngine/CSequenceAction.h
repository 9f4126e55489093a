#pragma once

#include "AppEngine/CBaseCustomAction.h"
#include "AppEngine/CBaseCustomActionFactory.h"
#include "Core/CCharString.h"
#include "DataModel/IConstAction.h"

#include <vector>

namespace Corvel::AppEngine::ModelActions
{

// Runs the model actions of its "action_ids" list, in list order, as one action.
// Asynchronous actions in the list are only started.
class CSequenceAction : public CBaseCustomAction
{
public:
    explicit CSequenceAction(const char* actionIds) : m_ActionIds(actionIds) {}

    void Execute() override;
    // One entry per piece of the list, an empty piece included; an entry stays null
    // when its identifier names no action. True when every piece resolved.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

private:
    Core::CCharString m_ActionIds;
    std::vector<DataModel::Objects::IConstAction*> m_Actions; // not owned
};

class CSequenceActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
    // Null, after an error, when "action_ids" is absent or empty.
    CSequenceAction* CreateSequence(const Containers::IConstNamedAttributes& attributes);
};

} // namespace Corvel::AppEngine::ModelActions
