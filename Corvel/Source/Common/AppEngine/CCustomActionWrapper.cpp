#include "AppEngine/CCustomActionWrapper.h"

#include <new>

namespace Corvel::AppEngine
{

CCustomActionWrapper::CCustomActionWrapper(ICustomAction* action)
    : m_pAction(action), m_ExecuteCommand(this, &CCustomActionWrapper::OnExecute)
{
    SetCommand(&m_ExecuteCommand, 0);
}

CCustomActionWrapper::~CCustomActionWrapper()
{
    // The action goes first: its completion event drops the listener without calling it.
    m_pAction.reset();
    m_pCompletionListener.reset();
}

void CCustomActionWrapper::Execute()
{
    if (!IsEnabled() || GetCommand() == nullptr)
        return;
    if (m_Runs++ == 0)
        m_RunningEvent.Notify();
    m_ExecuteCommand.Execute();
    if (--m_Runs == 0)
        m_RunningEvent.Notify();
}

void CCustomActionWrapper::OnExecute()
{
    if (!m_pAction)
        return;
    Core::IEventProvider* completion = m_pAction->GetCompletionEvent();
    if (completion != nullptr && !m_pCompletionListener)
    {
        m_pCompletionListener.reset(new (std::nothrow) Core::TCommand<CCustomActionWrapper>(
            this, &CCustomActionWrapper::OnCompleted));
        if (m_pCompletionListener)
            completion->Connect(*m_pCompletionListener);
    }
    m_pAction->Execute();
    if (m_pCompletionListener)
        ++m_Runs; // one completion pending
}

void CCustomActionWrapper::OnCompleted()
{
    // A completion that no run is waiting for (the action notifying once too often)
    // must not leave the counter below zero, or the action would read as running forever.
    if (!m_pCompletionListener || m_Runs <= 0)
        return;
    if (--m_Runs == 0)
        m_RunningEvent.Notify();
}

void CCustomActionWrapper::Disconnect()
{
    if (!m_pAction)
        return;
    Core::IEventProvider* completion = m_pAction->GetCompletionEvent();
    if (completion != nullptr && m_pCompletionListener)
    {
        completion->DisconnectAll(m_pCompletionListener.get());
        m_pCompletionListener.reset();
    }
    m_pAction->Disconnect();
}

} // namespace Corvel::AppEngine
