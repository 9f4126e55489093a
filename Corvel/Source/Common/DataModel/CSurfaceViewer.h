/*
 * Stands between a surface widget and the surface object it shows, holding a borrowed pointer to
 * the object, one view configuration for each axis and events of its own that the widget listens
 * to. Listener commands typed on this class lead from the object and the configurations back to
 * its private handlers. The widget can therefore stay subscribed to the viewer while the object
 * behind it is exchanged or unbound.
 */
#pragma once

#include "Core/CEventProvider.h"
#include "Core/IUpdate.h"
#include "Core/TCommand.h"
#include "DataModel/CParamViewerConfig.h"
#include "DataModel/IDisconnect.h"
#include "DataModel/ISurfaceViewer.h"
#include "DataModel/TIConnect.h"

namespace Corvel::DataModel::Controls {

// Binds a surface widget to one surface object (not owned); the axes follow the
// surface descriptor's x, y and z axes. The owner binds none before the object
// dies. Main thread only.
class CSurfaceViewer : public virtual ISurfaceViewer,
                       public virtual Core::IUpdate,
                       public virtual Core::TIConnect<
                           TIConstCaptureObject<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>>,
                       public virtual Core::IDisconnect
{
public:
    using ViewedObject = TIConstCaptureObject<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;

    explicit CSurfaceViewer(const ViewedObject* object = nullptr);
    // Not copyable: a command is built with the address of the object it calls, so a copied
    // listener would still call the viewer it was copied from.
    CSurfaceViewer(const CSurfaceViewer&) = delete;
    CSurfaceViewer& operator=(const CSurfaceViewer&) = delete;
    ~CSurfaceViewer() override;

    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;
    // The surface's own gesture; false when unbound.
    bool IsCaptured() const override;
    IParamViewerConfig& GetXConfig() override;
    const IParamViewerConfig& GetXConfig() const override;
    IParamViewerConfig& GetYConfig() override;
    const IParamViewerConfig& GetYConfig() const override;
    IParamViewerConfig& GetZConfig() override;
    const IParamViewerConfig& GetZConfig() const override;
    // With clamp false the height may lie outside 0 to 1; C3DColorSurface asks for it that way and
    // clamps only what it feeds to the colour scale.
    double GetZPosition(bool clamp, double xPosition, double yPosition) const override;
    void ResetStepsCounts() override;
    Core::IEventProvider& GetEventProvider() const override;
    Core::IEventProvider& GetConfigChangedEvent() const override;
    Core::IEventProvider& GetZoomChangedEvent() const override;
    const ViewedObject* GetViewedObject() const override;
    // Null unbinds.
    void Connect(ViewedObject* object) override;
    void Disconnect() override;
    // Notifies changed.
    bool Update() override;

    void SetViewedObject(const ViewedObject* object);

private:
    void DetachFromObject();
    void OnObjectChanged();
    void OnObjectCaptureBegun();
    void OnObjectCaptureEnded();
    void OnConfigChanged();
    void OnConfigZoomChanged();

    const ViewedObject* m_pObject = nullptr;
    CParamViewerConfig m_XConfig;
    CParamViewerConfig m_YConfig;
    CParamViewerConfig m_ZConfig;
    // Mutable because the const getters hand out non-const references, which lets the holder of a
    // const viewer subscribe.
    mutable Core::CEventProvider m_ChangedEvent;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
    mutable Core::CEventProvider m_ConfigChangedEvent;
    mutable Core::CEventProvider m_ZoomChangedEvent;
    // Declared after the configurations and events, so the listeners are destroyed before them.
    Core::TCommand<CSurfaceViewer> m_ValueListener;
    Core::TCommand<CSurfaceViewer> m_CaptureBegunListener;
    Core::TCommand<CSurfaceViewer> m_CaptureEndedListener;
    // Shared by the three axes: each relays alike.
    Core::TCommand<CSurfaceViewer> m_ConfigListener;
    Core::TCommand<CSurfaceViewer> m_ZoomListener;
};

} // namespace Corvel::DataModel::Controls
