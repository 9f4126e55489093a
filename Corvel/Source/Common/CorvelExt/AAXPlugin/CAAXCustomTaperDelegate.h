#pragma once

#include "Audio/MIDI/IMIDICCSetting.h"
#include "Core/CEventProvider.h"
#include "DataModel/IConstParamInfo.h"
#include "Platform/AAX/AAX_ITaperDelegate.h"

namespace CorvelExt::AAXPlugin
{

class CAAXPluginParamAdapter;

// Normalised host values to plug-in values and back, through the parameter's position
// mapper over the whole range of the core's description.
class CAAXCustomTaperDelegate : public AAX_ITaperDelegate<double>
{
public:
    using IConstParamInfo = Corvel::DataModel::Objects::IConstParamInfo;

    // Neither is owned; both outlive the delegate.
    CAAXCustomTaperDelegate(const CAAXPluginParamAdapter& adapter, const IConstParamInfo& description);

    AAX_ITaperDelegate<double>* Clone() const override;
    double GetMaximumValue() const override;
    double GetMinimumValue() const override;
    // Boolean and binary values snap to the minimum or the maximum, integers are rounded,
    // and every value ends inside the range.
    double ConstrainRealValue(double value) const override;
    double NormalizedToReal(double normalizedValue) const override; // audio thread
    double RealToNormalized(double realValue) const override;       // audio thread

private:
    // The description's whole range, linear: the travel a host control covers.
    class CFullRange : public Corvel::Audio::Plugin::IMIDICCSetting
    {
    public:
        explicit CFullRange(const IConstParamInfo& description) : m_Description(description) {}
        void SetMIDIEnabled(bool) override {}
        bool IsMIDIEnabled() const override { return false; }
        std::int32_t GetType() const override { return 0; }
        void SetType(std::int32_t) override {}
        std::int32_t GetChannel() const override { return 0; }
        void SetChannel(std::int32_t) override {}
        std::int32_t GetNumber() const override { return 0; }
        void SetNumber(std::int32_t) override {}
        void SetAutomationEnabled(bool) override {}
        bool IsAutomationEnabled() const override { return false; }
        std::int32_t GetCurve() const override;
        void SetCurve(std::int32_t) override {}
        double GetMin() const override { return m_Description.GetMinValue(); }
        void SetMin(double) override {}
        double GetMax() const override { return m_Description.GetMaxValue(); }
        void SetMax(double) override {}
        Corvel::Core::IEventProvider& GetChangedEvent() const override { return m_Changed; }

    private:
        const IConstParamInfo& m_Description;
        mutable Corvel::Core::CEventProvider m_Changed;
    };

    const CAAXPluginParamAdapter& m_Adapter;
    const IConstParamInfo& m_Description;
    CFullRange m_Range;
};

} // namespace CorvelExt::AAXPlugin
