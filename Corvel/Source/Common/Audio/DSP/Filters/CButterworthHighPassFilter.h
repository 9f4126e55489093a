#pragma once

#include "Audio/DSP/Filters/CButterworthFilter.h"

namespace Corvel::Audio::DSP::Filters {

// The Butterworth high-pass ("Butterworth HP Filter"): removes what lies below the cutoff, 6 dB per octave per order.
class CButterworthHighPassFilter : public CButterworthFilter
{
public:
    explicit CButterworthHighPassFilter(const CSettings& settings);
    CButterworthHighPassFilter(const CButterworthHighPassFilter& other);
    ~CButterworthHighPassFilter() override;

    IFilter* Clone() const override;
    const IConstFilterProductInfo& GetProductInfo() const override;

protected:
    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override; // audio thread
    void ProcessBlock(const CProcessData& data) override;                                  // audio thread

private:
    friend class TSampleFrameProcessor<double>;

    void UpdateCascade() // audio thread
    {
        m_Cascade.DesignHighPass(GetDesignCutoff(), m_Order[0]);
        CascadeChanged();
    }
    void UpdateDerivedValues() { UpdateCascade(); } // audio thread
};

} // namespace Corvel::Audio::DSP::Filters
