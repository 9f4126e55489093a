#pragma once

#include "Audio/DSP/Filters/TwoStagePartitionedConvolver.h"
#include "Core/TCommand.h"
#include "System/CWorkerThreadsPool.h"
#include "System/IWaitablePoolWorkerTask.h"

#include <atomic>
#include <memory>

namespace Corvel::Audio::DSP::Filters {

// A two-stage convolver whose tail work runs as a task of a worker pool while the owner
// goes on with the next tail block. Without a task it behaves like its base class.
class CBgPartitionedConvolver : public partconv::TwoStagePartitionedConvolver
{
public:
    CBgPartitionedConvolver();
    // Deletes the task first (which waits for a run in progress).
    ~CBgPartitionedConvolver() override;

    // Takes ownership of a task that runs GetTailCommand() without owning it. A task
    // already held is waited for and deleted first.
    void SetTask(System::IWaitablePoolWorkerTask* task);
    System::IWaitablePoolWorkerTask* GetTask() const { return m_Task.get(); }
    // Runs ComputeTail on this object (and marks the tail work done).
    Core::ICommand* GetTailCommand() { return &m_TailCommand; }
    // SetTask with a waitable task of pool bound to GetTailCommand(); false without memory.
    bool CreateTask(System::CWorkerThreadsPool& pool);

    void StartBackgroundWork() override;    // audio thread
    void WaitForBackgroundWork() override;  // audio thread

private:
    void RunTail();

    std::unique_ptr<System::IWaitablePoolWorkerTask> m_Task;
    Core::TCommand<CBgPartitionedConvolver> m_TailCommand;
    bool m_WorkPending = false;  // only the owner's thread
    // Set by the tail work when it ends, so that the owner need not wait for work long done.
    std::atomic<bool> m_TailDone{false};
};

} // namespace Corvel::Audio::DSP::Filters
