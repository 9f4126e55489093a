#pragma once

#include "DataModel/CConstCaptureParamTimerProxy.h"
#include "DataModel/TICaptureObjectTimerProxy.h"

namespace Corvel::DataModel::Objects {

// The writable timer proxy: writes and gestures go straight through to the source
// on the caller's thread (without the proxy's lock) and are reported to the
// proxy's listeners at once. A value the source clamps stays visible unclamped
// until the source changes again or polling reads it back.
class CCaptureParamTimerProxy : public virtual TICaptureObjectTimerProxy<TICaptureObject<double, IConstParamInfo>>,
                                public CConstCaptureParamTimerProxy
{
public:
    using Param = TICaptureObject<double, IConstParamInfo>;

    CCaptureParamTimerProxy(Param* source, System::ITimerProvider* timerProvider);
    ~CCaptureParamTimerProxy() override;

    void BeginCapture() override;
    void EndCapture() override;
    void SetValue(double value) override;
    bool SetValueFromText(const char* text) override;

private:
    Param* m_pWritableSource;
};

} // namespace Corvel::DataModel::Objects
