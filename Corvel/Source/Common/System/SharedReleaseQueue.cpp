#include "System/SharedReleaseQueue.h"

#include "Core/TCommand.h"
#include "System/CMessageLoopThread.h"

namespace Corvel::System {

namespace {

// Room for far more releases than the audio threads make between two drains.
constexpr std::int32_t kSharedReleaseCapacity = 4096;

class CSharedReleaseDrainer
{
public:
    CSharedReleaseDrainer()
        : m_Queue(kSharedReleaseCapacity)
        , m_Drain(this, &CSharedReleaseDrainer::Drain)
    {
        m_Loop.AddTimer(kSharedReleaseDrainPeriodMs, &m_Drain);
    }
    // The loop stops before the queue goes; the queue then releases what is left.
    ~CSharedReleaseDrainer()
    {
        m_Loop.RemoveTimer(&m_Drain, false);
        m_Loop.Stop();
    }
    CSharedReleaseDrainer(const CSharedReleaseDrainer&) = delete;
    CSharedReleaseDrainer& operator=(const CSharedReleaseDrainer&) = delete;

    Core::CDeferredReleaseQueue& GetQueue() { return m_Queue; }

private:
    void Drain() { m_Queue.Drain(); }

    Core::CDeferredReleaseQueue m_Queue;
    Core::TCommand<CSharedReleaseDrainer> m_Drain;
    CMessageLoopThread m_Loop;
};

} // namespace

Core::CDeferredReleaseQueue& GetSharedReleaseQueue()
{
    static CSharedReleaseDrainer drainer;
    return drainer.GetQueue();
}

} // namespace Corvel::System
