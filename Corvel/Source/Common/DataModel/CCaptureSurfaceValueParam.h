#pragma once

#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/ICaptureSurface.h"
#include "DataModel/TIConstCaptureObjectWrapper.h"

namespace Corvel::DataModel::Objects {

// A read-only parameter: the value of a surface at the current values of two
// parameters. Its descriptor follows the surface's z axis; it is captured while any
// of its sources is. Sources are not owned and must outlive the connection (the
// destructor disconnects). Runs on the thread that notifies the sources.
class CCaptureSurfaceValueParam : public TIConstCaptureObjectWrapper<double, IConstParamInfo>
{
public:
    using IConstCaptureParam = TIConstCaptureObject<double, IConstParamInfo>;

    explicit CCaptureSurfaceValueParam(const IConstCaptureSurface* surface = nullptr,
                                       const IConstCaptureParam* xParam = nullptr,
                                       const IConstCaptureParam* yParam = nullptr);
    ~CCaptureSurfaceValueParam() override;
    CCaptureSurfaceValueParam(const CCaptureSurfaceValueParam&) = delete;
    CCaptureSurfaceValueParam& operator=(const CCaptureSurfaceValueParam&) = delete;

    // Detaches from the three sources.
    void Disconnect() override;

    const IConstObjectInfo& GetObjectInfo() const override;
    const IConstParamInfo& GetInfo() const override;
    // The surface at (x, y); the descriptor's default while a source is missing.
    // Computed on every call.
    double GetValue() const override;
    char* GetValueAsText() const override;
    Core::IEventProvider& GetValueChangedEvent() const override;
    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;
    bool IsCaptured() const override;

    // None of the setters notifies value-changed; the next change of a source does.
    void SetSurface(const IConstCaptureSurface* surface);
    void SetXParam(const IConstCaptureParam* param);
    void SetYParam(const IConstCaptureParam* param);

private:
    // One parameter source with its listeners and captured flag.
    struct CParamSource
    {
        const IConstCaptureParam* param = nullptr;
        bool captured = false;
        Core::TCommand<CCaptureSurfaceValueParam> captureBegunCommand;
        Core::TCommand<CCaptureSurfaceValueParam> captureEndedCommand;
    };

    void SetParamSource(CParamSource& source, const IConstCaptureParam* param);
    void DisconnectValueChanged(Core::IEventProvider& event);
    void OnSourceValueChanged();
    void OnSurfaceInfoChanged();
    void OnSurfaceCaptureBegun();
    void OnSurfaceCaptureEnded();
    void OnXParamCaptureBegun();
    void OnXParamCaptureEnded();
    void OnYParamCaptureBegun();
    void OnYParamCaptureEnded();
    void SourceCaptureBegun(bool& sourceCaptured);
    void SourceCaptureEnded(bool& sourceCaptured);

    mutable Core::CEventProvider m_ValueChangedEvent;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
    const IConstCaptureSurface* m_pSurface = nullptr;
    CParamSource m_X;
    CParamSource m_Y;
    CParamInfo m_Info;
    bool m_SurfaceCaptured = false;
    Core::TCommand<CCaptureSurfaceValueParam> m_ValueChangedCommand;
    Core::TCommand<CCaptureSurfaceValueParam> m_InfoChangedCommand;
    Core::TCommand<CCaptureSurfaceValueParam> m_SurfaceCaptureBegunCommand;
    Core::TCommand<CCaptureSurfaceValueParam> m_SurfaceCaptureEndedCommand;
};

} // namespace Corvel::DataModel::Objects
