#pragma once

#include "Audio/DSP/Filters/CButterworthFilter.h"

namespace Corvel::Audio::DSP::Filters {

// The Butterworth low-pass ("Butterworth LP Filter"): removes what lies above the cutoff, 6 dB per octave per order.
class CButterworthLowPassFilter : public CButterworthFilter
{
public:
    explicit CButterworthLowPassFilter(const CSettings& settings);
    CButterworthLowPassFilter(const CButterworthLowPassFilter& other);
    ~CButterworthLowPassFilter() override;

    IFilter* Clone() const override;
    const IConstFilterProductInfo& GetProductInfo() const override;

protected:
    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override; // audio thread
    void ProcessBlock(const CProcessData& data) override;                                  // audio thread

private:
    friend class TSampleFrameProcessor<double>;

    void UpdateCascade() // audio thread
    {
        m_Cascade.DesignLowPass(GetDesignCutoff(), m_Order[0]);
        CascadeChanged();
    }
    void UpdateDerivedValues() { UpdateCascade(); } // audio thread
};

} // namespace Corvel::Audio::DSP::Filters
