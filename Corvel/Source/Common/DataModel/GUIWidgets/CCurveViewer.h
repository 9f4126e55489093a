/*
 * Declares a viewer that stands between one curve and the widgets that show it. Listeners connect
 * to the viewer's own events, so they stay connected when another curve is bound, and read values
 * through GetYPosition, which joins the curve with both axis configurations.
 */
#pragma once

#include "Core/CEventProvider.h"
#include "Core/IUpdate.h"
#include "Core/TCommand.h"
#include "DataModel/CParamViewerConfig.h"
#include "DataModel/GUIWidgets/ICurveViewer.h"
#include "DataModel/IDisconnect.h"
#include "DataModel/TIConnect.h"

namespace Corvel::DataModel::Controls {

// Binds a display widget to one curve object (not owned); the axes follow the curve
// descriptor's x and y axes. The owner binds none before the curve dies. Main thread
// only.
class CCurveViewer : public virtual ICurveViewer,
                     public virtual Core::IUpdate,
                     public virtual Core::TIConnect<ICurveViewer::ViewedCurve>,
                     public virtual Core::IDisconnect
{
public:
    explicit CCurveViewer(const ViewedCurve* curve = nullptr);
    // The listeners call back into this very object, so a copy could not share them.
    CCurveViewer(const CCurveViewer&) = delete;
    CCurveViewer& operator=(const CCurveViewer&) = delete;
    ~CCurveViewer() override;

    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;
    // The curve's own gesture; false when unbound.
    bool IsCaptured() const override;
    void SetVertical(bool vertical) override;
    bool IsVertical() const override;
    const IParamViewerConfig& GetXConfig() const override;
    IParamViewerConfig& GetXConfig() override;
    const IParamViewerConfig& GetYConfig() const override;
    IParamViewerConfig& GetYConfig() override;
    const ViewedCurve* GetCurve() const override;
    // Without a curve this is the y axis's default position, whatever the x position.
    double GetYPosition(bool clamp, double xPosition) const override;
    void RefreshConfigs() override;
    Core::IEventProvider& GetChangedEvent() const override;
    Core::IEventProvider& GetConfigChangedEvent() const override;
    Core::IEventProvider& GetZoomChangedEvent() const override;
    // Null unbinds.
    void Connect(ViewedCurve* curve) override;
    void Disconnect() override;
    // Notifies changed.
    bool Update() override;

    // The one place where binding happens; the constructor, Connect and Disconnect all lead here.
    // Null unbinds and returns before the changed event at its end.
    void SetCurve(const ViewedCurve* curve);

private:
    // Needs the bound curve to be alive; does nothing when unbound.
    void DetachFromCurve();
    void OnCurveChanged();
    void OnCurveCaptureBegun();
    void OnCurveCaptureEnded();
    void OnConfigChanged();
    void OnConfigZoomChanged();

    // Not owned; null while unbound.
    const ViewedCurve* m_pCurve = nullptr;
    CParamViewerConfig m_XConfig;
    CParamViewerConfig m_YConfig;
    // The events are mutable because the const getters hand them out as non-const providers.
    mutable Core::CEventProvider m_ChangedEvent;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
    mutable Core::CEventProvider m_ConfigChangedEvent;
    mutable Core::CEventProvider m_ZoomChangedEvent;
    bool m_Vertical = false;
    // Declared after the axis configurations and so destroyed before them; the destructor has to
    // disconnect these first.
    Core::TCommand<CCurveViewer> m_ValueListener;
    Core::TCommand<CCurveViewer> m_CaptureBegunListener;
    Core::TCommand<CCurveViewer> m_CaptureEndedListener;
    // Shared by both axes: each relays alike.
    Core::TCommand<CCurveViewer> m_ConfigListener;
    Core::TCommand<CCurveViewer> m_ZoomListener;
};

} // namespace Corvel::DataModel::Controls
