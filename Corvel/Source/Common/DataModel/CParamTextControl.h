#pragma once

#include "DataModel/CBaseParamTextViewer.h"
#include "DataModel/IParamTextControl.h"
#include "DataModel/TIConnect.h"

namespace Corvel::DataModel::Controls {

// Edits one writable parameter (not owned) as text. The owner binds none before
// the parameter dies. Main thread only.
class CParamTextControl : public CBaseParamTextViewer,
                          public virtual IParamTextControl,
                          public virtual Core::TIConnect<TICaptureObject<double, Objects::IConstParamInfo>>
{
public:
    using ControlledObject = TICaptureObject<double, Objects::IConstParamInfo>;

    explicit CParamTextControl(ControlledObject* object = nullptr);

    // Null unbinds.
    void Connect(ControlledObject* object) override;
    void BeginCapture() override;
    // Shows the typed text, hands it to the parameter, then shows what the parameter
    // took: a text that does not parse is replaced by the unchanged value's.
    void SetValue(const char* text) override;
    void EndCapture() override;
    ControlledObject* GetControlledObject() const override;
    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;
    bool IsCaptured() const override;

    // Forgets the controlled object too, so no later text reaches it.
    void Disconnect() override;

private:
    ControlledObject* m_pControlled = nullptr;
    bool m_Captured = false;
};

} // namespace Corvel::DataModel::Controls
