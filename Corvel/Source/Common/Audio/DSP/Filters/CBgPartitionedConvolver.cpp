#include "Audio/DSP/Filters/CBgPartitionedConvolver.h"

namespace Corvel::Audio::DSP::Filters {

CBgPartitionedConvolver::CBgPartitionedConvolver()
    : m_TailCommand(this, &CBgPartitionedConvolver::ComputeTail)
{
}

CBgPartitionedConvolver::~CBgPartitionedConvolver()
{
    // Deleting the task waits for a run in progress, so the tail work is over before the
    // buffers it uses go away.
    m_Task.reset();
}

void CBgPartitionedConvolver::SetTask(System::IWaitablePoolWorkerTask* task)
{
    WaitForBackgroundWork();
    m_Task.reset(task);
}

bool CBgPartitionedConvolver::CreateTask(System::CWorkerThreadsPool& pool)
{
    System::IWaitablePoolWorkerTask* task = pool.AddWaitableTask(&m_TailCommand, 0);
    if (task == nullptr)
        return false;
    SetTask(task);
    return true;
}

void CBgPartitionedConvolver::StartBackgroundWork() // audio thread
{
    if (!m_Task)
    {
        ComputeTail();
        return;
    }
    m_Task->Trigger();
    m_WorkPending = true;
}

void CBgPartitionedConvolver::WaitForBackgroundWork() // audio thread
{
    if (!m_Task || !m_WorkPending)
        return;
    // Runs the work here when no worker has started it, so the wait is only ever for a
    // computation already under way.
    m_Task->RunIfPending();
    m_Task->Wait();
    m_WorkPending = false;
}

} // namespace Corvel::Audio::DSP::Filters
