#pragma once

#include <atomic>
#include <cstdint>

#include "Containers/TOwnership.h"
#include "Core/ICommand.h"
#include "Core/TCommand.h"
#include "Core/IRefreshTime.h"
#include "System/ITimerProvider.h"

namespace Corvel::System {

// A command that may be executed any number of times from any thread and runs
// its target at most once per timer period, on the timer provider's thread.
class CTimerCommandAdapter : public virtual Core::ICommand, public virtual Core::IRefreshTime
{
public:
    CTimerCommandAdapter(ITimerProvider* timerProvider, Core::ICommand* target, std::int32_t owned);
    ~CTimerCommandAdapter() override;
    CTimerCommandAdapter(const CTimerCommandAdapter&) = delete;
    CTimerCommandAdapter& operator=(const CTimerCommandAdapter&) = delete;

    // Only marks the request; the next tick runs the target.
    void Execute() override;
    void SetRefreshTime(unsigned int ms) override;
    unsigned int GetRefreshTime() override;
    virtual void Tick();

private:
    std::atomic<bool> m_Requested{false};
    ITimerProvider* m_pTimerProvider;
    Core::TOwnership<Core::ICommand> m_Target;
    Core::TCommand<CTimerCommandAdapter> m_TickCommand;
    int m_Period = 50;
};

} // namespace Corvel::System
