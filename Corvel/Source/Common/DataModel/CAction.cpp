/*
 * Wraps a command with an enabled state, a descriptor and change events. Execute runs the command
 * only while the action is enabled and has one, and counts nested runs so that listeners see one
 * start and one end.
 */
#include "DataModel/CAction.h"

namespace Corvel::DataModel::Objects {

CAction::CAction(Core::ICommand* command, std::int32_t owned)
    : m_Command(command, owned)
{
}

CAction::CAction()
    : m_Command(nullptr, 0)
{
}

CAction::~CAction()
{
    // In a destructor this call reaches CAction's own Disconnect, not a derived override.
    Disconnect();
}

bool CAction::IsEnabled() const
{
    return m_Enabled;
}

Core::IEventProvider& CAction::GetEnableChangedEvent() const
{
    return m_EnableChangedEvent;
}

bool CAction::IsExecuting() const
{
    return m_Executing > 0;
}

Core::IEventProvider& CAction::GetExecutionEvent() const
{
    return m_ExecutionEvent;
}

const IConstActionInfo& CAction::GetInfo() const
{
    return m_Info;
}

void CAction::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    m_EnableChangedEvent.Notify();
}

void CAction::Execute()
{
    Core::ICommand* command = m_Command.Get();
    if (!m_Enabled || command == nullptr)
        return;
    // Counted before the start is notified, so listeners already see IsExecuting true. A nested
    // run goes from 1 to 2 and back without notifying.
    if (m_Executing++ == 0)
        m_ExecutionEvent.Notify();
    command->Execute();
    if (--m_Executing == 0)
        m_ExecutionEvent.Notify();
}

void CAction::Disconnect()
{
    m_Command.Set(nullptr, 0);
}

void CAction::SetCommand(Core::ICommand* command, std::int32_t owned)
{
    m_Command.Set(command, owned);
}

} // namespace Corvel::DataModel::Objects
