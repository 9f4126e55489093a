#pragma once

#include <cstdint>

#include "Core/CEventProvider.h"
#include "Core/IEnable.h"
#include "Core/IRefreshTime.h"
#include "Core/TCommand.h"
#include "DataModel/CCaptureParamTimeLink.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/IDisconnectAndPause.h"
#include "DataModel/TICaptureObjectWrapper.h"
#include "DataModel/TIConnect.h"

namespace Corvel::DataModel::Objects {

// A parameter that others edit while the parameter connected to it follows
// smoothly: each new value of the animation makes the connected parameter glide
// there (through an embedded time link), while a change of the connected
// parameter by anyone else is taken over at once, without a glide. Its descriptor
// copies the connected parameter's. Disabled, the connected parameter jumps.
// Single-threaded, on the timer provider's thread. The connected parameter, timer
// provider and clock are not owned and must outlive the animation.
class CCaptureParamAnimation : public virtual TICaptureObjectWrapper<double, IConstParamInfo>,
                               public virtual Core::TIConnect<TICaptureObject<double, IConstParamInfo>>,
                               public virtual Core::IEnable,
                               public virtual IDisconnectAndPause,
                               public virtual Core::IRefreshTime
{
public:
    using Param = TICaptureObject<double, IConstParamInfo>;

    CCaptureParamAnimation(System::ITimerProvider* timerProvider, Param* param = nullptr,
                           System::IMonotonicClock* clock = nullptr);
    CCaptureParamAnimation(const CCaptureParamAnimation&) = delete;
    CCaptureParamAnimation& operator=(const CCaptureParamAnimation&) = delete;

    void Disconnect() override;
    ~CCaptureParamAnimation() override;
    // Null only disconnects.
    void Connect(Param* param) override;
    const IConstObjectInfo& GetObjectInfo() const override;
    const IConstParamInfo& GetInfo() const override;
    double GetValue() const override;
    // Stores the value unclamped and notifies value-changed when it differs,
    // which starts the connected parameter's glide.
    virtual void SetValueSilently(double value);
    char* GetValueAsText() const override;
    bool SetValueFromText(const char* text) override;
    void BeginCapture() override;
    void EndCapture() override;
    Core::IEventProvider& GetValueChangedEvent() const override;
    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;
    bool IsCaptured() const override;
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override;
    Core::IEventProvider& GetEnableChangedEvent() const override;
    void SetRefreshTime(unsigned int ms) override;
    unsigned int GetRefreshTime() override;
    void Pause(bool paused) override;

    void SetValue(double value) override;

    // The glide's duration while enabled; 250 ms at construction.
    void SetDuration(std::int32_t ms);
    std::int32_t GetDuration() const;
    // 0 to 3 replaces the connected parameter's value type in the descriptor;
    // anything else (-1 at construction) keeps it.
    void SetValueType(std::int32_t valueType);
    std::int32_t GetValueType() const;

private:
    void OnParamValueChanged();
    void OnParamInfoChanged();
    void ApplyValueTypeOverride();

    CParamInfo m_Info;
    std::int32_t m_ValueTypeOverride = -1;
    double m_Value = 0.0;
    bool m_Captured = false;
    bool m_Enabled = true;
    std::int32_t m_ConfiguredDuration = 250;
    mutable Core::CEventProvider m_ValueChangedEvent;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
    mutable Core::CEventProvider m_EnableChangedEvent;
    CCaptureParamTimeLink m_TimeLink;
    Param* m_pParam = nullptr;
    Core::TCommand<CCaptureParamAnimation> m_ParamValueCommand;
    Core::TCommand<CCaptureParamAnimation> m_ParamInfoCommand;
    bool m_Updating = false;
};

} // namespace Corvel::DataModel::Objects
