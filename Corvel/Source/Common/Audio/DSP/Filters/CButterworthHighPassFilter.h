#pragma once

#include "Audio/DSP/Filters/TButterworthPassFilter.h"

namespace Corvel::Audio::DSP::Filters {

// The Butterworth high-pass ("Butterworth HP Filter"): removes what lies below the cutoff, 6 dB per octave per order.
class CButterworthHighPassFilter : public TButterworthPassFilter<CButterworthHighPassFilter>
{
public:
    explicit CButterworthHighPassFilter(const CSettings& settings);
    CButterworthHighPassFilter(const CButterworthHighPassFilter& other);
    ~CButterworthHighPassFilter() override;

    const IConstFilterProductInfo& GetProductInfo() const override;

private:
    friend class TButterworthPassFilter<CButterworthHighPassFilter>;

    static void Design(Algorithm::ButterworthFilterProc<double>& cascade, double cutoff, double order) // audio thread
    {
        cascade.DesignHighPass(cutoff, order);
    }
};

} // namespace Corvel::Audio::DSP::Filters
