#pragma once

#include <cstddef>

namespace realfft {

// A real FFT of one power-of-two size n. The spectrum is n / 2 + 1 complex values kept
// as two float arrays (real parts, imaginary parts).
class IRealFFTImpl
{
public:
    virtual ~IRealFFTImpl() = default;

    // n is a power of two, at least 2; 0 releases. An unchanged n does nothing. False,
    // with size 0, for any other n or when memory runs out.
    virtual bool SetSize(std::size_t n) = 0;
    virtual std::size_t GetSize() const = 0;
    // n / 2 + 1, or 0 without a size.
    virtual std::size_t GetComplexSize() const = 0;

    // Unscaled, kernel e^(-2 pi i j k / n); the imaginary parts at 0 and n / 2 are 0.
    // The input is read completely before either output is written.
    virtual void Forward(const float* input, float* real, float* imaginary) = 0;  // audio thread
    // Half-spectrum synthesis scaled by 2 / n, so that the inverse of the forward transform
    // returns its input. The imaginary parts at 0 and n / 2 are ignored.
    virtual void Inverse(const float* real, const float* imaginary, float* output) = 0;  // audio thread
};

// n / 2 + 1 for a real FFT of n points.
inline std::size_t ComplexSizeOf(std::size_t n)
{
    return n / 2 + 1;
}

} // namespace realfft
