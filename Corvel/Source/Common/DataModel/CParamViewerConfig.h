#pragma once

#include <cstdint>

#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/IDisconnect.h"
#include "DataModel/IParamViewerConfig.h"

namespace Corvel::DataModel::Controls {

// The display mapping of one parameter axis. Follows a descriptor (not owned) and
// caches its range; the descriptor must outlive it or be detached first. Main
// thread only.
class CParamViewerConfig : public virtual IParamViewerConfig, public virtual Core::IDisconnect
{
public:
    explicit CParamViewerConfig(const Objects::IConstParamInfo* info = nullptr);
    CParamViewerConfig(const CParamViewerConfig&) = delete;
    CParamViewerConfig& operator=(const CParamViewerConfig&) = delete;
    ~CParamViewerConfig() override;

    void SetReverse(bool reverse) override;
    bool IsReverse() const override;
    Core::IEventProvider& GetReverseChangedEvent() const override;

    const Objects::IConstParamInfo* GetParamInfo() const override;
    void SetValueCurve(std::int32_t kind) override;
    void SetValueCurveFunctions(const Math::IFunction* inverse, const Math::IFunction* forward) override;
    void SetLogarithmic(bool logarithmic) override;
    void SetUseParamMapper(bool use) override;
    void SetZoom(double zoom) override;
    double GetZoom() const override;
    void SetZoomOffset(double offset) override;
    double GetZoomOffset() const override;
    void SetZoomSteps(bool zoomSteps) override;
    bool GetZoomSteps() const override;
    void SetZoomStepsBase(std::int32_t base) override;
    void SetZoomStepsMax(std::int32_t maximum) override;
    void SetStepsCount(std::int32_t count) override;
    std::int32_t GetStepsCount() const override;
    std::int32_t GetEffectiveStepsCount() const override;
    double GetVisibleStepsCount() const override;
    void ResetStepsCount() override;
    double GetDefaultPosition(bool clamp) const override;
    double GetStartPosition(bool clamp) const override;
    double GetEndPosition(bool clamp) const override;
    // Without a descriptor every value is at 0.
    double ValueToPosition(bool clamp, double value) const override;
    // Without a descriptor every position is the value 0.
    double PositionToValue(double position) const override;
    Core::IEventProvider& GetEventProvider() const override;
    Core::IEventProvider& GetZoomChangedEvent() const override;
    Core::IEventProvider& GetZoomOffsetChangedEvent() const override;
    Core::IEventProvider& GetParamInfoChangedEvent() const override;

    // Stops following the descriptor.
    void Disconnect() override;
    // The same, handing back the descriptor that was followed.
    const Objects::IConstParamInfo* DetachParamInfo();

    // Limits the count to the descriptor's number of values and stores it without
    // notifying.
    virtual void ApplyStepsCount(std::int32_t count);

    // Null only stops following the previous descriptor: the cached range stays.
    void SetParamInfo(const Objects::IConstParamInfo* info);

private:
    void StopFollowing();
    void RefreshCache();
    // The number of values of the followed descriptor; -1 when continuous.
    std::int32_t GetNaturalStepsCount() const;
    double GetZoomStepsFactor() const;

    std::int32_t m_StepsCount = -1;
    bool m_Reversed = false;
    bool m_Logarithmic = false;
    const Objects::IConstParamInfo* m_pParamInfo = nullptr;
    mutable Core::CEventProvider m_ReverseChangedEvent;
    mutable Core::CEventProvider m_ZoomChangedEvent;
    mutable Core::CEventProvider m_ZoomOffsetChangedEvent;
    mutable Core::CEventProvider m_ChangedEvent;
    mutable Core::CEventProvider m_ParamInfoChangedEvent;
    const Math::IFunction* m_pInverse;
    const Math::IFunction* m_pForward;
    double m_Zoom = 1.0;
    double m_ZoomOffset = 0.0;
    double m_ZoomStepsBase = 1.0;
    double m_ZoomStepsMax = -1.0;
    double m_Minimum = 0.0;
    double m_Maximum = 0.0;
    double m_InverseRange = 0.0;
    double m_InverseLogRatio = 0.0;
    double m_Ratio = 0.0;
    double m_ZoomShift = 0.0;
    double m_InverseZoom = 1.0;
    Core::TCommand<CParamViewerConfig> m_ParamInfoListener;
    bool m_ZoomSteps = false;
    bool m_UseParamMapper = true;
};

} // namespace Corvel::DataModel::Controls
