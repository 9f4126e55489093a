#include "AppEngine/CSequenceAction.h"

#include "Core/CStringTokenizer.h"

#include <new>

namespace Corvel::AppEngine::ModelActions
{

void CSequenceAction::Execute()
{
    // The size is read again after each run: an action that disconnects this
    // sequence ends the walk there.
    for (std::size_t i = 0; i < m_Actions.size(); ++i)
    {
        if (DataModel::Objects::IConstAction* action = m_Actions[i])
            action->Execute();
    }
}

bool CSequenceAction::Connect(IAppModelConnect& model)
{
    try
    {
        if (m_Actions.capacity() < 100)
            m_Actions.reserve(100);
        bool allResolved = true;
        if (!m_ActionIds.IsEmpty())
        {
            Core::CStringTokenizer pieces(m_ActionIds, ';');
            for (pieces.First(); !pieces.IsEnd(); pieces.Next())
            {
                auto* action = ResolveObject<DataModel::Objects::IConstAction>(
                    model, pieces.GetToken().GetString(), "action");
                allResolved = allResolved && action != nullptr;
                m_Actions.push_back(action);
            }
        }
        m_Actions.shrink_to_fit();
        return allResolved;
    }
    catch (const std::bad_alloc&)
    {
        m_Actions.clear();
        return false;
    }
}

void CSequenceAction::Disconnect()
{
    m_Actions.clear();
}

ICustomActionFactory* CSequenceActionFactory::Clone() const
{
    return new (std::nothrow) CSequenceActionFactory();
}

ICustomAction* CSequenceActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    return CreateSequence(attributes);
}

CSequenceAction* CSequenceActionFactory::CreateSequence(const Containers::IConstNamedAttributes& attributes)
{
    const char* actionIds = attributes.GetValue("action_ids");
    if (actionIds == nullptr || actionIds[0] == '\0')
    {
        if (Core::IMessageLog* log = GetMessageLog())
            log->Log(
                0, "cannot create action: action_ids attribute should be a valid list of actions identifiers",
                0);
        return nullptr;
    }
    return new (std::nothrow) CSequenceAction(actionIds);
}

} // namespace Corvel::AppEngine::ModelActions
