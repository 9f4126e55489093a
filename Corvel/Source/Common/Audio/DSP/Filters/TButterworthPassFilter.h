#pragma once

#include "Audio/DSP/Filters/CButterworthFilter.h"

#include <new>

namespace Corvel::Audio::DSP::Filters {

// What the Butterworth low- and high-pass share: the filter loop and the redesign on
// every parameter change or ramp step. TPass gives the design through a static
// Design(cascade, cutoff, order) and its product information.
template <class TPass>
class TButterworthPassFilter : public CButterworthFilter
{
public:
    IFilter* Clone() const override { return new (std::nothrow) TPass(static_cast<const TPass&>(*this)); }

protected:
    explicit TButterworthPassFilter(const CSettings& settings)
        : CButterworthFilter(settings)
    {
    }
    TButterworthPassFilter(const TButterworthPassFilter& other) = default;

    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override // audio thread
    {
        if (ApplyParams(values))
            UpdateCascade();
    }

    void ProcessBlock(const CProcessData& data) override { RunFrameLoop(*this, data); } // audio thread

private:
    friend class TSampleFrameProcessor<double>;

    void UpdateCascade() // audio thread
    {
        TPass::Design(m_Cascade, GetDesignCutoff(), m_Order[0]);
        CascadeChanged();
    }
    void UpdateDerivedValues() { UpdateCascade(); } // audio thread
};

} // namespace Corvel::Audio::DSP::Filters
