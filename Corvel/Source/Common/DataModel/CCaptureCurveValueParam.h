#pragma once

#include "Core/TCommand.h"
#include "DataModel/CFunctionValueParamBase.h"
#include "DataModel/ICaptureCurve.h"

namespace Corvel::DataModel::Objects {

// A read-only parameter: the value of a curve at the current value of a parameter.
// Its descriptor follows the curve's y axis; it is captured while the curve or the
// parameter is. Sources are not owned and must outlive the connection (the destructor
// disconnects). Runs on the thread that notifies the sources.
class CCaptureCurveValueParam : public CFunctionValueParamBase
{
public:
    explicit CCaptureCurveValueParam(const IConstCaptureCurve* curve = nullptr,
                                     const TIConstCaptureObject<double, IConstParamInfo>* param = nullptr);
    ~CCaptureCurveValueParam() override;

    // Detaches from both sources.
    void Disconnect() override;

    // The curve at the parameter's value; the descriptor's default while a source is
    // missing. Computed on every call.
    double GetValue() const override;
    bool IsCaptured() const override;

    // Neither setter notifies value-changed; the next change of a source does.
    void SetCurve(const IConstCaptureCurve* curve);
    void SetParam(const TIConstCaptureObject<double, IConstParamInfo>* param);

private:
    void OnCurveInfoChanged();

    const IConstCaptureCurve* m_pCurve = nullptr;
    const TIConstCaptureObject<double, IConstParamInfo>* m_pParam = nullptr;
    CSource m_CurveSource{*this};
    CSource m_ParamSource{*this};
    Core::TCommand<CCaptureCurveValueParam> m_InfoChangedCommand;
};

} // namespace Corvel::DataModel::Objects
