#pragma once

#include "Core/CEventProvider.h"
#include "Core/ICommand.h"
#include "Core/IEnable.h"
#include "Core/IRefreshTime.h"

namespace Corvel::System
{
class ITimerProvider;
}

namespace Corvel::AppEngine
{

// A skin's periodic event: while enabled, the timer provider runs it every period
// and it notifies its elapsed event on the provider's thread. Built disabled with
// period 0; switched and retimed on the model's thread.
class CAppEngineTimer : public virtual Core::IRefreshTime,
                        public virtual Core::IEnable,
                        public virtual Core::ICommand
{
public:
    // The provider is not owned; without one the timer never ticks.
    explicit CAppEngineTimer(System::ITimerProvider* provider);
    // Leaves the provider before the events go.
    ~CAppEngineTimer() override;
    CAppEngineTimer(const CAppEngineTimer&) = delete;
    CAppEngineTimer& operator=(const CAppEngineTimer&) = delete;

    void SetRefreshTime(unsigned int ms) override;
    unsigned int GetRefreshTime() override { return m_Period; }
    Core::IEventProvider& GetElapsedEvent() { return m_ElapsedEvent; }
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return m_Enabled; }
    Core::IEventProvider& GetEnableChangedEvent() const override { return m_EnabledChangedEvent; }
    // One tick of the provider.
    void Execute() override;

private:
    Core::ICommand* AsCommand() { return this; }

    mutable Core::CEventProvider m_EnabledChangedEvent;
    Core::CEventProvider m_ElapsedEvent;
    System::ITimerProvider* m_pProvider;
    unsigned int m_Period = 0;
    bool m_Enabled = false;
};

} // namespace Corvel::AppEngine
