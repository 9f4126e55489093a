#pragma once

#include <memory>
#include <unordered_map>

#include "System/ITimerProvider.h"

namespace Corvel::Platform {
class CThreadRunLoop;
class CRunLoopTimer;
}

namespace Corvel::GUI {

// Fires timer commands on the thread of one run loop (Platform/ThreadRunLoop), in
// the default, modal-panel and event-tracking modes, so they keep running while a
// modal dialog is up and while a menu tracks. Timers added while unbound wait in
// the provider and start once a loop is set. Called on the loop's thread only.
class COSXTimerProvider : public virtual System::ITimerProvider
{
public:
    explicit COSXTimerProvider(Platform::CThreadRunLoop* runLoop);
    ~COSXTimerProvider() override;
    COSXTimerProvider(const COSXTimerProvider&) = delete;
    COSXTimerProvider& operator=(const COSXTimerProvider&) = delete;

    // First firing one period from now, then every period; a period of 0 fires once.
    void AddTimer(int periodMs, Core::ICommand* command) override;
    void RemoveTimer(Core::ICommand* command, bool destroy) override;

    void SetRunLoop(Platform::CThreadRunLoop* runLoop);
    Platform::CThreadRunLoop* GetRunLoop() const { return m_pRunLoop; }

private:
    Platform::CThreadRunLoop* m_pRunLoop;
    // A timer that could not be made is kept as null: it never fires.
    std::unordered_map<Core::ICommand*, std::unique_ptr<Platform::CRunLoopTimer>> m_Timers;
};

} // namespace Corvel::GUI
