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
}

// Every buffer at the given sizes, zeroed; the sizes are set only on success.
bool PartitionedConvolver::Allocate(std::size_t blockSize, std::size_t segmentCount)
{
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
    if (!m_InputSpectra || !m_IRSpectra)
        return false;
    for (std::size_t i = 0; i < segmentCount; ++i)
        if (!m_InputSpectra[i].Resize(complexSize) || !m_IRSpectra[i].Resize(complexSize))
            return false;
    if (!m_Premultiplied.Resize(complexSize) || !m_Convolution.Resize(complexSize) || !m_Overlap.Resize(blockSize) ||
        !m_InputBuffer.Resize(blockSize))
        return false;
    m_BlockSize = blockSize;
    m_SegmentSize = segmentSize;
    m_SegmentCount = segmentCount;
    m_ComplexSize = complexSize;
    m_Current = 0;
    m_InputFill = 0;
    return true;
}

bool PartitionedConvolver::Prepare(std::size_t blockSize, const float* ir, std::size_t irLength, std::size_t irStride)
{
    Release();
    if (blockSize == 0 || blockSize > kMaxBlockSize || irLength > kMaxImpulseResponseLength)
        return false;
    if (irLength == 0)
        return true;
    if (ir == nullptr)
        return false;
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
        const std::size_t start = i * block;
        const std::size_t count = std::min(block, irLength - start);
        const float* source = ir + start * irStride;
        if (irStride == 1)
            std::memcpy(fftBuffer, source, count * sizeof(float));
        else
            for (std::size_t k = 0; k < count; ++k)
                fftBuffer[k] = source[k * irStride];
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
    if (m_SegmentCount == 0 || input == nullptr)
    {
        if (length != 0)
            std::memset(output, 0, length * sizeof(float));
        return;
    }
    float* fftBuffer = m_FFTBuffer.GetData();
    float* inputBuffer = m_InputBuffer.GetData();
    float* overlap = m_Overlap.GetData();
    std::size_t done = 0;
    while (done < length)
    {
        const bool wasEmpty = m_InputFill == 0;
        const std::size_t chunk = std::min(length - done, m_BlockSize - m_InputFill);
        // Copied before output is written, so that input and output may be one array.
        std::memcpy(inputBuffer + m_InputFill, input + done, chunk * sizeof(float));
        std::memcpy(fftBuffer, inputBuffer, m_BlockSize * sizeof(float));
        std::memset(fftBuffer + m_BlockSize, 0, m_BlockSize * sizeof(float));
        SplitComplex& newest = m_InputSpectra[m_Current];
        m_FFT->Forward(fftBuffer, newest.real.GetData(), newest.imaginary.GetData());

        if (wasEmpty)
        {
            // The older blocks' contribution stays fixed until the block is full.
            SetZero(m_Premultiplied);
            for (std::size_t i = 1; i < m_SegmentCount; ++i)
                Corvel::Math::MultiplyAccumulateSpectra(m_Premultiplied, m_IRSpectra[i],
                                                        m_InputSpectra[(m_Current + i) % m_SegmentCount]);
        }
        std::memcpy(m_Convolution.real.GetData(), m_Premultiplied.real.GetData(), m_ComplexSize * sizeof(float));
        std::memcpy(m_Convolution.imaginary.GetData(), m_Premultiplied.imaginary.GetData(),
                    m_ComplexSize * sizeof(float));
        Corvel::Math::MultiplyAccumulateSpectra(m_Convolution, newest, m_IRSpectra[0]);
        m_FFT->Inverse(m_Convolution.real.GetData(), m_Convolution.imaginary.GetData(), fftBuffer);
        Corvel::Math::AddArrays(output + done, fftBuffer + m_InputFill, overlap + m_InputFill, chunk);

        m_InputFill += chunk;
        done += chunk;
        if (m_InputFill == m_BlockSize)
        {
            std::memset(inputBuffer, 0, m_BlockSize * sizeof(float));
            m_InputFill = 0;
            std::memcpy(overlap, fftBuffer + m_BlockSize, m_BlockSize * sizeof(float));
            m_Current = m_Current == 0 ? m_SegmentCount - 1 : m_Current - 1;
        }
    }
}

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
}

bool PartitionedConvolver::CopyFrom(const PartitionedConvolver& other)
{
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
    m_Current = other.m_Current;
    m_InputFill = other.m_InputFill;
    return true;
}

} // namespace partconv
