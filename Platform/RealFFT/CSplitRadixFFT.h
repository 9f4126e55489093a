#pragma once

#include "Math/Buffer.h"
#include "Platform/RealFFT/IRealFFTImpl.h"

#include <cstdint>

namespace realfft {

// Real FFT of n points carried out as a complex FFT of n / 2 points in split form
// (separate real and imaginary arrays, four lanes at a time) plus the real-spectrum
// pre- and post-processing. Twiddle tables are built once per size in double precision.
class CSplitRadixFFT final : public IRealFFTImpl
{
public:
    CSplitRadixFFT() = default;
    ~CSplitRadixFFT() override = default;
    CSplitRadixFFT(const CSplitRadixFFT&) = delete;
    CSplitRadixFFT& operator=(const CSplitRadixFFT&) = delete;

    bool SetSize(std::size_t n) override;
    std::size_t GetSize() const override { return m_Size; }
    std::size_t GetComplexSize() const override { return m_Size == 0 ? 0 : ComplexSizeOf(m_Size); }

    void Forward(const float* input, float* real, float* imaginary) override;     // audio thread
    void Inverse(const float* real, const float* imaginary, float* output) override;  // audio thread

    // Largest n accepted by SetSize.
    static constexpr std::size_t kMaxSize = std::size_t(1) << 28;

private:
    void Release();
    void TransformComplex(float* re, float* im);  // audio thread

    std::size_t m_Size = 0;
    std::size_t m_HalfSize = 0;                    // complex points
    partconv::Buffer<std::uint32_t> m_BitReverse;  // of the complex points
    // Per butterfly span h (1, 2, 4, ...), h twiddles e^(-pi i j / h) stored from offset h.
    partconv::Buffer<float> m_TwiddleRe;
    partconv::Buffer<float> m_TwiddleIm;
    // e^(-2 pi i k / n) for the real-spectrum post-processing, k < n / 4 + 1.
    partconv::Buffer<float> m_PostRe;
    partconv::Buffer<float> m_PostIm;
    partconv::Buffer<float> m_WorkRe;
    partconv::Buffer<float> m_WorkIm;
};

} // namespace realfft
