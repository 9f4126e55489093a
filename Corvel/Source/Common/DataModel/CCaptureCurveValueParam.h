#pragma once

#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/ICaptureCurve.h"
#include "DataModel/TIConstCaptureObjectWrapper.h"

namespace Corvel::DataModel::Objects {

// A read-only parameter: the value of a curve at the current value of a parameter.
// Its descriptor follows the curve's y axis; it is captured while the curve or the
// parameter is. Sources are not owned and must outlive the connection (the destructor
// disconnects). Runs on the thread that notifies the sources.
class CCaptureCurveValueParam : public TIConstCaptureObjectWrapper<double, IConstParamInfo>
{
public:
    explicit CCaptureCurveValueParam(const IConstCaptureCurve* curve = nullptr,
                                     const TIConstCaptureObject<double, IConstParamInfo>* param = nullptr);
    ~CCaptureCurveValueParam() override;
    CCaptureCurveValueParam(const CCaptureCurveValueParam&) = delete;
    CCaptureCurveValueParam& operator=(const CCaptureCurveValueParam&) = delete;

    // Detaches from both sources.
    void Disconnect() override;

    const IConstObjectInfo& GetObjectInfo() const override;
    const IConstParamInfo& GetInfo() const override;
    // The curve at the parameter's value; the descriptor's default while a source is
    // missing. Computed on every call.
    double GetValue() const override;
    char* GetValueAsText() const override;
    Core::IEventProvider& GetValueChangedEvent() const override;
    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;
    bool IsCaptured() const override;

    // Neither setter notifies value-changed; the next change of a source does.
    void SetCurve(const IConstCaptureCurve* curve);
    void SetParam(const TIConstCaptureObject<double, IConstParamInfo>* param);

private:
    void DisconnectValueChanged(Core::IEventProvider& event);
    void OnSourceValueChanged();
    void OnCurveInfoChanged();
    void OnCurveCaptureBegun();
    void OnCurveCaptureEnded();
    void OnParamCaptureBegun();
    void OnParamCaptureEnded();
    void SourceCaptureBegun(bool& sourceCaptured);
    void SourceCaptureEnded(bool& sourceCaptured);

    mutable Core::CEventProvider m_ValueChangedEvent;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
    const IConstCaptureCurve* m_pCurve = nullptr;
    const TIConstCaptureObject<double, IConstParamInfo>* m_pParam = nullptr;
    CParamInfo m_Info;
    bool m_ParamCaptured = false;
    bool m_CurveCaptured = false;
    Core::TCommand<CCaptureCurveValueParam> m_ValueChangedCommand;
    Core::TCommand<CCaptureCurveValueParam> m_InfoChangedCommand;
    Core::TCommand<CCaptureCurveValueParam> m_ParamCaptureBegunCommand;
    Core::TCommand<CCaptureCurveValueParam> m_ParamCaptureEndedCommand;
    Core::TCommand<CCaptureCurveValueParam> m_CurveCaptureBegunCommand;
    Core::TCommand<CCaptureCurveValueParam> m_CurveCaptureEndedCommand;
};

} // namespace Corvel::DataModel::Objects
