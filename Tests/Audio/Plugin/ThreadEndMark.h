#pragma once

#include <atomic>

namespace Corvel::Audio::Plugin::TestSupport {

// Held thread_local by a thread a test watches, it counts the thread's end: the guard is
// destroyed on the thread's way out, before a join can return.
class CThreadEndMark
{
public:
    explicit CThreadEndMark(std::atomic<int>& ended) : m_Ended(ended) {}
    ~CThreadEndMark() { m_Ended.fetch_add(1); }
    CThreadEndMark(const CThreadEndMark&) = delete;
    CThreadEndMark& operator=(const CThreadEndMark&) = delete;

private:
    std::atomic<int>& m_Ended;
};

} // namespace Corvel::Audio::Plugin::TestSupport
