#pragma once

#include "Math/Buffer.h"
#include "Platform/RealFFT/IRealFFTImpl.h"

#include <cstdint>

namespace realfft {

// Real FFT of n points carried out as a complex FFT of n / 2 points in split form
// (separate real and imaginary arrays) plus the real-spectrum pre- and post-processing.
// The complex FFT runs radix-4 self-sorting passes, four lanes at a time, between two work
// buffers, so no reordering pass is needed. Twiddle tables are built once per size in double
// precision. The callers' arrays may have any float alignment.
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
    // The complex FFT from work buffer 0, or from buffer 1 when the first pass is done;
    // returns the buffer holding the result. swapped exchanges the roles of the real and
    // imaginary arrays (the inverse kernel). With an output, the last vector pass may write
    // the result there as interleaved real and imaginary parts instead, and returns -1.
    int RunPasses(bool firstDone, bool swapped, float* output);  // audio thread

    std::size_t m_Size = 0;
    std::size_t m_HalfSize = 0;  // complex points
    // Per radix-4 pass of span L (m, m / 4, ...; none for a last pass of 8 points at once):
    // the twiddles e^(-2 pi i t p / L) for t = 1, 2, 3 and p < L / 4, as six arrays (real,
    // imaginary per t) of max(L / 4, 4) floats.
    partconv::Buffer<float> m_Twiddles;
    // e^(-2 pi i k / n) for the real-spectrum post-processing, k < n / 4 + 1.
    partconv::Buffer<float> m_PostRe;
    partconv::Buffer<float> m_PostIm;
    partconv::Buffer<float> m_WorkRe[2];
    partconv::Buffer<float> m_WorkIm[2];
};

} // namespace realfft
