#pragma once

namespace Corvel::Audio::DSP::Filters {

// Largest angular frequency (radians per sample) that enters a coefficient formula:
// 0.4995 of the sample rate, above 22 kHz at 44.1 kHz. Beyond half the sample rate the
// sine of the angle turns negative and the cookbook sections place their poles outside
// the unit circle, so a 22 kHz cutoff at 32 kHz would make the output grow without bound.
inline constexpr double kMaxAngularFrequency = 3.141592653589793 * 0.999;

// The angle the coefficients are computed from: within [0, kMaxAngularFrequency], NaN
// as 0. The ramped value itself is kept as given.
inline double LimitAngularFrequency(double omega) // audio thread
{
    if (!(omega > 0.0))
        return 0.0;
    return omega < kMaxAngularFrequency ? omega : kMaxAngularFrequency;
}

} // namespace Corvel::Audio::DSP::Filters
