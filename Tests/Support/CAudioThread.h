#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Corvel::Test {

// A thread that stands for a host's audio (render) thread: work handed to Run executes
// there while the caller waits.
class CAudioThread
{
public:
    CAudioThread();
    ~CAudioThread();
    CAudioThread(const CAudioThread&) = delete;
    CAudioThread& operator=(const CAudioThread&) = delete;

    void Run(const std::function<void()>& work);
    std::thread::id GetId() const { return m_Thread.get_id(); }

private:
    void Loop();

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    const std::function<void()>* m_pWork = nullptr;
    bool m_Done = false;
    bool m_Quit = false;
    std::thread m_Thread;
};

} // namespace Corvel::Test
