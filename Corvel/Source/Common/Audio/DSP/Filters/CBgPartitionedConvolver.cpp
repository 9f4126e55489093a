#include "Audio/DSP/Filters/CBgPartitionedConvolver.h"

namespace Corvel::Audio::DSP::Filters {

CBgPartitionedConvolver::CBgPartitionedConvolver()
    : m_TailCommand(this, &CBgPartitionedConvolver::RunTail)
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

void CBgPartitionedConvolver::RunTail()
{
    ComputeTail();
    m_TailDone.store(true, std::memory_order_release);
}

void CBgPartitionedConvolver::StartBackgroundWork() // audio thread
{
    if (!m_Task)
    {
        ComputeTail();
        return;
    }
    m_TailDone.store(false, std::memory_order_relaxed);
    // The trigger publishes the cleared mark and the tail work input to the worker.
    m_Task->Trigger();
    m_WorkPending = true;
}

void CBgPartitionedConvolver::WaitForBackgroundWork() // audio thread
{
    if (!m_Task || !m_WorkPending)
        return;
    m_WorkPending = false;
    // Work long done (the usual case at a tail boundary) needs neither the task's lock nor
    // its event. The event may then stay set from that run, so a wait returning is no
    // proof of completion: only the mark is.
    if (m_TailDone.load(std::memory_order_acquire))
        return;
    // Runs the work here when no worker has started it, so the wait is only ever for a
    // computation already under way.
    m_Task->RunIfPending();
    while (!m_TailDone.load(std::memory_order_acquire))
        m_Task->Wait();
}

} // namespace Corvel::Audio::DSP::Filters
