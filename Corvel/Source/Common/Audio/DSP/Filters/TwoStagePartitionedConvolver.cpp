#include "Audio/DSP/Filters/TwoStagePartitionedConvolver.h"

#include "Audio/DSP/Filters/ConvolutionBufferHelpers.h"
#include "Math/VectorKernels.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace partconv {

TwoStagePartitionedConvolver::TwoStagePartitionedConvolver() = default;

TwoStagePartitionedConvolver::~TwoStagePartitionedConvolver() = default;

void TwoStagePartitionedConvolver::ReleaseBuffers()
{
    m_Head.Release();
    m_SecondStage.Release();
    m_Tail.Release();
    m_SecondStageOutput.Resize(0);
    m_SecondStageResult.Resize(0);
    m_TailOutput.Resize(0);
    m_TailResult.Resize(0);
    m_TailInput.Resize(0);
    m_TailWorkInput.Resize(0);
    m_InputCopy.Resize(0);
    m_IRLength = 0;
    m_HeadBlockSize = 0;
    m_TailBlockSize = 0;
    m_TailInputFill = 0;
    m_ResultPosition = 0;
}

void TwoStagePartitionedConvolver::Release()
{
    // The tail work reads and writes buffers that are about to be freed.
    WaitForBackgroundWork();
    ReleaseBuffers();
}

bool TwoStagePartitionedConvolver::Prepare(std::size_t headBlockSize, std::size_t tailBlockSize, const float* ir,
                                           std::size_t irLength, std::size_t irStride)
{
    Release();
    if (headBlockSize == 0 || tailBlockSize == 0)
        return false;
    if (headBlockSize > tailBlockSize)
        std::swap(headBlockSize, tailBlockSize);
    if (irLength == 0)
        return true;
    if (ir == nullptr || tailBlockSize > PartitionedConvolver::kMaxBlockSize ||
        irLength > PartitionedConvolver::kMaxImpulseResponseLength)
        return false;
    const std::size_t head = NextPowerOfTwo(headBlockSize);
    const std::size_t tail = NextPowerOfTwo(tailBlockSize);
    bool prepared = m_Head.Prepare(head, ir, std::min(tail, irLength), irStride);
    if (prepared && irLength > tail)
        prepared = m_SecondStage.Prepare(head, ir + irStride * tail, std::min(tail, irLength - tail), irStride) &&
                   m_SecondStageOutput.Resize(tail) && m_SecondStageResult.Resize(tail);
    if (prepared && irLength > 2 * tail)
        prepared = m_Tail.Prepare(tail, ir + irStride * 2 * tail, irLength - 2 * tail, irStride) &&
                   m_TailOutput.Resize(tail) && m_TailResult.Resize(tail) && m_TailWorkInput.Resize(tail);
    // The input copy takes calls up to a whole tail block, so that a host's first long
    // block does not allocate on the audio thread.
    if (prepared && (m_SecondStageResult.GetSize() != 0 || m_TailResult.GetSize() != 0))
        prepared = m_TailInput.Resize(tail) && m_InputCopy.Resize(tail);
    if (!prepared)
    {
        ReleaseBuffers();
        return false;
    }
    m_IRLength = irLength;
    m_HeadBlockSize = head;
    m_TailBlockSize = tail;
    m_TailInputFill = 0;
    m_ResultPosition = 0;
    return true;
}

void TwoStagePartitionedConvolver::Process(const float* input, float* output, std::size_t length) // audio thread
{
    if (input == nullptr || output == nullptr)
        return;
    const bool hasTailInput = m_TailInput.GetSize() != 0;
    if (hasTailInput && length != 0)
    {
        // Later stages read this copy, since the head stage may overwrite the input.
        if (m_InputCopy.GetSize() < length && !m_InputCopy.Resize(length))
        {
            std::memset(output, 0, length * sizeof(float));
            return;
        }
        std::memcpy(m_InputCopy.GetData(), input, length * sizeof(float));
    }
    m_Head.Process(input, output, length);
    if (!hasTailInput || length == 0)
        return;

    const float* inputCopy = m_InputCopy.GetData();
    float* tailInput = m_TailInput.GetData();
    const bool hasSecondStage = m_SecondStageResult.GetSize() != 0;
    const bool hasTail = m_TailResult.GetSize() != 0;
    std::size_t done = 0;
    while (done < length)
    {
        const std::size_t chunk = std::min(m_HeadBlockSize - m_TailInputFill % m_HeadBlockSize, length - done);
        float* out = output + done;
        if (hasSecondStage && hasTail)
        {
            // Both results in one pass, added in the same order as one after the other.
            const float* second = m_SecondStageResult.GetData() + m_ResultPosition;
            const float* tail = m_TailResult.GetData() + m_ResultPosition;
            for (std::size_t k = 0; k < chunk; ++k)
                out[k] = (out[k] + second[k]) + tail[k];
        }
        else if (hasSecondStage)
            Corvel::Math::AddArrays(out, out, m_SecondStageResult.GetData() + m_ResultPosition, chunk);
        else if (hasTail)
            Corvel::Math::AddArrays(out, out, m_TailResult.GetData() + m_ResultPosition, chunk);
        m_ResultPosition += chunk;
        std::memcpy(tailInput + m_TailInputFill, inputCopy + done, chunk * sizeof(float));
        m_TailInputFill += chunk;
        done += chunk;

        const bool tailBlockFull = m_TailInputFill == m_TailBlockSize;
        if (hasSecondStage && m_TailInputFill % m_HeadBlockSize == 0)
        {
            const std::size_t at = m_TailInputFill - m_HeadBlockSize;
            float* secondOutput = m_SecondStageOutput.GetData() + at;
            // At the call's end the head has just completed this very block (both count the
            // same samples in blocks of the same size) and holds its transform.
            const SplitComplex* spectrum = done == length ? m_Head.GetLastBlockSpectrum() : nullptr;
            if (spectrum == nullptr || !m_SecondStage.ProcessTransformedBlock(*spectrum, secondOutput))
                m_SecondStage.Process(tailInput + at, secondOutput, m_HeadBlockSize);
            if (tailBlockFull)
                m_SecondStageOutput.Swap(m_SecondStageResult);
        }
        if (hasTail && tailBlockFull && m_TailWorkInput.GetSize() == m_TailBlockSize &&
            m_TailOutput.GetSize() == m_TailBlockSize)
        {
            WaitForBackgroundWork();
            m_TailOutput.Swap(m_TailResult);
            // Handing the full tail input over by swapping equals copying it: the next tail
            // block overwrites every sample of the new tail input before anything reads it.
            m_TailInput.Swap(m_TailWorkInput);
            tailInput = m_TailInput.GetData();
            StartBackgroundWork();
        }
        if (tailBlockFull)
        {
            m_TailInputFill = 0;
            m_ResultPosition = 0;
        }
    }
}

void TwoStagePartitionedConvolver::ClearState() // audio thread
{
    // Tail work still running would write into the cleared tail output afterwards.
    WaitForBackgroundWork();
    m_Head.ClearState();
    m_SecondStage.ClearState();
    m_Tail.ClearState();
    m_SecondStageOutput.SetZero();
    m_SecondStageResult.SetZero();
    m_TailOutput.SetZero();
    m_TailResult.SetZero();
    m_TailInput.SetZero();
    m_TailWorkInput.SetZero();
    m_TailInputFill = 0;
    m_ResultPosition = 0;
}

bool TwoStagePartitionedConvolver::CopyFrom(const TwoStagePartitionedConvolver& other)
{
    if (&other == this)
        return true;
    // Waiting completes the other's tail work without changing what it holds.
    const_cast<TwoStagePartitionedConvolver&>(other).WaitForBackgroundWork();
    Release();
    bool copied = m_Head.CopyFrom(other.m_Head) && m_SecondStage.CopyFrom(other.m_SecondStage) &&
                  m_Tail.CopyFrom(other.m_Tail) && CopyInto(m_SecondStageOutput, other.m_SecondStageOutput) &&
                  CopyInto(m_SecondStageResult, other.m_SecondStageResult) &&
                  CopyInto(m_TailOutput, other.m_TailOutput) && CopyInto(m_TailResult, other.m_TailResult) &&
                  CopyInto(m_TailInput, other.m_TailInput) && CopyInto(m_TailWorkInput, other.m_TailWorkInput);
    if (copied && m_TailInput.GetSize() != 0)
        copied = m_InputCopy.Resize(std::max(other.m_InputCopy.GetSize(), other.m_TailBlockSize));
    if (!copied)
    {
        ReleaseBuffers();
        return false;
    }
    m_IRLength = other.m_IRLength;
    m_HeadBlockSize = other.m_HeadBlockSize;
    m_TailBlockSize = other.m_TailBlockSize;
    m_TailInputFill = other.m_TailInputFill;
    m_ResultPosition = other.m_ResultPosition;
    return true;
}

void TwoStagePartitionedConvolver::StartBackgroundWork() // audio thread
{
    ComputeTail();
}

void TwoStagePartitionedConvolver::WaitForBackgroundWork() // audio thread
{
}

void TwoStagePartitionedConvolver::ComputeTail()
{
    if (m_TailWorkInput.GetSize() == 0 || m_TailOutput.GetSize() != m_TailWorkInput.GetSize())
        return;
    m_Tail.Process(m_TailWorkInput.GetData(), m_TailOutput.GetData(), m_TailWorkInput.GetSize());
}

} // namespace partconv
