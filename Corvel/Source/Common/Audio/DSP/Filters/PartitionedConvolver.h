#pragma once

#include "Math/Buffer.h"
#include "Math/SplitSpectrum.h"

#include <cstddef>
#include <memory>

namespace realfft {
class IRealFFTImpl;
}

namespace partconv {

// Real and imaginary parts of a spectrum, each in an aligned Buffer<float>.
using SplitComplex = Corvel::Math::SplitSpectrum;

// Uniformly partitioned FFT convolution with a frequency-domain delay line. Adds no
// latency: every output sample is complete when Process returns.
class PartitionedConvolver
{
public:
    PartitionedConvolver();
    virtual ~PartitionedConvolver();
    PartitionedConvolver(const PartitionedConvolver&) = delete;
    PartitionedConvolver& operator=(const PartitionedConvolver&) = delete;

    // Reads irLength samples, every irStride-th float from ir. False (and empty) for a
    // block size of 0 or above kMaxBlockSize, an IR longer than kMaxImpulseResponseLength,
    // or when memory runs out. An IR length of 0 gives an empty convolver that outputs zeros.
    bool Prepare(std::size_t blockSize, const float* ir, std::size_t irLength, std::size_t irStride);
    // input and output may be the same array.
    void Process(const float* input, float* output, std::size_t length);  // audio thread
    // The transform of the last block completed (the block, then zeros), or null before one.
    const SplitComplex* GetLastBlockSpectrum() const;  // audio thread
    // Process of one whole block whose transform is already known (another convolver of the
    // same block size took the same block), at a block start; false, doing nothing, otherwise.
    bool ProcessTransformedBlock(const SplitComplex& spectrum, float* output);  // audio thread
    void Release();
    // Silence with the same IR.
    void ClearState();  // audio thread
    // Becomes an exact copy (IR spectra, sizes, running state) without transforming the IR
    // again. False (and empty) when memory runs out.
    bool CopyFrom(const PartitionedConvolver& other);

    std::size_t GetBlockSize() const { return m_BlockSize; }
    std::size_t GetSegmentCount() const { return m_SegmentCount; }

    // About six minutes at 48 kHz; longer responses are refused rather than half-built.
    static constexpr std::size_t kMaxImpulseResponseLength = std::size_t(1) << 24;
    // Larger blocks would overflow the power-of-two rounding and the segment size.
    static constexpr std::size_t kMaxBlockSize = std::size_t(1) << 61;

private:
    bool Allocate(std::size_t blockSize, std::size_t segmentCount);
    // From the newest input spectrum on: the sums, the inverse transform and the output chunk.
    void Convolve(bool wasEmpty, std::size_t chunk, float* output);  // audio thread

    std::size_t m_BlockSize = 0;
    std::size_t m_SegmentSize = 0;
    std::size_t m_SegmentCount = 0;
    std::size_t m_ComplexSize = 0;
    std::unique_ptr<SplitComplex[]> m_InputSpectra;
    std::unique_ptr<SplitComplex[]> m_IRSpectra;
    // The products' operands in summing order: IR spectra 1 .. count - 1, then 0; and the
    // input ring twice over, so that the input spectra that meet them start at current + 1.
    std::unique_ptr<const SplitComplex*[]> m_IRTerms;
    std::unique_ptr<const SplitComplex*[]> m_InputTerms;
    Buffer<float> m_FFTBuffer;
    std::unique_ptr<realfft::IRealFFTImpl> m_FFT;
    SplitComplex m_Premultiplied;
    SplitComplex m_Convolution;
    Buffer<float> m_Overlap;
    std::size_t m_Current = 0;
    // Two blocks long: the block being filled, then zeros, transformed as it stands.
    Buffer<float> m_InputBuffer;
    std::size_t m_InputFill = 0;
    bool m_HasCompletedBlock = false;
};

} // namespace partconv
