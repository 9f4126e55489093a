#pragma once

#include "Audio/DSP/Filters/TButterworthPassFilter.h"

namespace Corvel::Audio::DSP::Filters {

// The Butterworth low-pass ("Butterworth LP Filter"): removes what lies above the cutoff, 6 dB per octave per order.
class CButterworthLowPassFilter : public TButterworthPassFilter<CButterworthLowPassFilter>
{
public:
    explicit CButterworthLowPassFilter(const CSettings& settings);
    CButterworthLowPassFilter(const CButterworthLowPassFilter& other);
    ~CButterworthLowPassFilter() override;

    const IConstFilterProductInfo& GetProductInfo() const override;

private:
    friend class TButterworthPassFilter<CButterworthLowPassFilter>;

    static void Design(Algorithm::ButterworthFilterProc<double>& cascade, double cutoff, double order) // audio thread
    {
        cascade.DesignLowPass(cutoff, order);
    }
};

} // namespace Corvel::Audio::DSP::Filters
