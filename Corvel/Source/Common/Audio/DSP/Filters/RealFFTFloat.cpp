#include "Audio/DSP/Filters/RealFFTFloat.h"

#include <cmath>
#include <utility>

namespace Corvel::Audio::DSP::Algorithm {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Steps a twiddle recurrence takes before it restarts from an exact value.
constexpr std::int32_t kRestartInterval = 16;

// e^(-i * angle) rounded to single precision.
void ExactTwiddle(double angle, float& re, float& im)
{
    re = static_cast<float>(std::cos(angle));
    im = static_cast<float>(-std::sin(angle));
}

// w *= step, one step of a twiddle recurrence.
void Rotate(float& wRe, float& wIm, float stepRe, float stepIm) // audio thread
{
    const float nextRe = wRe * stepRe - wIm * stepIm;
    wIm = wRe * stepIm + wIm * stepRe;
    wRe = nextRe;
}

// In-place decimation-in-time FFT of m interleaved complex floats, kernel e^(-2 pi i j k / m).
void TransformComplex(std::int32_t m, float* z) // audio thread
{
    for (std::int32_t k = 1, r = 0; k < m; ++k)
    {
        std::int32_t bit = m >> 1;
        for (; r & bit; bit >>= 1)
            r ^= bit;
        r |= bit;
        if (k < r)
        {
            std::swap(z[2 * k], z[2 * r]);
            std::swap(z[2 * k + 1], z[2 * r + 1]);
        }
    }
    for (std::int32_t h = 1; h < m; h *= 2)
    {
        float stepRe, stepIm;
        ExactTwiddle(kPi / h, stepRe, stepIm);
        float wRe = 1.0f, wIm = 0.0f;
        for (std::int32_t j = 0; j < h; ++j)
        {
            if (j % kRestartInterval == 0)
                ExactTwiddle(kPi * j / h, wRe, wIm);
            for (std::int32_t g = j; g < m; g += 2 * h)
            {
                float* a = z + 2 * g;
                float* b = z + 2 * (g + h);
                const float tRe = b[0] * wRe - b[1] * wIm;
                const float tIm = b[0] * wIm + b[1] * wRe;
                b[0] = a[0] - tRe;
                b[1] = a[1] - tIm;
                a[0] += tRe;
                a[1] += tIm;
            }
            Rotate(wRe, wIm, stepRe, stepIm);
        }
    }
}

// Calls pair(wRe, wIm, a, b) for k = 1 .. n / 4, with a and b the packed bins k and n / 2 - k
// and w = e^(-2 pi i k / n) from a recurrence restarted from an exact value every
// kRestartInterval steps.
template <typename PairFunction>
void ForEachMirroredPair(std::int32_t n, float* data, PairFunction pair) // audio thread
{
    const std::int32_t m = n / 2;
    float stepRe, stepIm;
    ExactTwiddle(2.0 * kPi / n, stepRe, stepIm);
    float wRe = 1.0f, wIm = 0.0f;
    for (std::int32_t k = 1; k <= m / 2; ++k)
    {
        if (k % kRestartInterval == 0)
            ExactTwiddle(2.0 * kPi * k / n, wRe, wIm);
        else
            Rotate(wRe, wIm, stepRe, stepIm);
        pair(wRe, wIm, data + 2 * k, data + 2 * (m - k));
    }
}

// n / 2 complex points z[k] = x[2k] + i x[2k + 1] transform into Z; the spectra of the even
// and odd samples are E = (Z[k] + conj Z[m - k]) / 2 and O = (Z[k] - conj Z[m - k]) / 2i,
// and X[k] = E + W^k O, X[m - k] = conj(E - W^k O) with W = e^(-2 pi i / n).
void Forward(std::int32_t n, float* data) // audio thread
{
    const std::int32_t m = n / 2;
    TransformComplex(m, data);
    const float z0Re = data[0], z0Im = data[1];
    data[0] = z0Re + z0Im;
    data[1] = z0Re - z0Im;
    ForEachMirroredPair(n, data, [](float wRe, float wIm, float* a, float* b) {
        const float eRe = 0.5f * (a[0] + b[0]);
        const float eIm = 0.5f * (a[1] - b[1]);
        const float oRe = 0.5f * (a[1] + b[1]);
        const float oIm = -0.5f * (a[0] - b[0]);
        const float tRe = wRe * oRe - wIm * oIm;
        const float tIm = wRe * oIm + wIm * oRe;
        // The layout keeps the negated imaginary part.
        a[0] = eRe + tRe;
        a[1] = -(eIm + tIm);
        b[0] = eRe - tRe;
        b[1] = -(tIm - eIm);
    });
}

void Backward(std::int32_t n, float* data) // audio thread
{
    const std::int32_t m = n / 2;
    const float dc = data[0], nyquist = data[1];
    // conj Z is built, so that the forward kernel inverts.
    data[0] = 0.5f * (dc + nyquist);
    data[1] = -0.5f * (dc - nyquist);
    ForEachMirroredPair(n, data, [](float wRe, float wIm, float* a, float* b) {
        const float xkRe = a[0], xkIm = -a[1];
        const float xmRe = b[0], xmIm = -b[1];
        const float eRe = 0.5f * (xkRe + xmRe);
        const float eIm = 0.5f * (xkIm - xmIm);
        const float dRe = 0.5f * (xkRe - xmRe);
        const float dIm = 0.5f * (xkIm + xmIm);
        const float oRe = wRe * dRe + wIm * dIm;
        const float oIm = wRe * dIm - wIm * dRe;
        a[0] = eRe - oIm;
        a[1] = -(eIm + oRe);
        b[0] = eRe + oIm;
        b[1] = -(oRe - eIm);
    });
    TransformComplex(m, data);
    for (std::int32_t k = 0; k < m; ++k)
        data[2 * k + 1] = -data[2 * k + 1];
}

} // namespace

void RealFFTFloat(std::int32_t n, std::int32_t direction, float* data) // audio thread
{
    if (data == nullptr || n < 2 || (n & (n - 1)) != 0 || (direction != 1 && direction != -1))
        return;
    if (direction == 1)
        Forward(n, data);
    else
        Backward(n, data);
}

} // namespace Corvel::Audio::DSP::Algorithm
