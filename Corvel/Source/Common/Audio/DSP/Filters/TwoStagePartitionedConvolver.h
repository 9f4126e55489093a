#pragma once

#include "Audio/DSP/Filters/PartitionedConvolver.h"

#include <cstddef>

namespace partconv {

// Splits a long IR into a head [0, T), a second stage [T, 2T) at the head block size and a
// tail [2T, end) at the tail block size T. The second stage plays one tail block late and
// the tail two, matching their offsets, so there is no latency; the tail's work for one
// tail block is needed only one tail block later and may run on another thread.
class TwoStagePartitionedConvolver
{
public:
    TwoStagePartitionedConvolver();
    virtual ~TwoStagePartitionedConvolver();
    TwoStagePartitionedConvolver(const TwoStagePartitionedConvolver&) = delete;
    TwoStagePartitionedConvolver& operator=(const TwoStagePartitionedConvolver&) = delete;

    // The smaller block size becomes the head block. False (and empty) when a block size is
    // 0 or refused by PartitionedConvolver::Prepare, or when memory runs out. An IR length
    // of 0 gives an empty convolver that outputs zeros.
    bool Prepare(std::size_t headBlockSize, std::size_t tailBlockSize, const float* ir, std::size_t irLength,
                 std::size_t irStride);
    // input and output may be the same array. Allocates only when length exceeds every
    // earlier length and the tail block size.
    void Process(const float* input, float* output, std::size_t length);  // audio thread
    // Waits for tail work in flight first.
    void Release();
    // Silence with the same IR; waits for tail work in flight first.
    void ClearState();  // audio thread
    // Exact copy of the other's state; this object keeps its own class. Waits for tail work
    // of both first. False (and empty) when memory runs out.
    bool CopyFrom(const TwoStagePartitionedConvolver& other);

    // Default: runs ComputeTail at once.
    virtual void StartBackgroundWork();  // audio thread
    // Default: nothing.
    virtual void WaitForBackgroundWork();  // audio thread
    // One tail block: the tail stage turns the tail work input into the tail output.
    void ComputeTail();

    // The IR length given to Prepare; the owner's tail length.
    std::size_t GetIRLength() const { return m_IRLength; }
    std::size_t GetHeadBlockSize() const { return m_HeadBlockSize; }
    std::size_t GetTailBlockSize() const { return m_TailBlockSize; }
    // Whether the IR reaches beyond two tail blocks, so tail work runs.
    bool HasTail() const { return m_TailResult.GetSize() != 0; }

private:
    void ReleaseBuffers();

    std::size_t m_IRLength = 0;
    std::size_t m_HeadBlockSize = 0;
    std::size_t m_TailBlockSize = 0;
    PartitionedConvolver m_Head;
    PartitionedConvolver m_SecondStage;
    Buffer<float> m_SecondStageOutput;
    Buffer<float> m_SecondStageResult;
    PartitionedConvolver m_Tail;
    Buffer<float> m_TailOutput;
    Buffer<float> m_TailResult;
    Buffer<float> m_TailInput;
    std::size_t m_TailInputFill = 0;
    std::size_t m_ResultPosition = 0;
    Buffer<float> m_TailWorkInput;
    Buffer<float> m_InputCopy;
};

} // namespace partconv
