#pragma once

#include "Core/CEventProvider.h"
#include "Core/IUpdate.h"
#include "Core/TCommand.h"
#include "DataModel/CCapture.h"
#include "DataModel/CParamViewerConfig.h"
#include "DataModel/IParamViewer.h"

namespace Corvel::DataModel::Controls {

// A viewer of one parameter object (not owned): keeps the position of its value
// and mirrors its gesture. The owner binds none before the object dies. Main
// thread only.
class CBaseParamViewer : public virtual IParamViewer, public virtual Core::IUpdate, public CParamViewerConfig
{
public:
    using ViewedObject = TIConstCaptureObject<double, Objects::IConstParamInfo>;

    CBaseParamViewer(const CBaseParamViewer&) = delete;
    CBaseParamViewer& operator=(const CBaseParamViewer&) = delete;
    ~CBaseParamViewer() override;

    Core::IEventProvider& GetPositionChangedEvent() const override;
    const ViewedObject* GetViewedObject() const override;
    double GetPosition() const override;
    const Core::IConstCapture& GetObjectCapture() const override;
    bool IsOutOfRange() const override;
    bool IsInView() const override;
    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;
    bool IsCaptured() const override;
    // Re-reads the value's position; notifies position-changed when it moved.
    bool Update() override;

    // Also unbinds the object.
    void Disconnect() override;

protected:
    explicit CBaseParamViewer(const ViewedObject* object = nullptr);

    // Binds the object (or none) and follows its descriptor.
    void SetViewedObject(const ViewedObject* object);
    // The widget's own gesture, for controls: begin sets the flag and notifies; end
    // only clears it, so a control can end the object's gesture before notifying.
    // Both tell whether the state changed.
    bool BeginOwnCapture();
    bool EndOwnCapture();
    void NotifyOwnCaptureEnded();
    Core::CCapture& GetMirrorCapture() { return m_ObjectCapture; }

private:
    void DetachFromObject();
    void OnChanged();
    void OnObjectCaptureBegun();
    void OnObjectCaptureEnded();
    void SetCurrentPosition(double position);

    double m_Position = 0.0;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
    bool m_Captured = false;
    Core::CCapture m_ObjectCapture;
    const ViewedObject* m_pObject = nullptr;
    mutable Core::CEventProvider m_PositionChangedEvent;
    Core::TCommand<CBaseParamViewer> m_ValueListener;
    Core::TCommand<CBaseParamViewer> m_CaptureBegunListener;
    Core::TCommand<CBaseParamViewer> m_CaptureEndedListener;
    Core::TCommand<CBaseParamViewer> m_SettingsListener;
};

} // namespace Corvel::DataModel::Controls
