#pragma once

#include <cstdint>

#include "Core/CEnable.h"
#include "DataModel/CBaseParamViewer.h"
#include "DataModel/IParamControl.h"
#include "DataModel/TIConnect.h"

namespace Corvel::DataModel::Controls {

// Binds a widget to one writable parameter (not owned): the viewer's positions plus
// writing, gestures and fine mode. The owner binds none before the parameter dies.
// Main thread only.
class CParamControl : public CBaseParamViewer,
                      public virtual IParamControl,
                      public virtual Core::TIConnect<TICaptureObject<double, Objects::IConstParamInfo>>
{
public:
    using ControlledObject = TICaptureObject<double, Objects::IConstParamInfo>;

    explicit CParamControl(ControlledObject* object = nullptr);
    ~CParamControl() override;

    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override;
    Core::IEventProvider& GetEnableChangedEvent() const override;
    // Null unbinds.
    void Connect(ControlledObject* object) override;
    void BeginCapture() override;
    void SetPosition(double position) override;
    void ResetToDefault() override;
    void EndCapture() override;
    ControlledObject* GetControlledObject() const override;
    double GetPageSteps() const override;
    void SetFineMode(bool fine) override;
    bool IsFineMode() const override;
    void SetFineFactor(std::int32_t factor) override;
    std::int32_t GetFineFactor() const override;
    Core::ICapture& GetCapture() override;

    // Forgets the controlled object, then unbinds the viewer.
    void Disconnect() override;

private:
    Core::CEnable m_Enable;
    ControlledObject* m_pControlled = nullptr;
    static constexpr double kPageSteps = 5.0;
    std::int32_t m_FineFactor = 10;
    bool m_FineMode = false;
};

} // namespace Corvel::DataModel::Controls
