/*
 * Convolves a stream with an impulse response split into equal partitions, multiplying spectra and
 * adding each block's overlap to the next. Prepare or CopyFrom builds the buffers and partition
 * spectra; then Process or ProcessTransformedBlock stores the newest input spectrum in a ring, and
 * Convolve sums the ring against the partitions. No block of delay is added, because a partly
 * filled block is transformed again with each new chunk. A segment count of 0 marks the unprepared
 * or empty state, in which Process writes silence. Nothing here locks, so callers must keep
 * preparation and copying apart from processing.
 */
#include "Audio/DSP/Filters/PartitionedConvolver.h"

#include "Audio/DSP/Filters/ConvolutionBufferHelpers.h"
#include "Math/VectorKernels.h"
#include "Platform/RealFFT/CSplitRadixFFT.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace partconv {

namespace {

void SetZero(SplitComplex& spectrum)
{
    spectrum.real.SetZero();
    spectrum.imaginary.SetZero();
}

// A failed copy leaves the target empty, not half new and half old. The count is set by hand
// because CopyInto handles only the two buffers.
bool CopySpectrum(SplitComplex& target, const SplitComplex& source)
{
    if (!CopyInto(target.real, source.real) || !CopyInto(target.imaginary, source.imaginary))
    {
        target.Resize(0);
        return false;
    }
    target.count = source.count;
    return true;
}

} // namespace

PartitionedConvolver::PartitionedConvolver() = default;

PartitionedConvolver::~PartitionedConvolver() = default;

void PartitionedConvolver::Release()
{
    m_InputSpectra.reset();
    m_IRSpectra.reset();
    m_IRTerms.reset();
    m_InputTerms.reset();
    m_BlockSize = 0;
    m_SegmentSize = 0;
    m_SegmentCount = 0;
    m_ComplexSize = 0;
    m_FFTBuffer.Resize(0);
    m_FFT.reset();
    m_Premultiplied.Resize(0);
    m_Convolution.Resize(0);
    m_Overlap.Resize(0);
    m_InputBuffer.Resize(0);
    m_Current = 0;
    m_InputFill = 0;
    m_HasCompletedBlock = false;
}

// Every buffer at the given sizes, zeroed; the sizes are set only on success.
bool PartitionedConvolver::Allocate(std::size_t blockSize, std::size_t segmentCount)
{
    // Twice the block, so that a block convolved with a partition does not wrap around: for 256,
    // the 256 + 256 - 1 = 511 result samples fit in 512.
    const std::size_t segmentSize = 2 * blockSize;
    const std::size_t complexSize = realfft::ComplexSizeOf(segmentSize);
    // The work buffer first: a size no memory can hold is refused there before the
    // transform builds its tables.
    if (!m_FFTBuffer.Resize(segmentSize))
        return false;
    auto* fft = new (std::nothrow) realfft::CSplitRadixFFT;
    if (fft == nullptr)
        return false;
    m_FFT.reset(fft);
    if (!m_FFT->SetSize(segmentSize))
        return false;
    m_InputSpectra.reset(new (std::nothrow) SplitComplex[segmentCount]);
    m_IRSpectra.reset(new (std::nothrow) SplitComplex[segmentCount]);
    m_IRTerms.reset(new (std::nothrow) const SplitComplex*[segmentCount]);
    m_InputTerms.reset(new (std::nothrow) const SplitComplex*[2 * segmentCount]);
    if (!m_InputSpectra || !m_IRSpectra || !m_IRTerms || !m_InputTerms)
        return false;
    for (std::size_t i = 0; i < segmentCount; ++i)
    {
        if (!m_InputSpectra[i].Resize(complexSize) || !m_IRSpectra[i].Resize(complexSize))
            return false;
        // Rotated by one, so that partition 0 comes last and the older blocks' terms form one run
        // at the front.
        m_IRTerms[i] = &m_IRSpectra[(i + 1) % segmentCount];
        // The ring's pointers are listed twice, so a window of segmentCount entries starting
        // anywhere from 1 to segmentCount reads on without a wrap test.
        m_InputTerms[i] = &m_InputSpectra[i];
        m_InputTerms[segmentCount + i] = &m_InputSpectra[i];
    }
    if (!m_Premultiplied.Resize(complexSize) || !m_Convolution.Resize(complexSize) || !m_Overlap.Resize(blockSize) ||
        !m_InputBuffer.Resize(segmentSize))
        return false;
    m_BlockSize = blockSize;
    m_SegmentSize = segmentSize;
    m_SegmentCount = segmentCount;
    m_ComplexSize = complexSize;
    m_Current = 0;
    m_InputFill = 0;
    m_HasCompletedBlock = false;
    return true;
}

bool PartitionedConvolver::Prepare(std::size_t blockSize, const float* ir, std::size_t irLength, std::size_t irStride)
{
    Release();
    if (blockSize == 0 || blockSize > kMaxBlockSize || irLength > kMaxImpulseResponseLength)
        return false;
    // An empty response is a success that leaves the object released.
    if (irLength == 0)
        return true;
    if (ir == nullptr)
        return false;
    // Rounded up after the limit check, since the doubling would never end for a size above the
    // largest power of two. The block in use can therefore be larger than the one asked for: 200
    // becomes 256.
    const std::size_t block = NextPowerOfTwo(blockSize);
    // An integer ceiling: a single-precision division drops or adds a partition for long IRs.
    const std::size_t segmentCount = (irLength + block - 1) / block;
    if (!Allocate(block, segmentCount))
    {
        Release();
        return false;
    }
    float* fftBuffer = m_FFTBuffer.GetData();
    for (std::size_t i = 0; i < segmentCount; ++i)
    {
        // With 1000 samples and blocks of 256 there are (1000 + 255) / 256 = 4 partitions, the
        // last starting at 768 with 232 samples.
        const std::size_t start = i * block;
        const std::size_t count = std::min(block, irLength - start);
        const float* source = ir + start * irStride;
        if (irStride == 1)
            std::memcpy(fftBuffer, source, count * sizeof(float));
        else
            for (std::size_t k = 0; k < count; ++k)
                fftBuffer[k] = source[k * irStride];
        // Clears the padding half and, for a short last partition, the rest of the first half,
        // which would otherwise keep samples of the partition before.
        std::memset(fftBuffer + count, 0, (m_SegmentSize - count) * sizeof(float));
        m_FFT->Forward(fftBuffer, m_IRSpectra[i].real.GetData(), m_IRSpectra[i].imaginary.GetData());
    }
    m_FFTBuffer.SetZero();
    return true;
}

void PartitionedConvolver::Process(const float* input, float* output, std::size_t length) // audio thread
{
    if (output == nullptr)
        return;
    // Without input the ring and the fill position stay where they are; the gap is not counted as
    // silent input.
    if (m_SegmentCount == 0 || input == nullptr)
    {
        if (length != 0)
            std::memset(output, 0, length * sizeof(float));
        return;
    }
    float* inputBuffer = m_InputBuffer.GetData();
    std::size_t done = 0;
    while (done < length)
    {
        const bool wasEmpty = m_InputFill == 0;
        // A chunk never crosses a block end. With blocks of 256, 200 samples already held and 400
        // arriving, the chunks are 56, 256 and 88.
        const std::size_t chunk = std::min(length - done, m_BlockSize - m_InputFill);
        // Copied before output is written, so that input and output may be one array. The
        // input buffer's second half stays zero, so it is the transform's input as it stands.
        std::memcpy(inputBuffer + m_InputFill, input + done, chunk * sizeof(float));
        SplitComplex& newest = m_InputSpectra[m_Current];
        m_FFT->Forward(inputBuffer, newest.real.GetData(), newest.imaginary.GetData());
        Convolve(wasEmpty, chunk, output + done);
        done += chunk;
    }
}

const SplitComplex* PartitionedConvolver::GetLastBlockSpectrum() const // audio thread
{
    if (!m_HasCompletedBlock)
        return nullptr;
    // Convolve has already stepped m_Current down, so the last full block is one slot above it,
    // wrapping at the end. With a single partition that is also the slot the next input
    // overwrites.
    return &m_InputSpectra[m_Current + 1 == m_SegmentCount ? 0 : m_Current + 1];
}

bool PartitionedConvolver::ProcessTransformedBlock(const SplitComplex& spectrum, float* output) // audio thread
{
    // Accepted only on a block boundary; a refusal leaves output and state untouched. The spectrum
    // must come from one block padded with zeros to the segment size.
    if (m_SegmentCount == 0 || m_InputFill != 0 || output == nullptr || spectrum.count != m_ComplexSize ||
        spectrum.real.GetSize() < m_ComplexSize || spectrum.imaginary.GetSize() < m_ComplexSize)
        return false;
    SplitComplex& newest = m_InputSpectra[m_Current];
    std::memcpy(newest.real.GetData(), spectrum.real.GetData(), m_ComplexSize * sizeof(float));
    std::memcpy(newest.imaginary.GetData(), spectrum.imaginary.GetData(), m_ComplexSize * sizeof(float));
    // The input buffer would be cleared at the block's end anyway, so it is left as it is.
    Convolve(true, m_BlockSize, output);
    return true;
}

void PartitionedConvolver::Convolve(bool wasEmpty, std::size_t chunk, float* output) // audio thread
{
    float* fftBuffer = m_FFTBuffer.GetData();
    const std::size_t count = m_SegmentCount;
    // Older blocks meet IR spectra 1 .. count - 1, the newest block IR spectrum 0; each sum
    // runs in that order, as premultiplied = 0, its products, then convolution =
    // premultiplied plus the newest product would.
    const SplitComplex* const* inputTerms = m_InputTerms.get() + m_Current + 1;
    if (wasEmpty && chunk == m_BlockSize)
    {
        // The block is filled at once, so the partial sum is never needed on its own.
        Corvel::Math::SumSpectraProducts(m_Convolution, nullptr, m_IRTerms.get(), inputTerms, count);
    }
    else
    {
        // The older blocks' contribution stays fixed until the block is full.
        if (wasEmpty)
            Corvel::Math::SumSpectraProducts(m_Premultiplied, nullptr, m_IRTerms.get(), inputTerms, count - 1);
        Corvel::Math::SumSpectraProducts(m_Convolution, &m_Premultiplied, m_IRTerms.get() + count - 1,
                                         inputTerms + count - 1, 1);
    }
    m_FFT->Inverse(m_Convolution.real.GetData(), m_Convolution.imaginary.GetData(), fftBuffer);
    float* overlap = m_Overlap.GetData();
    // Must run before the overlap is replaced below, as it still needs the tail of the previous
    // block.
    Corvel::Math::AddArrays(output, fftBuffer + m_InputFill, overlap + m_InputFill, chunk);

    m_InputFill += chunk;
    if (m_InputFill == m_BlockSize)
    {
        std::memset(m_InputBuffer.GetData(), 0, m_BlockSize * sizeof(float));
        m_InputFill = 0;
        std::memcpy(overlap, fftBuffer + m_BlockSize, m_BlockSize * sizeof(float));
        // Stepping down makes the slot just filled the first of the next window and reuses the
        // oldest: with 3 partitions, 0, 2, 1, 0.
        m_Current = m_Current == 0 ? count - 1 : m_Current - 1;
        m_HasCompletedBlock = true;
    }
}

// Forgets the input heard so far but keeps the partition spectra, so processing can go on without
// another Prepare.
void PartitionedConvolver::ClearState() // audio thread
{
    m_FFTBuffer.SetZero();
    SetZero(m_Premultiplied);
    SetZero(m_Convolution);
    m_Overlap.SetZero();
    m_InputBuffer.SetZero();
    for (std::size_t i = 0; i < m_SegmentCount; ++i)
        SetZero(m_InputSpectra[i]);
    m_Current = 0;
    m_InputFill = 0;
    m_HasCompletedBlock = false;
}

bool PartitionedConvolver::CopyFrom(const PartitionedConvolver& other)
{
    // Release would otherwise destroy the very data to be copied.
    if (&other == this)
        return true;
    Release();
    if (other.m_SegmentCount == 0)
        return true;
    if (!Allocate(other.m_BlockSize, other.m_SegmentCount))
    {
        Release();
        return false;
    }
    // The term tables are not copied: Allocate has pointed them at this object's own spectra,
    // while the source's point into the source.
    bool copied = CopyInto(m_FFTBuffer, other.m_FFTBuffer) && CopySpectrum(m_Premultiplied, other.m_Premultiplied) &&
                  CopySpectrum(m_Convolution, other.m_Convolution) && CopyInto(m_Overlap, other.m_Overlap) &&
                  CopyInto(m_InputBuffer, other.m_InputBuffer);
    for (std::size_t i = 0; copied && i < m_SegmentCount; ++i)
        copied = CopySpectrum(m_InputSpectra[i], other.m_InputSpectra[i]) &&
                 CopySpectrum(m_IRSpectra[i], other.m_IRSpectra[i]);
    if (!copied)
    {
        Release();
        return false;
    }
    // The ring position goes with the copied slots, so the copy continues mid-block exactly where
    // the source stood.
    m_Current = other.m_Current;
    m_InputFill = other.m_InputFill;
    m_HasCompletedBlock = other.m_HasCompletedBlock;
    return true;
}

} // namespace partconv
